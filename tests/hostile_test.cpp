// Hostile inputs and command lines: whatever the program is given, it must end
// with a PDF that readers open without complaint, or with its one-line report
// and exit code 1, never a crash, a hang or a damaged file.
//
// Conversions run in process (ConvertText) where the file system plays no
// part, so that large inputs stay quick, also under the sanitizers; the cases
// about files and links run the real program. Every PDF is checked with
// CheckPdfStructure, `qpdf --check` (exit 0, no warning) and pdfinfo's page
// count, and then for the exact text or content-stream lines it must hold.
//
// The biggest inputs (a 50 MB line, 1,000,000 empty lines, 100,000 form
// feeds) run with VELLUMET_BIG=1; by default they are 5 MB, 100,000 lines and
// 10,000 form feeds, which take the same paths through the reader and the
// writer.
//
// Default geometry used below: a Letter page with the 10-point font has its
// text from y = 36 to y = 756 at a leading of 12 (10 x 14.5/12, rounded), so
// a page holds 60 lines; the text is 577 points wide, and at 11.5 characters
// per 72 points (rounded half to even, then divided) a line holds 92
// characters.

#include "convert/line_reader.h"
#include "pdf_structure.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "convert/convert.h"
#include "writer/state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string Binary = VELLUMET_BINARY;

constexpr std::size_t LinesPerPage = 60;
constexpr std::size_t CharsPerLine = 92;

/// Longer than any of these conversions takes, even under the sanitizers; a
/// conversion still running then is taken to hang.
constexpr int HangSeconds = 300;

bool BigInputs() {
  const char* Value = std::getenv("VELLUMET_BIG");
  return Value != nullptr && std::string_view(Value) == "1";
}
std::size_t LongLineBytes() { return BigInputs() ? 50'000'000 : 5'000'000; }
std::size_t EmptyLineCount() { return BigInputs() ? 1'000'000 : 100'000; }
// One page each: the readers' checks, not the conversion, set this size.
std::size_t FormFeedCount() { return BigInputs() ? 100'000 : 10'000; }

std::size_t CeilDiv(std::size_t A, std::size_t B) { return (A + B - 1) / B; }

std::string Repeat(std::string_view Piece, std::size_t Times) {
  std::string Out;
  Out.reserve(Piece.size() * Times);
  for (std::size_t I = 0; I < Times; ++I) Out.append(Piece);
  return Out;
}

/// Control bytes made visible for failure messages, cut to a readable length.
std::string Visible(std::string_view Text, std::size_t Limit = 300) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size() && I < Limit; ++I) {
    const auto U = static_cast<unsigned char>(Text[I]);
    if (U < 32 || U >= 127) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", U);
      Out += Buf;
    } else {
      Out += Text[I];
    }
  }
  if (Text.size() > Limit) Out += "... (" + std::to_string(Text.size()) + " bytes)";
  return Out;
}

// ---- Files and processes ----

using testutil::ReadFile;
using testutil::RunProcess;
using testutil::RunResult;
using testutil::TempDir;
using testutil::WriteFile;

/// Ends the whole test program with a message when a conversion in this
/// process runs past its time: a hang shows as a failure, not as a stuck run.
class Watchdog {
 public:
  Watchdog(int Seconds, std::string What)
      : Thread([this, Seconds, What = std::move(What)] {
          std::unique_lock<std::mutex> Lock(Mutex);
          if (!Woken.wait_for(Lock, std::chrono::seconds(Seconds), [this] { return Finished; })) {
            std::fprintf(stderr, "HANG: %s still running after %d s\n", What.c_str(), Seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Finished = true;
    }
    Woken.notify_one();
    Thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex Mutex;
  std::condition_variable Woken;
  bool Finished = false;
  std::thread Thread;  // last: starts once the members above exist
};

// ---- Converting in process ----

/// Converts Text as the program would with the given options (the command
/// line "InputName out.pdf Options..."), with a fixed creation date.
std::string Convert(const std::vector<std::string>& Options, std::string_view Text,
                    const std::string& InputName = "in.txt") {
  std::vector<std::string> Args{InputName, "out.pdf"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  writer::Writer W;
  W.ProgramName = "Vellumet";
  W.ProgramVersion = "0.943";
  W.CreationTime = 1700000000;
  const app::CommandLine Line = app::ParseArguments(Args, W);
  if (Line.ShowUsage) {
    ADD_FAILURE() << "the arguments asked for the usage text";
    return {};
  }
  Watchdog Guard(HangSeconds, "converting " + std::to_string(Text.size()) + " bytes");
  return convert::ConvertText(W, Text, InputName);
}

/// The number after "/Type/Pages\r/Count ", or -1.
long long PageTreeCount(std::string_view Pdf) {
  constexpr std::string_view Key = "/Type/Pages\r/Count ";
  const std::size_t At = Pdf.find(Key);
  if (At == std::string_view::npos) return -1;
  return std::atoll(std::string(Pdf.substr(At + Key.size(), 20)).c_str());
}

/// The value pdfinfo prints after "Key:", trimmed; "" when it prints none.
std::string PdfInfoField(const std::string& Info, const std::string& Key) {
  std::istringstream In(Info);
  for (std::string Line; std::getline(In, Line);) {
    if (!Line.starts_with(Key + ":")) continue;
    std::string Value = Line.substr(Key.size() + 1);
    Value.erase(0, Value.find_first_not_of(' '));
    return Value;
  }
  return "";
}

/// What the readers make of a PDF that passed their checks.
struct ReadBack {
  std::string Text;  // pdftotext -raw, when asked for
  std::string Info;  // pdfinfo's output
};

/// Checks Pdf as every PDF of these tests is checked: the structural check,
/// `qpdf --check` with exit status 0 and no warning, and Pages pages both in
/// the page tree and as pdfinfo counts them.
ReadBack ExpectSoundPdf(const std::string& Pdf, std::size_t Pages, bool WantText = false) {
  ReadBack Result;
  EXPECT_EQ(CheckPdfStructure(Pdf), "");
  EXPECT_EQ(PageTreeCount(Pdf), static_cast<long long>(Pages));
  TempDir Tmp;
  const fs::path File = Tmp.Path / "out.pdf";
  WriteFile(File, Pdf);
  const RunResult Check = RunProcess({"qpdf", "--check", File.string()}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Check.ExitCode, 0) << Check.Out << Check.Err;
  EXPECT_EQ((Check.Out + Check.Err).find("WARNING"), std::string::npos) << Check.Out << Check.Err;
  const RunResult Info = RunProcess({"pdfinfo", File.string()}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Info.ExitCode, 0) << Info.Err;
  EXPECT_EQ(PdfInfoField(Info.Out, "Pages"), std::to_string(Pages));
  Result.Info = Info.Out;
  if (WantText) {
    const RunResult Text = RunProcess({"pdftotext", "-raw", File.string(), "-"}, Tmp.Path, Tmp.Path);
    EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
    Result.Text = Text.Out;
  }
  return Result;
}

std::vector<std::string> Words(std::string_view Text) {
  std::vector<std::string> Result;
  std::istringstream In{std::string(Text)};
  for (std::string Word; In >> Word;) Result.push_back(Word);
  return Result;
}

/// The lines of every content stream, one list per page in page order (each
/// page is written whole, with its stream, before the next one begins). A
/// content stream ends with "ET" and the line "endstream"; text lines cannot
/// hold a raw carriage return, so neither can be mistaken for text.
std::vector<std::vector<std::string_view>> PageLines(std::string_view Pdf) {
  std::vector<std::vector<std::string_view>> Pages;
  std::size_t Pos = 0;
  while ((Pos = Pdf.find("stream\r\n", Pos)) != std::string_view::npos) {
    const std::size_t Begin = Pos + 8;
    const std::size_t End = Pdf.find("ET\rendstream\r", Begin);
    if (End == std::string_view::npos) break;
    std::vector<std::string_view> Lines;
    for (std::size_t At = Begin; At < End + 2;) {
      const std::size_t Cr = Pdf.find('\r', At);
      Lines.push_back(Pdf.substr(At, Cr - At));
      At = Cr + 1;
    }
    Pages.push_back(std::move(Lines));
    Pos = End + 13;
  }
  return Pages;
}

/// The lines of a page that show a line of the input: "T* ..." or "()'".
std::vector<std::string_view> ShownLines(const std::vector<std::string_view>& Page) {
  std::vector<std::string_view> Shown;
  for (std::string_view Line : Page)
    if (Line.starts_with("T* ") || Line == "()'") Shown.push_back(Line);
  return Shown;
}

std::vector<std::string_view> AllShownLines(std::string_view Pdf) {
  std::vector<std::string_view> All;
  for (const auto& Page : PageLines(Pdf)) {
    const auto Shown = ShownLines(Page);
    All.insert(All.end(), Shown.begin(), Shown.end());
  }
  return All;
}

/// The content line showing a plain line of text (no tags, no line ends):
/// a tab as TabSize blanks, "(", ")" and "\" escaped, every other byte as it
/// stands; an empty line moves down with "()'".
std::string Shown(std::string_view Line, std::size_t TabSize = 8) {
  if (Line.empty()) return "()'";
  std::string Out = "T* (";
  for (const char C : Line) {
    if (C == '\t') {
      Out.append(TabSize, ' ');
      continue;
    }
    if (C == '(' || C == ')' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + ") Tj";
}

/// Word wrap as the README describes it: a piece of at most Width bytes, cut
/// after the last blank or parenthesis within the width, else at the width.
/// An empty line is one empty piece.
std::vector<std::string_view> Wrapped(std::string_view Line, std::size_t Width) {
  std::vector<std::string_view> Pieces;
  do {
    std::size_t Take = Line.size();
    if (Take > Width) {
      Take = Width;
      for (std::size_t K = Width; K >= 1; --K) {
        const char C = Line[K - 1];
        if (C == ' ' || C == '(' || C == ')') {
          Take = K;
          break;
        }
      }
    }
    Pieces.push_back(Line.substr(0, Take));
    Line.remove_prefix(Take);
  } while (!Line.empty());
  return Pieces;
}

std::string Lines(const std::vector<std::string_view>& Items) {
  std::string Out;
  for (std::string_view Item : Items) Out += Visible(Item, 120) + "\n";
  return Out;
}

/// Compares shown lines, reporting only the first difference: the lists can
/// be long and the lines huge.
void ExpectLines(const std::vector<std::string_view>& Actual, const std::vector<std::string>& Expected) {
  EXPECT_EQ(Actual.size(), Expected.size()) << "shown lines";
  for (std::size_t I = 0; I < Actual.size() && I < Expected.size(); ++I) {
    if (Actual[I] != Expected[I]) {
      ADD_FAILURE() << "shown line " << I << " is\n  " << Visible(Actual[I]) << "\nexpected\n  "
                    << Visible(Expected[I]);
      return;
    }
  }
}

// ---- Hostile inputs ----

std::string AllBytes() {
  std::string Bytes;
  for (int B = 0; B < 256; ++B) Bytes += static_cast<char>(B);
  return Bytes;
}

TEST(HostileInput, EveryByteValueInOrder) {
  // Bytes 0..255 as a file: a line feed (10) ends the first line, a form feed
  // (12) ends the page after the byte 11, the carriage return (13) ends that
  // line, and Ctrl-Z (26) ends the input, so 27..255 are never read.
  const std::string Bytes = AllBytes();
  const std::vector<std::vector<std::string>> Options = {{}, {"/WW"}, {"/S"}, {"/U8"}};
  for (const auto& Option : Options) {
    SCOPED_TRACE(Option.empty() ? "defaults" : Option[0]);
    const std::string Pdf = Convert(Option, Bytes);
    ExpectSoundPdf(Pdf, 2);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), 2u);
    ExpectLines(ShownLines(Pages[0]), {Shown(Bytes.substr(0, 10)), Shown(Bytes.substr(11, 1))});
    ExpectLines(ShownLines(Pages[1]), {Shown(Bytes.substr(14, 12))});
  }
}

TEST(HostileInput, EveryByteThatEndsNothingStandsInTheText) {
  // Every byte but line feed, form feed, carriage return and Ctrl-Z, in one
  // line: NUL and the other control bytes, the escaped "(", ")" and "\", "<"
  // (a mark with /S that is no tag) and 128..255 (not UTF-8: bytes as they
  // stand).
  std::string Line;
  for (int B = 0; B < 256; ++B)
    if (B != '\n' && B != '\f' && B != '\r' && B != 26) Line += static_cast<char>(B);
  struct Case {
    std::vector<std::string> Options;
    std::size_t Width;  // wrap width; 0 for no word wrap
  };
  const Case Cases[] = {{{}, 0}, {{"/S"}, 0}, {{"/WW"}, CharsPerLine}, {{"/WW", "/S"}, CharsPerLine}, {{"/T0"}, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.Options));
    const std::size_t Tab = C.Options.size() == 1 && C.Options[0] == "/T0" ? 1 : 8;
    const std::string Pdf = Convert(C.Options, Line + "\n");
    ExpectSoundPdf(Pdf, 1);
    std::vector<std::string> Expected;
    if (C.Width == 0) {
      Expected.push_back(Shown(Line, Tab));
    } else {
      for (std::string_view Piece : Wrapped(Line, C.Width)) Expected.push_back(Shown(Piece, Tab));
    }
    ExpectLines(AllShownLines(Pdf), Expected);
  }
}

TEST(HostileInput, NulBytes) {
  const std::string Nuls(1000, '\0');
  const std::string Text = Nuls + "\n" + std::string("a\0b\0\0c", 6) + "\n" + std::string(3, '\0');
  for (const bool Wrap : {false, true}) {
    SCOPED_TRACE(Wrap ? "/WW" : "no wrap");
    const std::string Pdf = Convert(Wrap ? std::vector<std::string>{"/WW"} : std::vector<std::string>{}, Text);
    ExpectSoundPdf(Pdf, 1);
    std::vector<std::string> Expected;
    for (std::string_view Piece : Wrap ? Wrapped(Nuls, CharsPerLine) : std::vector<std::string_view>{Nuls})
      Expected.push_back(Shown(Piece));
    Expected.push_back(Shown(std::string_view("a\0b\0\0c", 6)));
    Expected.push_back(Shown(std::string(3, '\0')));
    ExpectLines(AllShownLines(Pdf), Expected);
    EXPECT_EQ(Expected.size(), Wrap ? 11u + 2u : 3u);  // 10 x 92 + 80 NULs when wrapped
  }
}

TEST(HostileInput, LongLineWithoutWordWrapIsOneLine) {
  const std::size_t Size = LongLineBytes();
  const std::string Line(Size, 'x');
  const std::string Pdf = Convert({}, Line + "\n");
  ExpectSoundPdf(Pdf, 1);
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].size(), Size + 8);
  EXPECT_TRUE(Shown[0] == "T* (" + Line + ") Tj") << Visible(Shown[0]);
}

TEST(HostileInput, LongLineWithWordWrapFillsPages) {
  const std::size_t Size = LongLineBytes();
  struct Case {
    const char* Name;
    std::string Piece;     // repeated to make the line
    std::size_t LineBytes;  // bytes of every full wrapped line
  };
  // Without blanks the line is cut at the width; with a blank every 8 bytes
  // it is cut after the last blank within 92 bytes, every 88 bytes.
  const Case Cases[] = {{"no blanks", "x", CharsPerLine}, {"words", "abcdefg ", 88}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Line = Repeat(C.Piece, Size / C.Piece.size());
    const std::size_t Lines = CeilDiv(Line.size(), C.LineBytes);
    const std::string Pdf = Convert({"/WW"}, Line);
    const ReadBack Back = ExpectSoundPdf(Pdf, CeilDiv(Lines, LinesPerPage), /*WantText=*/C.Piece != "x");
    const auto Shown = AllShownLines(Pdf);
    ASSERT_EQ(Shown.size(), Lines);
    const std::string Full = "T* (" + Line.substr(0, C.LineBytes) + ") Tj";
    const std::size_t LastBytes = Line.size() - (Lines - 1) * C.LineBytes;
    for (std::size_t I = 0; I + 1 < Lines; ++I) {
      if (Shown[I] != Full) {
        ADD_FAILURE() << "line " << I << ": " << Visible(Shown[I]);
        break;
      }
    }
    EXPECT_EQ(Shown.back(), "T* (" + Line.substr(0, LastBytes) + ") Tj");
    if (!Back.Text.empty()) {
      const std::vector<std::string> Got = Words(Back.Text);
      EXPECT_EQ(Got.size(), Size / C.Piece.size());
      EXPECT_TRUE(std::all_of(Got.begin(), Got.end(), [](const std::string& W) { return W == "abcdefg"; }));
    }
  }
}

TEST(HostileInput, ManyEmptyLines) {
  const std::size_t Count = EmptyLineCount();
  struct Case {
    const char* Name;
    std::string_view LineEnd;
  };
  const Case Cases[] = {{"line feeds", "\n"}, {"carriage return, line feed", "\r\n"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = Convert({}, Repeat(C.LineEnd, Count));
    ExpectSoundPdf(Pdf, CeilDiv(Count, LinesPerPage));
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), CeilDiv(Count, LinesPerPage));
    std::size_t Total = 0;
    for (std::size_t P = 0; P < Pages.size(); ++P) {
      const auto Shown = ShownLines(Pages[P]);
      const std::size_t Want = P + 1 < Pages.size() ? LinesPerPage : Count - P * LinesPerPage;
      if (Shown.size() != Want || !std::all_of(Shown.begin(), Shown.end(), [](auto L) { return L == "()'"; })) {
        ADD_FAILURE() << "page " << P + 1 << ":\n" << Lines(Shown);
        break;
      }
      Total += Shown.size();
    }
    EXPECT_EQ(Total, Count);
  }
}

/// Inputs without a single character to show: every line is empty.
struct BlankCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Options;
  std::size_t Pages;
  std::vector<std::size_t> LinesPerPageShown;  // "()'" lines on each page
};

void CheckBlankCases(const std::vector<BlankCase>& Cases) {
  for (const BlankCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = Convert(C.Options, C.Text);
    ExpectSoundPdf(Pdf, C.Pages);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), C.LinesPerPageShown.size());
    for (std::size_t P = 0; P < Pages.size(); ++P) {
      const auto Shown = ShownLines(Pages[P]);
      EXPECT_EQ(Shown.size(), C.LinesPerPageShown[P]) << "page " << P + 1;
      for (std::string_view Line : Shown) EXPECT_EQ(Line, "()'") << "page " << P + 1;
    }
  }
}

TEST(HostileInput, OnlyFormFeeds) {
  // A form feed ends the cell after the (empty) text before it; no page is
  // begun after the last one, since nothing follows it.
  CheckBlankCases({
      {"five", std::string(5, '\f'), {}, 5, std::vector<std::size_t>(5, 1)},
      {"many", std::string(FormFeedCount(), '\f'), {}, FormFeedCount(), std::vector<std::size_t>(FormFeedCount(), 1)},
      {"five on lines of their own", Repeat("\f\n", 5), {}, 5, std::vector<std::size_t>(5, 1)},
      {"five, ignored", std::string(5, '\f'), {"/FF0"}, 1, {1}},
      {"five in 2 x 2 cells", std::string(5, '\f'), {"/C2", "/R2"}, 2, {4, 1}},
      {"five with word wrap", std::string(5, '\f'), {"/WW"}, 5, std::vector<std::size_t>(5, 1)},
  });
}

TEST(HostileInput, OnlyCarriageReturns) {
  std::vector<std::size_t> Thousand(17, LinesPerPage);
  Thousand.back() = 1000 - 16 * LinesPerPage;
  CheckBlankCases({
      {"five", std::string(5, '\r'), {}, 1, {5}},
      {"a thousand", std::string(1000, '\r'), {}, 17, Thousand},
      {"a thousand with word wrap", std::string(1000, '\r'), {"/WW"}, 17, Thousand},
      // Mixed ends: CR, CR LF, three LF, two CR give 7 empty lines.
      {"mixed", "\r\r\n\n\n\n\r\r", {}, 1, {7}},
  });
}

TEST(HostileInput, OnlyCtrlZ) {
  // Ctrl-Z ends the input; an empty input is one empty page.
  CheckBlankCases({
      {"one", "\x1a", {}, 1, {0}},
      {"ten thousand", std::string(10000, '\x1a'), {}, 1, {0}},
      {"before text", "\x1a" "abc\ndef\n", {}, 1, {0}},
      {"after an empty line", "\n\x1a" "abc\n", {}, 1, {1}},
  });
  const std::string Pdf = Convert({}, "abc\x1a\ndef\n");
  ExpectSoundPdf(Pdf, 1);
  ExpectLines(AllShownLines(Pdf), {"T* (abc) Tj"});
}

TEST(HostileInput, LineOfOneHundredThousandTags) {
  // 25,000 times <B>x</B><I>y</I>: each tag becomes a font selection between
  // the string operands (bold /F2, italic /F3, back to regular /F1).
  const std::string Line = Repeat("<B>x</B><I>y</I>", 25000);
  const std::string Pdf = Convert({"/S"}, Line + "\nafter\n");
  ExpectSoundPdf(Pdf, 1);
  std::string Expected = "T* ";
  for (int I = 0; I < 25000; ++I) {
    if (I > 0) Expected += ' ';
    Expected += "/F2 10 Tf (x) Tj /F1 10 Tf /F3 10 Tf (y) Tj /F1 10 Tf";
  }
  ExpectLines(AllShownLines(Pdf), {Expected, "T* (after) Tj"});

  // Without the styler the tags are text.
  const std::string Plain = Convert({}, Line + "\n");
  ExpectSoundPdf(Plain, 1);
  ExpectLines(AllShownLines(Plain), {Shown(Line)});
}

/// Leading for a font size: size x 14.5 / 12 rounded half to even.
std::uint64_t LeadingFor(std::uint64_t Size) {
  const std::uint64_t Twice24 = Size * 29;  // size x 14.5 / 12 = size x 29 / 24
  std::uint64_t Q = Twice24 / 24;
  const std::uint64_t R = Twice24 % 24;
  if (R * 2 > 24 || (R * 2 == 24 && Q % 2 == 1)) ++Q;
  return Q;
}

TEST(HostileInput, OneHundredThousandNestedFontTagsNeverClosed) {
  constexpr int Tags = 100000;
  {
    SCOPED_TRACE("colour and a growing size");
    // Each tag sets red and one point more; the size stops at 65535, the
    // largest a size can be. The first line then stands 79188 points high
    // (the leading of 65535), so "end" goes to a second page, still in the
    // size in force.
    const std::string Pdf = Convert({"/S"}, Repeat("<FONT COLOR=RED POINTSIZE=+1>x", Tags) + "\nend\n");
    ExpectSoundPdf(Pdf, 2);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), 2u);
    const auto First = ShownLines(Pages[0]);
    ASSERT_EQ(First.size(), 1u);
    std::string Expected = "T* ";
    for (int K = 1; K <= Tags; ++K) {
      const std::uint64_t Size = std::min<std::uint64_t>(10 + K, 65535);
      Expected += "1 0 0 rg /F1 " + std::to_string(Size) + " Tf " + std::to_string(LeadingFor(Size)) + " TL (x) Tj";
      if (K < Tags) Expected += ' ';
    }
    ExpectLines(First, {Expected});
    EXPECT_EQ(LeadingFor(65535), 79188u);
    const std::vector<std::string_view> Second(Pages[1].begin(), Pages[1].end());
    const std::vector<std::string_view> Want = {"BT", "/F1 65535 Tf", "1 0 0 1 18 756 Tm", "79188 TL",
                                                "T* (end) Tj", "ET"};
    EXPECT_EQ(Lines(Second), Lines(Want));
  }
  {
    SCOPED_TRACE("colour only");
    const std::string Pdf = Convert({"/S"}, Repeat("<FONT COLOR=BLUE>x", Tags) + "\nend\n");
    ExpectSoundPdf(Pdf, 1);
    std::string Expected = "T* ";
    for (int K = 1; K <= Tags; ++K) {
      Expected += "0 0 1 rg /F1 10 Tf 12 TL (x) Tj";
      if (K < Tags) Expected += ' ';
    }
    ExpectLines(AllShownLines(Pdf), {Expected, "T* (end) Tj"});
  }
}

/// The outline entries as qpdf resolves them: "PAGE TITLE" each, in order.
std::vector<std::string> QpdfOutlines(const std::string& Pdf) {
  TempDir Tmp;
  WriteFile(Tmp.Path / "out.pdf", Pdf);
  const RunResult Json =
      RunProcess({"qpdf", "--json", "--json-key=outlines", (Tmp.Path / "out.pdf").string()}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Json.ExitCode, 0) << Json.Err;
  std::vector<std::string> Result;
  const std::string PageKey = "\"destpageposfrom1\": ", TitleKey = "\"title\": \"";
  std::size_t Pos = 0;
  while ((Pos = Json.Out.find(PageKey, Pos)) != std::string::npos) {
    Pos += PageKey.size();
    const std::size_t PageEnd = Json.Out.find_first_of(",\n", Pos);
    std::string Entry = Json.Out.substr(Pos, PageEnd - Pos) + " ";
    const std::size_t Title = Json.Out.find(TitleKey, Pos);
    if (Title == std::string::npos) break;
    for (Pos = Title + TitleKey.size(); Pos < Json.Out.size() && Json.Out[Pos] != '"'; ++Pos) {
      if (Json.Out[Pos] == '\\' && Pos + 1 < Json.Out.size()) ++Pos;
      Entry += Json.Out[Pos];
    }
    Result.push_back(Entry);
  }
  return Result;
}

TEST(HostileInput, ThreeHundredOutlineDirectives) {
  // Only the first 250 entries are kept. Directive lines show nothing, so the
  // 300 text lines fill five pages and entry k points to page ceil(k / 60).
  std::string Text;
  for (int K = 1; K <= 300; ++K) Text += "<OUTLINE=\"Entry " + std::to_string(K) + "\">\nline " + std::to_string(K) + "\n";
  std::vector<std::string> ExpectedOutlines, ExpectedWords;
  for (std::size_t K = 1; K <= 250; ++K)
    ExpectedOutlines.push_back(std::to_string(CeilDiv(K, LinesPerPage)) + " Entry " + std::to_string(K));
  for (int K = 1; K <= 300; ++K) {
    ExpectedWords.push_back("line");
    ExpectedWords.push_back(std::to_string(K));
  }
  for (const auto& Options : std::vector<std::vector<std::string>>{{"/OUTL"}, {"/OUTL", "/S"}}) {
    SCOPED_TRACE(::testing::PrintToString(Options));
    const std::string Pdf = Convert(Options, Text);
    const ReadBack Back = ExpectSoundPdf(Pdf, 5, /*WantText=*/true);
    EXPECT_EQ(Words(Back.Text), ExpectedWords);
    EXPECT_EQ(QpdfOutlines(Pdf), ExpectedOutlines);
    EXPECT_NE(Pdf.find("\r/Count 250\r/First "), std::string::npos);
  }
  // Without /OUTL the directives are still taken out of the text, and no
  // outline is written.
  const std::string Pdf = Convert({}, Text);
  const ReadBack Back = ExpectSoundPdf(Pdf, 5, /*WantText=*/true);
  EXPECT_EQ(Words(Back.Text), ExpectedWords);
  EXPECT_EQ(Pdf.find("/Outlines"), std::string::npos);
}

std::string Escaped(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    if (C == '(' || C == ')' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out;
}

TEST(HostileInput, OutlineTitleOfTenThousandCharacters) {
  {
    SCOPED_TRACE("ASCII, with parentheses and backslashes");
    // Trimmed, cut to 60 characters, then escaped.
    const std::string Title = Repeat("ab(c)\\d ", 1250);
    const std::string Pdf = Convert({"/OUTL"}, "<OUTLINE=\"  " + Title + "\">\nbody\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1, /*WantText=*/true);
    EXPECT_EQ(Words(Back.Text), std::vector<std::string>{"body"});
    const std::string Cut = Title.substr(0, 60);
    EXPECT_NE(Pdf.find("\r/Title (" + Escaped(Cut) + ") /Dest ["), std::string::npos);
    EXPECT_EQ(QpdfOutlines(Pdf), std::vector<std::string>{"1 " + Cut});
  }
  {
    SCOPED_TRACE("UTF-8: sixty characters, not sixty bytes");
    const std::string Pdf = Convert({"/OUTL"}, "<OUTLINE=\"" + Repeat("\xC3\xA9", 10000) + "\">\nbody\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("\r/Title <FEFF" + Repeat("00E9", 60) + "> /Dest ["), std::string::npos);
    EXPECT_EQ(QpdfOutlines(Pdf), std::vector<std::string>{"1 " + Repeat("\xC3\xA9", 60)});
  }
}

/// The bytes of Line between Open and Close, each run of them found in order.
std::vector<std::string> Between(std::string_view Line, char Open, char Close) {
  std::vector<std::string> Runs;
  std::size_t Pos = 0;
  while ((Pos = Line.find(Open, Pos)) != std::string_view::npos) {
    const std::size_t End = Line.find(Close, Pos + 1);
    if (End == std::string_view::npos) break;
    Runs.emplace_back(Line.substr(Pos + 1, End - Pos - 1));
    Pos = End + 1;
  }
  return Runs;
}

TEST(HostileInput, InvalidUtf8) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
    std::string Shown;     // the one line shown
    bool DeclaresWinAnsi;  // the input was read as UTF-8
  };
  const Case Cases[] = {
      // Detection: any invalid sequence makes the whole input bytes.
      {"lone 0xFF after valid UTF-8", "ok \xC3\xA9 then \xFF\n", {}, "T* (ok \xC3\xA9 then \xFF) Tj", false},
      {"sequence cut by the end of the input", "caf\xC3", {}, "T* (caf\xC3) Tj", false},
      {"sequence cut by Ctrl-Z", "caf\xC3\x1a\xA9", {}, "T* (caf\xC3) Tj", false},
      {"UTF-16 surrogate", "x\xED\xA0\x80y\n", {}, "T* (x\xED\xA0\x80y) Tj", false},
      {"overlong slash", "a\xC0\xAF" "b\n", {}, "T* (a\xC0\xAF" "b) Tj", false},
      // /U8: each byte that cannot start or continue a sequence is one "?".
      {"/U8, single bad bytes", "\x80|\xFF|\xFE|\xC3(|\xC3\xA9\n", {"/U8"}, "T* (?|?|?|?\\(|\xE9) Tj", true},
      {"/U0, the same bytes", "\x80|\xFF|\xFE|\xC3(|\xC3\xA9\n", {"/U0"},
       "T* (\x80|\xFF|\xFE|\xC3\\(|\xC3\xA9) Tj", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = Convert(C.Options, C.Text);
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {C.Shown});
    EXPECT_EQ(Pdf.find("/Encoding/WinAnsiEncoding") != std::string::npos, C.DeclaresWinAnsi);
  }

  // /U8 on cut, overlong, surrogate and five-byte sequences: each becomes
  // question marks (how many is the reader's choice), nothing else.
  const std::string Text = "[\xE2\x82][\xF0\x9F\x98][\xED\xA0\x80][\xC0\xAF][\xF8\x88\x80\x80\x80][\xC3\xA9]\n";
  const std::string Pdf = Convert({"/U8"}, Text);
  const ReadBack Back = ExpectSoundPdf(Pdf, 1, /*WantText=*/true);
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 1u);
  const std::vector<std::string> Runs = Between(Shown[0], '[', ']');
  ASSERT_EQ(Runs.size(), 6u) << Visible(Shown[0]);
  for (std::size_t I = 0; I < 5; ++I) {
    EXPECT_FALSE(Runs[I].empty()) << I;
    EXPECT_EQ(Runs[I].find_first_not_of('?'), std::string::npos) << I << ": " << Visible(Runs[I]);
  }
  EXPECT_EQ(Runs[5], "\xE9");
  EXPECT_NE(Back.Text.find("][\xC3\xA9]"), std::string::npos) << Back.Text;  // pdftotext writes UTF-8
}

TEST(HostileInput, Utf8SequenceAcrossReadBlocks) {
  // The reader takes a block at a time: a character split between two blocks
  // is still one character, and a carriage return that ends one block with
  // its line feed at the start of the next is still one line end.
  const std::size_t Block = convert::ReadBlockSize;
  const std::string Before(Block - 1, 'a');
  {
    SCOPED_TRACE("character across the block end");
    const std::string Pdf = Convert({}, Before + "\xC3\xA9\nnext\n");
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {"T* (" + Before + "\xE9) Tj", "T* (next) Tj"});
  }
  {
    SCOPED_TRACE("CR LF across the block end");
    const std::string Pdf = Convert({}, Before + "\r\nnext\n");
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {"T* (" + Before + ") Tj", "T* (next) Tj"});
  }
}

TEST(HostileInput, PageBreakOnEveryLine) {
  // A PAGEBREAK directive is a form feed where it stands: the text before it
  // (even none) is one line, and the cell ends.
  struct Case {
    const char* Name;
    const char* Before;  // line k is Before + "line k" + After
    const char* After;
    std::vector<std::string> Options;
    std::size_t Pages;
  };
  const Case Cases[] = {
      {"after the text", "", "<PAGEBREAK>", {}, 100},
      {"after the text, with the styler", "", "<PAGEBREAK>", {"/S"}, 100},
      {"after the text, 2 x 2 cells", "", "<PAGEBREAK>", {"/C2", "/R2"}, 25},
      {"before the text", "<PAGEBREAK>", "", {}, 101},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Text;
    std::vector<std::string> Expected;  // every shown line, in order
    for (int K = 1; K <= 100; ++K) {
      Text += std::string(C.Before) + "line " + std::to_string(K) + C.After + "\n";
      if (*C.Before != 0) Expected.push_back("()'");
      Expected.push_back("T* (line " + std::to_string(K) + ") Tj");
    }
    const std::string Pdf = Convert(C.Options, Text);
    ExpectSoundPdf(Pdf, C.Pages);
    ExpectLines(AllShownLines(Pdf), Expected);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), C.Pages);
    if (C.Pages == 100) {
      for (std::size_t P = 0; P < Pages.size(); ++P)
        EXPECT_EQ(Lines(ShownLines(Pages[P])), "T* (line " + std::to_string(P + 1) + ") Tj\n");
    }
    if (C.Pages == 101) {
      EXPECT_EQ(Lines(ShownLines(Pages[0])), "()'\n");
      EXPECT_EQ(Lines(ShownLines(Pages[1])), "T* (line 1) Tj\n()'\n");
      EXPECT_EQ(Lines(ShownLines(Pages[100])), "T* (line 100) Tj\n");
    }
  }
  // Blank lines holding only the directive: an empty line on each page.
  const std::string Pdf = Convert({}, Repeat("<PAGEBREAK>\n", 100));
  ExpectSoundPdf(Pdf, 100);
  for (const auto& Page : PageLines(Pdf)) EXPECT_EQ(Lines(ShownLines(Page)), "()'\n");
}

// ---- Hostile command lines ----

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
  std::vector<std::string> Contains;     // bytes the PDF must hold
  std::vector<std::string> NotContains;  // bytes it must not hold
  std::vector<std::size_t> ShownPerPage;  // when given: shown lines on each page
};

void CheckOptionCases(const std::vector<OptionCase>& Cases) {
  for (const OptionCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = Convert(C.Options, C.Text);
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
      {"/X99999999", {"/X99999999", "/WW"}, X10000 + "\n", 1,
       {"/MediaBox [ 0 0 57599 792 ]", "\rT* (" + std::string(9194, 'x') + ") Tj\rT* (" + std::string(806, 'x') +
                                           ") Tj\r"}, {}, {2}},
      // Height 57599: the text runs from 36 up to 57563, 4793 lines of 12.
      {"/Y99999999", {"/Y99999999"}, TallPage, 2, {"/MediaBox [ 0 0 612 57599 ]", "\r1 0 0 1 18 57563 Tm\r"}, {},
       {4793, 1}},
      {"/Y-5 (65531)", {"/Y-5"}, "a\n", 1, {"/MediaBox [ 0 0 612 65531 ]"}, {}, {1}},
      // 72 points: 37 points of text, 5 characters a line.
      {"/Xabc", {"/Xabc", "/WW"}, "abcdefghij\n", 1,
       {"/MediaBox [ 0 0 72 792 ]", "\rT* (abcde) Tj\rT* (fghij) Tj\r"}, {}, {2}},
      {"/X0", {"/X0"}, "a\n", 1, {"/MediaBox [ 0 0 72 792 ]"}, {}, {1}},
      {"/X65608 (72)", {"/X65608"}, "a\n", 1, {"/MediaBox [ 0 0 72 792 ]"}, {}, {1}},
      // 72 points high leaves no room below the top margin: one line a page.
      {"/Y0", {"/Y0"}, "a\nb\nc\n", 3, {"/MediaBox [ 0 0 612 72 ]", "\r1 0 0 1 18 36 Tm\r"}, {}, {1, 1, 1}},
      {"/S65535", {"/S65535"}, "a\nb\nc\n", 3, {"\r/F1 65535 Tf\r", "\r79188 TL\r"}, {}, {1, 1, 1}},
      {"/S0", {"/S0"}, "a\n", 1, {"\r/F1 10 Tf\r", "\r12 TL\r"}, {}, {1}},
      {"/S65536 (0)", {"/S65536"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {1}},
      {"/Sabc", {"/Sabc"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {1}},
      {"/S-1 (65535)", {"/S-1"}, "a\n", 1, {"\r/F1 65535 Tf\r"}, {}, {1}},
      // A tab is 1 to 255 blanks.
      {"/T65535", {"/T65535"}, Tab, 1, {"\rT* (a" + std::string(255, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T-1 (65535)", {"/T-1"}, Tab, 1, {"\rT* (a" + std::string(255, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T256", {"/T256"}, Tab, 1, {"\rT* (a" + std::string(255, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T255", {"/T255"}, Tab, 1, {"\rT* (a" + std::string(255, ' ') + "b) Tj\r"}, {}, {1}},
      {"/T0", {"/T0"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      {"/T65536 (0)", {"/T65536"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      {"/Tabc", {"/Tabc"}, Tab, 1, {"\rT* (a b) Tj\r"}, {}, {1}},
      // -1 is 65535 in 16 bits: eight columns, sixteen cells on two pages.
      // Cells 577 / 8 - 10 = 62 points wide, one every 72 points from x = 21.
      {"/C-1", {"/C-1"}, CellItems(16), 2,
       {"\r1 0 0 1 21 757 Tm\r", "\r1 0 0 1 93 757 Tm\r", "\r1 0 0 1 525 757 Tm\r"}, {}, std::vector<std::size_t>(2, 8)},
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
  // every cell keeps at least one character a line and one line, so the
  // text is still there, letter by letter.
  const std::string Text = "hello\n";
  for (const auto& Options : std::vector<std::vector<std::string>>{
           {"/X72", "/Y72", "/C8", "/R4", "/CB", "/ptTitle", "/WW"},
           {"/X72", "/Y72", "/C8", "/R4", "/SB", "/PB", "/ptTitle", "/WW", "/S65535"},
           {"/X1", "/Y1", "/C-1", "/R-1", "/WW", "/PB"}}) {
    SCOPED_TRACE(::testing::PrintToString(Options));
    const std::string Pdf = Convert(Options, Text);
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
    const std::string Pdf = Convert({"/F"}, "a\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("/BaseFont/Courier\r"), std::string::npos);
  }
  {
    SCOPED_TRACE("/dt, /ds, /da, /dk, /dc, /dp, /pt: nothing typed, the defaults");
    const std::string Pdf = Convert({"/dt", "/ds", "/da", "/dk", "/dc", "/dp", "/pt"}, "a\n");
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
  const std::string Pdf = Convert({"/F", "/TT", "/S"}, "a\n");
  ExpectSoundPdf(Pdf, 1);
  EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F1/BaseFont/Courier\r"), std::string::npos);
  EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F2/BaseFont/Courier,Bold\r"), std::string::npos);
}

TEST(HostileCommandLine, HundredKilobyteValues) {
  // Parentheses and backslashes throughout, so that escaping is tested too.
  const std::string Value = Repeat("ab(c)\\ ", 100 * 1024 / 7);
  {
    SCOPED_TRACE("title and subject");
    const std::string Pdf = Convert({"/dt" + Value, "/ds" + Value}, "a\n");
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
    const std::string Pdf = Convert({"/pt" + Value}, "a\nb\n");
    ExpectSoundPdf(Pdf, 1);
    const std::string Cut = Value.substr(0, CharsPerLine);
    EXPECT_NE(Pdf.find("\r(" + Escaped(Cut) + ")'\r"), std::string::npos);
  }
  {
    SCOPED_TRACE("TrueType font name");
    const std::string Name(100 * 1024, 'N');
    const std::string Pdf = Convert({"/F" + Name, "/TT"}, "a\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("/Subtype/TrueType/Name/F1/BaseFont/" + Name + "\r"), std::string::npos);
    const std::string Type1 = Convert({"/F" + Name}, "a\n");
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
      {"/U8 /U0", {"/U8", "/U0"}, "\xFF\n", 1, {"\rT* (\xFF) Tj\r"}, {"/Encoding"}, {}},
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
      {"UTF-8 page title over UTF-8 text: WinAnsi", {"/pt\xC3\xA9t\xC3\xA9"}, "caf\xC3\xA9\n", 1,
       {"\r(" + Centred + "\xE9t\xE9)'\r", "\rT* (caf\xE9) Tj\r"}, {}, {}},
      {"Latin-1 page title over ASCII text", {"/pt\xE9t\xE9"}, "a\n", 1, {"\r(" + Centred + "\xE9t\xE9)'\r"}, {}, {}},
      {"superscript two as a column count", {"/C\xC2\xB2"}, CellItems(4), 4, {}, {}, {}},
      {"Arabic-Indic digit as a size", {"/S\xD9\xA3"}, "a\n", 1, {"\r/F1 10 Tf\r"}, {}, {}},
  });
  // pdfinfo shows both titles as typed.
  for (const std::string& Title : {std::string("Caf\xC3\xA9"), std::string("\xE9t\xE9")}) {
    const std::string Pdf = Convert({"/dt" + Title}, "a\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1);
    const std::string Typed = Title == "\xE9t\xE9" ? "\xC3\xA9t\xC3\xA9" : Title;  // pdfinfo prints UTF-8
    EXPECT_EQ(PdfInfoField(Back.Info, "Title"), Typed);
  }
}

// ---- The file system, through the real program ----

struct Files {
  TempDir Tmp;
  fs::path Dir;
  Files() : Dir(Tmp.Path / "work") { fs::create_directory(Dir); }
  RunResult Run(const std::vector<std::string>& Args, int TimeoutSeconds = 60) const {
    std::vector<std::string> Argv{Binary};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    return RunProcess(Argv, Dir, Tmp.Path, TimeoutSeconds);
  }
};

const std::string Notes = "first line\r\nsecond (line)\n";
const std::string Kept = "%PDF-1.2\rkept\r";

TEST(HostileFileSystem, RealProgramTakesHugeAndManyArguments) {
  // The same values through a real command line: a 100 KB title and font
  // name, and five thousand repeated options of which the last, /C2, wins:
  // three cells of text then take two pages.
  Files F;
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
  EXPECT_NE(Pdf.find("/BaseFont/" + Font + "\r"), std::string::npos);
  EXPECT_EQ(Lines(AllShownLines(Pdf)), "T* (a) Tj\nT* (b) Tj\nT* (c) Tj\n");
}

TEST(HostileFileSystem, InputThatIsADirectory) {
  Files F;
  fs::create_directory(F.Dir / "d.txt");
  WriteFile(F.Dir / "out.pdf", Kept);
  // A directory cannot be read as a file: access is denied.
  for (const std::vector<std::string>& Args : {std::vector<std::string>{"d.txt", "out.pdf"},
                                               std::vector<std::string>{"d.txt", "/WW"}}) {
    SCOPED_TRACE(Args[1]);
    const RunResult R = F.Run(Args);
    EXPECT_FALSE(R.TimedOut);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: File access denied (open \"d.txt\")\n");
    EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), Kept);
    EXPECT_FALSE(fs::exists(F.Dir / "d.pdf"));
    EXPECT_TRUE(fs::is_directory(F.Dir / "d.txt"));
  }
}

TEST(HostileFileSystem, NamedPipeWithoutWriterIsAnEmptyInput) {
  Files F;
  ASSERT_EQ(mkfifo((F.Dir / "pipe.txt").c_str(), 0644), 0) << std::strerror(errno);
  const RunResult R = F.Run({"pipe.txt", "/WW"}, 30);
  ASSERT_FALSE(R.TimedOut) << "the program waited for a writer";
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "");
  const std::string Pdf = ReadFile(F.Dir / "pipe.pdf");
  ExpectSoundPdf(Pdf, 1);
  const auto Pages = PageLines(Pdf);
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Lines(Pages[0]), Lines({"BT", "/F1 10 Tf", "1 0 0 1 18 756 Tm", "12 TL", "ET"}));
}

TEST(HostileFileSystem, Utf8CharacterAcrossReadBlocks) {
  // The file is looked at for UTF-8, then read, a block at a time: the "é"
  // that straddles the first block end still makes it UTF-8 text.
  Files F;
  const std::string Before(convert::ReadBlockSize - 1, 'a');
  WriteFile(F.Dir / "wide.txt", Before + "\xC3\xA9\nnext\n");
  const RunResult R = F.Run({"wide.txt", "/WW"});
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  const std::string Pdf = ReadFile(F.Dir / "wide.pdf");
  ExpectSoundPdf(Pdf, CeilDiv(CeilDiv(Before.size() + 1, CharsPerLine) + 1, LinesPerPage));
  const auto Shown = AllShownLines(Pdf);
  ASSERT_GE(Shown.size(), 2u);
  const std::size_t LastPiece = (Before.size() + 1) % CharsPerLine;  // 'a's and the "é" of the last piece
  EXPECT_EQ(Shown[Shown.size() - 2], "T* (" + std::string(LastPiece - 1, 'a') + "\xE9) Tj");
  EXPECT_EQ(Shown.back(), "T* (next) Tj");
  EXPECT_NE(Pdf.find("/Encoding/WinAnsiEncoding"), std::string::npos);
}

TEST(HostileFileSystem, LateNonAsciiBytesDecideTheEncoding) {
  // A file is read as plain bytes until its first byte above 127; the rest of
  // the file then decides, and a file that proves to be UTF-8 is converted
  // again from its start. Whatever the path, the PDF is the one the forced
  // setting gives. The ASCII before the byte spans several read blocks.
  const std::string Ascii = Repeat("plain ASCII text (with parentheses) \\ and more words to fill it\n",
                                   3 * convert::ReadBlockSize / 64);
  struct Case {
    const char* Name;
    std::string Text;
    const char* Same;  // the option that gives the same PDF
  };
  const Case Cases[] = {
      {"UTF-8 at the end", Ascii + "caf\xC3\xA9 na\xC3\xAFve\n", "/U8"},
      {"UTF-8 then an invalid byte", Ascii + "caf\xC3\xA9\n\xE9t\xE9\n", "/U0"},
      {"Windows-1252 at the end", Ascii + "caf\xE9\n", "/U0"},
      {"Ctrl-Z before UTF-8", Ascii + "end\x1a" "caf\xC3\xA9\n", "/U0"},
      {"UTF-8 before Ctrl-Z", Ascii + "caf\xC3\xA9\x1a\xE9\n", "/U8"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Files F;
    WriteFile(F.Dir / "late.txt", C.Text);
    ASSERT_EQ(F.Run({"late.txt", "detected.pdf"}).ExitCode, 0);
    ASSERT_EQ(F.Run({"late.txt", "forced.pdf", C.Same}).ExitCode, 0);
    const std::string Detected = ReadFile(F.Dir / "detected.pdf");
    EXPECT_TRUE(Detected == ReadFile(F.Dir / "forced.pdf"));
    const std::size_t Lines = static_cast<std::size_t>(std::count(C.Text.begin(), C.Text.end(), '\n'));
    if (C.Text.find('\x1a') == std::string::npos) ExpectSoundPdf(Detected, CeilDiv(Lines, LinesPerPage));
  }
  {
    // An output that cannot be emptied to start again (a named pipe) gets the
    // one right document: the input is then checked before it is converted.
    SCOPED_TRACE("into a named pipe");
    Files F;
    WriteFile(F.Dir / "late.txt", Ascii + "caf\xC3\xA9\n");
    ASSERT_EQ(F.Run({"late.txt", "file.pdf"}).ExitCode, 0);
    ASSERT_EQ(mkfifo((F.Dir / "piped.pdf").c_str(), 0644), 0) << std::strerror(errno);
    std::string Piped;
    std::thread Reader([&] { Piped = ReadFile(F.Dir / "piped.pdf"); });
    const RunResult R = F.Run({"late.txt", "piped.pdf"});
    Reader.join();
    EXPECT_EQ(R.ExitCode, 0) << R.Out;
    EXPECT_TRUE(Piped == ReadFile(F.Dir / "file.pdf"));
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

/// Peak resident memory of the program converting File (in Dir) with
/// Options, in kilobytes, as GNU time measures it: the program alone (a child
/// spawned from this process would be charged for this process's own peak).
long PeakKilobytes(const Files& F, const std::string& File, const std::vector<std::string>& Options) {
  const std::string Peak = (F.Tmp.Path / "peak.txt").string();
  std::vector<std::string> Argv{"/usr/bin/time", "-f", "%M", "-o", Peak, Binary, File, "out.pdf"};
  Argv.insert(Argv.end(), Options.begin(), Options.end());
  const RunResult R = RunProcess(Argv, F.Dir, F.Tmp.Path);
  EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  std::string Report = ReadFile(Peak);
  while (!Report.empty() && Report.back() == '\n') Report.pop_back();
  const long Kilobytes = std::atol(Report.substr(Report.rfind('\n') + 1).c_str());
  EXPECT_GT(Kilobytes, 0) << Report;
  return Kilobytes;
}

/// Writes Times copies of Piece to Path without holding them all in memory.
void WriteRepeated(const fs::path& Path, std::string_view Piece, std::size_t Times) {
  std::ofstream Out(Path, std::ios::binary);
  for (std::size_t I = 0; I < Times; ++I) Out.write(Piece.data(), static_cast<std::streamsize>(Piece.size()));
}

TEST(HostileMemory, DoesNotGrowWithTheNumberOfLines) {
  // The input is read in blocks and the PDF written through a buffer: only the
  // small per-page tables grow with the input. 40 MB of short lines must
  // convert in far less memory than a copy of the input or of the output
  // would take; a conversion needs a few MB.
  if (UnderAddressSanitizer) GTEST_SKIP() << "peak memory means little under AddressSanitizer";
  if (!fs::exists("/usr/bin/time")) GTEST_SKIP() << "no GNU time here";
  constexpr long BoundKilobytes = 16 * 1024;
  struct Case {
    const char* Name;
    std::size_t Lines;
    std::string Line;
    std::vector<std::string> Options;
  };
  const Case Cases[] = {
      {"40 MB of lines of 80 bytes", 500000, std::string(79, 'x') + "\n", {"/WW", "/C2", "/R2", "/PB"}},
      {"empty lines", EmptyLineCount(), "\n", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Files F;
    WriteRepeated(F.Dir / "many.txt", C.Line, C.Lines);
    EXPECT_LT(PeakKilobytes(F, "many.txt", C.Options), BoundKilobytes);
  }
}

TEST(HostileMemory, LongLineCostsAtMostTwoCopiesOfItself) {
  // Without word wrap a line is held whole while it is read, and rendered
  // into one string; the rest (blocks, buffers, tables) is small. 50 MB,
  // whatever the size knob: the excess shows only on lines this long.
  if (UnderAddressSanitizer) GTEST_SKIP() << "peak memory means little under AddressSanitizer";
  if (!fs::exists("/usr/bin/time")) GTEST_SKIP() << "no GNU time here";
  constexpr std::size_t Megabytes = 50;
  constexpr long BoundKilobytes = (2 * Megabytes + 16) * 1024;
  Files F;
  WriteRepeated(F.Dir / "long.txt", std::string(1000, 'x'), Megabytes * 1000 * 1000 / 1000);
  // With /WW the line is read and rendered a piece at a time: memory stays
  // that of a short file.
  EXPECT_LT(PeakKilobytes(F, "long.txt", {"/WW"}), 16 * 1024) << "with /WW";
  EXPECT_LT(PeakKilobytes(F, "long.txt", {}), BoundKilobytes) << "without /WW";
}

TEST(HostileFileSystem, MissingInput) {
  for (const bool OutputExists : {false, true}) {
    SCOPED_TRACE(OutputExists ? "output exists" : "no output yet");
    Files F;
    if (OutputExists) WriteFile(F.Dir / "out.pdf", Kept);
    const RunResult R = F.Run({"missing.txt", "out.pdf"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: File not found (open \"missing.txt\")\n");
    if (OutputExists) {
      EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), Kept);
    } else {
      EXPECT_FALSE(fs::exists(F.Dir / "out.pdf"));
    }
    EXPECT_FALSE(fs::exists(F.Dir / "missing.pdf"));
  }
}

TEST(HostileFileSystem, OutputThatCannotBeCreated) {
  struct Case {
    const char* Name;
    std::string Output;
    std::string Report;
  };
  const Case Cases[] = {
      {"in a missing directory", "nodir/out.pdf", "EInOutError: File not found (create \"nodir/out.pdf\")\n"},
      // A directory cannot be opened for writing: access is denied.
      {"a directory", "dir.pdf", "EInOutError: File access denied (create \"dir.pdf\")\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Files F;
    WriteFile(F.Dir / "notes.txt", Notes);
    fs::create_directory(F.Dir / "dir.pdf");
    const RunResult R = F.Run({"notes.txt", C.Output});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, C.Report);
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), Notes);
    EXPECT_FALSE(fs::exists(F.Dir / "nodir"));
    EXPECT_TRUE(fs::is_directory(F.Dir / "dir.pdf"));
    EXPECT_TRUE(fs::is_empty(F.Dir / "dir.pdf"));
  }
}

TEST(HostileFileSystem, OutputThatIsTheInputUnderAnotherName) {
  struct Case {
    const char* Name;
    std::string Output;
  };
  const Case Cases[] = {{"symbolic link", "soft.pdf"}, {"hard link", "hard.pdf"}, {"link in a subdirectory", "sub/up.pdf"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Files F;
    WriteFile(F.Dir / "notes.txt", Notes);
    fs::create_symlink("notes.txt", F.Dir / "soft.pdf");
    fs::create_hard_link(F.Dir / "notes.txt", F.Dir / "hard.pdf");
    fs::create_directory(F.Dir / "sub");
    fs::create_symlink("../notes.txt", F.Dir / "sub" / "up.pdf");
    const RunResult R = F.Run({"notes.txt", C.Output, "/WW"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "Vellumet: the output file \"" + C.Output + "\" is the input file; nothing was converted.\n");
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), Notes);
    EXPECT_TRUE(fs::is_symlink(F.Dir / "soft.pdf"));
    EXPECT_EQ(fs::hard_link_count(F.Dir / "notes.txt"), 2u);
  }
}

TEST(HostileFileSystem, OutputOnAFullDisk) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // A small PDF fails when it is written out at the end, a large one while
  // the conversion is still running; the report is the same.
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case Cases[] = {{"small", Notes}, {"3 MB", Repeat("a line of text to fill the disk\n", 100000)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Files F;
    WriteFile(F.Dir / "notes.txt", C.Text);
    fs::create_symlink("/dev/full", F.Dir / "full.pdf");
    const RunResult R = F.Run({"notes.txt", "full.pdf"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: Disk full (write \"full.pdf\")\n");
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), C.Text);
    EXPECT_TRUE(fs::is_symlink(F.Dir / "full.pdf"));
    EXPECT_EQ(fs::read_symlink(F.Dir / "full.pdf"), "/dev/full");
  }
}

}  // namespace
