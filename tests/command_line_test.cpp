/*
 * Checks how program arguments turn into settings, an input name, an output name and warnings, and
 * what a whole run prints and returns. Most tests call app::ParseArguments, which fills the
 * Settings object passed in and returns a CommandLine; others call app::RunProgram and compare its
 * exit status and its two output strings. The option rules sit in one table whose rows bring their
 * own check function, and one test runs through them with fresh settings for each row. Whether an
 * argument is a path can depend on directories that exist, so the path tests share a fixture with
 * a temporary directory. The usage tests compare against a golden file in the source tree.
 */
#include "app/command_line.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using app::CommandLine;
using writer::PaperSize;
using Settings = writer::pdf_settingsType;

// Binary mode keeps every byte as stored, which the byte-for-byte comparisons need. A file that
// can't be opened gives an empty string, not an error, so a caller has to test for that itself.
std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Reads the file again at each call, so a test may edit the string it gets, as the size-line test
// does.
std::string ExpectedUsage() { return ReadFile(std::filesystem::path(VELLUMET_SOURCE_DIR) / "tests/e2e/usage.txt"); }

/// Line N (1-based) of Text, without its "\n".
std::string LineOf(const std::string& Text, int N) {
  std::istringstream In(Text);
  std::string Line;
  // Each getline overwrites Line, so what remains after the loop is the last line read. An N of 0
  // reads nothing and returns an empty string.
  for (int I = 0; I < N; ++I) std::getline(In, Line);
  return Line;
}

// ---- Usage text ----

TEST(CommandLineUsage, TextMatchesGoldenFileByteForByte) {
  const std::string Expected = ExpectedUsage();
  // A missing golden file reads as empty, so this stops the test with a clear reason before the
  // comparison prints a long and misleading difference.
  ASSERT_FALSE(Expected.empty()) << "tests/e2e/usage.txt not found";
  // The text is built from settings because its size line shows the current font size; default
  // settings give the golden text with size 10.
  EXPECT_EQ(app::UsageText(Settings{}), Expected);
}

// One argument is too few even when it is a valid input name or option. The exception is "-",
// which the option table below expects to be accepted alone.
TEST(CommandLineUsage, RunsOnlyForHelpOrTooFewArguments) {
  const std::string Expected = ExpectedUsage();
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
  };
  const Case Cases[] = {
      {"no argument", {}},
      {"input name alone", {"readme.txt"}},
      {"single option alone", {"/S12"}},
      {"help after the input", {"readme.txt", "/?"}},
      {"help as the first argument", {"/?", "readme.txt"}},
      {"help on a missing input: nothing is opened", {"/no/such/dir/missing.txt", "/?"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Out, Err;
    // Usage ends with status 1, the same status as the failed runs further down, so only the text
    // tells the two apart. Usage text goes to Out, not to Err.
    EXPECT_EQ(app::RunProgram(C.Args, Out, Err), 1);
    EXPECT_EQ(Out, Expected);
  }
}

TEST(CommandLineUsage, SizeLineShowsFontSizeSetBeforeHelp) {
  std::string Out, Err;
  EXPECT_EQ(app::RunProgram({"in.txt", "/S12", "/?"}, Out, Err), 1);
  EXPECT_EQ(LineOf(Out, 8), "  /S<size>   use font at given pointsize (default 12)");
  // Only line 8 differs from the default text.
  std::string Default = ExpectedUsage();
  const std::string From = "(default 10)\n", To = "(default 12)\n";
  // Swaps the one phrase that depends on the size, so the comparison below proves that the rest of
  // the text is untouched. If the golden file loses this phrase, find returns npos and replace
  // throws std::out_of_range, which fails the test.
  Default.replace(Default.find(From), From.size(), To);
  EXPECT_EQ(Out, Default);

  // Arguments after "/?" are never read.
  Out.clear();
  EXPECT_EQ(app::RunProgram({"in.txt", "/?", "/S12"}, Out, Err), 1);
  EXPECT_EQ(LineOf(Out, 8), "  /S<size>   use font at given pointsize (default 10)");
}

TEST(CommandLineUsage, ParseStopsAtHelp) {
  Settings W;
  // Arguments on both sides of "/?" show where reading ends: "/S12" before it counts, while
  // "/S14", "/L" and "out.pdf" after it must leave no trace.
  const CommandLine Line = app::ParseArguments({"in.txt", "/S12", "/?", "/S14", "/L", "out.pdf"}, W);
  EXPECT_TRUE(Line.ShowUsage);
  // 12 and not 14: the size set before the help request is kept, and the later one is not reached.
  EXPECT_EQ(W.Layout.BaseFontSize, 12);
  EXPECT_EQ(W.Landscape, 0);
  EXPECT_EQ(Line.OutputFileName, "");
}

// ---- Options, one row per precedence rule or setting ----

struct OptionCase {
  const char* Name;
  std::vector<std::string> Args;
  // A plain function pointer, which a lambda converts to only if it captures nothing. A row must
  // therefore get all it checks from the two parameters.
  void (*Check)(const Settings& W, const CommandLine& Line);
};

// Many rows also check settings they don't touch, to prove that an option was not taken for a
// similar one. Numbers are cut to 16 bits before a lower limit applies: "/S65548" is 65548 - 65536
// = 12, "/X65600" is 64 and is then raised to 72, and "/X-1" becomes 65535, which is above 72 and
// stays.
const OptionCase OptionCases[] = {
    // /S alone, /S<size>, /SB
    {"/S turns on styler and symbol font", {"in.txt", "/S"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.StylerEnabled, 1);
       EXPECT_EQ(W.SymbolFontEnabled, 1);
       // The size stays at its default of 10: "/S" with nothing after it must not be read as a
       // size, or it would store 0 as "/Sxyz" does.
       EXPECT_EQ(W.Layout.BaseFontSize, 10);
     }},
    {"/S12 sets the size only", {"in.txt", "/S12"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.BaseFontSize, 12);
       EXPECT_EQ(W.StylerEnabled, 0);
       EXPECT_EQ(W.SymbolFontEnabled, 0);
     }},
    {"/SB is the splitter border", {"in.txt", "/SB"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.BorderKind, writer::BorderType::Splitters);
       // "/SB" begins like "/S" and "/S<size>", so both the styler and the size are checked to be
       // unchanged.
       EXPECT_EQ(W.StylerEnabled, 0);
       EXPECT_EQ(W.Layout.BaseFontSize, 10);
     }},
    {"options are case-blind", {"in.txt", "/s9", "/sb"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.BaseFontSize, 9);
       EXPECT_EQ(W.Layout.BorderKind, writer::BorderType::Splitters);
     }},
    {"/S65548 keeps the low 16 bits", {"in.txt", "/S65548"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.BaseFontSize, 12); }},
    {"/Sxyz stores 0 (the layout makes it 10)", {"in.txt", "/Sxyz"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.BaseFontSize, 0); }},
    // /L alone, /L<lines>
    {"/L is landscape", {"in.txt", "/L"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Landscape, 1);
       // Landscape swaps the sides of the default 612 x 792 page. The swap comes after all
       // arguments are read, so "/L" may stand before or after the paper size: "/L /X300 /Y400"
       // gives 400 x 300.
       EXPECT_EQ(W.Layout.PageSize, (PaperSize{792, 612}));
     }},
    {"/L60 is ignored", {"in.txt", "/L60"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Landscape, 0);
       EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 792}));
     }},
    // /FF, /FF0, /FITW, /FWIN, /F<font>
    {"/FF turns form feeds back on", {"in.txt", "/FF0", "/FF"},
     [](const Settings& W, const CommandLine&) {
       // Form feeds are honoured by default, so the row turns them off first; with "/FF" alone the
       // check would pass even if the option did nothing.
       EXPECT_EQ(W.CommandLineOptions.HonourFormFeed, 1);
       EXPECT_EQ(W.BaseFontName, "Courier");
     }},
    {"/FF0 ignores form feeds", {"in.txt", "/FF0"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.CommandLineOptions.HonourFormFeed, 0);
       // The font name is checked because "/FF0" also has the form "/F<font>" and would otherwise
       // select a font called "F0".
       EXPECT_EQ(W.BaseFontName, "Courier");
     }},
    {"/FITW is FitWindow, not a font", {"in.txt", "/FITW"},
     [](const Settings& W, const CommandLine&) {
       // The two viewer options store 8 and 16. Rows below give both and expect only the later
       // value, so the options assign the field and don't combine to 24.
       EXPECT_EQ(W.ViewerFlags, 8);
       EXPECT_EQ(W.BaseFontName, "Courier");
     }},
    {"/F<font> keeps the case typed", {"in.txt", "/fTimes-Roman"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.BaseFontName, "Times-Roman"); }},
    {"/FF1 is a font name", {"in.txt", "/FF1"},
     [](const Settings& W, const CommandLine&) {
       // Only "/FF" and "/FF0" are form feed options. With any other ending, here "1", the text
       // after "/F" is a font name.
       EXPECT_EQ(W.BaseFontName, "F1");
       EXPECT_EQ(W.CommandLineOptions.HonourFormFeed, 1);
     }},
    {"/FWIN is full screen, not a font", {"in.txt", "/FWIN"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.PageModeKind, writer::PageModeType::FullScreen);
       EXPECT_EQ(W.BaseFontName, "Courier");
     }},
    // /TT, /T<spaces>
    {"/TT is TrueType", {"in.txt", "/TT"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.FontKind, writer::FontKindType::TrueType);
       // "/TT" must be recognised before "/T<spaces>": read as a tab size, its "T" is no number
       // and would give 1, as "/Tabc" does, where 8 is the default.
       EXPECT_EQ(W.CommandLineOptions.TabSize, 8);
     }},
    {"/T4 is the tab size", {"in.txt", "/T4"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.CommandLineOptions.TabSize, 4);
       EXPECT_EQ(W.FontKind, writer::FontKindType::Type1);
     }},
    {"/T0 becomes 1", {"in.txt", "/T0"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineOptions.TabSize, 1); }},
    {"/Tabc becomes 1", {"in.txt", "/Tabc"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineOptions.TabSize, 1); }},
    {"/T65536 is 0 in 16 bits, then 1", {"in.txt", "/T65536"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineOptions.TabSize, 1); }},
    // /CB, /C5, /C<columns>, /CWIN
    {"/CB is the cell border", {"in.txt", "/CB"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.BorderKind, writer::BorderType::EveryCell);
       EXPECT_EQ(W.Layout.ColumnCount, 1);
     }},
    {"/C5 is the paper size", {"in.txt", "/C5"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.PageSize, (PaperSize{459, 649}));
       // The paper size takes precedence over "/C<columns>", so "/C5" leaves one column, whereas
       // "/C3" sets three and leaves the paper alone.
       EXPECT_EQ(W.Layout.ColumnCount, 1);
     }},
    {"/C3 sets three columns", {"in.txt", "/C3"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Layout.ColumnCount, 3);
       EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 792}));
     }},
    {"/C9 is stored unclamped", {"in.txt", "/C9"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.ColumnCount, 9); }},
    {"/C-1 keeps the low 16 bits", {"in.txt", "/C-1"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.ColumnCount, 65535); }},
    {"/CWIN is CenterWindow, not columns", {"in.txt", "/CWIN"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.ViewerFlags, 16);
       EXPECT_EQ(W.Layout.ColumnCount, 1);
     }},
    {"/R0 is stored as 0", {"in.txt", "/R3", "/R0"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.RowCount, 0); }},
    {"/R3 sets three rows", {"in.txt", "/r3"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.RowCount, 3); }},
    // /BDP<n>
    {"/BDP3 sets pattern 3", {"in.txt", "/BDP3"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.DashPattern, 3); }},
    {"/bdp6 sets pattern 6", {"in.txt", "/bdp6"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.DashPattern, 6); }},
    {"/BDP7 leaves the pattern", {"in.txt", "/BDP3", "/BDP7"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.DashPattern, 3); }},
    {"/BDP0 leaves the pattern", {"in.txt", "/BDP2", "/BDP0"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.DashPattern, 2); }},
    {"/BDP alone leaves the pattern", {"in.txt", "/BDP5", "/BDP"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.DashPattern, 5); }},
    // /X, /Y
    {"/X50 becomes 72", {"in.txt", "/X50"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{72, 792})); }},
    {"/X0 becomes 72", {"in.txt", "/X0"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize.Width, 72); }},
    {"/Xabc becomes 72", {"in.txt", "/Xabc"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize.Width, 72); }},
    {"/X72 stays 72", {"in.txt", "/X72"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize.Width, 72); }},
    {"/X700 sets the width only", {"in.txt", "/X700"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{700, 792})); }},
    {"/X65600 is 64 in 16 bits, then 72", {"in.txt", "/X65600"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize.Width, 72); }},
    {"/X-1 is large as unsigned, not below 72", {"in.txt", "/X-1"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize.Width, 65535); }},
    {"/Y alone becomes 72", {"in.txt", "/Y"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 72})); }},
    {"/Y1000 sets the height only", {"in.txt", "/y1000"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 1000})); }},
    {"/X and /Y then landscape", {"in.txt", "/L", "/X300", "/Y400"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{400, 300})); }},
    // Viewer settings replace each other
    {"/FITW then /CWIN: CenterWindow alone", {"in.txt", "/FITW", "/CWIN"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.ViewerFlags, 16); }},
    {"/CWIN then /FITW: FitWindow alone", {"in.txt", "/CWIN", "/FITW"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.ViewerFlags, 8); }},
    {"/OUTL uses outlines", {"in.txt", "/OUTL"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.PageModeKind, writer::PageModeType::UseOutlines); }},
    {"/OUTL then /THUM: thumbnails", {"in.txt", "/OUTL", "/THUM"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.PageModeKind, writer::PageModeType::UseThumbs); }},
    {"/THUM then /OUTL: outlines", {"in.txt", "/thumbs", "/outlines"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.PageModeKind, writer::PageModeType::UseOutlines); }},
    // Paper sizes, and landscape after all of them
    {"/A4", {"in.txt", "/A4"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{595, 842})); }},
    {"/A3", {"in.txt", "/A3"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{842, 1190})); }},
    {"/LEGAL", {"in.txt", "/legal"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 1008})); }},
    {"/B5", {"in.txt", "/B5"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{516, 728})); }},
    {"/8x11", {"in.txt", "/8x11"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{595, 792})); }},
    {"later paper wins", {"in.txt", "/A3", "/B5"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{516, 728})); }},
    {"/A4 then /L", {"in.txt", "/A4", "/L"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{842, 595})); }},
    {"/L then /A4", {"in.txt", "/L", "/A4"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageSize, (PaperSize{842, 595})); }},
    // Fonts, encodings, switches
    {"/PS1 after /TT is Type 1", {"in.txt", "/TT", "/PS1"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.FontKind, writer::FontKindType::Type1); }},
    {"/EW is WinAnsi", {"in.txt", "/EW"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.EncodingKind, writer::EncodingType::WinAnsi); }},
    {"/EM is MacRoman", {"in.txt", "/em"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.EncodingKind, writer::EncodingType::MacRoman); }},
    {"/EN is no encoding", {"in.txt", "/EW", "/EN"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.EncodingKind, writer::EncodingType::None); }},
    {"/ASC declares the range", {"in.txt", "/ASCII"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.DeclareCharRange, 1); }},
    {"/WW wraps", {"in.txt", "/WW"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineOptions.WordWrap, 1); }},
    {"/PB draws the page border", {"in.txt", "/PB"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.PageBorder, 1); }},
    // Document information and page title, as typed after three characters
    {"/dt keeps a mixed-case title", {"in.txt", "/dtQuarterly Report FY99"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineDocInfo.Title, "Quarterly Report FY99"); }},
    {"document fields as typed", {"in.txt", "/dsSub Ject", "/DAAnn Author", "/dkOne, Two", "/dcMy Tool", "/dPMe Too", "/ptPage Head"},
     [](const Settings& W, const CommandLine&) {
       // In each of these arguments the value starts after the third character. The option letters
       // match in either case, but the value keeps its own, so "/DAAnn Author" gives "Ann Author".
       EXPECT_EQ(W.CommandLineDocInfo.Subject, "Sub Ject");
       EXPECT_EQ(W.CommandLineDocInfo.Author, "Ann Author");
       EXPECT_EQ(W.CommandLineDocInfo.Keywords, "One, Two");
       EXPECT_EQ(W.CommandLineDocInfo.Creator, "My Tool");
       EXPECT_EQ(W.CommandLineDocInfo.Producer, "Me Too");
       EXPECT_EQ(W.PageTitle, "Page Head");
       // None of these options sets the document title, so it falls back to the input name. The
       // page title from "/pt" is a separate field and does not replace it.
       EXPECT_EQ(W.CommandLineDocInfo.Title, "in.txt");
     }},
    {"title defaults to the input as typed", {"Notes.TXT", "/S12"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_EQ(W.CommandLineDocInfo.Title, "Notes.TXT");
       EXPECT_EQ(Line.InputFileName, "Notes.TXT");
     }},
    {"an empty /dt falls back to the input", {"in.txt", "/dt"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineDocInfo.Title, "in.txt"); }},
    // /Z alone; longer options that begin with it are unknown
    {"/Z compresses the page contents", {"in.txt", "/z"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CompressContents, 1); }},
    {"/Z1 and /ZIP are not /Z", {"in.txt", "/Z1", "/ZIP"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CompressContents, 0); }},
    // Output name
    {"report.pdf keeps its case", {"in.txt", "report.pdf"},
     [](const Settings&, const CommandLine& Line) { EXPECT_EQ(Line.OutputFileName, "report.pdf"); }},
    {"x.PDF keeps its case", {"in.txt", "x.PDF"},
     [](const Settings&, const CommandLine& Line) { EXPECT_EQ(Line.OutputFileName, "x.PDF"); }},
    {"the last .pdf argument wins", {"in.txt", "a.pdf", "/S12", "B.Pdf"},
     [](const Settings&, const CommandLine& Line) { EXPECT_EQ(Line.OutputFileName, "B.Pdf"); }},
    {"other names are ignored", {"in.txt", "report.txt", "pdf"},
     [](const Settings& W, const CommandLine& Line) {
       // The bare word "pdf" is no output name because the dot is missing. An empty output name
       // here means that none was given; a run then writes the PDF next to the input, as a later
       // test shows.
       EXPECT_EQ(Line.OutputFileName, "");
       EXPECT_EQ(W.CommandLineDocInfo.Title, "in.txt");
     }},
    {"/notes.pdf is an option, not the output", {"in.txt", "/notes.pdf"},
     [](const Settings&, const CommandLine& Line) { EXPECT_EQ(Line.OutputFileName, ""); }},
    {"unknown options are ignored", {"in.txt", "/ZZZ", "/Q5"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_FALSE(Line.ShowUsage);
       EXPECT_EQ(Line.OutputFileName, "");
       EXPECT_EQ(W.Layout.BaseFontSize, 10);
       EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 792}));
       EXPECT_EQ(W.BaseFontName, "Courier");
       EXPECT_EQ(W.CompressContents, 0);
     }},
    // Margins: /M and decimal digits only
    {"/M20 sets the four margins", {"in.txt", "/M20"},
     [](const Settings& W, const CommandLine&) {
       // The four margins are compared as one vector, so a failure prints all of them at once.
       const auto& L = W.Layout;
       EXPECT_EQ(std::vector<int>({L.TopMargin, L.BottomMargin, L.LeftMargin, L.RightMargin}),
                 std::vector<int>({20, 20, 20, 20}));
     }},
    {"/M0 removes them, the later /M wins", {"in.txt", "/M50", "/m0"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.Layout.LeftMargin, 0); }},
    {"/M without digits is no margin", {"in.txt", "/M", "/MX", "/M1A", "/media/nodir/x.txt"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_EQ(W.Layout.TopMargin, 36);
       EXPECT_EQ(W.Layout.LeftMargin, 18);
       // One warning for each of the four arguments after the input. "/M1A" counts as unknown as a
       // whole; its leading digit must not set a margin of 1.
       EXPECT_EQ(Line.Warnings.size(), 4u);
     }},
    {"/N numbers the lines", {"in.txt", "/n"},
     [](const Settings& W, const CommandLine&) { EXPECT_EQ(W.CommandLineOptions.LineNumbers, 1); }},
    {"/N and nothing else", {"in.txt", "/N1", "/NO"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_EQ(W.CommandLineOptions.LineNumbers, 0);
       // "/N" matches only when nothing follows it, so both longer forms are unknown and give a
       // warning each.
       EXPECT_EQ(Line.Warnings.size(), 2u);
     }},
    // /UF<font> keeps the font as typed; /UF alone turns embedded fonts off
    {"/UF names the font to draw from first", {"in.txt", "/ufDejaVu Sans Mono:bold"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_TRUE(W.EmbedFonts);
       EXPECT_EQ(W.UnicodeFont, "DejaVu Sans Mono:bold");
       EXPECT_TRUE(Line.Warnings.empty());
     }},
    {"/UF takes a font file", {"in.txt", "/UF/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
     [](const Settings& W, const CommandLine&) {
       // The slashes don't make this argument a path: that would need an existing directory whose
       // name begins with "/UF/usr". The font's path is what follows the first three characters.
       EXPECT_EQ(W.UnicodeFont, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
     }},
    {"/UF alone turns embedding off, the later /UF wins", {"in.txt", "/UFNoto Sans", "/UF"},
     [](const Settings& W, const CommandLine&) {
       // Both fields are checked because "/UF" alone has two effects: it turns embedding off and
       // clears the name that the earlier option stored.
       EXPECT_FALSE(W.EmbedFonts);
       EXPECT_EQ(W.UnicodeFont, "");
     }},
    {"/U8 and /U0 are not fonts", {"in.txt", "/U8", "/U0"},
     [](const Settings& W, const CommandLine&) {
       EXPECT_EQ(W.Utf8Input, writer::Utf8Mode::Off);
       // Embedding stays on, as it is by default. If "/U8" or "/U0" were mistaken for "/UF", this
       // flag or the font name would show it.
       EXPECT_TRUE(W.EmbedFonts);
       EXPECT_EQ(W.UnicodeFont, "");
     }},
    // The first argument is the input and goes through the tests too
    {"an input named like an option also sets it", {"/T4", "out.pdf"},
     [](const Settings& W, const CommandLine& Line) {
       // The first argument plays two parts: it is taken as the input name whatever it looks like,
       // and it is then tested as an option, so the tab size becomes 4 as well.
       EXPECT_EQ(Line.InputFileName, "/T4");
       EXPECT_EQ(W.CommandLineOptions.TabSize, 4);
       EXPECT_EQ(W.CommandLineDocInfo.Title, "/T4");
       EXPECT_EQ(Line.OutputFileName, "out.pdf");
     }},
    {"\"-\" alone reads standard input and writes standard output", {"-"},
     [](const Settings& W, const CommandLine& Line) {
       EXPECT_EQ(Line.OutputFileName, "");
       EXPECT_TRUE(Line.Warnings.empty());
       // The title is left empty here; the usual fallback to the input name would make it "-".
       EXPECT_EQ(W.CommandLineDocInfo.Title, "");
     }},
    {"an input ending in .pdf also names the output", {"Old.pdf", "/S"},
     [](const Settings&, const CommandLine& Line) {
       EXPECT_EQ(Line.InputFileName, "Old.pdf");
       // The output rule applies to the first argument too, so input and output get the same name
       // here.
       EXPECT_EQ(Line.OutputFileName, "Old.pdf");
     }},
};

TEST(CommandLineOptions, EachOptionSetsItsSetting) {
  for (const OptionCase& C : OptionCases) {
    SCOPED_TRACE(C.Name);
    // Declared inside the loop so that each row starts from default settings and can't depend on
    // the rows before it.
    Settings W;
    const CommandLine Line = app::ParseArguments(C.Args, W);
    EXPECT_FALSE(Line.ShowUsage);
    // front() needs at least one argument, so no row may have an empty list. The input name is the
    // first argument in each row, even where it looks like an option.
    EXPECT_EQ(Line.InputFileName, C.Args.front());
    C.Check(W, Line);
  }
}

// ---- Absolute paths begin with "/" like options ----

/// A fresh directory under the system's temporary directory, removed at the end.
class CommandLinePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device Random;
    const auto Base = std::filesystem::temp_directory_path();
    for (int Try = 0; Try < 100 && Dir.empty(); ++Try) {
      auto Candidate = Base / ("vellumet-cl-" + std::to_string(Random()));
      // create_directory returns false when the directory already exists, so a name in use leads
      // to another try with a new random number and the fixture never adopts, or later deletes, a
      // directory it did not make.
      if (std::filesystem::create_directory(Candidate)) Dir = Candidate;
    }
    ASSERT_FALSE(Dir.empty());
    // The tests below rely on paths that begin with "/", as options do. A failure here or above
    // keeps the test body from running.
    ASSERT_EQ(Dir.string().front(), '/');
  }
  void TearDown() override {
    std::error_code Ignored;
    // TearDown runs even when SetUp failed, and Dir is then still empty. The error_code overload
    // keeps a failed removal from throwing.
    if (!Dir.empty()) std::filesystem::remove_all(Dir, Ignored);
  }
  // Only builds the name of an entry in the temporary directory; it creates nothing, so tests can
  // also use it for files that must be missing.
  std::string In(const std::string& Name) const { return (Dir / Name).string(); }

  std::filesystem::path Dir;
};

TEST_F(CommandLinePaths, PathsAreFilesNotOptions) {
  struct Case {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input, Output, Title;
  };
  // None of these files exists. The paths are still recognised because their parent, the temporary
  // directory, does.
  const Case Cases[] = {
      {"output path", {"in.txt", In("out.pdf")}, "in.txt", In("out.pdf"), "in.txt"},
      {"output path keeps its case", {"in.txt", In("Report.PDF")}, "in.txt", In("Report.PDF"), "in.txt"},
      {"input path", {In("notes.txt"), "out.pdf"}, In("notes.txt"), "out.pdf", In("notes.txt")},
      {"input and output paths", {In("notes.txt"), In("notes.pdf")}, In("notes.txt"), In("notes.pdf"), In("notes.txt")},
      {"path not ending in .pdf is ignored", {"in.txt", In("other.txt")}, "in.txt", "", "in.txt"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Settings W;
    const CommandLine Line = app::ParseArguments(C.Args, W);
    EXPECT_FALSE(Line.ShowUsage);
    EXPECT_EQ(Line.InputFileName, C.Input);
    EXPECT_EQ(Line.OutputFileName, C.Output);
    EXPECT_EQ(W.CommandLineDocInfo.Title, C.Title);
    // A path skips the option tests: "/tmp/..." must not set the tab size.
    EXPECT_EQ(W.CommandLineOptions.TabSize, 8);
    // The temporary directory need not be under "/tmp", so more defaults are checked: a path
    // beginning with "/f", "/s" or "/x" would change the font, the size or the page width if it
    // were read as an option.
    EXPECT_EQ(W.BaseFontName, "Courier");
    EXPECT_EQ(W.Layout.BaseFontSize, 10);
    EXPECT_EQ(W.Layout.PageSize, (PaperSize{612, 792}));
  }
}

TEST_F(CommandLinePaths, IsAbsolutePathNeedsAnExistingParent) {
  std::filesystem::create_directory(Dir / "sub");
  { std::ofstream(Dir / "plain.txt") << "x"; }
  struct Case {
    std::string Arg;
    bool Path;
  };
  // The parent must be an existing directory, but the last part may be missing or empty, as in
  // "sub/". Root-level names such as "/notes.pdf" are refused although "/" exists, because they
  // can't be told from options.
  const Case Cases[] = {
      {In("x.pdf"), true},
      {In("sub") + "/x.pdf", true},
      {In("sub") + "/", true},
      {In("missing") + "/x.pdf", false},
      {In("plain.txt") + "/x.pdf", false},  // a file is no directory
      {"/dtA/B", false},
      {"/notes.pdf", false},
      {"/S12", false},
      {Dir.filename().string() + "/x.pdf", false},  // relative: no leading "/"
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Arg);
    EXPECT_EQ(app::IsAbsolutePath(C.Arg), C.Path);
  }
}

// Neither "/dtA" nor "/ptx" is expected to exist as a directory, so both arguments remain options
// and the slash becomes part of the title.
TEST_F(CommandLinePaths, OptionWithSlashStaysAnOption) {
  Settings W;
  const CommandLine Line = app::ParseArguments({"in.txt", "/dtA/B", "/ptx/y"}, W);
  EXPECT_EQ(W.CommandLineDocInfo.Title, "A/B");
  EXPECT_EQ(W.PageTitle, "x/y");
  EXPECT_EQ(Line.OutputFileName, "");
}

// A name that ends in .pdf with a "/" after its first character is the output,
// before any option test: a missing directory must not turn it into an option
// (and the PDF into one next to the input).
TEST_F(CommandLinePaths, PdfPathIsTheOutputEvenInAMissingDirectory) {
  const std::string Missing = In("nodir") + "/out.pdf";
  // The ending decides: "/ptx/y" in the test above sets the page title, while "/ptx/y.pdf" is an
  // output name. "/notes.pdf" has no second slash and so gives no output name.
  const std::pair<std::string, std::string> Cases[] = {{Missing, Missing},
                                                       {"/tmp/nodir-vellumet/out.PDF", "/tmp/nodir-vellumet/out.PDF"},
                                                       {"/ptx/y.pdf", "/ptx/y.pdf"},
                                                       {"/notes.pdf", ""}};
  for (const auto& [Arg, Output] : Cases) {
    SCOPED_TRACE(Arg);
    Settings W;
    EXPECT_EQ(app::ParseArguments({"in.txt", Arg}, W).OutputFileName, Output);
    // Reading "/ptx/y.pdf" as "/pt" as well would leave "x/y.pdf" here, so an output path must
    // skip the option tests.
    EXPECT_EQ(W.PageTitle, "");
  }
  // The real program then reports the missing directory and writes nothing.
  const std::filesystem::path Input = Dir / "x.txt";
  testutil::WriteFile(Input, "x\n");
  std::string Out, Err;
  EXPECT_EQ(app::RunProgram({Input.string(), Missing}, Out, Err), 1);
  // The report is expected in Out and not in Err, which is where the notes on ignored arguments
  // go.
  EXPECT_EQ(Out, "EInOutError: No such directory (create \"" + Missing + "\")\n");
  // "x.pdf" beside the input is where the PDF goes when no output is named, so its absence proves
  // that the failed path did not fall back to that default.
  EXPECT_FALSE(std::filesystem::exists(Dir / "x.pdf"));
}

// Unknown options and a second input name are ignored, each noted on standard
// error; the conversion goes on.
TEST_F(CommandLinePaths, IgnoredArgumentsAreNotedOnStandardError) {
  const std::filesystem::path Input = Dir / "x.txt";
  testutil::WriteFile(Input, "x\n");
  std::string Out, Err;
  // Ignored arguments don't change the status: the run still returns 0. "/WW" is a known option
  // placed among the unknown ones and must not be noted.
  EXPECT_EQ(app::RunProgram({Input.string(), "/A5", "other.txt", "/WW", "/Q"}, Out, Err), 0);
  EXPECT_EQ(Out, "");
  // The notes follow the order of the arguments. The one for "other.txt" also names the file that
  // will be written, since the user may have meant that argument as the output.
  EXPECT_EQ(Err,
            "vellumet: unknown option /A5 ignored\n"
            "vellumet: extra argument other.txt ignored (an output name ends in .pdf); the PDF goes to " +
                (Dir / "x.pdf").string() +
                "\n"
                "vellumet: unknown option /Q ignored\n");
  EXPECT_TRUE(std::filesystem::exists(Dir / "x.pdf"));
  // A first argument that looks like an option is still the input.
  Settings W;
  // As a later argument this name would be warned about, because its directory is missing and
  // "/no..." is not an option. As the input it must pass without a note.
  EXPECT_TRUE(app::ParseArguments({"/no/such/in.txt", "/WW"}, W).Warnings.empty());
}

TEST_F(CommandLinePaths, MissingInputGivesReportAndExitCode1) {
  std::string Out, Err;
  // Two arguments are given, so this run gets past the usage check and fails on the missing input
  // itself.
  EXPECT_EQ(app::RunProgram({In("missing.txt"), In("out.pdf")}, Out, Err), 1);
  ASSERT_FALSE(Out.empty());
  EXPECT_EQ(Out.back(), '\n');
  // The wording of the report is left open; it only has to be non-empty, end with a line break and
  // differ from the usage text.
  EXPECT_NE(Out, ExpectedUsage());
}

// ---- SOURCE_DATE_EPOCH ----

TEST(CommandLineEpoch, OnlyPlainNonNegativeIntegersCount) {
  struct Case {
    const char* Text;
    std::optional<std::int64_t> Seconds;
  };
  // Only a string made up of decimal digits counts, so signs, blanks and fractions are refused and
  // not skipped. The largest accepted value is that of a signed 64-bit integer; one more gives no
  // value instead of wrapping or being clamped.
  const Case Cases[] = {
      {"0", 0},
      {"946684800", 946684800},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},  // does not fit
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Compares optionals, so "0", which is a valid time, stays distinct from text that gives no
    // value.
    EXPECT_EQ(app::ParseSourceDateEpoch(C.Text), C.Seconds);
  }
}

}  // namespace
