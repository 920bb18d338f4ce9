#include "app/command_line.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/options.h"
#include "convert/convert.h"
#include "strnum/strnum.h"
#include "writer/state.h"

namespace app {
namespace {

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
    case Action::LinesPerPage: break;  // noted by the caller
    case Action::UnicodeFont:
      // "/UF" alone: no embedded fonts, characters beyond the encoding show as "?".
      W.UnicodeFont = std::string(Rest3);
      W.EmbedFonts = !Rest3.empty();
      break;
  }
}

bool EndsWithPdf(std::string_view Upper) { return Upper.ends_with(".PDF"); }

/// What a numeric option now asks of the conversion, in the words of a note:
/// the value as the layout will take it ("columns set to 8" for /C-1).
std::string NumberEffect(Action Act, const writer::pdf_settingsType& W) {
  const writer::pdf_layoutType& L = W.Layout;
  const auto Within = [](unsigned Value, unsigned Most) { return Value == 0 ? 1u : std::min(Value, Most); };
  switch (Act) {
    case Action::Columns: return "columns set to " + StrNum::Decimal(Within(L.ColumnCount, writer::MaxColumns));
    case Action::Rows: return "rows set to " + StrNum::Decimal(Within(L.RowCount, writer::MaxRows));
    case Action::Width: return "page width set to " + StrNum::Decimal(L.PageSize.Width);
    case Action::Height: return "page height set to " + StrNum::Decimal(L.PageSize.Height);
    case Action::FontSize: return "point size set to " + StrNum::Decimal(L.BaseFontSize == 0 ? 10 : L.BaseFontSize);
    case Action::TabSize:
      return "tab size set to " + StrNum::Decimal(Within(W.CommandLineOptions.TabSize, writer::MaxTabSize));
    case Action::Margins: return "margins set to " + StrNum::Decimal(L.TopMargin);
    default: return "";
  }
}

/// The note on an option whose value is not what it expects, such as
/// "/XYZ read as /X with value "YZ" (not a number; page width set to 72)",
/// or "" when the value is fine. Made after the option was applied to W, so
/// that it says what the option set.
std::string ValueNote(const OptionTest& Test, std::string_view Typed, const writer::pdf_settingsType& W) {
  const std::string_view Value = Typed.substr(Test.Text.size());
  std::string Why, Effect;
  switch (Test.Act) {
    case Action::Columns:
    case Action::Rows:
    case Action::Width:
    case Action::Height:
    case Action::FontSize:
    case Action::TabSize:
    case Action::Margins: {
      const StrNum::NumberRead Read = StrNum::ReadNumber(Value);
      if (Read.Kind == StrNum::NumberKind::Number && Read.Value >= 0 && Read.Value <= 65535) return "";
      Why = Read.Kind == StrNum::NumberKind::NotANumber ? "not a number" : "not in 0..65535";
      Effect = NumberEffect(Test.Act, W);
      break;
    }
    case Action::DashPattern:
      if (Value.size() == 1 && Value[0] >= '1' && Value[0] <= '6') return "";
      Why = "not 1 to 6";
      // The first character alone decides: "/BDP12" is pattern 1.
      Effect = !Value.empty() && Value[0] >= '1' && Value[0] <= '6' ? "dash pattern set to " + std::string(1, Value[0])
                                                                    : "dash pattern unchanged";
      break;
    case Action::LinesPerPage:
      return std::string(Typed) + " ignored (lines per page follow from the paper, the margins and the point size)";
    default: return "";
  }
  return std::string(Typed) + " read as " + std::string(Test.Text) + " with value \"" + std::string(Value) + "\" (" +
         Why + "; " + Effect + ")";
}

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
  // With no file to convert there is nothing to do but explain how; "-"
  // alone converts standard input to standard output.
  if (Args.empty() || (Args.size() == 1 && !convert::IsStandardStream(Args.front()))) {
    Result.ShowUsage = true;
    return Result;
  }
  // Extra arguments are noted once the output is known: the note says where
  // the PDF goes instead.
  std::vector<std::size_t> ExtraNotes;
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
    const OptionTest* Test = Path ? nullptr : FindOption(Upper);
    if (Test == nullptr) {
      const bool InputLike = Path || !Upper.starts_with('/');
      if (InputLike && EndsWithPdf(Upper)) {
        Result.OutputFileName = Typed;
      } else if (K == 0) {
        // The first argument is the input, whatever it looks like.
      } else if (!InputLike) {
        Result.Warnings.push_back("unknown option " + Typed + " ignored");
      } else if (Typed.starts_with('-')) {
        Result.Warnings.push_back("options begin with \"/\": " + Typed + " ignored");
      } else {
        ExtraNotes.push_back(Result.Warnings.size());
        Result.Warnings.push_back("extra argument " + Typed + " ignored (an output name ends in .pdf)");
      }
      continue;
    }
    if (Test->Act == Action::Usage) {
      Result.ShowUsage = true;
      return Result;
    }
    Apply(*Test, Typed, W);
    if (std::string Note = ValueNote(*Test, Typed, W); !Note.empty()) Result.Warnings.push_back(std::move(Note));
  }
  // After every paper option, so "/L /A4" and "/A4 /L" give the same page.
  if (W.Landscape != 0) std::swap(W.Layout.PageSize.Width, W.Layout.PageSize.Height);
  // Standard input has no name to use as the title.
  if (W.CommandLineDocInfo.Title.empty() && !convert::IsStandardStream(Args.front()))
    W.CommandLineDocInfo.Title = Args.front();
  Result.InputFileName = Args.front();
  const std::string Output = convert::WritesToStandardOutput(Result.InputFileName, Result.OutputFileName)
                                 ? "standard output"
                                 : convert::DeriveOutputName(Result.OutputFileName, Result.InputFileName);
  for (const std::size_t Note : ExtraNotes) Result.Warnings[Note] += "; the PDF goes to " + Output;
  return Result;
}

std::string UsageText(const writer::pdf_settingsType& W) {
  std::string Text;
  Text.reserve(2400);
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
  // The options added since, after the classic lines.
  Line("  /L<lines>  ignored: paper, margins and font size decide the lines per page");
  Line("  /N         number the input lines");
  Line("  /M<n>      all four margins, n points (default 36 top/bottom, 18 left/right)");
  Line("  /Z         compress the page contents (FlateDecode)");
  Line("  /U8  /U0   read the input as UTF-8 / as bytes (default: UTF-8 when it is)");
  Line("  /UF<font>  draw what the standard fonts lack from this font (file or pattern)");
  Line("  /pt fields {page} {pages} {file} {date}: page number, page count, input, date");
  Line("  -          input_file: standard input; pdf_filehandle: standard output");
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
    for (const std::string& Note : Line.Warnings) StdErr += "vellumet: " + Note + "\n";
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
    // A Ctrl-Z ends the text, as it always has; a user who did not know it
    // would otherwise miss the rest without a word.
    if (Done.BytesAfterCtrlZ != 0 || Done.MoreAfterCtrlZ) {
      const std::uint64_t After = Done.BytesAfterCtrlZ;
      StdErr += "vellumet: input ends at a Ctrl-Z byte at offset " + StrNum::Decimal(Done.CtrlZOffset) + "; ";
      if (Done.MoreAfterCtrlZ && After == 0) {
        StdErr += "what follows it is not converted\n";
      } else {
        StdErr += std::string(Done.MoreAfterCtrlZ ? "at least " : "") + StrNum::Decimal(After) +
                  (After == 1 ? " byte" : " bytes") + " after it not converted\n";
      }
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
