// The end of a document: pages filled and counted, the outlines, the page
// tree, the cross-reference table and the trailer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"
#include "writer_test_util.h"

namespace {

using testutil::Between;
using testutil::ConvertAs;
using testutil::FreshWriter;
using testutil::Lines;
using testutil::PageStream;
using testutil::Repeat;
using writer::Writer;

// Text starts at y = 756 and T* moves down 12 points before each line, so the 60th line stands at
// 756 - 60 x 12 = 36. One more line needs a second page, which makes these two counts the exact
// boundary.
TEST(WriterTrailer, SixtyLinesFillOnePageAndSixtyOneTwo) {
  Writer One = FreshWriter();
  std::string Pdf = ConvertAs(One, Repeat("line", 60));
  EXPECT_EQ(One.Layout.PageCount, 1u);
  EXPECT_NE(Lines(Pdf).find("/Count 1\n"), std::string::npos);

  Writer Two = FreshWriter();
  Pdf = ConvertAs(Two, Repeat("line", 61));
  EXPECT_EQ(Two.Layout.PageCount, 2u);
  const std::string Text = Lines(Pdf);
  // Pages are objects 6 and 9, the page tree is written last, then the table.
  EXPECT_NE(Text.find("\n9 0 obj <<\n/Type/Page\n/Parent 3 0 R\n/Resources 5 0 R\n/Contents 10 0 R\n"),
            std::string::npos);
  // The pages have already named object 3 as their parent, so its number is fixed before its
  // contents can be known. The table's count of 12 covers objects 1 to 11 and the free entry 0.
  EXPECT_NE(Text.find("\n3 0 obj <<\n/Type/Pages\n/Count 2\n/MediaBox [ 0 0 612 792 ]\n/Kids [ 6 0 R 9 0 R ]\n"
                      ">> endobj\nxref\n0 12\n0000000000 65535 f \n"),
            std::string::npos);
  EXPECT_NE(Text.find("trailer\n<<\n/Size 12\n/Root 2 0 R\n/Info 1 0 R\n>>\nstartxref\n"), std::string::npos);
  EXPECT_EQ(Pdf.substr(Pdf.size() - 6), "%%EOF\r");
  // Text state does not carry over from one page to the next, so the second stream sets font,
  // position and leading again before its single line.
  EXPECT_EQ(PageStream(Pdf, 2), "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (line) Tj\nET\n");
}

TEST(WriterTrailer, CrossReferenceEntriesPointAtTheirObjects) {
  Writer W = FreshWriter();
  W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
  std::string Pdf = ConvertAs(W, "<OUTLINE=One>\na\fb\n");
  // The leading carriage return keeps the search from stopping inside "startxref"; adding 1 steps
  // over it to the keyword itself, the offset the file must state.
  const std::size_t Xref = Pdf.rfind("\rxref\r") + 1;
  const std::size_t StartXref = Pdf.rfind("startxref\r");
  EXPECT_EQ(std::stoull(Pdf.substr(StartXref + 10)), Xref);
  // Skipping the 5 bytes of "xref\r" reaches the subsection line "0 N"; the entries begin after
  // its end. The count below is read 7 bytes on, past "0 " as well.
  std::size_t Entries = Pdf.find('\r', Xref + 5) + 1;
  const std::size_t Count = std::stoull(Pdf.substr(Xref + 7));
  EXPECT_EQ(Count, W.Objects.Pdf.LastReserved + 1);
  // Entry 0 heads the free list and has no object. The others are 20 bytes each, 10 digits of
  // offset and a 10-byte tail, so entry K is found by multiplication alone.
  for (std::size_t K = 1; K < Count; ++K) {
    std::string Entry = Pdf.substr(Entries + 20 * K, 20);
    ASSERT_EQ(Entry.substr(10), " 00000 n \r") << K;
    std::size_t Offset = std::stoull(Entry.substr(0, 10));
    EXPECT_EQ(Pdf.substr(Offset, std::to_string(K).size() + 6), std::to_string(K) + " 0 obj") << K;
  }
}

TEST(WriterTrailer, EmptyInputGivesOneEmptyPage) {
  Writer W = FreshWriter();
  std::string Pdf = ConvertAs(W, "");
  EXPECT_EQ(PageStream(Pdf), "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nET\n");
  EXPECT_NE(Lines(Pdf).find("/Count 1\n/MediaBox [ 0 0 612 792 ]\n/Kids [ 6 0 R ]\n"), std::string::npos);
}

TEST(WriterTrailer, OutlinesLeadToTheirPages) {
  Writer W = FreshWriter();
  W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
  // The title comes out as 60 x's: had the cut to 60 characters come before the leading blanks
  // were dropped, only 58 would remain.
  std::string Long = "  " + std::string(70, 'x') + "  ";
  std::string Pdf =
      ConvertAs(W, "<OUTLINE=\"Chapter 1\">\nText\n\f\n<OUTLINE=Two words>\n<OUTLINE=\"" + Long + "\">\n");
  // Objects: 5 font, 6 resources, pages at 7 and 10; entries after the last length object (12).
  EXPECT_EQ(Between(Pdf, "4 0 obj <<", ">> endobj"), "4 0 obj <<\n/Count 3\n/First 13 0 R\n/Last 15 0 R\n>> endobj\n");
  const std::string Text = Lines(Pdf);
  EXPECT_NE(Text.find("13 0 obj <<\n/Title (Chapter 1) /Dest [7 0 R /XYZ 18 756 null] /Parent 4 0 R /Next 14 0 R\n"),
            std::string::npos);
  // Without quotes the title ends at the first blank, so "Two words" gives "Two". This entry and
  // the next share y = 756 because a line holding only a directive takes no height.
  EXPECT_NE(Text.find("14 0 obj <<\n/Title (Two) /Dest [10 0 R /XYZ 18 756 null] /Parent 4 0 R /Prev 13 0 R "
                      "/Next 15 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("15 0 obj <<\n/Title (" + std::string(60, 'x') +
                      ") /Dest [10 0 R /XYZ 18 756 null] "
                      "/Parent 4 0 R /Prev 14 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("trailer\n<<\n/Size 16\n"), std::string::npos);
}

// Text read as bytes whose outline title begins like a byte-order mark: as a
// literal, readers would show it as UTF-16.
TEST(WriterTrailer, OutlineTitleThatBeginsLikeAMarkIsWrittenAsUtf16) {
  Writer W = FreshWriter();
  W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
  // Each byte becomes one 16-bit unit after the FEFF mark: FF gives 00FF, FE gives 00FE, "n" 006E
  // and "d" 0064.
  const std::string Pdf = ConvertAs(W, "<OUTLINE=\"\xFF\xFEnd\">\nText\n");
  EXPECT_NE(Lines(Pdf).find("/Title <FEFF00FF00FE006E0064> /Dest"), std::string::npos) << Lines(Pdf);
}

// A bookmark leads to the top of the line that holds its directive, at the

// left edge of the text in that cell.

TEST(WriterTrailer, OutlinesLeadToTheirLines) {
  struct Case {
    const char* Name;
    std::uint16_t Columns;
    std::string Text;
    const char* Dest;
  };
  // In one column y is 756 less 12 for each line above on the same page: one line gives 744, two
  // give 732. In AfterAPageBreak the break must act before the bookmark is placed, or it would
  // give 744.
  const Case Cases[] = {
      {"FirstLine", 1, "<OUTLINE=A>\nx\n", "/XYZ 18 756 null"},
      // Two lines of 12 points above it.
      {"ThirdLine", 1, "a\nb\n<OUTLINE=A>\nx\n", "/XYZ 18 732 null"},
      {"InTheLineItNames", 1, "a\nb <OUTLINE=A> c\n", "/XYZ 18 744 null"},
      {"AfterAPageBreak", 1, "a\n<PAGEBREAK><OUTLINE=A>x\n", "/XYZ 18 756 null"},
      // The second cell of two columns starts at 309 (see SplittersOnATwoByTwoGrid).
      {"SecondColumn", 2, "a\fb\n<OUTLINE=A>\n", "/XYZ 309 745 null"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = FreshWriter();
    W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
    W.Settings.Layout.ColumnCount = C.Columns;
    const std::string Pdf = ConvertAs(W, C.Text);
    EXPECT_NE(Pdf.find(std::string(" ") + C.Dest + "] /Parent"), std::string::npos) << Lines(Pdf);
  }
}

TEST(WriterTrailer, OutlinesWithoutTheOptionAddNoObjects) {
  Writer W = FreshWriter();
  std::string Pdf = ConvertAs(W, "<OUTLINE=A>\nx\n");
  // Entries are collected even when the option is off; only their objects are left out, so /Size
  // stays at 9 for objects 0 to 8.
  EXPECT_EQ(W.OutlineEntries.size(), 1u);
  EXPECT_NE(Lines(Pdf).find("/Size 9\n"), std::string::npos);

  // With the option on but no entries, the outline root is still written, without /First or /Last,
  // which would have nothing to point at.
  Writer Empty = FreshWriter();
  Empty.Settings.PageModeKind = writer::PageModeType::UseOutlines;
  EXPECT_EQ(Between(ConvertAs(Empty, "x"), "4 0 obj <<", ">> endobj"), "4 0 obj <<\n/Count 0\n>> endobj\n");
}

TEST(WriterTrailer, EntriesBeyondTwoHundredFiftyAreDropped) {
  Writer W = FreshWriter();
  std::string Text;
  for (int I = 1; I <= 260; ++I) Text += "<OUTLINE=E" + std::to_string(I) + ">\n";
  ConvertAs(W, Text);
  // The first 250 entries are kept and later ones ignored, so the last is E250, not E260. The
  // assertion stops the test before back() could read an empty list.
  ASSERT_EQ(W.OutlineEntries.size(), 250u);
  EXPECT_EQ(W.OutlineEntries.back().OutlineTitle, "E250");
}

}  // namespace
