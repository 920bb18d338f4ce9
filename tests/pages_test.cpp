// Pages and cells: the page title and borders, splitters and cell borders,
// the lines per cell at the size in force, and word wrap in the cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/page_title.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"
#include "writer_test_util.h"

namespace {

using testutil::ConvertAs;
using testutil::FreshWriter;
using testutil::PageStream;
using testutil::Repeat;
using writer::Writer;

TEST(WriterPages, TitleAndBorderLinesStandOutsideTheTextObject) {
  Writer W = FreshWriter();
  W.Settings.PageTitle = "Report";
  W.Settings.Layout.PageBorder = 1;
  EXPECT_EQ(PageStream(ConvertAs(W, "x")),
            "BT\n/F1 10 Tf\n1 0 0 1 18 781 Tm\n12 TL\n("
            "                                           Report)'\n"
            "ET\n16 764 m 596 764 l 596 780 l 16 780 l 16 764 l S\n"
            "16 758 m 596 758 l 596 52 l 16 52 l 16 758 l S\nBT\n"
            "/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (x) Tj\nET\n");
}

TEST(WriterPages, PageBorderAloneKeepsItsPositionLine) {
  Writer W = FreshWriter();
  W.Settings.Layout.PageBorder = 1;
  W.Settings.Layout.DashPattern = 3;
  EXPECT_EQ(PageStream(ConvertAs(W, "x")),
            "BT\n1 0 0 1 18 781 Tm\nET\n[2] 0 d 16 758 m 596 758 l 596 34 l 16 34 l 16 758 l S\nBT\n"
            "/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (x) Tj\nET\n");
}

TEST(WriterPages, TitleIsCentredCutAndEscaped) {
  Writer W = FreshWriter();
  W.Settings.PageTitle = std::string(100, 'a') + "(";
  std::string Page = PageStream(ConvertAs(W, "x"));
  EXPECT_NE(Page.find("\n(" + std::string(92, 'a') + ")'\n"), std::string::npos);
  Writer Short = FreshWriter();
  Short.Settings.PageTitle = "a(b";
  // 92 - 3 = 89 blanks, the odd one on the left: 45 before, 44 after (trimmed).
  EXPECT_NE(PageStream(ConvertAs(Short, "x")).find("\n(" + std::string(45, ' ') + "a\\(b)'\n"), std::string::npos);
}

// A title is expanded only as far as it can be drawn: sixteen thousand
// {page} fields give no more than the limit, and every byte typed (a DEL
// too) is copied as it is, never taken for a field.
TEST(WriterPages, TitleIsExpandedOnlyAsFarAsItCanBeDrawn) {
  const writer::TitleFields Fields{12345, "in\x7f.txt", "2023-11-14", 99};
  EXPECT_EQ(writer::ExpandTitle("{page} of {pages} {file} {date} {x}", Fields, 1000),
            "12345 of 99 in\x7f.txt 2023-11-14 {x}");
  EXPECT_EQ(writer::ExpandTitle("A\177B {page}", Fields, 1000), "A\177B 12345");
  EXPECT_EQ(writer::ExpandTitle("abc {file} def", Fields, 6), "abc in");
  std::string Many;
  for (int K = 0; K < 16000; ++K) Many += "{page}";
  const std::string Expanded = writer::ExpandTitle(Many, Fields, 4000);
  EXPECT_GE(Expanded.size(), 4000u);
  EXPECT_LE(Expanded.size(), 4005u);
  EXPECT_EQ(Expanded.substr(0, 10), "1234512345");
}

TEST(WriterPages, PageBorderIsNotDrawnWithCellBorders) {
  for (writer::BorderType Kind : {writer::BorderType::Splitters, writer::BorderType::EveryCell}) {
    Writer W = FreshWriter();
    W.Settings.Layout.PageBorder = 1;
    W.Settings.Layout.BorderKind = Kind;
    std::string Page = PageStream(ConvertAs(W, "x"));
    EXPECT_EQ(Page.find("16 758 m"), std::string::npos) << Page;
  }
}

TEST(WriterPages, SplittersOnATwoByTwoGrid) {
  Writer W = FreshWriter();
  W.Settings.Layout.ColumnCount = 2;
  W.Settings.Layout.RowCount = 2;
  W.Settings.Layout.BorderKind = writer::BorderType::Splitters;
  // Four cells of 29 lines each: the form feeds move on one cell per line.
  std::string Page = PageStream(ConvertAs(W, "a\fb\fc\fd"));
  // Cells 2 x 2: w = 278, h = 350; columns at 21 and 309, rows 399 and 39; the
  // lines sit midway in the gaps: x = 299 + 3 + 2, y = 399 - 3 - 2.
  EXPECT_EQ(Page,
            "BT\n/F1 10 Tf\n"
            "ET\n304 754 m 304 394 l S\n16 394 m 304 394 l S\nBT\n1 0 0 1 21 749 Tm\n12 TL\nT* (a) Tj\n"
            "ET\n304 394 m 592 394 l S\nBT\n1 0 0 1 309 749 Tm\nT* (b) Tj\n"
            "ET\n304 394 m 304 34 l S\nBT\n1 0 0 1 21 389 Tm\nT* (c) Tj\n"
            "1 0 0 1 309 389 Tm\nT* (d) Tj\nET\n");
}

TEST(WriterPages, CellBordersWithADashPattern) {
  Writer W = FreshWriter();
  W.Settings.Layout.ColumnCount = 2;
  W.Settings.Layout.BorderKind = writer::BorderType::EveryCell;
  W.Settings.Layout.DashPattern = 3;
  EXPECT_EQ(PageStream(ConvertAs(W, "a\fb")),
            "BT\n/F1 10 Tf\nET\n[2] 0 d 18 760 m 302 760 l 302 33 l 18 33 l 18 760 l S\nBT\n1 0 0 1 21 757 Tm\n"
            "12 TL\nT* (a) Tj\nET\n[2] 0 d 306 760 m 590 760 l 590 33 l 306 33 l 306 760 l S\nBT\n"
            "1 0 0 1 309 757 Tm\nT* (b) Tj\nET\n");
}

TEST(WriterPages, DashPatterns) {
  const std::string_view Expected[] = {"", "[] 0 d", "[3] 0 d", "[2] 0 d", "[2 1] 0 d", "[3 5] 6 d", "[2 3] 11 d", ""};
  for (std::uint8_t P = 0; P < 8; ++P) EXPECT_EQ(writer::DashOperator(P), Expected[P]);
}

// A size set by a tag carries to the next page; bold and colour are not shown

// there until the next tag, although the style state keeps them.

TEST(WriterPages, NewPageStartsAtTheCurrentSizeInTheRegularFont) {
  Writer W = FreshWriter();
  W.Settings.StylerEnabled = 1;
  W.Settings.SymbolFontEnabled = 1;
  std::string Pdf = ConvertAs(W, "<FONT POINTSIZE=20 COLOR=RED><B>big\f</B>x");
  EXPECT_EQ(PageStream(Pdf, 1),
            "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* 1 0 0 rg /F1 20 Tf 24 TL /F2 20 Tf (big) Tj\n"
            "ET\n");
  EXPECT_EQ(PageStream(Pdf, 2), "BT\n/F1 20 Tf\n1 0 0 1 18 756 Tm\n24 TL\nT* /F1 20 Tf (x) Tj\nET\n");
}

// Lines move down by the leading in force: 20-point text (leading 24) fits 30

// lines in the 720 points of the default cell, the 31st starts a new page.

TEST(WriterPages, SizeTagChangesTheLinesPerCell) {
  Writer W = FreshWriter();
  W.Settings.StylerEnabled = 1;
  std::string Text = "<FONT POINTSIZE=20>\n";
  for (int I = 0; I < 30; ++I) Text += "x\n";
  ConvertAs(W, Text);
  EXPECT_EQ(W.Layout.PageCount, 2u);  // the tag line plus 29 lines fill page 1
  Writer Exact = FreshWriter();
  Exact.Settings.StylerEnabled = 1;
  ConvertAs(Exact, "<FONT POINTSIZE=20>x\n" + Repeat("x", 29));
  EXPECT_EQ(Exact.Layout.PageCount, 1u);
}

// Word wrap counts the characters of the size text is set in: at 24 points a

// line of the default page holds 38 of them, not the 92 of 10 points.

TEST(WriterPages, WordWrapFollowsThePointSize) {
  const std::pair<std::uint16_t, std::size_t> Cases[] = {{24, 38}, {12, 76}, {10, 92}, {6, 153}};
  for (auto [Size, Chars] : Cases) {
    Writer W = FreshWriter();
    W.Settings.Layout.BaseFontSize = Size;
    W.Settings.CommandLineOptions.WordWrap = 1;
    const std::string Page = PageStream(ConvertAs(W, std::string(200, 'x')));
    EXPECT_NE(Page.find("T* (" + std::string(Chars, 'x') + ") Tj\n"), std::string::npos) << Size << "\n" << Page;
    EXPECT_EQ(Page.find(std::string(Chars + 1, 'x')), std::string::npos) << Size;
  }
}

// With the styler on, word wrap never cuts a style tag or a directive in two:

// the cut moves before the mark, or after it when the mark starts the line.

// Marks shown as text (a comment, a lone "<") wrap like any other text.

TEST(WriterPages, WordWrapKeepsStyleTagsAndDirectivesWhole) {
  const std::string A88(88, 'a'), A90(90, 'a');  // no blank: word wrap cuts hard at 92
  struct Case {
    const char* Name;
    std::string Text;
    std::string FileName;
    std::uint16_t Columns;
    std::vector<std::string> Lines;  // the page's lines from the first text line on
  };
  const Case Cases[] = {
      // Tags take no width: 92 characters fit around them, and the cut falls
      // between characters, never inside a tag.
      {"TagTakesNoWidth",
       A90 + "<FONT COLOR=RED>red</FONT>",
       "in.txt",
       1,
       {"T* (" + A90 + ") Tj 1 0 0 rg /F1 10 Tf 12 TL (re) Tj", "T* (d) Tj /F1 10 Tf 12 TL 0 0 0 rg", "ET"}},
      {"DirectiveTakesNoWidth", A88 + "<OUTLINE=\"Whole title\">x", "in.txt", 1, {"T* (" + A88 + "x) Tj", "ET"}},
      // A cell 21 characters wide: a tag longer than a line is never cut.
      {"TagLongerThanALine",
       "<FONT COLOR=RED POINTSIZE=12>abc",
       "in.txt",
       4,
       {"T* 1 0 0 rg /F1 12 Tf 14 TL (abc) Tj", "ET"}},
      // Cut at the blank, then hard at 92 characters.
      {"CommentWrapsAsText",
       "/* " + std::string(95, 'c') + " */",
       "in.c",
       1,
       {"T* (/* ) Tj", "T* (" + std::string(92, 'c') + ") Tj", "T* (ccc */) Tj", "ET"}},
      // "<<" stands for one "<"; the lone "<" before b is text.
      {"LoneOpenerWrapsAsText", A88 + "<<a < b", "in.txt", 1, {"T* (" + A88 + "<a ) Tj", "T* (< b) Tj", "ET"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = FreshWriter();
    W.Settings.StylerEnabled = 1;
    W.Settings.CommandLineOptions.WordWrap = 1;
    W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
    W.Settings.Layout.ColumnCount = C.Columns;
    const std::string Pdf = ConvertAs(W, C.Text, C.FileName);
    std::string Page = PageStream(Pdf);
    Page = Page.substr(Page.find("TL\n") + 3);  // from the first text line on
    std::string Expected;
    for (const std::string& Line : C.Lines) Expected += Line + "\n";
    EXPECT_EQ(Page, Expected);
    if (std::string(C.Name) == "DirectiveTakesNoWidth") {
      ASSERT_EQ(W.OutlineEntries.size(), 1u);
      EXPECT_EQ(W.OutlineEntries[0].OutlineTitle, "Whole title");
    }
  }
}

// A tab never becomes more than 255 blanks: a few bytes of input must not write

// megabytes of blanks that no page can show.

TEST(WriterPages, TabSizeIsClampedTo255) {
  // A tab at the start of a line goes to the first stop: TabSize blanks.
  const std::pair<std::uint16_t, std::size_t> Cases[] = {{0, 1}, {1, 1}, {255, 255}, {256, 255}, {65535, 255}};
  for (auto [Size, Blanks] : Cases) {
    Writer W = FreshWriter();
    W.Settings.CommandLineOptions.TabSize = Size;
    EXPECT_EQ(PageStream(ConvertAs(W, "\tb")),
              "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (" + std::string(Blanks, ' ') + "b) Tj\nET\n")
        << Size;
  }
}

// The renderer measures a line's tabs from the style the line began with,
// also when its tags give back sizes saved on an earlier line (40, then 10
// points) and save others in their place: the Courier "a" of 40 points takes
// four columns of 10 points, so the tab at 10 points goes four columns on.
TEST(WriterPages, TabsAfterTagsThatGiveBackSizes) {
  Writer W = FreshWriter();
  W.Settings.StylerEnabled = 1;
  const std::string Page =
      PageStream(ConvertAs(W,
                           "<FONT POINTSIZE=40><FONT POINTSIZE=20>x\n"
                           "</FONT>a</FONT><FONT POINTSIZE=30><FONT POINTSIZE=12></FONT></FONT>\tb\n"));
  EXPECT_NE(Page.find("(    b) Tj\n"), std::string::npos) << Page;
}

}  // namespace
