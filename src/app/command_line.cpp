#include "app/command_line.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "convert/convert.h"
#include "strnum/strnum.h"

namespace app {
namespace {

/// How an argument matches a row: equal to its text, beginning with it, or
/// its text followed by one or more decimal digits and nothing else.
enum class Match : std::uint8_t { Exact, Prefix, Digits };

enum class Action : std::uint8_t {
  Usage,
  FormFeed,
  FontKind,
  Encoding,
  WordWrap,
  Landscape,
  Styler,
  Paper,
  PageBorder,
  BorderKind,
  DashPattern,
  CharRange,
  ViewerFlags,
  Columns,
  Rows,
  Width,
  Height,
  PageMode,
  BaseFont,
  FontSize,
  TabSize,
  Title,
  Subject,
  Author,
  Keywords,
  Creator,
  Producer,
  PageTitle,
  Utf8Input,
  Margins,
  LineNumbers,
  Compress,
  UnicodeFont,
};

/// One option: the upper-case text it is recognised by, and what it sets.
/// Value is the number the option stores, for the options that store a fixed one.
struct OptionTest {
  std::string_view Text;
  Match Kind;
  Action Act;
  std::uint16_t Value = 0;
};

/// The value an option row stores for a kind code.
template <typename Kind>
constexpr std::uint16_t Code(Kind K) {
  return static_cast<std::uint16_t>(K);
}

// The first entry that matches decides, so the order is the precedence: the
// exact tests come before the prefixes they share ("/S" before "/S<size>",
// "/CB" and "/C5" before "/C<columns>"), and the longer prefixes before the
// shorter ones ("/CWIN" before "/C", "/FITW" and "/FWIN" before "/F").
constexpr OptionTest OptionTests[] = {
    {"/?", Match::Exact, Action::Usage},
    {"/FF", Match::Exact, Action::FormFeed, 1},
    {"/FF0", Match::Exact, Action::FormFeed, 0},
    {"/TT", Match::Exact, Action::FontKind, Code(writer::FontKindType::TrueType)},
    {"/PS1", Match::Exact, Action::FontKind, Code(writer::FontKindType::Type1)},
    {"/EN", Match::Exact, Action::Encoding, Code(writer::EncodingType::None)},
    {"/EW", Match::Exact, Action::Encoding, Code(writer::EncodingType::WinAnsi)},
    {"/EM", Match::Exact, Action::Encoding, Code(writer::EncodingType::MacRoman)},
    {"/WW", Match::Exact, Action::WordWrap, 1},
    {"/L", Match::Exact, Action::Landscape, 1},
    {"/S", Match::Exact, Action::Styler, 1},
    {"/A4", Match::Exact, Action::Paper, writer::A4},
    {"/8X11", Match::Exact, Action::Paper, writer::Size8x11},
    {"/A3", Match::Exact, Action::Paper, writer::A3},
    {"/LEGAL", Match::Exact, Action::Paper, writer::Legal},
    {"/B5", Match::Exact, Action::Paper, writer::B5},
    {"/C5", Match::Exact, Action::Paper, writer::C5},
    {"/PB", Match::Exact, Action::PageBorder, 1},
    {"/SB", Match::Exact, Action::BorderKind, Code(writer::BorderType::Splitters)},
    {"/CB", Match::Exact, Action::BorderKind, Code(writer::BorderType::EveryCell)},
    {"/BDP", Match::Prefix, Action::DashPattern},
    {"/ASC", Match::Prefix, Action::CharRange, 1},
    {"/CWIN", Match::Prefix, Action::ViewerFlags, 16},  // CenterWindow alone
    {"/C", Match::Prefix, Action::Columns},
    {"/R", Match::Prefix, Action::Rows},
    {"/X", Match::Prefix, Action::Width},
    {"/Y", Match::Prefix, Action::Height},
    {"/OUTL", Match::Prefix, Action::PageMode, Code(writer::PageModeType::UseOutlines)},
    {"/FITW", Match::Prefix, Action::ViewerFlags, 8},  // FitWindow alone
    {"/THUM", Match::Prefix, Action::PageMode, Code(writer::PageModeType::UseThumbs)},
    {"/FWIN", Match::Prefix, Action::PageMode, Code(writer::PageModeType::FullScreen)},
    {"/F", Match::Prefix, Action::BaseFont},
    {"/S", Match::Prefix, Action::FontSize},
    {"/T", Match::Prefix, Action::TabSize},
    {"/DT", Match::Prefix, Action::Title},
    {"/DS", Match::Prefix, Action::Subject},
    {"/DA", Match::Prefix, Action::Author},
    {"/DK", Match::Prefix, Action::Keywords},
    {"/DC", Match::Prefix, Action::Creator},
    {"/DP", Match::Prefix, Action::Producer},
    {"/PT", Match::Prefix, Action::PageTitle},
    {"/U8", Match::Exact, Action::Utf8Input, Code(writer::Utf8Mode::Forced)},
    {"/U0", Match::Exact, Action::Utf8Input, Code(writer::Utf8Mode::Off)},
    {"/UF", Match::Prefix, Action::UnicodeFont},
    // Digits only: "/media/notes.txt" in a missing folder is no margin.
    {"/M", Match::Digits, Action::Margins},
    {"/N", Match::Exact, Action::LineNumbers, 1},
    {"/Z", Match::Exact, Action::Compress, 1},
};

constexpr bool AllDigits(std::string_view Text) {
  if (Text.empty()) return false;
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  return true;
}

/// True when the upper-case argument Upper passes Test.
constexpr bool Matches(const OptionTest& Test, std::string_view Upper) {
  switch (Test.Kind) {
    case Match::Exact: return Upper == Test.Text;
    case Match::Prefix: return Upper.starts_with(Test.Text);
    case Match::Digits: return Upper.starts_with(Test.Text) && AllDigits(Upper.substr(Test.Text.size()));
  }
  return false;
}

// Arguments are upper-cased before the search, so a lower-case letter in the
// table could never match.
constexpr bool TableIsUpperCase() {
  for (const OptionTest& Test : OptionTests) {
    if (Test.Text.size() < 2 || Test.Text[0] != '/') return false;
    for (char C : Test.Text)
      if (C >= 'a' && C <= 'z') return false;
  }
  return true;
}
static_assert(TableIsUpperCase());

// Every row must be reachable: a row that an earlier prefix row matches (or an
// earlier exact row with the same text) would never decide anything.
constexpr bool NoRowIsShadowed() {
  const std::size_t Count = std::size(OptionTests);
  for (std::size_t J = 0; J < Count; ++J) {
    for (std::size_t I = 0; I < J; ++I) {
      const OptionTest& Earlier = OptionTests[I];
      const OptionTest& Later = OptionTests[J];
      if (Earlier.Kind == Match::Prefix && Later.Text.starts_with(Earlier.Text)) return false;
      if (Earlier.Kind == Match::Exact && Later.Kind == Match::Exact && Later.Text == Earlier.Text) return false;
      // A digits row takes exact texts of its form, and a later one of its own text.
      if (Earlier.Kind == Match::Digits && Later.Kind == Match::Exact && Matches(Earlier, Later.Text)) return false;
      if (Earlier.Kind == Match::Digits && Later.Kind == Match::Digits && Later.Text == Earlier.Text) return false;
    }
  }
  return true;
}
static_assert(NoRowIsShadowed());

/// The first test that the upper-case argument passes, or nullptr.
const OptionTest* FindTest(std::string_view Upper) {
  for (const OptionTest& Test : OptionTests)
    if (Matches(Test, Upper)) return &Test;
  return nullptr;
}

/// Numbers go into 16-bit settings; only the low 16 bits are kept.
std::uint16_t Number16(std::string_view Text) { return static_cast<std::uint16_t>(StrNum::StrToIntZero(Text)); }

/// A page edge below one inch would leave no room for the margins.
std::uint16_t AtLeastOneInch(std::uint16_t Points) { return Points < 72 ? 72 : Points; }

/// Applies a matched option (other than "/?") to W. Typed is the argument as typed:
/// names and texts keep their case.
void Apply(const OptionTest& Test, std::string_view Typed, writer::pdf_settingsType& W) {
  const std::string_view Rest2 = Typed.substr(2);
  const std::string_view Rest3 = Typed.substr(Typed.size() < 3 ? Typed.size() : 3);
  const auto Byte = static_cast<std::uint8_t>(Test.Value);
  writer::pdf_layoutType& L = W.Layout;
  writer::pdf_docInfoType& Info = W.CommandLineDocInfo;
  switch (Test.Act) {
    case Action::Usage: break;  // handled by the caller: it ends the loop
    case Action::FormFeed: W.CommandLineOptions.HonourFormFeed = Byte; break;
    case Action::FontKind: W.FontKind = static_cast<writer::FontKindType>(Byte); break;
    case Action::Encoding: W.EncodingKind = static_cast<writer::EncodingType>(Byte); break;
    case Action::WordWrap: W.CommandLineOptions.WordWrap = Byte; break;
    case Action::Landscape: W.Landscape = Byte; break;
    case Action::Styler:
      W.StylerEnabled = 1;
      W.SymbolFontEnabled = 1;
      break;
    case Action::Paper: L.PageSize = writer::PaperSizes[Test.Value]; break;
    case Action::PageBorder: L.PageBorder = Byte; break;
    case Action::BorderKind: L.BorderKind = static_cast<writer::BorderType>(Byte); break;
    case Action::DashPattern:
      // Only "/BDP1" to "/BDP6" name a pattern; anything else leaves it alone.
      if (Typed.size() >= 5 && Typed[4] >= '1' && Typed[4] <= '6')
        L.DashPattern = static_cast<std::uint8_t>(Typed[4] - '0');
      break;
    case Action::CharRange: W.DeclareCharRange = Byte; break;
    case Action::ViewerFlags: W.ViewerFlags = Test.Value; break;   // replaces, not adds
    case Action::Columns: L.ColumnCount = Number16(Rest2); break;  // clamped by the layout
    case Action::Rows: L.RowCount = Number16(Rest2); break;
    case Action::Width: L.PageSize.Width = AtLeastOneInch(Number16(Rest2)); break;
    case Action::Height: L.PageSize.Height = AtLeastOneInch(Number16(Rest2)); break;
    case Action::PageMode: W.PageModeKind = static_cast<writer::PageModeType>(Byte); break;
    case Action::BaseFont: W.BaseFontName = std::string(Rest2); break;
    case Action::FontSize: L.BaseFontSize = Number16(Rest2); break;  // 0 becomes 10 in the layout
    case Action::TabSize: {
      const std::uint16_t Spaces = Number16(Rest2);
      W.CommandLineOptions.TabSize = Spaces == 0 ? 1 : Spaces;
      break;
    }
    case Action::Title: Info.Title = std::string(Rest3); break;
    case Action::Subject: Info.Subject = std::string(Rest3); break;
    case Action::Author: Info.Author = std::string(Rest3); break;
    case Action::Keywords: Info.Keywords = std::string(Rest3); break;
    case Action::Creator: Info.Creator = std::string(Rest3); break;
    case Action::Producer: Info.Producer = std::string(Rest3); break;
    case Action::PageTitle: W.PageTitle = std::string(Rest3); break;
    case Action::Utf8Input: W.Utf8Input = static_cast<writer::Utf8Mode>(Byte); break;
    case Action::LineNumbers: W.CommandLineOptions.LineNumbers = Byte; break;
    case Action::Margins:
      L.TopMargin = L.BottomMargin = L.LeftMargin = L.RightMargin = Number16(Rest2);  // clamped by the layout
      break;
    case Action::Compress: W.CompressContents = Byte; break;
    case Action::UnicodeFont:
      // "/UF" alone: no embedded fonts, characters beyond the encoding show as "?".
      W.UnicodeFont = std::string(Rest3);
      W.EmbedFonts = !Rest3.empty();
      break;
  }
}

bool EndsWithPdf(std::string_view Upper) { return Upper.ends_with(".PDF"); }

}  // namespace

bool IsAbsolutePath(std::string_view Arg) {
  if (!Arg.starts_with('/')) return false;
  const std::size_t LastSlash = Arg.rfind('/');
  if (LastSlash == 0) return false;  // "/notes.pdf" is an option, however odd
  std::error_code Error;
  return std::filesystem::is_directory(std::filesystem::path(Arg.substr(0, LastSlash)), Error);
}

CommandLine ParseArguments(const std::vector<std::string>& Args, writer::pdf_settingsType& W) {
  CommandLine Result;
  // With no file to convert there is nothing to do but explain how.
  if (Args.size() < 2) {
    Result.ShowUsage = true;
    return Result;
  }
  // The input name goes through the option tests too: an input named like an
  // option also sets it, and an input ending in .pdf also names the output
  // (the conversion refuses to write over its input).
  for (std::size_t K = 0; K < Args.size(); ++K) {
    const std::string& Typed = Args[K];
    if (K > 0 && convert::IsStandardStream(Typed)) {  // the PDF goes to standard output
      Result.OutputFileName = Typed;
      continue;
    }
    const std::string Upper = StrNum::UpperCase(Typed);
    // "/tmp/out.pdf" names the output even where /tmp/nodir is missing: no
    // option ends in .pdf with a path in it that the user meant as an option.
    if (EndsWithPdf(Upper) && Typed.find('/', 1) != std::string::npos) {
      Result.OutputFileName = Typed;
      continue;
    }
    const bool Path = IsAbsolutePath(Typed);
    const OptionTest* Test = Path ? nullptr : FindTest(Upper);
    if (Test == nullptr) {
      const bool InputLike = Path || !Upper.starts_with('/');
      if (InputLike && EndsWithPdf(Upper)) {
        Result.OutputFileName = Typed;
      } else if (K > 0) {  // the first argument is the input, whatever it looks like
        Result.Ignored.push_back((InputLike ? "extra argument " : "unknown option ") + Typed + " ignored");
      }
      continue;
    }
    if (Test->Act == Action::Usage) {
      Result.ShowUsage = true;
      return Result;
    }
    Apply(*Test, Typed, W);
  }
  // After every paper option, so "/L /A4" and "/A4 /L" give the same page.
  if (W.Landscape != 0) std::swap(W.Layout.PageSize.Width, W.Layout.PageSize.Height);
  // Standard input has no name to use as the title.
  if (W.CommandLineDocInfo.Title.empty() && !convert::IsStandardStream(Args.front()))
    W.CommandLineDocInfo.Title = Args.front();
  Result.InputFileName = Args.front();
  return Result;
}

std::string UsageText(const writer::pdf_settingsType& W) {
  std::string Text;
  Text.reserve(1600);
  const auto Line = [&Text](std::string_view Part) {
    Text += Part;
    Text += '\n';
  };
  Line("");
  Text += "Vellumet - Text-To-PDF Conversion v";
  Text += writer::LibraryVersion;
  Line(" jan.99 -by- rdolwen");
  Line("-----------------------------------------------------------");
  Line("Syntax: Vellumet.EXE [input_file] [pdf_filehandle] [options]");
  Line("Sample: Vellumet readme.txt readme.pdf                      ");
  Line("  /?         show this message");
  Line("  /F<font>   use PostScript <font> (must be in standard 14, default: Courier)");
  Text += "  /S<size>   use font at given pointsize (default ";
  StrNum::AppendDecimal(Text, W.Layout.BaseFontSize);
  Line(")");
  Line("  /L<lines>  lines per page (default 60 or auto-detection)");
  Line("  /T<spaces> spaces per TAB character (default 8)");
  Line("  /FF  /FF0  ignore formfeed characters (^L)");
  Line("  /PS1 /TT   PostScript Type 1 or TrueType Font (default to PS1)");
  Line("  /A4/A3/LEGAL/B5/C5/8x11 use A4/A3/LEGAL/B5/C5/8x11 paper (default Letter)");
  Line("  /X<width>  independent paper width in points");
  Line("  /Y<height> independent paper height in points");
  Line("  /WW        Word Wrap (default=<no>)");
  Line("  /C<columns> change the number of columns (default=1)");
  Line("  /R<rows>   change the number of rows (default=1)");
  Line("  /L         landscape mode");
  Line("  /EM/EW/EN  Encoding Type : MacRoman/WinAnsi/NoEncoding");
  Line("  /ASC       Force ASCII characters declaration (0-255)");
  Line("  /S         PDF Styler (Font/Color/SymbolicFont) Enable");
  Line("  /OUTL/FITW/CWIN/FWIN/THUM Use Outline/FitWdw/CenterWdw/FullScreen/Thumbs");
  Line("  /PB/SB/CB/BDP1-6  Page Border / Splitter Border / Column Border / Dash Pattern");
  Line("  /dt/ds/da/dk Document Info. - Title Subject Author Keywords");
  Line("  /dc/dp       Document Info. - Creator Producer");
  Line("  /pt          Page Title on each page");
  Line("");
  return Text;
}

std::optional<std::int64_t> ParseSourceDateEpoch(std::string_view Text) {
  // Digits only: from_chars alone would also take a minus sign.
  if (Text.empty()) return std::nullopt;
  for (char C : Text)
    if (C < '0' || C > '9') return std::nullopt;
  std::int64_t Seconds = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Seconds);
  if (Error != std::errc{} || End != Text.data() + Text.size()) return std::nullopt;
  return Seconds;
}

namespace {

/// The creation date: SOURCE_DATE_EPOCH when set, so that builds of the same
/// input give the same bytes; otherwise now.
std::int64_t CreationTime() {
  if (const char* Epoch = std::getenv("SOURCE_DATE_EPOCH"))
    if (const auto Seconds = ParseSourceDateEpoch(Epoch)) return *Seconds;
  return static_cast<std::int64_t>(std::time(nullptr));
}

/// RunProgram without the last-resort guard.
int Run(const std::vector<std::string>& Args, std::string& StdOut, std::string& StdErr) {
  // Reports go where the user sees them: to standard error when standard
  // output carries the PDF.
  std::string* Report = &StdOut;
  try {
    writer::pdf_settingsType W;
    W.ProgramName = "Vellumet";
    W.ProgramVersion = "0.943";
    W.ProgramContact = "";  // the Producer entry then ends after the version
    W.CreationTime = CreationTime();
    const CommandLine Line = ParseArguments(Args, W);
    for (const std::string& Note : Line.Ignored) StdErr += "vellumet: " + Note + "\n";
    if (Line.ShowUsage) {
      StdOut += UsageText(W);
      return 1;
    }
    if (convert::WritesToStandardOutput(Line.InputFileName, Line.OutputFileName)) Report = &StdErr;
    const convert::Report Done = convert::ConvertFile(W, Line.InputFileName, Line.OutputFileName);
    if (Done.MissingCharacters != 0) {
      const bool One = Done.MissingCharacters == 1;
      StdErr += "vellumet: " + StrNum::Decimal(Done.MissingCharacters) + (One ? " character has" : " characters have") +
                " no installed font and " + (One ? "is" : "are") + " shown as \"?\"";
      // Where no font could be looked for at all, say why.
      StdErr += Done.FontProblem.empty() ? "\n" : " (" + Done.FontProblem + ")\n";
    }
    if (Done.InvalidSequences != 0) {
      const bool One = Done.InvalidSequences == 1;
      StdErr += "vellumet: the input is not valid UTF-8: " + StrNum::Decimal(Done.InvalidSequences) +
                (One ? " sequence was" : " sequences were") + " shown as \"?\"\n";
    }
    return 0;
  } catch (const convert::Failure& Failed) {
    *Report += Failed.Message;
    *Report += '\n';
  }
  return 1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& Args, std::string& StdOut, std::string& StdErr) {
  // A handler above may itself run out of memory; the exit code still says failure.
  try {
    return Run(Args, StdOut, StdErr);
  } catch (...) {
    return 1;
  }
}

}  // namespace app
