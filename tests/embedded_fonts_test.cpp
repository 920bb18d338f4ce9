// Characters beyond the one-byte encoding of the text fonts, drawn from
// embedded subsets of installed TrueType fonts, seen end to end through the
// readers: qpdf, poppler (pdftotext, pdffonts, pdftoppm), MuPDF and
// Ghostscript. The tests run under their own font configuration,
// tests/fonts.conf: the DejaVu fonts and Droid Sans Fallback (CJK), which
// scripts/setup installs, and no other font that can be embedded. Those about
// following the system's configuration (the font asked for with /UF, the
// family it prefers for each kind of font) run under it and check what holds
// whatever it has: the font asked for, fonts that have the characters, faces
// of the text's weight and slant. Anything else they need they check for
// first.
#include <gtest/gtest.h>
#include <hb.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/font_file.h"
#include "test_util.h"

namespace {

using namespace testutil;
namespace fs = std::filesystem;

// ---- Text ----

/// The code points of valid UTF-8.
std::u32string Decode(std::string_view Utf8) {
  std::u32string Out;
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto Lead = static_cast<unsigned char>(Utf8[I]);
    const std::size_t Size = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    char32_t Code = Size == 1 ? Lead : Lead & (0x7F >> Size);
    for (std::size_t K = 1; K < Size && I + K < Utf8.size(); ++K)
      Code = (Code << 6) | (static_cast<unsigned char>(Utf8[I + K]) & 0x3F);
    Out += Code;
    I += Size;
  }
  return Out;
}

std::string Encode(std::u32string_view Codes) {
  std::string Out;
  for (const char32_t C : Codes) {
    if (C < 0x80) {
      Out += static_cast<char>(C);
    } else if (C < 0x800) {
      Out += static_cast<char>(0xC0 | (C >> 6));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      Out += static_cast<char>(0xE0 | (C >> 12));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (C >> 18));
      Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

/// Columns a character takes in a fixed-pitch line: two for the East Asian
/// wide ones these tests use (CJK, kana, fullwidth forms, emoji), else one.
std::size_t Columns(char32_t C) {
  const bool Wide = (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) || (C >= 0xF900 && C <= 0xFAFF) ||
                    (C >= 0xFF00 && C <= 0xFF60) || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x1F300 && C <= 0x1F64F) ||
                    (C >= 0x20000 && C <= 0x3FFFD);
  return Wide ? 2 : 1;
}

std::size_t Columns(std::u32string_view Text) {
  std::size_t N = 0;
  for (const char32_t C : Text) N += Columns(C);
  return N;
}

/// The non-empty lines of a reader's text, form feeds and trailing blanks gone.
std::vector<std::string> TextLines(std::string_view Text) {
  std::vector<std::string> Out;
  std::istringstream In{std::string(Text)};
  for (std::string Line; std::getline(In, Line);) {
    std::erase(Line, '\f');
    while (!Line.empty() && (Line.back() == ' ' || Line.back() == '\r')) Line.pop_back();
    if (!Line.empty()) Out.push_back(Line);
  }
  return Out;
}

/// Text with every blank, tab and line end taken out.
std::string Squeezed(std::string_view Text) {
  std::string Out;
  for (const char C : Text)
    if (C != ' ' && C != '\n' && C != '\r' && C != '\t' && C != '\f') Out += C;
  return Out;
}

// A line of many scripts: Cyrillic, Greek, CJK, box drawing, arrows, a check
// mark, a letter WinAnsi has, and a character beyond the BMP (DejaVu Sans has
// U+1F600).
const std::string Mixed = "Привет, мир! Ελληνικά 日本語 ┌──┐ → ✓ café 😀";

// ---- Running the program and the readers ----

/// A program run in F's folder, under F's font configuration.
RunResult Tool(const ProgramDir& F, const std::vector<std::string>& Argv) {
  return RunProcess(Argv, F.Dir, F.Tmp.Path, 120, F.FontConfig);
}

/// The program run by the shell with Command, in which "$V" is the program.
RunResult Shell(const ProgramDir& F, const std::string& Command) { return F.Shell(Command, 120); }

/// Options as words of a shell command (none of them holds a quote).
std::string Quoted(const std::vector<std::string>& Options) {
  std::string Out;
  for (const std::string& Option : Options) Out += " '" + Option + "'";
  return Out;
}

/// Writes Text to in.txt and converts it to Output with Options.
RunResult Convert(const ProgramDir& F, std::string_view Text, std::vector<std::string> Options,
                  const std::string& Output = "out.pdf") {
  WriteFile(F.Dir / "in.txt", Text);
  std::vector<std::string> Args{"in.txt", Output};
  Args.insert(Args.end(), Options.begin(), Options.end());
  return F.Run(Args);
}

/// The file of the installed font that fontconfig matches for Pattern.
std::string FontFile(const ProgramDir& F, const std::string& Pattern) {
  const RunResult R = Tool(F, {"fc-match", "-f", "%{file}", Pattern});
  return R.ExitCode == 0 ? R.Out : "";
}

/// The files of the installed fonts that match Pattern and have Code, as
/// fontconfig's charsets tell, one a line.
std::string FontsWith(const ProgramDir& F, char32_t Code, const std::string& Pattern = "") {
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%x", static_cast<unsigned>(Code));
  const RunResult R = Tool(F, {"fc-list", Pattern + ":charset=" + Hex, "file"});
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  return R.Out;
}

/// True when no installed font has Code.
bool NoFontHas(const ProgramDir& F, char32_t Code) { return FontsWith(F, Code).empty(); }

struct FontRow {
  std::string Name, Type, Encoding;
  bool Embedded = false, Subset = false, Unicode = false;
};

/// pdffonts' table, cut at the columns its line of dashes marks.
std::vector<FontRow> PdfFonts(const ProgramDir& F, const std::string& Pdf) {
  const RunResult R = Tool(F, {"pdffonts", Pdf});
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Err, "");
  std::vector<std::string> Lines;
  std::istringstream In(R.Out);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  std::vector<FontRow> Rows;
  if (Lines.size() < 2) return Rows;
  std::vector<std::pair<std::size_t, std::size_t>> Cols;
  for (std::size_t At = 0; (At = Lines[1].find('-', At)) != std::string::npos;) {
    const std::size_t End = std::min(Lines[1].find(' ', At), Lines[1].size());
    Cols.emplace_back(At, End - At);
    At = End;
  }
  if (Cols.size() < 6) return Rows;
  for (std::size_t L = 2; L < Lines.size(); ++L) {
    auto Cell = [&](std::size_t C) {
      std::string S = Lines[L].size() > Cols[C].first ? Lines[L].substr(Cols[C].first, Cols[C].second) : "";
      while (!S.empty() && S.back() == ' ') S.pop_back();
      return S;
    };
    Rows.push_back({Cell(0), Cell(1), Cell(2), Cell(3) == "yes", Cell(4) == "yes", Cell(5) == "yes"});
  }
  return Rows;
}

/// The names of the embedded fonts, without their subset tags, after checking
/// each is a subset of a font with TrueType or PostScript (CFF) outlines
/// shown through Identity-H with a map back to Unicode, with a tag no other
/// subset of the file has, and that every other font is a standard one, not
/// embedded.
std::set<std::string> EmbeddedFontNames(const std::vector<FontRow>& Rows) {
  static const std::regex Tagged("([A-Z]{6})\\+(.+)");
  std::set<std::string> Names, Tags;
  for (const FontRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    if (!Row.Embedded) {
      EXPECT_EQ(Row.Type, "Type 1");
      continue;
    }
    std::smatch M;
    EXPECT_TRUE(std::regex_match(Row.Name, M, Tagged));
    EXPECT_TRUE(Row.Type == "CID TrueType" || Row.Type == "CID Type 0C") << Row.Type;
    EXPECT_EQ(Row.Encoding, "Identity-H");
    EXPECT_TRUE(Row.Subset);
    EXPECT_TRUE(Row.Unicode);
    if (M.size() < 3) continue;
    EXPECT_TRUE(Tags.insert(M[1]).second) << "a second subset tagged " << M[1];
    Names.insert(M[2]);
  }
  return Names;
}

/// What the readers make of a PDF in the work folder.
struct Reading {
  std::string Text;    // pdftotext -raw
  std::string MuText;  // mutool draw -F txt
  std::set<std::string> Fonts;
};

/// Checks Name as every PDF of these tests is checked (its structure, qpdf
/// --check, pdfinfo), has MuPDF and Ghostscript draw every page without a
/// word, and returns the text poppler and MuPDF find and the embedded fonts.
Reading ReadAll(const ProgramDir& F, const std::string& Name, std::size_t Pages) {
  Reading Result;
  ExpectSoundPdf(ReadFile(F.Dir / Name), Pages);
  Result.Fonts = EmbeddedFontNames(PdfFonts(F, Name));
  // A reader that succeeds without a word on standard error; its output.
  const auto Read = [&](const std::vector<std::string>& Argv) {
    const RunResult R = Tool(F, Argv);
    EXPECT_EQ(R.ExitCode, 0) << Argv.front();
    EXPECT_EQ(R.Err, "") << Argv.front();
    return R.Out;
  };
  Result.Text = Read({"pdftotext", "-raw", Name, "-"});
  EXPECT_EQ(Read({"mutool", "draw", "-q", "-N", "-o", "/dev/null", Name}), "");
  Result.MuText = Read({"mutool", "draw", "-q", "-N", "-F", "txt", "-o", "-", Name});
  EXPECT_EQ(Read({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", Name}), "");
  return Result;
}

/// One character as MuPDF places it: its font, pen position (points, y down
/// from the top of the page, at the baseline) and code.
struct Placed {
  std::string Font;
  double X = 0, Y = 0;
  char32_t Code = 0;
};

/// The characters of page Page, blanks that MuPDF makes up for gaps left out.
std::vector<Placed> PlacedChars(const ProgramDir& F, const std::string& Pdf, int Page = 1) {
  const RunResult R = Tool(F, {"mutool", "draw", "-q", "-N", "-F", "stext", "-o", "-", Pdf, std::to_string(Page)});
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Err, "");
  static const std::regex FontTag(R"re(<font name="([^"]*)")re");
  static const std::regex CharTag(R"re(<char [^>]*x="([-0-9.]+)" y="([-0-9.]+)"[^>]* c="([^"]*)")re");
  std::vector<Placed> Out;
  std::string Font;
  std::istringstream In(R.Out);
  for (std::string Line; std::getline(In, Line);) {
    std::smatch M;
    if (std::regex_search(Line, M, FontTag)) Font = M[1];
    if (!std::regex_search(Line, M, CharTag)) continue;
    const std::string C = M[3];
    char32_t Code = 0;
    if (C.starts_with("&#x"))
      Code = static_cast<char32_t>(std::strtoul(C.c_str() + 3, nullptr, 16));
    else if (C == "&lt;")
      Code = '<';
    else if (C == "&gt;")
      Code = '>';
    else if (C == "&amp;")
      Code = '&';
    else if (C == "&quot;")
      Code = '"';
    else if (C == "&apos;")
      Code = '\'';
    else if (!C.empty())
      Code = Decode(C)[0];
    if (Code != ' ') Out.push_back({Font, std::stod(M[1]), std::stod(M[2]), Code});
  }
  return Out;
}

/// The font of the first character Code as MuPDF names it, "" if none.
std::string FontOf(const std::vector<Placed>& Chars, char32_t Code) {
  for (const Placed& P : Chars)
    if (P.Code == Code) return P.Font;
  return "";
}

/// Font as MuPDF names it: it keeps 31 bytes of the name, the subset tag
/// ("ABCDEF+") included, then drops the tag.
std::string MuName(const std::string& Font) { return Font.substr(0, 31 - 7); }

// ---- Every reader reads the text back ----

struct ReaderCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Options;
  std::size_t Pages;
  std::vector<std::string> Lines;  // what pdftotext finds
  std::set<std::string> Fonts;     // the embedded fonts, without subset tags
};

void PrintTo(const ReaderCase& C, std::ostream* Out) { *Out << C.Name; }

// Courier's Cyrillic and Greek from Liberation Mono, drawn to its metrics;
// box drawing and the check mark from DejaVu Sans Mono, the monospace font;
// CJK from Noto Sans CJK (PostScript outlines), the emoji from DejaVu Sans.
const std::set<std::string> MixedFonts = {"LiberationMono", "DejaVuSansMono", "NotoSansCJKjp-Regular", "DejaVuSans"};

const ReaderCase ReaderCases[] = {
    {"MixedScripts", Mixed + "\nplain ASCII line\n", {}, 1, {Mixed, "plain ASCII line"}, MixedFonts},
    {"Compressed", Mixed + "\nplain ASCII line\n", {"/Z"}, 1, {Mixed, "plain ASCII line"}, MixedFonts},
    // MacRoman as PDF defines it has none of these.
    {"MacRoman", "Ω π ∑ € Жж\n", {"/EM"}, 1, {"Ω π ∑ € Жж"}, {"LiberationMono"}},
    {"Helvetica",
     "Привет Ελληνικά 日本語\n",
     {"/FHelvetica"},
     1,
     {"Привет Ελληνικά 日本語"},
     {"LiberationSans", "NotoSansCJKjp-Regular"}},
    {"Times", "Привет Ελληνικά\n", {"/FTimes-Roman"}, 1, {"Привет Ελληνικά"}, {"LiberationSerif"}},
    // Hangul from a CID-keyed font with PostScript outlines, a face of a
    // collection; Nimbus Mono PS has them name-keyed.
    {"Korean", "한국어 텍스트 Жук\n", {}, 1, {"한국어 텍스트 Жук"}, {"NotoSansCJKjp-Regular", "LiberationMono"}},
    {"NameKeyedPostScriptOutlines",
     "Жук Ωμέγα\n",
     {"/UF/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"},
     1,
     {"Жук Ωμέγα"},
     {"NimbusMonoPS-Regular"}},
    // The letters beside the check mark are drawn with it from the font
    // asked for, whose outlines are PostScript ones: the file says PDF 1.3.
    {"WordFromPostScriptAndTrueTypeOutlines",
     "a\u2713b\n",
     {"/UF/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"},
     1,
     {"a\u2713b"},
     {"NimbusMonoPS-Regular", "DejaVuSansMono"}},
    // The fonts are written once, after the last page, for every page.
    {"TwoPagesShareTheFonts",
     "Жук\fΩμέγα 日\n",
     {},
     2,
     {"Жук", "Ωμέγα 日"},
     {"LiberationMono", "NotoSansCJKjp-Regular"}},
    {"GridOfFourCells",
     "Один\fДва\fТри 三\fЧетыре\fПять\n",
     {"/C2", "/R2", "/CB"},
     2,
     {"Один Два", "Три 三 Четыре", "Пять"},
     {"LiberationMono", "NotoSansCJKjp-Regular"}},
    {"WordWrapLineNumbersLandscape",
     "Ёлка " + Repeat("日本 ", 10) + "\n",
     {"/WW", "/N", "/A4", "/L"},
     1,
     {"1 Ёлка " + Repeat("日本 ", 9) + "日本"},
     {"LiberationMono", "NotoSansCJKjp-Regular"}},
};

class ReadersAgree : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReadersAgree, OnTheTextAndTheFonts) {
  const ReaderCase& C = GetParam();
  ProgramDir F;
  const RunResult R = Convert(F, C.Text, C.Options);
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out + R.Err, "");
  const Reading Back = ReadAll(F, "out.pdf", C.Pages);
  EXPECT_EQ(TextLines(Back.Text), C.Lines) << Back.Text;
  // MuPDF puts a blank in the gap a wide glyph leaves in its two columns.
  std::string Expected;
  for (const std::string& Line : C.Lines) Expected += Line;
  EXPECT_EQ(Squeezed(Back.MuText), Squeezed(Expected)) << Back.MuText;
  EXPECT_EQ(Back.Fonts, C.Fonts);
}

INSTANTIATE_TEST_SUITE_P(Program, ReadersAgree, testing::ValuesIn(ReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& Info) { return std::string(Info.param.Name); });

// ---- The encoding's own characters ----

// Text that the encoding holds whole needs no font of its own: the PDF is the
// one written with embedding off, byte for byte.
TEST(EmbeddedFonts, TextTheEncodingHoldsEmbedsNothing) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
  };
  const Case Cases[] = {
      {"WinAnsi", "café naïve € “quoted” — ½ Š\n", {}},
      {"MacRoman", "café naïve “quoted” ‰ ß\n", {"/EM"}},
      {"WinAnsiWithStyles", "<B>café</B> <I>€ “x”</I>\n", {"/S"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const RunResult R = Convert(F, C.Text, C.Options);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const Reading Back = ReadAll(F, "out.pdf", 1);
    EXPECT_EQ(Back.Fonts, std::set<std::string>{});
    std::string Shown = C.Text;
    for (const std::string_view Tag : {"<B>", "</B>", "<I>", "</I>"})
      for (std::size_t At; (At = Shown.find(Tag)) != std::string::npos;) Shown.erase(At, Tag.size());
    EXPECT_EQ(TextLines(Back.Text), TextLines(Shown));
    std::vector<std::string> Off = C.Options;
    Off.push_back("/UF");
    ASSERT_EQ(Convert(F, C.Text, Off, "off.pdf").ExitCode, 0);
    EXPECT_TRUE(ReadFile(F.Dir / "out.pdf") == ReadFile(F.Dir / "off.pdf")) << "the PDFs differ";
  }
}

// "/UF" alone: no embedded font, every character beyond the encoding a "?",
// counted on standard error as characters no font has are (each once where
// it stands: the title's on its first page).
TEST(EmbeddedFonts, UfAloneTurnsEmbeddingOff) {
  ProgramDir F;
  const RunResult R = Convert(F, Mixed + " \xEE\x80\x80\fsecond page\n", {"/UF", "/PTЖук {page}"});
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out, "");
  EXPECT_EQ(R.Err,
            "vellumet: 31 characters have no installed font and are shown as \"?\" (no font is embedded: /UF was "
            "given without one)\n");
  const Reading Back = ReadAll(F, "out.pdf", 2);
  EXPECT_EQ(Back.Fonts, std::set<std::string>{});
  // "\?" keeps "??!" from being read as a trigraph.
  EXPECT_EQ(TextLines(Back.Text), (std::vector<std::string>{"??? 1", "??????, ??\?! ???????? ??? ???? ? ? café ? ?",
                                                            "??? 2", "second page"}));
}

// ---- The font asked for first ----

// Under the system's configuration, whatever it has installed.
TEST(EmbeddedFonts, PreferredFontDrawsFirst) {
  ProgramDir Probe(Fonts::System);
  const std::string Serif = FontFile(Probe, "DejaVu Serif");
  ASSERT_TRUE(Serif.ends_with("DejaVuSerif.ttf")) << Serif;
  struct Case {
    const char* Name;
    std::string Option;
    std::string Font;  // the font MuPDF names for the Cyrillic
  };
  const Case Cases[] = {
      {"AbsolutePath", "/UF" + Serif, "DejaVuSerif"},
      // Copied into the work folder by the test.
      {"RelativePathWithABlank", "/UFmy serif.ttf", "DejaVuSerif"},
      {"Pattern", "/UFDejaVu Sans", "DejaVuSans"},
      {"PatternWithStyle", "/UFDejaVu Serif:bold", "DejaVuSerif-Bold"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F(Fonts::System);
    fs::copy_file(Serif, F.Dir / "my serif.ttf");
    const RunResult R = Convert(F, "Жук 日本\n", {C.Option});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out + R.Err, "");
    const Reading Back = ReadAll(F, "out.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), std::vector<std::string>{"Жук 日本"});
    const std::vector<Placed> Chars = PlacedChars(F, "out.pdf");
    EXPECT_EQ(FontOf(Chars, U'Ж'), C.Font);
    // The preferred font lacks CJK: those come from the next font that has
    // them, which is the system's to choose; an installed font of that name
    // has them.
    std::set<std::string> Others = Back.Fonts;
    EXPECT_EQ(Others.erase(C.Font), 1u) << "the preferred font is not embedded";
    ASSERT_EQ(Others.size(), 1u);
    const std::string Cjk = *Others.begin();
    EXPECT_EQ(FontOf(Chars, U'日'), MuName(Cjk));
    EXPECT_NE(FontsWith(F, U'日', ":postscriptname=" + Cjk), "") << Cjk;
  }
}

// /UF takes what fc-match takes: fontconfig's aliases (sans-serif is read as
// the alias sans), and patterns of fonts with PostScript outlines. The
// characters the font has come from it, whichever it is on this system.
TEST(EmbeddedFonts, PreferredFontAsFcMatchFindsIt) {
  const std::string Cases[] = {"monospace", "sans-serif", "serif", "Noto Sans CJK KR", "Noto Sans CJK KR:bold"};
  for (const std::string& Pattern : Cases) {
    SCOPED_TRACE(Pattern);
    ProgramDir F(Fonts::System);
    const std::string Name = Tool(F, {"fc-match", "-f", "%{postscriptname}", Pattern}).Out;
    ASSERT_FALSE(Name.empty());
    const RunResult R = Convert(F, "Жук 한국\n", {"/UF" + Pattern});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out + R.Err, "");
    const Reading Back = ReadAll(F, "out.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), std::vector<std::string>{"Жук 한국"});
    EXPECT_EQ(Back.Fonts.count(Name), 1u) << Name;
    const std::vector<Placed> Chars = PlacedChars(F, "out.pdf");
    for (const char32_t Code : {U'Ж', U'한'})
      if (!FontsWith(F, Code, ":postscriptname=" + Name).empty()) {
        EXPECT_EQ(FontOf(Chars, Code), MuName(Name));
      }
  }
}

// A font that cannot be used is refused with one line on standard output and
// exit code 1 before anything is written; an older PDF of that name stays.
// Under the system's configuration: a pattern none of its fonts matches, and
// one of its fonts with PostScript outlines.
TEST(EmbeddedFonts, UnusableFontIsRefusedBeforeAnyOutput) {
  ProgramDir Probe(Fonts::System);
  const std::string Sans = FontFile(Probe, "DejaVu Sans");
  ASSERT_TRUE(Sans.ends_with("DejaVuSans.ttf")) << Sans;
  const std::string Font = ReadFile(Sans);
  struct Case {
    const char* Name;
    std::string Option;
  };
  std::vector<Case> Cases = {
      {"MissingFile", "/UFnothing here.ttf"},
      {"TextFileNamedTtf", "/UFx.ttf"},
      {"EmptyFile", "/UFempty.ttf"},
      {"FirstHalfOfAFont", "/UFhalf.ttf"},
      {"Folder", "/UF" + fs::path(Sans).parent_path().string()},
      // Refused before they are opened: either would never end.
      {"NamedPipe", "/UFpipe.ttf"},
      {"Device", "/UF/dev/zero"},
      {"TypeOneFont", "/UF/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"},
      {"PatternNoFontMatches", "/UFNo Such Family Qxz"},
      {"PatternOfNothing", "/UF:"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F(Fonts::System);
    WriteFile(F.Dir / "x.ttf", "not a font\n");
    WriteFile(F.Dir / "empty.ttf", "");
    WriteFile(F.Dir / "half.ttf", Font.substr(0, Font.size() / 2));
    ASSERT_EQ(mkfifo((F.Dir / "pipe.ttf").c_str(), 0600), 0);
    const std::set<fs::path> Before = {F.Dir / "in.txt", F.Dir / "x.ttf", F.Dir / "empty.ttf", F.Dir / "half.ttf",
                                       F.Dir / "pipe.ttf"};
    const RunResult R = Convert(F, "Жук\n", {C.Option});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_TRUE(R.Out.starts_with("vellumet: ")) << R.Out;
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1) << R.Out;
    EXPECT_TRUE(R.Out.ends_with("\n")) << R.Out;
    EXPECT_EQ(R.Err, "");
    std::set<fs::path> After;
    for (const auto& Entry : fs::directory_iterator(F.Dir)) After.insert(Entry.path());
    EXPECT_EQ(After, Before);
    // Refused also when the input needs no font, and an older PDF is kept.
    WriteFile(F.Dir / "out.pdf", "older");
    const RunResult Ascii = Convert(F, "plain\n", {C.Option});
    EXPECT_EQ(Ascii.ExitCode, 1);
    EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), "older");
    // With the PDF going to standard output, the reason goes to standard error.
    const RunResult Piped = Shell(F, "\"$V\" in.txt -" + Quoted({C.Option}) + " | cat > piped.pdf");
    EXPECT_EQ(ReadFile(F.Dir / "piped.pdf"), "");
    EXPECT_TRUE(Piped.Err.starts_with("vellumet: ")) << Piped.Err;
  }
}

// ---- Characters no font has ----

// They become "?", and one line on standard error gives their count; the PDF
// is written and the exit code is 0.
TEST(EmbeddedFonts, CharactersNoFontHasAreCounted) {
  ProgramDir Probe;
  for (const char32_t Code : {U'\uE000', U'\uE001', U'\uE002'}) {
    if (!NoFontHas(Probe, Code)) GTEST_SKIP() << "an installed font has U+" << std::hex << static_cast<unsigned>(Code);
  }
  const std::string E0 = "\xEE\x80\x80", E1 = "\xEE\x80\x81", E2 = "\xEE\x80\x82";
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
    std::size_t Pages;
    std::vector<std::string> Lines;
    std::string Count;
    std::set<std::string> Fonts;
  };
  const Case Cases[] = {
      {"AmongCyrillic", "Жук " + E0 + " x " + E1 + E2 + "\n", {}, 1, {"Жук ? x ??"}, "3", {"LiberationMono"}},
      // The one character beyond WinAnsi has no font: none is embedded.
      {"AloneInAscii", "a" + E0 + "b\n", {}, 1, {"a?b"}, "1", {}},
      {"SameOneTwice", E0 + E0 + "\n", {}, 1, {"??"}, "2", {}},
      // The title is drawn on each of the three pages: its character counts once.
      {"InThePageTitle", "a\fb\fc\n", {"/PTT" + E1 + " {page}"}, 3, {"T? 1", "a", "T? 2", "b", "T? 3", "c"}, "1", {}},
      // After the count, drawn from a form a page: once too.
      {"AfterTheCount",
       "a\fb\fc\n",
       {"/PTT {pages} " + E1 + " {page}"},
       3,
       {"T 3 ? 1", "a", "T 3 ? 2", "b", "T 3 ? 3", "c"},
       "1",
       {}},
      {"InTheTitleAndText", E0 + "\f" + E0 + "\n", {"/PTT" + E1 + E0}, 2, {"T??", "?", "T??", "?"}, "4", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const RunResult R = Convert(F, C.Text, C.Options);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_TRUE(std::regex_search(R.Err, std::regex("^vellumet: .*\\b" + C.Count + "\\b"))) << R.Err;
    const Reading Back = ReadAll(F, "out.pdf", C.Pages);
    EXPECT_EQ(TextLines(Back.Text), C.Lines) << Back.Text;
    EXPECT_EQ(Back.Fonts, C.Fonts);
    // The same count when the PDF goes to standard output.
    const RunResult Piped = Shell(F, "\"$V\" in.txt -" + Quoted(C.Options) + " | cat > piped.pdf");
    EXPECT_EQ(Piped.ExitCode, 0);
    EXPECT_EQ(Piped.Err, R.Err);
    EXPECT_TRUE(ReadFile(F.Dir / "piped.pdf") == ReadFile(F.Dir / "out.pdf")) << "the PDFs differ";
  }
}

// ---- Determinism and size ----

/// A page of Cyrillic, Greek and CJK words in turn, the same every time: 60
/// lines of 8 words of 4 letters, the CJK ones from 1,000 ideographs.
std::string MixedPage() {
  std::uint32_t Seed = 12345;
  auto Next = [&Seed](std::uint32_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 8) % Below;
  };
  std::string Page;
  for (int Line = 0; Line < 60; ++Line) {
    std::u32string Text;
    for (int Word = 0; Word < 8; ++Word) {
      if (Word != 0) Text += U' ';
      for (int K = 0; K < 4; ++K) {
        switch (Word % 3) {
          case 0: Text += static_cast<char32_t>(0x430 + Next(32)); break;
          case 1: Text += static_cast<char32_t>(0x3B1 + Next(25)); break;
          default: Text += static_cast<char32_t>(0x4E00 + Next(1000)); break;
        }
      }
    }
    Page += Encode(Text) + "\n";
  }
  return Page;
}

/// A page of Korean words, the same every time: 60 lines of 10 words of 2
/// to 4 syllables, from 400 syllables, as many as a page of prose uses.
std::string KoreanPage() {
  std::uint32_t Seed = 54321;
  auto Next = [&Seed](std::uint32_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 8) % Below;
  };
  std::u32string Syllables;
  for (int K = 0; K < 400; ++K) Syllables += static_cast<char32_t>(0xAC00 + Next(11172));
  std::string Page;
  for (int Line = 0; Line < 60; ++Line) {
    std::u32string Text;
    for (int Word = 0; Word < 10; ++Word) {
      if (Word != 0) Text += U' ';
      for (std::uint32_t K = 0, Length = 2 + Next(3); K < Length; ++K) Text += Syllables[Next(400)];
    }
    Page += Encode(Text) + "\n";
  }
  return Page;
}

/// The sizes of the font programs embedded in Pdf (their streams, as
/// compressed).
std::vector<std::size_t> FontProgramSizes(const std::string& Pdf) {
  static const std::regex Program("(/Length1 [0-9]+\r|/Subtype/CIDFontType0C\r)/Length ([0-9]+)");
  std::vector<std::size_t> Sizes;
  for (auto It = std::sregex_iterator(Pdf.begin(), Pdf.end(), Program); It != std::sregex_iterator(); ++It)
    Sizes.push_back(std::stoul((*It)[2]));
  return Sizes;
}

// With a fixed date two runs give the same bytes, and only the glyphs used are
// embedded: a page of such text embeds subsets far below the size of the
// fonts (Noto Sans CJK is a collection of 19 MB, each face 16 MB of
// PostScript outlines).
TEST(EmbeddedFonts, SameBytesEveryRunAndSmallSubsets) {
  struct Case {
    const char* Name;
    std::string Page;
    std::set<std::string> Fonts;
  };
  const Case Cases[] = {
      {"CyrillicGreekAndCjk", MixedPage(), {"LiberationMono", "NotoSansCJKjp-Regular"}},
      {"Korean", KoreanPage(), {"NotoSansCJKjp-Regular"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", C.Page);
    for (const char* Name : {"one.pdf", "two.pdf"}) {
      const RunResult R = Shell(F, std::string("SOURCE_DATE_EPOCH=1700000000 \"$V\" in.txt ") + Name);
      ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    }
    const std::string One = ReadFile(F.Dir / "one.pdf");
    EXPECT_TRUE(One == ReadFile(F.Dir / "two.pdf")) << "the PDFs differ";
    const std::vector<std::size_t> Sizes = FontProgramSizes(One);
    EXPECT_EQ(Sizes.size(), C.Fonts.size());
    for (const std::size_t Size : Sizes) EXPECT_LT(Size, 100'000u);
    std::printf("%s: PDF of %zu bytes, font programs of", C.Name, One.size());
    for (const std::size_t Size : Sizes) std::printf(" %zu", Size);
    std::printf(" bytes\n");
    const Reading Back = ReadAll(F, "one.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), TextLines(C.Page));
    EXPECT_EQ(Back.Fonts, C.Fonts);
  }
}

// Korean where the only font with Hangul has PostScript outlines: a
// configuration of DejaVu and Noto Sans CJK alone. The page shows and copies
// back whole, from a subset well under 100 KB, in a PDF 1.3 file.
TEST(EmbeddedFonts, KoreanFromPostScriptOutlinesAlone) {
  ProgramDir F;
  const fs::path Cache = fs::path(Binary).parent_path() / "test-fonts" / "cache";
  WriteFile(F.Tmp.Path / "cjk.conf",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
            "  <dir>/usr/share/fonts/opentype/noto</dir>\n  <cachedir>" +
                Cache.string() + "</cachedir>\n</fontconfig>\n");
  const std::string Page = KoreanPage();
  WriteFile(F.Dir / "in.txt", Page);
  const RunResult R = Shell(F, "FONTCONFIG_FILE='" + (F.Tmp.Path / "cjk.conf").string() + "' \"$V\" in.txt out.pdf");
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  EXPECT_EQ(R.Out + R.Err, "");
  const std::string Pdf = ReadFile(F.Dir / "out.pdf");
  EXPECT_TRUE(Pdf.starts_with("%PDF-1.3\r"));
  EXPECT_LT(Pdf.size(), 100'000u);
  const Reading Back = ReadAll(F, "out.pdf", 1);
  EXPECT_EQ(TextLines(Back.Text), TextLines(Page));
  EXPECT_EQ(Squeezed(Back.MuText), Squeezed(Page));
  ASSERT_EQ(Back.Fonts.size(), 1u);
  EXPECT_TRUE(Back.Fonts.begin()->starts_with("NotoSansCJK")) << *Back.Fonts.begin();
}

// ---- Layout ----

// With Courier a wide character takes two columns and any other one: the
// text after it stays on Courier's grid, and word wrap fills a line to the
// columns ASCII fills, never cutting a character in two.
TEST(EmbeddedFonts, WideCharactersTakeTwoColumns) {
  ProgramDir F;
  ASSERT_EQ(Convert(F, "ab日cЖd\n", {}).ExitCode, 0);
  const std::vector<Placed> Chars = PlacedChars(F, "out.pdf");
  ASSERT_EQ(Chars.size(), 6u);
  const double Step = Chars[1].X - Chars[0].X;
  EXPECT_NEAR(Step, 6, 0.01);  // Courier at 10 points
  const double Grid[] = {0, 1, 2, 4, 5, 6};
  for (std::size_t I = 0; I < 6; ++I) EXPECT_NEAR(Chars[I].X - Chars[0].X, Grid[I] * Step, 0.01) << I;

  // How many ASCII characters word wrap puts on a line.
  ASSERT_EQ(Convert(F, std::string(200, 'x') + "\n", {"/WW"}).ExitCode, 0);
  const std::vector<std::string> Ascii = TextLines(ReadAll(F, "out.pdf", 1).Text);
  ASSERT_FALSE(Ascii.empty());
  const std::size_t Width = Ascii[0].size();
  ASSERT_GT(Width, 40u);

  std::u32string Cjk, Cyrillic;
  for (char32_t I = 0; I < 60; ++I) Cjk += 0x4E00 + I;
  for (char32_t I = 0; I < 200; ++I) Cyrillic += 0x430 + I % 32;
  const std::u32string Inputs[] = {Cjk, U"a" + Cjk, Cyrillic, U"ЖЖ" + Cjk + U"ЖЖЖ" + Cjk};
  for (const std::u32string& Input : Inputs) {
    SCOPED_TRACE(Encode(Input));
    ASSERT_EQ(Convert(F, Encode(Input) + "\n", {"/WW"}).ExitCode, 0);
    const std::vector<std::string> Lines = TextLines(ReadAll(F, "out.pdf", 1).Text);
    std::u32string Joined;
    for (std::size_t L = 0; L < Lines.size(); ++L) {
      const std::u32string Line = Decode(Lines[L]);
      EXPECT_LE(Columns(Line), Width) << Lines[L];
      // A line ends only where the next character would not fit.
      if (L + 1 < Lines.size() && Joined.size() + Line.size() < Input.size()) {
        EXPECT_GT(Columns(Line) + Columns(Input[Joined.size() + Line.size()]), Width) << Lines[L];
      }
      Joined += Line;
    }
    EXPECT_EQ(Encode(Joined), Encode(Input));
  }
}

// ---- Outlines, page title, styles ----

// Titles are cut to 60 characters, not bytes.
TEST(EmbeddedFonts, OutlineTitlesKeepEveryCharacter) {
  ProgramDir F;
  const RunResult R =
      Convert(F,
              "<OUTLINE=\"Второй\">\nfirst\n<PAGEBREAK>\n<OUTLINE=\"日本 – ✓ 😀\">\nsecond\n<OUTLINE=\"" +
                  Repeat("Ж", 70) + "\">\n",
              {"/OUTL"});
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  ReadAll(F, "out.pdf", 2);
  const RunResult Json = Tool(F, {"qpdf", "--json", "--json-key=outlines", "out.pdf"});
  ASSERT_EQ(Json.ExitCode, 0) << Json.Err;
  EXPECT_EQ(OutlinesFromQpdfJson(Json.Out),
            (std::vector<std::string>{"1 Второй", "2 日本 – ✓ 😀", "2 " + Repeat("Ж", 60)}));
  const RunResult Mu = Tool(F, {"mutool", "show", "out.pdf", "outline"});
  EXPECT_NE(Mu.Out.find("\"Второй\"\t#page=1"), std::string::npos) << Mu.Out;
  EXPECT_NE(Mu.Out.find("\"日本 – ✓ 😀\"\t#page=2"), std::string::npos) << Mu.Out;
}

// The page title comes from the command line as UTF-8; an ASCII input then
// takes fonts for it alone.
TEST(EmbeddedFonts, PageTitleShowsEveryCharacter) {
  struct Case {
    const char* Name;
    std::string Option;
    std::vector<std::string> Lines;
    std::set<std::string> Fonts;
  };
  const Case Cases[] = {
      {"WinAnsi", "/PTCafé – Übersicht", {"Café – Übersicht", "first", "Café – Übersicht", "second"}, {}},
      {"CyrillicAndCjk",
       "/PTОтчёт 日本",
       {"Отчёт 日本", "first", "Отчёт 日本", "second"},
       {"LiberationMono", "NotoSansCJKjp-Regular"}},
      {"WithPageFields",
       "/PTСтр. {page} из {pages}",
       {"Стр. 1 из 2", "first", "Стр. 2 из 2", "second"},
       {"LiberationMono"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const RunResult R = Convert(F, "first\fsecond\n", {C.Option});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Out + R.Err, "");
    const Reading Back = ReadAll(F, "out.pdf", 2);
    EXPECT_EQ(TextLines(Back.Text), C.Lines) << Back.Text;
    EXPECT_EQ(Back.Fonts, C.Fonts);
  }
}

// The style tags take the faces of the base font's family, with the base's
// own weight and slant added to the tag's; Symbol and ZapfDingbats keep
// their one face. What a reader finds drawn, for every standard base font.
TEST(EmbeddedFonts, StyleTagsDrawInTheFacesOfTheBaseFamily) {
  struct Case {
    const char* Base;
    std::array<const char*, 4> Faces;  // regular, <B>, <I>, both
  };
  const Case Cases[] = {
      {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
      {"Courier-Bold", {"Courier-Bold", "Courier-Bold", "Courier-BoldOblique", "Courier-BoldOblique"}},
      {"Courier-Oblique", {"Courier-Oblique", "Courier-BoldOblique", "Courier-Oblique", "Courier-BoldOblique"}},
      {"Courier-BoldOblique",
       {"Courier-BoldOblique", "Courier-BoldOblique", "Courier-BoldOblique", "Courier-BoldOblique"}},
      {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
      {"Helvetica-Bold", {"Helvetica-Bold", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-BoldOblique"}},
      {"Helvetica-Oblique",
       {"Helvetica-Oblique", "Helvetica-BoldOblique", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
      {"Helvetica-BoldOblique",
       {"Helvetica-BoldOblique", "Helvetica-BoldOblique", "Helvetica-BoldOblique", "Helvetica-BoldOblique"}},
      {"Times-Roman", {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"}},
      {"Times-Bold", {"Times-Bold", "Times-Bold", "Times-BoldItalic", "Times-BoldItalic"}},
      {"Times-Italic", {"Times-Italic", "Times-BoldItalic", "Times-Italic", "Times-BoldItalic"}},
      {"Times-BoldItalic", {"Times-BoldItalic", "Times-BoldItalic", "Times-BoldItalic", "Times-BoldItalic"}},
      {"Symbol", {"Symbol", "Symbol", "Symbol", "Symbol"}},
      {"ZapfDingbats", {"ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Base);
    ProgramDir F;
    const RunResult R =
        Convert(F, "a <B>b</B> <I>c</I> <BI>d</BI> <B><I>e</I></B>\n", {"/F" + std::string(C.Base), "/S"});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 1);
    std::vector<std::string> Drawn;
    for (const Placed& P : PlacedChars(F, "out.pdf")) Drawn.push_back(P.Font);
    EXPECT_EQ(Drawn, (std::vector<std::string>{C.Faces[0], C.Faces[1], C.Faces[2], C.Faces[3], C.Faces[3]}));
  }
}

// A character drawn from an embedded font takes the face of the text around
// it: the style tags', or the base font's own weight and slant.
TEST(EmbeddedFonts, GlyphsTakeTheFaceOfTheText) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
    std::vector<std::pair<std::u32string, std::string>> Faces;  // in order: characters and their font
  };
  const std::string Mono = "LiberationMono";
  const Case Cases[] = {
      // Noto Sans CJK has a bold face; Droid Sans Fallback, which has the
      // character too, has none.
      {"StyleTags",
       "Жир <B>Быт</B> <I>Курс</I> <B><I>Оба</I></B> <B>日</B>\n",
       {"/S"},
       {{U"Жир", Mono},
        {U"Быт", Mono + "-Bold"},
        {U"Курс", Mono + "-Italic"},
        {U"Оба", Mono + "-BoldItalic"},
        {U"日", "NotoSansCJKjp-Bold"}}},
      {"SameLettersInThreeFaces",
       "Жук <B>Жук</B> <I>Жук</I>\n",
       {"/S"},
       {{U"Жук", Mono}, {U"Жук", Mono + "-Bold"}, {U"Жук", Mono + "-Italic"}}},
      {"BoldBaseFont", "Жир\n", {"/FCourier-Bold"}, {{U"Жир", Mono + "-Bold"}}},
      {"ObliqueBaseFont", "Жир\n", {"/FHelvetica-Oblique"}, {{U"Жир", "LiberationSans-Italic"}}},
      {"BoldItalicBaseFont", "Жир\n", {"/FTimes-BoldItalic"}, {{U"Жир", "LiberationSerif-BoldItalic"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const RunResult R = Convert(F, C.Text, C.Options);
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const Reading Back = ReadAll(F, "out.pdf", 1);
    std::vector<Placed> Drawn;
    for (const Placed& P : PlacedChars(F, "out.pdf"))
      if (P.Code >= 0x80) Drawn.push_back(P);
    std::size_t K = 0;
    for (const auto& [Word, Font] : C.Faces) {
      EXPECT_EQ(Back.Fonts.count(Font), 1u) << Font;
      ASSERT_LE(K + Word.size(), Drawn.size());
      std::u32string Codes;
      std::set<std::string> Used;
      for (std::size_t I = 0; I < Word.size(); ++I, ++K) {
        Codes += Drawn[K].Code;
        Used.insert(Drawn[K].Font);
      }
      EXPECT_EQ(Encode(Codes), Encode(Word));
      EXPECT_EQ(Used, std::set<std::string>{MuName(Font)}) << Encode(Word);
    }
    EXPECT_EQ(K, Drawn.size());
  }
}

// One look per word: a word that holds a letter the encoding lacks is drawn
// whole from the face drawn to the standard font's metrics, in its weight and
// slant (punctuation and letters the encoding has too); a word of the
// encoding's letters alone stays in the standard font, as ASCII does. So too
// on a line that is shaped, for a word of a script that is not.
TEST(EmbeddedFonts, EachWordHasOneLook) {
  struct Case {
    const char* Option;
    std::string Face;        // of the words with a letter beyond the encoding
    std::string Shaped;      // a word after the line that makes it a shaped one
    std::string ShapedFace;  // and its font
  };
  const Case Cases[] = {
      {"/FCourier", "LiberationMono", "", ""},
      {"/FHelvetica-Bold", "LiberationSans-Bold", "", ""},
      {"/FTimes-Italic", "LiberationSerif-Italic", "", ""},
      {"/FCourier", "LiberationMono", " नमस्ते", "NotoSansDevanagari-Regular"},
  };
  const std::string Line = "Zażółć gęślą jaźń, (Příliš) žluťoučký kůň úpěl ódy plain «Łódź»";
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Option) + C.Shaped);
    ProgramDir F;
    const RunResult R = Convert(F, Line + C.Shaped + "\n", {C.Option});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const Reading Back = ReadAll(F, "out.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), std::vector<std::string>{Line + C.Shaped});
    std::set<std::string> Faces{C.Face};
    if (!C.ShapedFace.empty()) Faces.insert(C.ShapedFace);
    EXPECT_EQ(Back.Fonts, Faces);
    // MuPDF's characters, in order, word by word.
    const std::vector<Placed> Chars = PlacedChars(F, "out.pdf");
    std::size_t K = 0;
    std::string TextFont;
    std::istringstream Words(Line);
    for (std::string Word; Words >> Word;) {
      const std::u32string Codes = Decode(Word);
      ASSERT_LE(K + Codes.size(), Chars.size());
      std::set<std::string> Used;
      bool Beyond = false;
      for (const char32_t Code : Codes) {
        EXPECT_EQ(Chars[K].Code, Code) << Word;
        Used.insert(Chars[K++].Font);
        Beyond = Beyond || text::EncodeCodePoint(Code, text::SingleByte::WinAnsi) == '?';
      }
      ASSERT_EQ(Used.size(), 1u) << Word;
      if (Beyond) {
        EXPECT_EQ(*Used.begin(), MuName(C.Face)) << Word;
      } else {
        if (TextFont.empty()) TextFont = *Used.begin();
        EXPECT_EQ(*Used.begin(), TextFont) << Word;
        EXPECT_NE(TextFont, MuName(C.Face));
      }
    }
    // The shaped word's glyphs follow, in the order they are drawn.
    if (C.Shaped.empty()) {
      EXPECT_EQ(K, Chars.size());
    }
  }
}

/// A face as fontconfig lists it: bold from semibold up, italic or oblique.
/// A variable font lists the ranges of its axes instead of one face.
struct Face {
  std::string Family;
  bool Bold = false, Italic = false, Variable = false;
};

/// The TrueType and OpenType faces that match Pattern and have Ж, as F's
/// programs see them; named instances of variable fonts (numbered above
/// 0xFFFF), which the program passes over, are left out.
std::vector<Face> FacesWithZhe(const ProgramDir& F, const std::string& Pattern) {
  std::string Listed;
  for (const std::string Format : {"TrueType", "CFF"}) {
    const RunResult R = Tool(F, {"fc-list", "-f", "%{index}\t%{weight}\t%{slant}\t%{family[0]}\n",
                                 Pattern + ":fontformat=" + Format + ":charset=416"});
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    Listed += R.Out;
  }
  std::vector<Face> Faces;
  std::istringstream In(Listed);
  for (std::string Index, Weight, Slant, Family; std::getline(In, Index, '\t') && std::getline(In, Weight, '\t') &&
                                                 std::getline(In, Slant, '\t') && std::getline(In, Family);) {
    if (std::stol(Index) > 0xFFFF) continue;
    const bool Variable = Weight.starts_with('[') || Slant.starts_with('[');
    Faces.push_back({Family, !Variable && std::stod(Weight) >= 180, !Variable && std::stod(Slant) > 0, Variable});
  }
  return Faces;
}

// Under the system's configuration the characters come from whichever family
// it prefers for the kind of the base font, in the base font's weight and
// slant whenever that family has such a face with the character.
TEST(EmbeddedFonts, SystemsFamilyInTheWeightAndSlantOfTheText) {
  struct Case {
    const char* Option;
    bool Bold, Italic;
  };
  const Case Cases[] = {
      {"/FCourier", false, false},
      {"/FCourier-BoldOblique", true, true},
      {"/FHelvetica-Oblique", false, true},
      {"/FTimes-Bold", true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Option);
    ProgramDir F(Fonts::System);
    const RunResult R = Convert(F, "Жир\n", {C.Option});
    ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    const Reading Back = ReadAll(F, "out.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), std::vector<std::string>{"Жир"});
    ASSERT_EQ(Back.Fonts.size(), 1u);
    const std::string Name = *Back.Fonts.begin();
    const std::vector<Face> Chosen = FacesWithZhe(F, ":postscriptname=" + Name);
    ASSERT_FALSE(Chosen.empty()) << "no installed TrueType font " << Name << " has the character";
    if (Chosen[0].Variable) continue;  // drawn in the default of its axes
    std::string Family;
    for (const char Ch : Chosen[0].Family) {
      if (Ch == '\\' || Ch == ':' || Ch == ',' || Ch == '-') Family += '\\';
      Family += Ch;
    }
    const std::vector<Face> Faces = FacesWithZhe(F, ":family=" + Family);
    const bool Styled = std::any_of(Faces.begin(), Faces.end(), [&](const Face& Other) {
      return !Other.Variable && Other.Bold == C.Bold && Other.Italic == C.Italic;
    });
    if (!Styled) continue;  // its nearest face is the family's to choose
    EXPECT_EQ(Chosen[0].Bold, C.Bold) << Name;
    EXPECT_EQ(Chosen[0].Italic, C.Italic) << Name;
  }
}

// ---- Standard input and output ----

/// A shell command that runs the program on a named pipe, p.txt, fed with
/// in.txt by cat, with the arguments and redirections Tail. The program is
/// started once cat waits for a reader of the pipe (a pipe nobody has opened
/// for writing reads as an empty input).
std::string ThroughNamedPipe(const std::string& Tail) {
  return "mkfifo p.txt; cat in.txt > p.txt & P=$!; N=0; "
         "while [ \"$(cat /proc/$P/wchan 2>/dev/null)\" != wait_for_partner ] && [ $N -lt 500 ]; do "
         "sleep 0.01; N=$((N + 1)); done; \"$V\" p.txt " +
         Tail + "; S=$?; wait $P; exit $S";
}

// Standard input, named pipes, process substitution and devices are read
// alike, and give the PDF of the same bytes in a file.
TEST(EmbeddedFonts, StandardStreamsGiveTheFilesPdf) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string FileCommand;    // writes file.pdf from in.txt
    std::string StreamCommand;  // writes stream.pdf through standard input or output
    std::size_t Pages;
    std::set<std::string> Fonts;
  };
  const std::string Text = Mixed + "\nsecond line Ж\n";
  // UTF-8 found only after more than the first block the program looks at.
  const std::string Filler = Repeat(std::string(60, 'x') + "\n", 12000);
  const std::string Late = Filler + Mixed + "\n";
  // UTF-8 that WinAnsi holds at first, a character beyond it only late.
  const std::string LateBeyond = "café\n" + Filler + Mixed + "\n";
  const std::string WinAnsiOnly = "café\n" + Filler + "naïve €\n";
  const Case Cases[] = {
      {"PipeIn", Text, "\"$V\" in.txt file.pdf /dtT", "cat in.txt | \"$V\" - stream.pdf /dtT", 1, MixedFonts},
      {"RedirectedInAndOut", Text, "\"$V\" in.txt file.pdf /dtT", "\"$V\" - /dtT < in.txt > stream.pdf", 1, MixedFonts},
      {"PipeInU8", Text, "\"$V\" in.txt file.pdf /dtT /U8", "cat in.txt | \"$V\" - stream.pdf /dtT /U8", 1, MixedFonts},
      {"FileInPipeOut", Text, "\"$V\" in.txt file.pdf /Z", "\"$V\" in.txt - /Z | cat > stream.pdf", 1, MixedFonts},
      {"LateUtf8PipeIn", Late, "\"$V\" in.txt file.pdf /dtT", "cat in.txt | \"$V\" - stream.pdf /dtT", 201, MixedFonts},
      {"LateUtf8PipeInPipeOut", Late, "\"$V\" in.txt file.pdf /dtT", "cat in.txt | \"$V\" - /dtT | cat > stream.pdf",
       201, MixedFonts},
      {"LateBeyondWinAnsiPipeInPipeOut", LateBeyond, "\"$V\" in.txt file.pdf /dtT",
       "cat in.txt | \"$V\" - /dtT | cat > stream.pdf", 201, MixedFonts},
      // Nothing beyond the encoding: the bytes of embedding off.
      {"WinAnsiOnlyPipeInPipeOut",
       WinAnsiOnly,
       "\"$V\" in.txt file.pdf /dtT /UF",
       "cat in.txt | \"$V\" - /dtT | cat > stream.pdf",
       201,
       {}},
      // Inputs named but no regular files are read as standard input is.
      {"NamedPipe", Text, "\"$V\" in.txt file.pdf /dtT", ThroughNamedPipe("stream.pdf /dtT"), 1, MixedFonts},
      {"NamedPipeU8", Text, "\"$V\" in.txt file.pdf /dtT /U8", ThroughNamedPipe("stream.pdf /dtT /U8"), 1, MixedFonts},
      {"LateUtf8NamedPipe", Late, "\"$V\" in.txt file.pdf /dtT", ThroughNamedPipe("stream.pdf /dtT"), 201, MixedFonts},
      {"LateUtf8NamedPipePipeOut", Late, "\"$V\" in.txt file.pdf /dtT", ThroughNamedPipe("- /dtT | cat > stream.pdf"),
       201, MixedFonts},
      {"ProcessSubstitution", Text, "\"$V\" in.txt file.pdf /dtT",
       "bash -c '\"$0\" <(cat in.txt) stream.pdf /dtT' \"$V\"", 1, MixedFonts},
      {"CharacterDevice", "", "\"$V\" in.txt file.pdf /dtT", "\"$V\" /dev/null stream.pdf /dtT", 1, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    ASSERT_TRUE(ExpectStreamGivesTheFilePdf(F, C.Text, C.FileCommand, C.StreamCommand));
    const Reading Back = ReadAll(F, "stream.pdf", C.Pages);
    EXPECT_EQ(TextLines(Back.Text), TextLines(C.Text));
    EXPECT_EQ(Back.Fonts, C.Fonts);
  }
}

// ---- UTF-8 forced ----

// With /U8 each part of the input that is not UTF-8 shows as one "?", and
// every other character as in valid text, from the embedded fonts; one line
// on standard error says how many there were. Standard input gives the same.
TEST(EmbeddedFonts, ForcedUtf8LosesOnlyWhatIsNotUtf8) {
  struct Case {
    const char* Name;
    std::string Text;
    std::string Shown;
    std::string Count;
    std::set<std::string> Fonts;
  };
  const Case Cases[] = {
      {"CyrillicAndCjk",
       "Привет мир \xFF and 中文\n",
       "Привет мир ? and 中文",
       "1 sequence was",
       {"LiberationMono", "NotoSansCJKjp-Regular"}},
      // Only characters the encoding has: no font, the same count.
      {"WinAnsi", "café \xE4\xB8 naïve \x80\x80\n", "café ? naïve ??", "3 sequences were", {}},
      {"CutShortByTheEnd", "Жук \xE4\xB8", "Жук ?", "1 sequence was", {"LiberationMono"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    const std::string Warning = "vellumet: the input is not valid UTF-8: " + C.Count + " shown as \"?\"\n";
    ASSERT_TRUE(ExpectStreamGivesTheFilePdf(F, C.Text, "\"$V\" in.txt file.pdf /dtT /U8",
                                            "cat in.txt | \"$V\" - stream.pdf /dtT /U8", Warning));
    const Reading Back = ReadAll(F, "file.pdf", 1);
    EXPECT_EQ(TextLines(Back.Text), std::vector<std::string>{C.Shown});
    EXPECT_EQ(Back.Fonts, C.Fonts);
  }
}

// ---- Ink ----

/// A grey image, one byte a pixel, from binary PGM (P5, maxval 255).
struct Gray {
  int W = 0, H = 0;
  std::string Px;
  bool Ink(int X, int Y) const { return static_cast<unsigned char>(Px[static_cast<std::size_t>(Y * W + X)]) < 128; }
};

Gray ReadPgm(const std::string& Bytes) {
  Gray G;
  std::size_t At = 0;
  auto Token = [&] {
    for (;;) {
      while (At < Bytes.size() && std::isspace(static_cast<unsigned char>(Bytes[At]))) ++At;
      if (At < Bytes.size() && Bytes[At] == '#') {
        At = Bytes.find('\n', At);
        if (At == std::string::npos) At = Bytes.size();
        continue;
      }
      break;
    }
    const std::size_t Begin = At;
    while (At < Bytes.size() && !std::isspace(static_cast<unsigned char>(Bytes[At]))) ++At;
    return Bytes.substr(Begin, At - Begin);
  };
  if (Token() != "P5") return G;
  const int W = std::atoi(Token().c_str()), H = std::atoi(Token().c_str());
  if (Token() != "255" || W <= 0 || H <= 0) return G;
  ++At;  // the one blank before the pixels
  if (Bytes.size() - At < static_cast<std::size_t>(W) * static_cast<std::size_t>(H)) return G;
  G.W = W;
  G.H = H;
  G.Px = Bytes.substr(At, static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  return G;
}

constexpr int Dpi = 288;
constexpr double Scale = Dpi / 72.0;

enum class Renderer { Poppler, MuPdf };

/// Page 1 of Pdf drawn by poppler without smoothing (or by MuPDF), the band
/// from Top to Bottom points below the top of the page, the whole width.
Gray Render(const ProgramDir& F, const std::string& Pdf, double Top, double Bottom, Renderer With = Renderer::Poppler) {
  const int Y = static_cast<int>(Top * Scale), H = static_cast<int>((Bottom - Top) * Scale);
  if (With == Renderer::MuPdf) {
    // Smoothed: without it MuPDF hints the glyphs of a font that has hints
    // (the whole font of the reference), not those of a subset without them.
    // A build without colour management says so at every page it draws.
    const RunResult R = Tool(F, {"mutool", "draw", "-q", "-r", std::to_string(Dpi), "-o", "band.pgm", Pdf, "1"});
    EXPECT_EQ(R.ExitCode, 0);
    std::string Err = R.Err;
    for (std::size_t At; (At = Err.find("warning: ICC support is not available\n")) != std::string::npos;)
      Err.erase(At, 38);
    EXPECT_EQ(Err, "");
    Gray Page = ReadPgm(ReadFile(F.Dir / "band.pgm"));
    if (Page.H < Y + H) return {};
    Page.Px = Page.Px.substr(static_cast<std::size_t>(Y) * static_cast<std::size_t>(Page.W),
                             static_cast<std::size_t>(H) * static_cast<std::size_t>(Page.W));
    Page.H = H;
    return Page;
  }
  const RunResult R = Tool(F, {"pdftoppm",
                               "-f",
                               "1",
                               "-l",
                               "1",
                               "-r",
                               std::to_string(Dpi),
                               "-gray",
                               "-aa",
                               "no",
                               "-aaVector",
                               "no",
                               "-y",
                               std::to_string(Y),
                               "-H",
                               std::to_string(H),
                               "-W",
                               std::to_string(612 * Dpi / 72),
                               "-singlefile",
                               Pdf,
                               "band"});
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Err, "");
  const Gray G = ReadPgm(ReadFile(F.Dir / "band.pgm"));
  EXPECT_EQ(G.H, H);
  return G;
}

/// The ink of a cell from X0 to X1 points across a band, as a string of 0s
/// and 1s, trimmed to the cell's inked rows and columns when Trim is set.
std::string CellInk(const Gray& G, double X0, double X1, bool Trim) {
  const int Left = static_cast<int>(X0 * Scale), Right = std::min(G.W, static_cast<int>(X1 * Scale));
  int MinX = Right, MaxX = Left - 1, MinY = G.H, MaxY = -1;
  for (int Y = 0; Y < G.H; ++Y)
    for (int X = Left; X < Right; ++X)
      if (G.Ink(X, Y)) {
        MinX = std::min(MinX, X), MaxX = std::max(MaxX, X), MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
      }
  if (!Trim) MinX = Left, MaxX = Right - 1, MinY = 0, MaxY = G.H - 1;
  std::string Bits;
  for (int Y = MinY; Y <= MaxY; ++Y) {
    for (int X = MinX; X <= MaxX; ++X) Bits += G.Ink(X, Y) ? '1' : '0';
    Bits += '\n';
  }
  return Bits;
}

/// Of the pixels inked in either of two cells of the same size, the share
/// inked in only one.
double Mismatch(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return 1;
  std::size_t Either = 0, One = 0;
  for (std::size_t I = 0; I < A.size(); ++I) {
    Either += A[I] == '1' || B[I] == '1';
    One += (A[I] == '1') != (B[I] == '1');
  }
  return Either == 0 ? 0 : static_cast<double>(One) / static_cast<double>(Either);
}

/// Face Index of a font collection (.ttc) as a font file of its own: the
/// collection with that face's table directory at its start (its tables
/// are found by their offsets from the start of the file, which stay).
std::string SingleFace(const std::string& Collection, unsigned Index) {
  std::string Bytes = ReadFile(Collection);
  const auto At = [&](std::size_t Offset, int Size) {
    std::uint32_t Value = 0;
    for (int K = 0; K < Size; ++K) Value = Value << 8 | static_cast<unsigned char>(Bytes.at(Offset + K));
    return Value;
  };
  if (!Bytes.starts_with("ttcf") || Index >= At(8, 4)) return {};
  const std::uint32_t Directory = At(12 + 4 * std::size_t{Index}, 4);
  const std::size_t Size = 12 + 16 * std::size_t{At(Directory + 4, 2)};
  Bytes.replace(0, Size, Bytes.substr(Directory, Size));
  return Bytes;
}

/// A PDF that shows each character of Chars where it stands, by its glyph
/// id, from the whole of Font (OpenType with CID-keyed PostScript outlines,
/// whose CIDs are its glyph ids) embedded as it is, written by hand.
std::string WholeFontPdf(const std::string& Font, const std::vector<Placed>& Chars) {
  const fonts::HbBlob Blob(
      hb_blob_create(Font.data(), static_cast<unsigned>(Font.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  const fonts::HbFace Face(hb_face_create(Blob.get(), 0));
  const fonts::HbFont Glyphs(hb_font_create(Face.get()));
  std::string Content;
  for (const Placed& P : Chars) {
    hb_codepoint_t Glyph = 0;
    EXPECT_TRUE(hb_font_get_nominal_glyph(Glyphs.get(), P.Code, &Glyph));
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "%04X", Glyph);
    Content += "BT /F1 10 Tf " + std::to_string(P.X) + " " + std::to_string(792 - P.Y) + " Td <" + Hex + "> Tj ET\n";
  }
  const std::vector<std::string> Objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(Content.size()) + " >>\nstream\n" + Content + "\nendstream",
      "<< /Type /Font /Subtype /Type0 /BaseFont /Whole /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Whole /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /Whole /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 "
      "/Descent -200 /CapHeight 700 /StemV 80 /FontFile3 8 0 R >>",
      "<< /Subtype /OpenType /Length " + std::to_string(Font.size()) + " >>\nstream\n" + Font + "\nendstream",
  };
  std::string Pdf = "%PDF-1.6\n";
  std::vector<std::size_t> Offsets;
  for (std::size_t K = 0; K < Objects.size(); ++K) {
    Offsets.push_back(Pdf.size());
    Pdf += std::to_string(K + 1) + " 0 obj\n" + Objects[K] + "\nendobj\n";
  }
  const std::size_t Xref = Pdf.size();
  Pdf += "xref\n0 " + std::to_string(Objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t Offset : Offsets) {
    char Entry[24];
    std::snprintf(Entry, sizeof Entry, "%010zu 00000 n \n", Offset);
    Pdf += Entry;
  }
  Pdf += "trailer\n<< /Size " + std::to_string(Objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(Xref) + "\n%%EOF\n";
  return Pdf;
}

// Every embedded glyph puts ink in its own cell, each a different shape (the
// empty box of a missing glyph would be the same in all); and a glyph is the
// one the font has for its character: it covers the same pixels as the glyph
// MuPDF's own PDF writer draws from the same font file at the same place.
TEST(EmbeddedFonts, GlyphsAreDrawnNotBoxes) {
  ProgramDir F;
  ASSERT_EQ(Convert(F, "Ж Ω 日 ┌ → ✓ 😀 本 ─ ∑ ж\n", {}).ExitCode, 0);
  ReadAll(F, "out.pdf", 1);
  std::vector<Placed> Chars = PlacedChars(F, "out.pdf");
  ASSERT_EQ(Chars.size(), 11u);
  const double Baseline = Chars[0].Y;
  const Gray Row = Render(F, "out.pdf", Baseline - 12, Baseline + 4);
  ASSERT_GT(Row.W, 0);
  std::vector<std::string> Shapes;
  for (std::size_t I = 0; I < Chars.size(); ++I) {
    SCOPED_TRACE(Encode(std::u32string(1, Chars[I].Code)));
    const double Right = I + 1 < Chars.size() ? Chars[I + 1].X : Chars[I].X + 12;
    const std::string Shape = CellInk(Row, Chars[I].X, Right, /*Trim=*/true);
    EXPECT_GE(std::count(Shape.begin(), Shape.end(), '1'), 20) << "no ink";
    for (std::size_t J = 0; J < Shapes.size(); ++J) EXPECT_NE(Shape, Shapes[J]) << "drawn as character " << J;
    Shapes.push_back(Shape);
  }

  // The reference: each Greek letter placed where the program put it, from
  // the file of the font the program drew it from, as MuPDF embeds it in a
  // simple font with ISO 8859-7 codes. Fonts of each kind of outlines:
  // TrueType (Liberation Mono, for Courier), name-keyed PostScript (Nimbus
  // Mono PS) and CID-keyed PostScript, a face of a collection (Noto Sans CJK
  // JP, its first), which MuPDF cannot embed so: its face is embedded whole
  // in a PDF written here, and drawn by glyph id.
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    std::string Font;  // as MuPDF names it
    std::string File;  // its file
    bool Collection = false;
  };
  const std::string Nimbus = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";
  const std::string NotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const Case Cases[] = {
      {"TrueType", {}, "LiberationMono", FontFile(F, "Liberation Mono")},
      {"NameKeyedPostScript", {"/UF" + Nimbus}, "NimbusMonoPS-Regular", Nimbus},
      {"CidKeyedPostScript", {"/UFNoto Sans CJK JP"}, "NotoSansCJKjp-Regular", NotoCjk, true},
  };
  const std::u32string Greek = U"αβγδΩ";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(Convert(F, Encode(Greek) + "\n", C.Options).ExitCode, 0);
    Chars = PlacedChars(F, "out.pdf");
    ASSERT_EQ(Chars.size(), Greek.size());
    ASSERT_EQ(Chars[0].Font, C.Font);
    if (C.Collection) {
      WriteFile(F.Dir / "reference.pdf", WholeFontPdf(SingleFace(C.File, 0), Chars));
    } else {
      std::string Page = "%%MediaBox 0 0 612 792\n%%Font F1 " + C.File + " Greek\n";
      for (const Placed& P : Chars) {
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "%02X", static_cast<unsigned>(P.Code - 0x2D0));
        Page += "BT /F1 10 Tf " + std::to_string(P.X) + " " + std::to_string(792 - P.Y) + " Td <" + Hex + "> Tj ET\n";
      }
      WriteFile(F.Dir / "page.txt", Page);
      const RunResult Made = Tool(F, {"mutool", "create", "-o", "reference.pdf", "page.txt"});
      ASSERT_EQ(Made.ExitCode, 0) << Made.Err;
    }
    const Gray Drawn = Render(F, "out.pdf", Chars[0].Y - 12, Chars[0].Y + 4, Renderer::MuPdf);
    const Gray Reference = Render(F, "reference.pdf", Chars[0].Y - 12, Chars[0].Y + 4, Renderer::MuPdf);
    for (std::size_t I = 0; I < Chars.size(); ++I) {
      SCOPED_TRACE(Encode(Greek.substr(I, 1)));
      const std::string Mine = CellInk(Drawn, Chars[I].X, Chars[I].X + 6, false);
      EXPECT_GE(std::count(Mine.begin(), Mine.end(), '1'), 20) << "no ink";
      EXPECT_LT(Mismatch(Mine, CellInk(Reference, Chars[I].X, Chars[I].X + 6, false)), 0.05);
      // The comparison tells letters apart: against the next letter's cell.
      const std::size_t Next = (I + 1) % Chars.size();
      const std::string Other = CellInk(Reference, Chars[Next].X, Chars[Next].X + 6, false);
      EXPECT_GT(Mismatch(Mine, Other), 0.3);
    }
  }
}

}  // namespace
