// Hostile command lines: numbers out of range or no numbers at all, geometry
// that cannot fit, empty, huge, repeated and non-ASCII values. The program
// must take them all and still make a PDF that readers open without
// complaint. Conversions run in process, but for one run of the real program
// with a huge command line.

#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testutil;

/// A text of Items numbered items, each ended by a form feed but the last:
/// every item takes a cell of its own, so the page count tells the cells per
/// page.
std::string CellItems(int Items) {
  std::string Text;
  for (int K = 1; K <= Items; ++K) Text += std::to_string(K) + (K < Items ? "\f" : "\n");
  return Text;
}

struct OptionCase {
  const char* Name;
  std::vector<std::string> Options;
  std::string Text;
  std::size_t Pages;
  std::vector<std::string> Contains;      // bytes the PDF must hold
  std::vector<std::string> NotContains;   // bytes it must not hold
  std::vector<std::size_t> ShownPerPage;  // when given: shown lines on each page
};

void CheckOptionCases(const std::vector<OptionCase>& Cases) {
  for (const OptionCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(C.Options, C.Text);
    ExpectSoundPdf(Pdf, C.Pages);
    for (const std::string& Part : C.Contains) EXPECT_NE(Pdf.find(Part), std::string::npos) << Visible(Part);
    for (const std::string& Part : C.NotContains) EXPECT_EQ(Pdf.find(Part), std::string::npos) << Visible(Part);
    if (!C.ShownPerPage.empty()) {
      std::vector<std::size_t> Counts;
      for (const auto& Page : PageLines(Pdf)) Counts.push_back(ShownLines(Page).size());
      EXPECT_EQ(Counts, C.ShownPerPage);
    }
  }
}

std::string NumberedLines(int Count) {
  std::string Text;
  for (int K = 1; K <= Count; ++K) Text += "l" + std::to_string(K) + "\n";
  return Text;
}

TEST(HostileCommandLine, NumbersOutOfRangeOrNotNumbers) {
  // Numbers keep their low 16 bits; a value that is no 32-bit number (or no
  // number at all) counts as 0. Then: page edges at least 72 points, 1..8
  // columns, 1..4 rows, size 0 means 10, 1..255 spaces per tab (0 means 1).
  const std::string Tab = "a\tb\n";
  const std::string X10000(10000, 'x');
  const std::string TallPage = NumberedLines(4794);
  const std::string BorderCorners = "16 758 m 596 758 l 596 34 l 16 34 l 16 758 l S";
  std::vector<OptionCase> Cases = {
      // 99999999 = 1525 x 65536 + 57599. The text is 57599 - 36 + 1 = 57564
      // points wide: 57564 x 11.5 / 72 = 9194.25, so 9194 characters a line.
      {"/X99999999",
       {"/X99999999", "/WW"},
       X10000 + "\n",
       1,
       {"/MediaBox [ 0 0 57599 792 ]",
        "\rT* (" + std::string(9194, 'x') + ") Tj\rT* (" + std::string(806, 'x') + ") Tj\r"},
       {},
       {2}},
      // Height 57599: the text runs from 36 up to 57563, 4793 lines of 12.
      {"/Y99999999",
       {"/Y99999999"},
       TallPage,
       2,
       {"/MediaBox [ 0 0 612 57599 ]", "\r1 0 0 1 18 57563 Tm\r"},
       {},
       {4793, 1}},
      {"/Y-5 (65531)", {"/Y-5"}, "a\n", 1, {"/MediaBox [ 0 0 612 65531 ]"}, {}, {1}},
      // 72 points: 37 points of text, 5 characters a line.
      {"/Xabc",
       {"/Xabc", "/WW"},
       "abcdefghij\n",
       1,
       {"/MediaBox [ 0 0 72 792 ]", "\rT* (abcde) Tj\rT* (fghij) Tj\r"},
       {},
       {2}},
      {"/X0", {"/X0"}, "a\n", 1, {"/MediaBox [ 0 0 72 792 ]"}, {}, {1}},
      {"/X65608 (72)", {"/X65608"}, "a\n", 1, {"/MediaBox [ 0 0 72 792 ]"}, {}, {1}},
      // 72 points high leaves no room below the top margin: one line a page.
      // A page 72 points high: the margins of 36 are cut to 30, so that a line of 12 fits.
      {"/Y0", {"/Y0"}, "a\nb\nc\n", 3, {"/MediaBox [ 0 0 612 72 ]", "\r1 0 0 1 18 42 Tm\r"}, {}, {1, 1, 1}},
      {"/S65535", {"/S65535"}, "a\nb\nc\n", 3, {"\r/F1 65535 Tf\r", "\r79188 TL\r"}, {}, {1, 1, 1}},
      {"/S0", {"/S0"}, "a\n", 1, {"\r/F1 10 Tf\r", "\r12 TL\r"}, {}, {1}},
      {"/S65536 (0)", {"/S65536"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {1}},
      {"/Sabc", {"/Sabc"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {1}},
      {"/S-1 (65535)", {"/S-1"}, "a\n", 1, {"\r/F1 65535 Tf\r"}, {}, {1}},
      // Tab stops are 1 to 255 columns apart: after "a", 254 blanks at most.
      {"/T65535", {"/T65535"}, Tab, 1, {"\rT* (a" + std::string(254, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T-1 (65535)", {"/T-1"}, Tab, 1, {"\rT* (a" + std::string(254, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T256", {"/T256"}, Tab, 1, {"\rT* (a" + std::string(254, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T255", {"/T255"}, Tab, 1, {"\rT* (a" + std::string(254, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T0", {"/T0"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      {"/T65536 (0)", {"/T65536"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      {"/Tabc", {"/Tabc"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      // -1 is 65535 in 16 bits: eight columns, sixteen cells on two pages.
      // Cells 577 / 8 - 10 = 62 points wide, one every 72 points from x = 21.
      {"/C-1",
       {"/C-1"},
       CellItems(16),
       2,
       {"\r1 0 0 1 21 757 Tm\r", "\r1 0 0 1 93 757 Tm\r", "\r1 0 0 1 525 757 Tm\r"},
       {},
       std::vector<std::size_t>(2, 8)},
      {"/C9", {"/C9"}, CellItems(16), 2, {}, {}, {8, 8}},
      {"/C0", {"/C0"}, CellItems(16), 16, {}, {}, std::vector<std::size_t>(16, 1)},
      {"/Cabc", {"/Cabc"}, CellItems(16), 16, {}, {}, {}},
      {"/C65538 (2)", {"/C65538"}, CellItems(16), 8, {}, {}, {}},
      // Beyond 32 bits: no number, 0, so one row.
      {"/R99999999999", {"/R99999999999"}, CellItems(16), 16, {"\r1 0 0 1 18 756 Tm\r"}, {}, {}},
      {"/R-1 (65535)", {"/R-1"}, CellItems(16), 4, {}, {}, {}},
      {"/R5", {"/R5"}, CellItems(16), 4, {}, {}, {}},
      {"/C-1 /R-1", {"/C-1", "/R-1"}, CellItems(64), 2, {}, {}, {}},
      // Only /BDP1 to /BDP6 name a pattern; others leave the solid border.
      {"/BDP7", {"/BDP7", "/PB"}, "a\n", 1, {"\r" + BorderCorners + "\r"}, {" d "}, {}},
      {"/BDP0", {"/BDP0", "/PB"}, "a\n", 1, {"\r" + BorderCorners + "\r"}, {" d "}, {}},
      {"/BDPx", {"/BDPx", "/PB"}, "a\n", 1, {"\r" + BorderCorners + "\r"}, {" d "}, {}},
      {"/BDP", {"/BDP", "/PB"}, "a\n", 1, {"\r" + BorderCorners + "\r"}, {" d "}, {}},
      {"/BDP6", {"/BDP6", "/PB"}, "a\n", 1, {"\r[2 3] 11 d " + BorderCorners + "\r"}, {}, {}},
  };
  CheckOptionCases(Cases);
}

TEST(HostileCommandLine, GeometryThatDoesNotFitIsClampedNotWrapped) {
  // A page of one inch square with the largest grid, a title and borders:
  // the program refuses it before it begins (LayoutOptions tests that), but
  // a document begun anyway keeps every cell at one character a line and one
  // line, so the text is still there, letter by letter.
  const std::string Text = "hello\n";
  for (const auto& Options :
       std::vector<std::vector<std::string>>{{"/X72", "/Y72", "/C8", "/R4", "/CB", "/ptTitle", "/WW"},
                                             {"/X72", "/Y72", "/C8", "/R4", "/SB", "/PB", "/ptTitle", "/WW", "/S65535"},
                                             {"/X1", "/Y1", "/C-1", "/R-1", "/WW", "/PB"}}) {
    SCOPED_TRACE(::testing::PrintToString(Options));
    const std::string Pdf = ConvertInProcess(Options, Text);
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("/MediaBox [ 0 0 72 72 ]"), std::string::npos);
    std::string Shown;
    for (std::string_view Line : AllShownLines(Pdf)) {
      ASSERT_TRUE(Line.starts_with("T* (") && Line.ends_with(") Tj")) << Visible(Line);
      Shown += Line.substr(4, Line.size() - 8);
    }
    EXPECT_EQ(Shown, "hello");
    // No coordinate wrapped around to a huge or negative number.
    for (const auto& Page : PageLines(Pdf)) {
      for (std::string_view Line : Page) {
        if (!Line.ends_with(" Tm") && !Line.ends_with(" S")) continue;
        std::istringstream In{std::string(Line)};
        for (std::string Word; In >> Word;) {
          if (Word.empty() || (Word[0] != '-' && (Word[0] < '0' || Word[0] > '9'))) continue;
          const long long Value = std::atoll(Word.c_str());
          EXPECT_TRUE(Value >= -10 && Value <= 200) << Visible(Line);
        }
      }
    }
  }
}

std::string InfoLine(std::string_view Pdf, std::string_view Key) {
  const std::size_t At = Pdf.find(std::string("\r") + std::string(Key));
  if (At == std::string_view::npos || At > Pdf.find("endobj")) return "";
  return std::string(Pdf.substr(At + 1, Pdf.find('\r', At + 1) - At - 1));
}

TEST(HostileCommandLine, EmptyValues) {
  {
    SCOPED_TRACE("/F: no font name, so the default Courier");
    const std::string Pdf = ConvertInProcess({"/F"}, "a\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("/BaseFont/Courier\r"), std::string::npos);
  }
  {
    SCOPED_TRACE("/dt, /ds, /da, /dk, /dc, /dp, /pt: nothing typed, the defaults");
    const std::string Pdf = ConvertInProcess({"/dt", "/ds", "/da", "/dk", "/dc", "/dp", "/pt"}, "a\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_EQ(InfoLine(Pdf, "/Title"), "/Title(in.txt)");
    EXPECT_EQ(InfoLine(Pdf, "/Subject"), "");
    EXPECT_EQ(InfoLine(Pdf, "/Author"), "");
    EXPECT_EQ(InfoLine(Pdf, "/Keywords"), "");
    EXPECT_EQ(InfoLine(Pdf, "/Creator"), "/Creator(Brevane v0.943 \\251 Marrowfield)");
    EXPECT_EQ(InfoLine(Pdf, "/Producer"), "/Producer(Vellumet v0.943)");
    // No page title: the page begins with the text font and the first cell.
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), 1u);
    EXPECT_EQ(Lines(Pages[0]), Lines({"BT", "/F1 10 Tf", "1 0 0 1 18 756 Tm", "12 TL", "T* (a) Tj", "ET"}));
  }
}

TEST(HostileCommandLine, EmptyTrueTypeFontName) {
  // "/F" names no font, with /TT as without it; the PDF must not get a font
  // whose name is empty ("/BaseFont/", and ",Bold" and so on with /S).
  const std::string Pdf = ConvertInProcess({"/F", "/TT", "/S"}, "a\n");
  ExpectSoundPdf(Pdf, 1);
  EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F1/BaseFont/Courier\r"), std::string::npos);
  EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F2/BaseFont/Courier,Bold\r"), std::string::npos);
}

TEST(HostileCommandLine, HundredKilobyteValues) {
  // Parentheses and backslashes throughout, so that escaping is tested too.
  const std::string Value = Repeat("ab(c)\\ ", 100 * 1024 / 7);
  {
    SCOPED_TRACE("title and subject");
    const std::string Pdf = ConvertInProcess({"/dt" + Value, "/ds" + Value}, "a\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1);
    EXPECT_EQ(InfoLine(Pdf, "/Title"), "/Title(" + Escaped(Value) + ")");
    EXPECT_EQ(InfoLine(Pdf, "/Subject"), "/Subject(" + Escaped(Value) + ")");
    // pdfinfo shows the value as typed (its last character is a blank, which
    // a printed line may or may not keep).
    std::string Title = PdfInfoField(Back.Info, "Title");
    while (!Title.empty() && Title.back() == ' ') Title.pop_back();
    EXPECT_EQ(Title, Value.substr(0, Value.size() - 1));
  }
  {
    SCOPED_TRACE("page title, cut to the 92 characters of a line");
    const std::string Pdf = ConvertInProcess({"/pt" + Value}, "a\nb\n");
    ExpectSoundPdf(Pdf, 1);
    const std::string Cut = Value.substr(0, CharsPerLine);
    EXPECT_NE(Pdf.find("\r(" + Escaped(Cut) + ")'\r"), std::string::npos);
  }
  {
    SCOPED_TRACE("TrueType font name, cut to the 127 bytes of a PDF name");
    const std::string Name(100 * 1024, 'N');
    const std::string Pdf = ConvertInProcess({"/F" + Name, "/TT"}, "a\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F1/BaseFont/" + Name.substr(0, 127) + "\r"), std::string::npos);
    const std::string Type1 = ConvertInProcess({"/F" + Name}, "a\n");
    ExpectSoundPdf(Type1, 1);
    EXPECT_NE(Type1.find("/BaseFont/Courier\r"), std::string::npos);
  }
}

TEST(HostileCommandLine, RepeatedOptions) {
  // A later option of the same setting wins; switches stay on.
  CheckOptionCases({
      {"/C2 /C3 /C9", {"/C2", "/C3", "/C9"}, CellItems(16), 2, {}, {}, {}},
      {"/C9 /C2", {"/C9", "/C2"}, CellItems(16), 8, {}, {}, {}},
      {"/R3 /R9 /R1", {"/R3", "/R9", "/R1"}, CellItems(16), 16, {}, {}, {}},
      {"/A4 /A3", {"/A4", "/A3"}, "a\n", 1, {"/MediaBox [ 0 0 842 1190 ]"}, {}, {}},
      {"/A3 /A4", {"/A3", "/A4"}, "a\n", 1, {"/MediaBox [ 0 0 595 842 ]"}, {}, {}},
      {"/L /L", {"/L", "/L"}, "a\n", 1, {"/MediaBox [ 0 0 792 612 ]"}, {}, {}},
      {"/X300 /X400 /X72", {"/X300", "/X400", "/X72"}, "a\n", 1, {"/MediaBox [ 0 0 72 792 ]"}, {}, {}},
      {"/S12 /S", {"/S12", "/S"}, "a\n", 1, {"\r/F1 12 Tf\r", "/BaseFont/ZapfDingbats"}, {}, {}},
      {"/S /S /S", {"/S", "/S", "/S"}, "a\n", 1, {"/Name/F5/BaseFont/ZapfDingbats"}, {"/Name/F6"}, {}},
      {"/dtA /dtB", {"/dtA", "/dtB"}, "a\n", 1, {"\r/Title(B)\r"}, {"/Title(A)"}, {}},
      // One character centred in 92: 91 blanks to share, the odd one before it.
      {"/ptA /ptB", {"/ptA", "/ptB"}, "a\n", 1, {"\r(" + std::string(46, ' ') + "B)'\r"}, {"A)'"}, {}},
      {"/WW /WW", {"/WW", "/WW"}, std::string(93, 'x') + "\n", 1, {}, {}, {2}},
      {"/FITW /CWIN", {"/FITW", "/CWIN"}, "a\n", 1, {"/ViewerPreferences << /CenterWindow true >>"}, {"FitWindow"}, {}},
      {"/CWIN /FITW", {"/CWIN", "/FITW"}, "a\n", 1, {"/ViewerPreferences << /FitWindow true >>"}, {"CenterWindow"}, {}},
      {"/EW /EM", {"/EW", "/EM"}, "a\n", 1, {"/Encoding/MacRomanEncoding"}, {"WinAnsi"}, {}},
      {"/FF0 /FF", {"/FF0", "/FF"}, "a\fb\n", 2, {}, {}, {1, 1}},
      {"/FF /FF0", {"/FF", "/FF0"}, "a\fb\n", 1, {"\rT* (ab) Tj\r"}, {}, {1}},
      {"/T4 /T0", {"/T4", "/T0"}, "a\tb\n", 1, {"\rT* (a b) Tj\r"}, {}, {}},
      // With /EN, an encoding entry would show that the input was read as UTF-8.
      {"/U8 /U0", {"/U8", "/U0", "/EN"}, "\xFF\n", 1, {"\rT* (\xFF) Tj\r"}, {"/Encoding"}, {}},
      {"/BDP6 /BDP7 /PB", {"/BDP6", "/BDP7", "/PB"}, "a\n", 1, {"\r[2 3] 11 d 16 758 m"}, {}, {}},
  });
}

TEST(HostileCommandLine, NonAsciiBytesInValues) {
  // Centred in the 92 characters of a line: 89 blanks to share, 45 before.
  const std::string Centred = std::string(45, ' ');
  CheckOptionCases({
      {"UTF-8 title", {"/dtCaf\xC3\xA9"}, "a\n", 1, {"\r/Title<FEFF00430061006600E9>\r"}, {}, {}},
      {"Latin-1 title: bytes as they stand", {"/dt\xE9t\xE9"}, "a\n", 1, {"\r/Title(\xE9t\xE9)\r"}, {}, {}},
      {"carriage return and parenthesis in a title", {"/dtA\rB("}, "a\n", 1, {"\r/Title(A\rB\\()\r"}, {}, {}},
      {"TrueType name: bytes as #xx", {"/F\xE9t\xC3\xA9", "/TT"}, "a\n", 1, {"/BaseFont/#E9t#C3#A9\r"}, {}, {}},
      {"Type 1 name that is no standard font", {"/FTimes\xC3\xA9"}, "a\n", 1, {"/BaseFont/Courier\r"}, {}, {}},
      {"UTF-8 page title over UTF-8 text: WinAnsi",
       {"/pt\xC3\xA9t\xC3\xA9"},
       "caf\xC3\xA9\n",
       1,
       {"\r(" + Centred + "\xE9t\xE9)'\r", "\rT* (caf\xE9) Tj\r"},
       {},
       {}},
      {"Latin-1 page title over ASCII text", {"/pt\xE9t\xE9"}, "a\n", 1, {"\r(" + Centred + "\xE9t\xE9)'\r"}, {}, {}},
      {"superscript two as a column count", {"/C\xC2\xB2"}, CellItems(4), 4, {}, {}, {}},
      {"Arabic-Indic digit as a size", {"/S\xD9\xA3"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {}},
  });
  // pdfinfo shows both titles as typed.
  for (const std::string& Title : {std::string("Caf\xC3\xA9"), std::string("\xE9t\xE9")}) {
    const std::string Pdf = ConvertInProcess({"/dt" + Title}, "a\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1);
    const std::string Typed = Title == "\xE9t\xE9" ? "\xC3\xA9t\xC3\xA9" : Title;  // pdfinfo prints UTF-8
    EXPECT_EQ(PdfInfoField(Back.Info, "Title"), Typed);
  }
}

// Readers take a text string that begins with the bytes of a byte-order mark
// for UTF-16 or UTF-8. A title that begins so reads as typed all the same:
// its bytes as they read after any other first byte.
TEST(HostileCommandLine, TitlesThatBeginLikeAByteOrderMark) {
  std::string Rest;
  for (int Byte = 0x20; Byte <= 0xFF; ++Byte) Rest += static_cast<char>(Byte);
  const std::string AfterX = PdfInfoField(ExpectSoundPdf(ConvertInProcess({"/dtx" + Rest}, "a\n"), 1).Info, "Title");
  ASSERT_TRUE(AfterX.starts_with("x "));
  // pdfinfo prints UTF-8: the marks' bytes as their Latin-1 letters.
  const std::pair<std::string, std::string> Marks[] = {
      {"\xFE\xFF", "\xC3\xBE\xC3\xBF"}, {"\xFF\xFE", "\xC3\xBF\xC3\xBE"}, {"\xEF\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF"}};
  for (const auto& [Mark, Shown] : Marks) {
    SCOPED_TRACE(Visible(Mark));
    const std::string Pdf = ConvertInProcess({"/dt" + Mark + Rest}, "a\n");
    EXPECT_EQ(PdfInfoField(ExpectSoundPdf(Pdf, 1).Info, "Title"), Shown + AfterX.substr(1));
  }
  // The input's name is the title by default.
  const std::string Pdf = ConvertInProcess({}, "a\n", "\xFF\xFE.txt");
  EXPECT_EQ(PdfInfoField(ExpectSoundPdf(Pdf, 1).Info, "Title"), "\xC3\xBF\xC3\xBE.txt");
}

TEST(HostileCommandLine, RealProgramTakesHugeAndManyArguments) {
  // The same values through a real command line: a 100 KB title and font
  // name, and five thousand repeated options of which the last, /C2, wins:
  // three cells of text then take two pages.
  ProgramDir F;
  WriteFile(F.Dir / "cells.txt", "a\fb\fc\n");
  const std::string Value = Repeat("ab(c)\\ ", 100 * 1024 / 7);
  const std::string Font(100 * 1024, 'N');
  std::vector<std::string> Args{"cells.txt", "out.pdf", "/dt" + Value, "/F" + Font, "/TT"};
  for (int I = 0; I < 5000; ++I) Args.push_back(I % 2 == 0 ? "/C3" : "/C2");
  const RunResult R = F.Run(Args);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "");
  const std::string Pdf = ReadFile(F.Dir / "out.pdf");
  ExpectSoundPdf(Pdf, 2);
  EXPECT_EQ(InfoLine(Pdf, "/Title"), "/Title(" + Escaped(Value) + ")");
  EXPECT_NE(Pdf.find("/BaseFont/" + Font.substr(0, 127) + "\r"), std::string::npos);
  EXPECT_EQ(Lines(AllShownLines(Pdf)), "T* (a) Tj\nT* (b) Tj\nT* (c) Tj\n");
}

}  // namespace
