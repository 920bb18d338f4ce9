// Files, temporary folders and child processes for the tests that run the
// real program and real PDF readers; conversions in process, and what the
// readers and the content streams make of the PDFs they give.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "strnum/marks.h"
#include "writer/directives.h"
#include "writer/render.h"
#include "writer/state.h"
#include "writer/wrap.h"

namespace testutil {

std::string ReadFile(const std::filesystem::path& Path);
void WriteFile(const std::filesystem::path& Path, std::string_view Bytes);

/// A folder of its own under the system's temporary folder, removed with
/// everything in it (permissions given back first) at the end of a test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path Path;
};

/// Which font configuration a program the tests start sees. Every test runs
/// under the tests' own, tests/fonts.conf: this process names it in
/// FONTCONFIG_FILE before any test, so the conversions in process, the
/// program, fc-match and the readers find the same fonts on every machine
/// that ran scripts/setup. The tests about following fontconfig (patterns
/// given with /UF, the system's and the user's configuration) start the
/// program under the configuration the tests were started with instead.
enum class Fonts { Tests, System };

struct RunResult {
  int ExitCode = -1;  // 128 + signal when the child was killed
  bool TimedOut = false;
  std::string Out;  // standard output
  std::string Err;  // standard error
};

/// Runs Argv[0] (searched in PATH when it has no "/") in Dir, with the
/// creation date fixed by SOURCE_DATE_EPOCH; its standard output and error are
/// caught in files of CaptureDir. A child still running after TimeoutSeconds
/// is killed and reported as timed out.
RunResult RunProcess(const std::vector<std::string>& Argv, const std::filesystem::path& Dir,
                     const std::filesystem::path& CaptureDir, int TimeoutSeconds = 300,
                     Fonts FontConfig = Fonts::Tests);

/// Renders Line with the program's renderer (writer::RenderLine) and appends
/// the content-stream text it writes to Out.
writer::RenderResult RenderText(writer::Writer& W, const writer::LineSetup& Setup, std::string_view Line,
                                std::string& Out);

/// The three mark syntaxes, by the kind of file that selects them.
enum class Syntax { Markup, Pascal, C };
StrNum::MarkSet MarksFor(Syntax S);

/// How the line loop takes a directive's mark out of the text: removed (with
/// word wrap, where pieces are a cell wide) or overwritten where it stands.
enum class DirectiveWay { Removed, InPlace };

/// Renders one input line through the line loop's steps (the directives'
/// entry point, then the renderer), the line taken as one piece, and returns
/// every written line; a line that asked for the next cell ends in " |".
std::vector<std::string> Render(writer::Writer& W, Syntax S, std::string Line,
                                DirectiveWay Way = DirectiveWay::Removed);
/// The program under test.
inline const std::string Binary = VELLUMET_BINARY;

/// A TempDir with an empty folder "work" in it where the program runs; what
/// it prints is caught outside that folder, so the folder holds only what the
/// test and the program put there. What it runs sees the font configuration
/// FontConfig.
struct ProgramDir {
  TempDir Tmp;
  std::filesystem::path Dir;
  Fonts FontConfig;
  explicit ProgramDir(Fonts FontConfig = Fonts::Tests);
  RunResult Run(const std::vector<std::string>& Args, int TimeoutSeconds = 60) const;
  /// Command run by the shell in Dir, "$V" standing for the program.
  RunResult Shell(const std::string& Command, int TimeoutSeconds = 60) const;
};

/// Writes Text to in.txt in F, runs FileCommand (which writes file.pdf) and
/// StreamCommand (which writes stream.pdf through standard input or output)
/// by the shell, and expects both to succeed, each with Warnings alone on
/// standard error, and the two PDFs to be the same bytes. False when a
/// command failed.
bool ExpectStreamGivesTheFilePdf(const ProgramDir& F, std::string_view Text, const std::string& FileCommand,
                                 const std::string& StreamCommand, std::string_view Warnings = "");

// ---- Sizes and text ----

// The default page: a Letter page with the 10-point font has its text from
// y = 36 to y = 756 at a leading of 12 (10 x 14.5/12, rounded), so a page
// holds 60 lines; the text is 577 points wide, and at 11.5 characters per 72
// points (rounded half to even, then divided) a line holds 92 characters.
constexpr std::size_t LinesPerPage = 60;
constexpr std::size_t CharsPerLine = 92;

/// True with VELLUMET_BIG=1: the largest inputs then take their full size.
bool BigInputs();
/// 1,000,000 empty lines with VELLUMET_BIG=1, else 100,000.
std::size_t EmptyLineCount();

std::size_t CeilDiv(std::size_t A, std::size_t B);
std::string Repeat(std::string_view Piece, std::size_t Times);
/// Control bytes made visible for failure messages, cut to a readable length.
std::string Visible(std::string_view Text, std::size_t Limit = 300);
/// "(", ")" and "\" escaped as in a PDF string.
std::string Escaped(std::string_view Text);
/// The words of Text, split at white space.
std::vector<std::string> Words(std::string_view Text);
/// A name for a parameterised case from a label, file name or phrase: its
/// letters and digits, each run after a blank or other sign starting with a
/// capital ("word wrap, long line" and "wordWrap-long.line" both give
/// "WordWrapLongLine"). Test names may not hold underscores or blanks.
std::string PascalName(std::string_view Text);

// ---- Converting in process ----

/// Converts Text as the program would with the given options (the command
/// line "InputName out.pdf Options..."), with a fixed creation date. A
/// conversion that hangs ends the test program with a message.
std::string ConvertInProcess(const std::vector<std::string>& Options, std::string_view Text,
                             const std::string& InputName = "in.txt");

// ---- Reading a PDF back ----

/// What the readers make of a PDF that passed their checks.
struct ReadBack {
  std::string Text;  // pdftotext -raw, when asked for
  std::string Info;  // pdfinfo's output
};

/// Checks Pdf as every PDF of these tests is checked: the structural check,
/// `qpdf --check` with exit status 0 and no warning, and Pages pages both in
/// the page tree and as pdfinfo counts them.
ReadBack ExpectSoundPdf(const std::string& Pdf, std::size_t Pages, bool WantText = false);

/// Checks that MuPDF and Ghostscript draw File (in Dir) with exit status 0
/// and without a word on either output.
void ExpectDrawnSilently(const std::filesystem::path& Dir, const std::string& File);

/// The value pdfinfo prints after "Key:", trimmed; "" when it prints none.
std::string PdfInfoField(const std::string& Info, const std::string& Key);

/// The outline entries as qpdf resolves them: "PAGE TITLE" each, in order,
/// from the keys "destpageposfrom1" and "title" of `qpdf --json
/// --json-key=outlines`, which it writes in this order within every entry.
std::vector<std::string> OutlinesFromQpdfJson(const std::string& Json);

/// The lines of every content stream, one list per page in page order.
std::vector<std::vector<std::string_view>> PageLines(std::string_view Pdf);
/// The lines of a page that show a line of the input: "T* ..." or "()'".
std::vector<std::string_view> ShownLines(const std::vector<std::string_view>& Page);
/// The shown lines of all pages, in order.
std::vector<std::string_view> AllShownLines(std::string_view Pdf);
/// Items made visible, one a line, for comparing lists with a readable diff.
std::string Lines(const std::vector<std::string_view>& Items);

}  // namespace testutil
