// Layout options seen from a reader: where the words stand on the page
// (pdftotext -bbox), for margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace testutil;

struct WordBox {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;
};

/// The words of every page, or of page Page alone, with their boxes (points,
/// y from the top).
std::vector<WordBox> WordBoxes(const ProgramDir& F, const std::string& Pdf, int Page = 0) {
  const std::string N = std::to_string(Page);
  const RunResult R = RunProcess(Page == 0 ? std::vector<std::string>{"pdftotext", "-bbox", Pdf, "-"}
                                           : std::vector<std::string>{"pdftotext", "-f", N, "-l", N, "-bbox", Pdf, "-"},
                                 F.Dir, F.Tmp.Path, 60);
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  static const std::regex Word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> Boxes;
  for (auto It = std::sregex_iterator(R.Out.begin(), R.Out.end(), Word); It != std::sregex_iterator(); ++It) {
    const std::smatch& M = *It;
    Boxes.push_back({std::stod(M[1]), std::stod(M[2]), std::stod(M[3]), std::stod(M[4]), M[5]});
  }
  return Boxes;
}

// /M<n> sets the four margins: the first word starts n points from the left
// edge and its line n points and one line below the top; margins that leave
// no room are cut, and the text stays on the page.
TEST(LayoutOptions, MarginsMoveTheText) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    double Left, BaselineFromTop;
  };
  const Case Cases[] = {
      {"Default", {}, 18, 36 + 12},
      {"M72", {"/M72"}, 72, 72 + 12},
      {"M0", {"/M0"}, 0, 12},
      {"M0ThenA4", {"/M0", "/A4"}, 0, 12},
      // Margins that leave no room are cut in proportion, to a line of one
      // character (7 points across, 13 down): halfway across and down.
      {"TooWideCutToALine", {"/M65000"}, 303, 390 + 12},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", "hello world\n");
    std::vector<std::string> Args{"in.txt", "out.pdf"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const RunResult R = F.Run(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Out;
    ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 1);
    const std::vector<WordBox> Boxes = WordBoxes(F, (F.Dir / "out.pdf").string());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_NEAR(Boxes[0].XMin, C.Left, 0.01);
    // Courier's box reaches about 2.3 points below the baseline at 10 points.
    EXPECT_NEAR(Boxes[0].YMax, C.BaselineFromTop + 1.57, 0.05) << Boxes[0].YMax;
  }
}

// /N numbers input lines at the left: right-aligned in four digits or as many
// as the numbers need, a blank after; wrapped lines and the text after a form
// feed inside a line get no number, and word wrap leaves room for the column.
TEST(LayoutOptions, LineNumbers) {
  ProgramDir F;
  std::string Text = "first\n" + std::string(100, 'x') + "\nthird\fafter a form feed\n";
  for (int I = 4; I <= 10001; ++I) Text += "l\n";
  WriteFile(F.Dir / "in.txt", Text);
  const RunResult R = F.Run({"in.txt", "out.pdf", "/N", "/WW"});
  ASSERT_EQ(R.ExitCode, 0) << R.Out;
  const std::string Pdf = ReadFile(F.Dir / "out.pdf");
  // 92 characters a line, less 5 for the column: 87 x's, then the other 13.
  const std::vector<std::string_view> Shown = AllShownLines(Pdf);
  ASSERT_GE(Shown.size(), 6u);
  EXPECT_EQ(Shown[0], "T* (   1 first) Tj");
  EXPECT_EQ(Shown[1], "T* (   2 " + std::string(87, 'x') + ") Tj");
  EXPECT_EQ(Shown[2], "T* (     " + std::string(13, 'x') + ") Tj");
  EXPECT_EQ(Shown[3], "T* (   3 third) Tj");
  EXPECT_EQ(Shown[4], "T* (     after a form feed) Tj");
  EXPECT_EQ(Shown[5], "T* (   4 l) Tj");
  // Five digits from 10000 on: the column widens then.
  EXPECT_EQ(Shown[Shown.size() - 3], "T* (9999 l) Tj");
  EXPECT_EQ(Shown[Shown.size() - 2], "T* (10000 l) Tj");
  EXPECT_EQ(Shown.back(), "T* (10001 l) Tj");
  // A reader sees the numbers before the lines, in order.
  const RunResult Layout = RunProcess({"pdftotext", "-l", "1", "-layout", "out.pdf", "-"}, F.Dir, F.Tmp.Path, 60);
  EXPECT_EQ(Layout.Out.substr(0, Layout.Out.find('\n')), "1 first");
  // The wrapped rest stands under the text, not under the number.
  EXPECT_NE(Layout.Out.find("\n  " + std::string(13, 'x') + "\n"), std::string::npos) << Layout.Out;
}

/// The text pdftotext finds on page N alone, blanks run together.
std::string PageText(const ProgramDir& F, const std::string& Pdf, int Page) {
  const std::string N = std::to_string(Page);
  const RunResult R = RunProcess({"pdftotext", "-f", N, "-l", N, "-raw", Pdf, "-"}, F.Dir, F.Tmp.Path, 60);
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  std::string Text;
  for (const std::string& Word : Words(R.Out)) Text += (Text.empty() ? "" : " ") + Word;
  return Text;
}

// The page title's fields: the page's number, the count of pages (known only
// at the end), the input's name and the date. Pages are counted, not cells.
TEST(LayoutOptions, PageTitleFields) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    std::size_t Pages;
    std::vector<std::pair<int, std::string>> Starts;  // page, what its text begins with
  };
  const Case Cases[] = {
      // A title leaves 58 lines a page.
      {"PageOfPages",
       {"/PTreport {page} of {pages}"},
       6,
       {{1, "report 1 of 6 line 0"}, {3, "report 3 of 6 line 116"}, {6, "report 6 of 6 line 290"}}},
      {"FourCellsAPage",
       {"/PT{page}/{pages}", "/C2", "/R2"},
       3,
       {{1, "1/3 line 0"}, {2, "2/3 line 112"}, {3, "3/3 line 224"}}},
      {"FileAndDate", {"/PT{file}, {date}: {page}"}, 6, {{2, "in.txt, 2023-11-14: 2 line 58"}}},
      {"UnknownBracesStay", {"/PT{x} {page} {pages}"}, 6, {{4, "{x} 4 6 line 174"}}},
  };
  std::string Lines;
  for (int I = 0; I < 300; ++I) Lines += "line " + std::to_string(I) + "\n";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", Lines);
    std::vector<std::string> Argv{"env", "SOURCE_DATE_EPOCH=1700000000", Binary, "in.txt", "out.pdf"};
    Argv.insert(Argv.end(), C.Options.begin(), C.Options.end());
    const RunResult R = RunProcess(Argv, F.Dir, F.Tmp.Path, 60);
    ASSERT_EQ(R.ExitCode, 0) << R.Out;
    const std::string Pdf = ReadFile(F.Dir / "out.pdf");
    ExpectSoundPdf(Pdf, C.Pages);
    for (const auto& [Page, Start] : C.Starts) {
      EXPECT_EQ(PageText(F, "out.pdf", Page).substr(0, Start.size()), Start) << "page " << Page;
    }
    // MuPDF and Ghostscript draw the form of the count without a word.
    ExpectDrawnSilently(F.Dir, "out.pdf");
  }
}

/// The words of page 1 in lines: words whose boxes share a top.
std::vector<std::vector<WordBox>> BoxLines(std::vector<WordBox> Boxes) {
  // pdftotext lists the words by blocks of text: in lines, left to right.
  std::stable_sort(Boxes.begin(), Boxes.end(), [](const WordBox& A, const WordBox& B) {
    return A.YMin < B.YMin - 0.01 || (std::abs(A.YMin - B.YMin) <= 0.01 && A.XMin < B.XMin);
  });
  std::vector<std::vector<WordBox>> Lines;
  for (const WordBox& Box : Boxes) {
    if (Lines.empty() || std::abs(Lines.back().front().YMin - Box.YMin) > 0.01) Lines.emplace_back();
    Lines.back().push_back(Box);
  }
  return Lines;
}

/// Runs the program on Text (written to in.txt) with Options; the PDF, of
/// one page, is checked by the readers, and its word boxes are returned.
std::vector<WordBox> ConvertAndRead(const ProgramDir& F, const std::string& Text,
                                    const std::vector<std::string>& Options) {
  WriteFile(F.Dir / "in.txt", Text);
  std::vector<std::string> Args{"in.txt", "out.pdf"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  const RunResult R = F.Run(Args);
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Pdf = ReadFile(F.Dir / "out.pdf");
  ExpectSoundPdf(Pdf, 1);
  return WordBoxes(F, (F.Dir / "out.pdf").string());
}

// The count of pages and the text after it are drawn from a form written at
// the end, where the text before the count ends: from a pipe (the size not
// known), in every font, the words of the title follow each other without
// overlapping, and the last page's title, whose count the estimate got
// right, stands in the middle of the text area (18 to 594), or, in Courier,
// of its 92 columns, as every title in Courier does.
TEST(LayoutOptions, PageCountAndTheTextAfterItNeverOverlap) {
  struct Case {
    const char* Name;
    std::string Font;
    std::string Title;
    std::vector<std::string> FirstPage, LastPage;  // the title's words
    double Middle = 306;
  };
  const Case Cases[] = {
      {"Courier",
       "/FCourier",
       "/PTpage {page} of {pages} end",
       {"page", "1", "of", "21", "end"},
       {"page", "21", "of", "21", "end"},
       18 + 92 * 6 / 2.0},
      {"Helvetica",
       "/FHelvetica",
       "/PTpage {page} of {pages} end",
       {"page", "1", "of", "21", "end"},
       {"page", "21", "of", "21", "end"}},
      {"TimesCountFirst",
       "/FTimes-Roman",
       "/PT{pages} pages, this is {page}",
       {"21", "pages,", "this", "is", "1"},
       {"21", "pages,", "this", "is", "21"}},
      {"HelveticaBoldWide", "/FHelvetica-Bold", "/PTWWW {pages} WWW", {"WWW", "21", "WWW"}, {"WWW", "21", "WWW"}},
      {"EmbeddedGlyphs",
       "/FHelvetica",
       "/PTСтр. {page} из {pages} конец",
       {"Стр.", "1", "из", "21", "конец"},
       {"Стр.", "21", "из", "21", "конец"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const RunResult R =
        F.Shell("seq 1 1200 | SOURCE_DATE_EPOCH=1700000000 \"$V\" - out.pdf " + C.Font + " '" + C.Title + "'");
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 21);
    for (const int Page : {1, 21}) {
      SCOPED_TRACE(Page);
      // The title's words: those near the top (the fonts of the count and of
      // the Cyrillic words reach to different heights).
      std::vector<WordBox> Title = WordBoxes(F, "out.pdf", Page);
      ASSERT_FALSE(Title.empty());
      double Top = Title.front().YMin;
      for (const WordBox& Box : Title) Top = std::min(Top, Box.YMin);
      std::erase_if(Title, [&](const WordBox& Box) { return Box.YMin > Top + 5; });
      std::sort(Title.begin(), Title.end(), [](const WordBox& A, const WordBox& B) { return A.XMin < B.XMin; });
      std::vector<std::string> Words;
      for (const WordBox& Box : Title) Words.push_back(Box.Text);
      EXPECT_EQ(Words, Page == 1 ? C.FirstPage : C.LastPage);
      for (std::size_t K = 1; K < Title.size(); ++K)
        EXPECT_LT(Title[K - 1].XMax + 1, Title[K].XMin) << Title[K - 1].Text << " " << Title[K].Text;
      if (Page == 21) {
        EXPECT_NEAR((Title.front().XMin + Title.back().XMax) / 2, C.Middle, 1.5);
      }
    }
    // MuPDF and Ghostscript draw the forms without a word.
    ExpectDrawnSilently(F.Dir, "out.pdf");
  }
}

// A DEL byte (0x7f) in the title, typed or from the input's name through
// {file}, is text like any other: shown, and never the place of a form.
TEST(LayoutOptions, DelInThePageTitleIsPlainText) {
  ProgramDir F;
  const std::string Name = "x\177y.txt";
  WriteFile(F.Dir / Name, "a\fb\fc\n");
  const std::vector<std::string> Runs[] = {
      {Name, "out.pdf", "/PTA\177B"},
      {Name, "out.pdf", "/PT{file} A\177B {page}/{pages} end", "/FHelvetica"},
  };
  for (const std::vector<std::string>& Options : Runs) {
    SCOPED_TRACE(Options[2]);
    const RunResult R = F.Run(Options);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const ReadBack Back = ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 3, /*WantText=*/true);
    // pdftotext reads the byte 0x7f of WinAnsi as a bullet.
    const bool WithFields = Options.size() == 4;
    EXPECT_NE(Back.Text.find(WithFields ? "x\u2022y.txt A\u2022B 2/3 end\nb" : "A\u2022B\nb"), std::string::npos)
        << Back.Text;
    ExpectDrawnSilently(F.Dir, "out.pdf");
  }
}

// Word wrap measures each character at its advance in the font and size in
// force: every line ends inside the cell (18 to 594 on a Letter page), and
// a line is cut only when the next word would not have fitted.
TEST(LayoutOptions, WrappedLinesEndInsideTheCellInEveryFont) {
  // A paragraph that fills most of a page at each size.
  const auto Paragraph = [](int Size) {
    const char* Words[] = {"WMWMWMWM", "iiiiii", "CAPITALS", "text", "(paren)", "1234567", "llama", "Quartz", "a"};
    std::string Text;
    for (int K = 0; K < 1200 / Size; ++K) Text += std::string(Words[(K * 7) % 9]) + (K % 5 == 4 ? "  " : " ");
    Text.back() = '\n';
    return Text;
  };
  const char* Fonts[] = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                         "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                         "Symbol",      "ZapfDingbats"};
  for (const char* Font : Fonts) {
    for (const int Size : {7, 10, 23}) {
      SCOPED_TRACE(std::string(Font) + " " + std::to_string(Size));
      ProgramDir F;
      const std::vector<std::vector<WordBox>> Lines =
          BoxLines(ConvertAndRead(F, Paragraph(Size), {"/WW", "/F" + std::string(Font), "/S" + std::to_string(Size)}));
      ASSERT_GE(Lines.size(), 3u);
      const double Em = Size;
      for (std::size_t L = 0; L < Lines.size(); ++L) {
        EXPECT_GE(Lines[L].front().XMin, 18 - 0.01);
        EXPECT_LE(Lines[L].back().XMax, 594 + 0.01) << "line " << L << " ends with " << Lines[L].back().Text;
        // The next line's first word did not fit after a blank (at most an em).
        if (L + 1 < Lines.size() && Lines[L + 1].front().YMin > Lines[L].front().YMin) {
          const WordBox& Next = Lines[L + 1].front();
          EXPECT_GT(Lines[L].back().XMax + (Next.XMax - Next.XMin) + Em, 594) << "line " << L << " ends short";
        }
      }
    }
  }
}

// A line of capitals and a line of CJK (drawn from an embedded font, at its
// own widths) wrap inside the top left cell of a 2 x 2 grid: x from 21 to 299.
TEST(LayoutOptions, CapitalsAndCjkWrapInsideTheirCell) {
  std::string Capitals, Cjk;
  for (int K = 0; K < 12; ++K) Capitals += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int K = 0; K < 60; ++K) Cjk += "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x83\x8A";  // 漢字かナ
  for (const char* Font : {"/FHelvetica", "/FTimes-Bold", "/FCourier"}) {
    SCOPED_TRACE(Font);
    ProgramDir F;
    const std::vector<WordBox> Boxes =
        ConvertAndRead(F, Capitals + "\n" + Cjk + "\n", {"/WW", "/C2", "/R2", "/CB", Font});
    ASSERT_GE(BoxLines(Boxes).size(), 6u);
    for (const WordBox& Box : Boxes) {
      EXPECT_GE(Box.XMin, 21 - 0.01) << Box.Text;
      EXPECT_LE(Box.XMax, 299 + 0.01) << Box.Text;
    }
  }
}

// Tabs go to stops every n blanks of the font in force, counted from the
// start of the line: the second fields of a table line up in every font,
// with tags around the first field too.
TEST(LayoutOptions, TabsLineUpColumns) {
  const std::string Table = "a\tX\nabc\tX\n<B>bold</B>\tX\n12345\tX\n\tX\ni i\tX\tsecond\n";
  for (const char* Font : {"/FCourier", "/FHelvetica", "/FTimes-Roman", "/FHelvetica-Bold"}) {
    for (const bool Wrap : {false, true}) {
      SCOPED_TRACE(std::string(Font) + (Wrap ? " /WW" : ""));
      ProgramDir F;
      std::vector<std::string> Options{Font, "/T16", "/S"};
      if (Wrap) Options.push_back("/WW");
      const std::vector<std::vector<WordBox>> Lines = BoxLines(ConvertAndRead(F, Table, Options));
      ASSERT_EQ(Lines.size(), 6u);
      std::vector<double> Second;
      for (const auto& Line : Lines) {
        const auto X = std::find_if(Line.begin(), Line.end(), [](const WordBox& Box) { return Box.Text == "X"; });
        ASSERT_NE(X, Line.end());
        Second.push_back(X->XMin);
      }
      for (double X : Second) EXPECT_NEAR(X, Second.front(), 0.01);
      EXPECT_GT(Second.front(), 18 + 20);  // the first stop, past every first field
    }
  }
}

// Margins too large for the page are cut so that a line of the text area
// stays on it, with the number column of /N, in a grid, under a title and in
// a proportional font: every word is on the page, and all the text is there.
TEST(LayoutOptions, MarginsThatDoNotFitAreCut) {
  const std::string Text = "alpha beta\ngamma\n";
  const std::vector<std::vector<std::string>> Cases = {{"/M1000"},
                                                       {"/M5000", "/N", "/WW"},
                                                       {"/M400", "/C2", "/R2", "/WW"},
                                                       {"/M700", "/PT{page}", "/WW", "/FTimes-Roman"},
                                                       {"/X100", "/Y100", "/M60", "/S20", "/WW"}};
  for (const auto& Options : Cases) {
    SCOPED_TRACE(testing::PrintToString(Options));
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", Text);
    std::vector<std::string> Args{"in.txt", "out.pdf"};
    Args.insert(Args.end(), Options.begin(), Options.end());
    const RunResult R = F.Run(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    // As many pages as there are lines: the readers check the count too.
    const RunResult Info = RunProcess({"pdfinfo", "out.pdf"}, F.Dir, F.Tmp.Path, 60);
    ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), std::stoul("0" + PdfInfoField(Info.Out, "Pages")));
    const bool Small = Options.front() == "/X100";
    std::string Letters;
    for (const WordBox& Box : WordBoxes(F, "out.pdf")) {
      EXPECT_GE(Box.XMin, 0) << Box.Text;
      EXPECT_LE(Box.XMax, Small ? 100 : 612) << Box.Text;
      EXPECT_GE(Box.YMin, 0) << Box.Text;
      EXPECT_LE(Box.YMax, Small ? 100 : 792) << Box.Text;
      for (const char C : Box.Text)
        if (C >= 'a' && C <= 'z') Letters += C;
    }
    // Readers may order the letters of a grid's cells otherwise.
    std::sort(Letters.begin(), Letters.end());
    EXPECT_EQ(Letters, "aaaaabeghlmmpt");
  }
}

// A page that cannot hold one line of one character, even without margins,
// is refused before anything is written, with the sizes it would need.
TEST(LayoutOptions, PagesThatCannotHoldALineAreRefused) {
  struct Case {
    std::vector<std::string> Options;
    std::string Message;
  };
  const Case Cases[] = {
      {{"/S65535"},
       "vellumet: a page of 612 x 792 points cannot hold one line of one 65535-point character, even without "
       "margins: it needs 41030 x 79188 points"},
      {{"/X72", "/Y72", "/C8", "/R4"},
       "vellumet: a page of 72 x 72 points cannot hold one line of one 10-point character in each of its 8 x 4 "
       "cells, even without margins: it needs 127 x 87 points"},
      {{"/N", "/X72", "/S20"},
       "vellumet: a page of 72 x 792 points cannot hold one line of one 20-point character after its number, even "
       "without margins: it needs 75 x 24 points"},
      {{"/FHelvetica", "/X72", "/S80"},
       "vellumet: a page of 72 x 792 points cannot hold one line of one 80-point character, even without margins: "
       "it needs 80 x 97 points"},
      {{"/X72", "/Y72", "/PTTitle", "/S40"},
       "vellumet: a page of 72 x 72 points cannot hold one line of one 40-point character and the page title, even "
       "without margins: it needs 24 x 90 points"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Options));
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", "hello\n");
    std::vector<std::string> Args{"in.txt", "out.pdf"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const RunResult R = F.Run(Args);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, C.Message + "\n");
    EXPECT_EQ(R.Err, "");
    EXPECT_FALSE(std::filesystem::exists(F.Dir / "out.pdf"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(F.Dir), std::filesystem::directory_iterator()), 1);
  }
}

}  // namespace
