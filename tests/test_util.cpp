/*
 * Runs conversions for the tests, either in a child process with captured output or inside the
 * test process, and reads the resulting PDFs back for checking. RunProcess carries the child runs:
 * ProgramDir adds a work folder and the program's path, and the PDF checks use it to call outside
 * readers. ConvertInProcess calls the converter directly, with a Watchdog that ends the test
 * program on a hang. Both routes hand over the same fixed time, so that it does not vary from run
 * to run. A static object sets the font configuration before main, and child processes inherit it
 * unless they ask for the system's fonts.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/command_line.h"
#include "convert/convert.h"
#include "pdf_structure.h"
#include "writer/state.h"

// POSIX leaves this declaration to the program; RunProcess copies its entries for the child.
extern char** environ;

namespace testutil {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error. TestFonts relies on this: a
// missing configuration simply differs from the wanted text.
std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Replaces what the file held and reports no failure, so a caller that must know reads the file
// back, as TestFonts does.
void WriteFile(const fs::path& Path, std::string_view Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

namespace {

/// FONTCONFIG_FILE as the tests were started with it; none when it was unset.
std::optional<std::string> StartingFontconfigFile;

// Escapes the two characters that cannot stand raw in XML element text. It goes character by
// character, so the & of an inserted entity is not escaped again: a&b becomes a&amp;b.
std::string XmlText(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    if (C == '&')
      Out += "&amp;";
    else if (C == '<')
      Out += "&lt;";
    else
      Out += C;
  }
  return Out;
}

/// Names the tests' font configuration in FONTCONFIG_FILE when the test
/// program starts, before any test can load fontconfig (the program's
/// configuration is loaded once a process). Fontconfig keeps the caches of
/// the fonts in the folder its configuration names, and reads every font
/// anew at each start without one: a file in the build tree takes in
/// tests/fonts.conf and names a cache folder beside it. Where that file
/// cannot be written, tests/fonts.conf is named alone.
struct TestFonts {
  TestFonts() {
    // Taken before setenv below replaces the value, and copied because that call may invalidate
    // the pointer.
    if (const char* Given = std::getenv("FONTCONFIG_FILE")) StartingFontconfigFile = Given;
    const fs::path Own = fs::path(VELLUMET_SOURCE_DIR) / "tests" / "fonts.conf";
    const fs::path Dir = fs::path(VELLUMET_BINARY).parent_path() / "test-fonts";
    const fs::path File = Dir / "fonts.conf";
    const std::string Text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        "  <include>" +
        XmlText(Own.string()) + "</include>\n  <cachedir>" + XmlText((Dir / "cache").string()) +
        "</cachedir>\n</fontconfig>\n";
    // The error_code overloads do not throw on file system errors; an exception leaving this
    // constructor, which runs before main, would end the test program.
    std::error_code Failed;
    fs::create_directories(Dir, Failed);
    if (ReadFile(File) != Text) {
      // Test programs start side by side: each writes a file of its own and
      // renames it over the shared one, which is never seen half written.
      const fs::path Mine = Dir / ("fonts.conf." + std::to_string(getpid()));
      WriteFile(Mine, Text);
      fs::rename(Mine, File, Failed);
      if (Failed) fs::remove(Mine, Failed);
    }
    // Reading the file back covers every failure above at once: if the folder, the write or the
    // rename failed and no matching file is there, the source tree's file is chosen.
    const fs::path Chosen = ReadFile(File) == Text ? File : Own;
    setenv("FONTCONFIG_FILE", Chosen.c_str(), 1);
  }
} const InPlace;

}  // namespace

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and Path is
  // set only afterwards.
  std::string Template = (fs::temp_directory_path() / "vellumet-test-XXXXXX").string();
  if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Path = Template;
}

// Tests may leave folders without write or search permission, which would stop remove_all, so the
// owner's rights are given back first. Errors are collected rather than thrown, as a destructor
// must not throw.
TempDir::~TempDir() {
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(Path, Ignored); !Ignored && It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    // The rights are added before increment steps into the folder. Links are left out because
    // permissions follows them and would change a target outside this tree. An error here does not
    // end the loop, since increment sets Ignored anew.
    if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
      fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
  }
  fs::remove_all(Path, Ignored);
}

// Output goes to files rather than pipes, so a child that writes much cannot block on a full pipe
// while this loop only polls. The file names are fixed: runs that overlap need different capture
// folders.
RunResult RunProcess(const std::vector<std::string>& Argv, const fs::path& Dir, const fs::path& CaptureDir,
                     int TimeoutSeconds, Fonts FontConfig) {
  const std::string OutFile = (CaptureDir / "stdout.txt").string();
  const std::string ErrFile = (CaptureDir / "stderr.txt").string();

  const bool SystemFonts = FontConfig == Fonts::System;
  std::vector<std::string> Env;
  for (char** E = environ; *E != nullptr; ++E) {
    const std::string_view Entry(*E);
    // Both variables are dropped here so that the entries added below are not duplicates. With
    // Fonts::System the child gets the value the tests were started with, or none; otherwise it
    // inherits the one TestFonts set.
    if (Entry.starts_with("SOURCE_DATE_EPOCH=") || (SystemFonts && Entry.starts_with("FONTCONFIG_FILE="))) continue;
    Env.emplace_back(Entry);
  }
  Env.emplace_back("SOURCE_DATE_EPOCH=1700000000");
  if (SystemFonts && StartingFontconfigFile) Env.push_back("FONTCONFIG_FILE=" + *StartingFontconfigFile);
  std::vector<char*> EnvPtrs, ArgPtrs;
  // Pointers are taken only once Env is complete, since a later push_back could move the strings
  // and leave them dangling.
  for (std::string& S : Env) EnvPtrs.push_back(S.data());
  EnvPtrs.push_back(nullptr);
  std::vector<std::string> Args = Argv;
  for (std::string& S : Args) ArgPtrs.push_back(S.data());
  ArgPtrs.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // A child that reads standard input meets its end at once instead of waiting for a terminal.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the order they were added, so the capture files are opened before the
  // folder changes and a relative CaptureDir still means the caller's folder.
  posix_spawn_file_actions_addchdir_np(&Actions, Dir.c_str());

  RunResult Result;
  pid_t Pid = 0;
  // posix_spawnp returns the error number itself rather than setting errno.
  const int Failed = posix_spawnp(&Pid, ArgPtrs[0], &Actions, nullptr, ArgPtrs.data(), EnvPtrs.data());
  posix_spawn_file_actions_destroy(&Actions);
  if (Failed != 0) {
    Result.Err = "cannot start " + Argv[0] + ": " + std::strerror(Failed);
    return Result;
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeoutSeconds);
  int Status = 0;
  for (;;) {
    // With WNOHANG the call returns 0 while the child still runs, which leads on to the deadline
    // check and the short sleep.
    const pid_t Done = waitpid(Pid, &Status, WNOHANG);
    if (Done == Pid) break;
    if (Done < 0 && errno != EINTR) return Result;
    if (std::chrono::steady_clock::now() > Deadline) {
      kill(Pid, SIGKILL);
      // A killed child still has to be waited for, or it stays as a zombie. Status then normally
      // holds SIGKILL, so the exit code becomes 128 + 9 = 137 beside TimedOut.
      while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
      }
      Result.TimedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(Status))
    Result.ExitCode = WEXITSTATUS(Status);
  else if (WIFSIGNALED(Status))
    Result.ExitCode = 128 + WTERMSIG(Status);
  Result.Out = ReadFile(OutFile);
  Result.Err = ReadFile(ErrFile);
  return Result;
}

writer::RenderResult RenderText(writer::Writer& W, const writer::LineSetup& Setup, std::string_view Line,
                                std::string& Out) {
  // The line is built in a buffer of its own and then appended, so Out keeps what earlier calls
  // put there.
  writer::ByteBuffer Built;
  const writer::RenderResult Result = writer::RenderLine(W, Setup, Line, Built);
  Out.append(Built.View());
  return Result;
}

StrNum::MarkSet MarksFor(Syntax S) {
  switch (S) {
    case Syntax::Pascal: return StrNum::UsePascalMarks();
    case Syntax::C: return StrNum::UseCMarks();
    default: return StrNum::UseMarkupMarks();
  }
}

std::vector<std::string> Render(writer::Writer& W, Syntax S, std::string Line, DirectiveWay Way) {
  const writer::LineSetup Setup = writer::MakeLineSetup(MarksFor(S), W.Mode, W.Settings.StylerEnabled != 0);
  writer::LineMarks Found;
  std::vector<std::string> Written;
  std::size_t Pos = 0, Size = Line.size();
  // A do loop, so that an empty line still gets one pass.
  do {
    std::size_t Begin = Pos, End = Size;
    // Moved to the end first because continue jumps to the loop's test: with the old value, a
    // stretch refused by TakeDirectives would be tried again and again.
    Pos = End;
    if (!writer::TakeDirectives(W, Setup, Way == DirectiveWay::Removed, Line.data(), Begin, End, Size, Found)) continue;
    writer::ByteBuffer Built;
    const writer::RenderResult Result =
        writer::RenderLine(W, Setup, std::string_view(Line).substr(Begin, End - Begin), Built, &Found.Searches);
    const std::string Out(Built.View());
    // Rest counts from the start of the rendered stretch, so Begin is added: Begin 4 and Rest 10
    // continue at 14.
    Pos = Begin + Result.Rest;
    Written.push_back(Result.Break ? Out + " |" : Out);
  } while (Pos < Size);
  return Written;
}

// Dir is made from Tmp.Path, so Tmp must be constructed first. The captured output goes to
// Tmp.Path, outside Dir, and does not mix with the files a test looks at.
ProgramDir::ProgramDir(Fonts Config) : Dir(Tmp.Path / "work"), FontConfig(Config) { fs::create_directory(Dir); }

RunResult ProgramDir::Run(const std::vector<std::string>& Args, int TimeoutSeconds) const {
  std::vector<std::string> Argv{Binary};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  return RunProcess(Argv, Dir, Tmp.Path, TimeoutSeconds, FontConfig);
}

RunResult ProgramDir::Shell(const std::string& Command, int TimeoutSeconds) const {
  // sh takes the argument after the command text as $0, which is saved in V. A command can thus
  // call the program as "$V", and its path needs no quoting inside the text.
  return RunProcess({"sh", "-c", "V=\"$0\"; " + Command, Binary}, Dir, Tmp.Path, TimeoutSeconds, FontConfig);
}

// The commands must leave file.pdf and stream.pdf in the work folder. False means that one of them
// exited with a code other than 0; differing warnings or PDFs are recorded as test failures, yet
// the result is still true.
bool ExpectStreamGivesTheFilePdf(const ProgramDir& F, std::string_view Text, const std::string& FileCommand,
                                 const std::string& StreamCommand, std::string_view Warnings) {
  WriteFile(F.Dir / "in.txt", Text);
  const RunResult ByFile = F.Shell(FileCommand);
  EXPECT_EQ(ByFile.ExitCode, 0) << ByFile.Out << ByFile.Err;
  const RunResult ByStream = F.Shell(StreamCommand);
  EXPECT_EQ(ByStream.ExitCode, 0) << ByStream.Out << ByStream.Err;
  if (ByFile.ExitCode != 0 || ByStream.ExitCode != 0) return false;
  EXPECT_EQ(ByFile.Err, Warnings);
  EXPECT_EQ(ByStream.Err, Warnings);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole PDFs.
  EXPECT_TRUE(ReadFile(F.Dir / "stream.pdf") == ReadFile(F.Dir / "file.pdf")) << "the PDFs differ";
  return true;
}

// ---- Sizes and text ----

bool BigInputs() {
  const char* Value = std::getenv("VELLUMET_BIG");
  return Value != nullptr && std::string_view(Value) == "1";
}

std::size_t EmptyLineCount() { return BigInputs() ? 1'000'000 : 100'000; }

// Rounds up: 61 by 60 gives 120 / 60 = 2, and 60 by 60 gives 119 / 60 = 1. B must not be 0, and A
// + B - 1 must not wrap.
std::size_t CeilDiv(std::size_t A, std::size_t B) { return (A + B - 1) / B; }

std::string Repeat(std::string_view Piece, std::size_t Times) {
  std::string Out;
  Out.reserve(Piece.size() * Times);
  for (std::size_t I = 0; I < Times; ++I) Out.append(Piece);
  return Out;
}

// Limit counts bytes of the input, not characters written: a carriage return uses one and comes
// out as \x0D. A cut text ends with its full size.
std::string Visible(std::string_view Text, std::size_t Limit) {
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

// Puts a backslash before the characters that are special in a PDF literal string, so a(b) becomes
// a\(b\).
std::string Escaped(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    if (C == '(' || C == ')' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out;
}

std::vector<std::string> Words(std::string_view Text) {
  std::vector<std::string> Result;
  std::istringstream In{std::string(Text)};
  for (std::string Word; In >> Word;) Result.push_back(Word);
  return Result;
}

// Each run of other characters is dropped and makes the next letter a capital: "half-page 2up"
// gives HalfPage2up. A digit uses up the pending capital, so the u stays small.
std::string PascalName(std::string_view Text) {
  std::string Out;
  bool Upper = true;
  for (const char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if (!std::isalnum(U)) {
      Upper = true;
      continue;
    }
    Out += Upper ? static_cast<char>(std::toupper(U)) : C;
    Upper = false;
  }
  return Out;
}

// ---- Converting in process ----

namespace {

/// Longer than any conversion of the tests takes, even under the sanitizers;
/// a conversion still running then is taken to hang.
constexpr int HangSeconds = 300;

/// Ends the whole test program with a message when a conversion in this
/// process runs past its time: a hang shows as a failure, not as a stuck run.
class Watchdog {
 public:
  Watchdog(int Seconds, std::string What)
      : Thread([this, Seconds, What = std::move(What)] {
          std::unique_lock<std::mutex> Lock(Mutex);
          // The predicate guards against stray wake-ups and returns at once if Finished was set
          // before the wait began. The result is false only when the time ran out with Finished
          // still unset.
          if (!Woken.wait_for(Lock, std::chrono::seconds(Seconds), [this] { return Finished; })) {
            std::fprintf(stderr, "HANG: %s still running after %d s\n", What.c_str(), Seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      // Setting the flag under the mutex keeps the thread from testing it and then missing the
      // notification. The lock must be released before join, since the thread needs the mutex to
      // leave its wait.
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

/// The number after "/Type/Pages\r/Count ", or -1.
long long PageTreeCount(std::string_view Pdf) {
  constexpr std::string_view Key = "/Type/Pages\r/Count ";
  const std::size_t At = Pdf.find(Key);
  if (At == std::string_view::npos) return -1;
  // atoll needs a terminated string and stops at the first character that is no digit, so a short
  // copy is enough.
  return std::atoll(std::string(Pdf.substr(At + Key.size(), 20)).c_str());
}

}  // namespace

std::string ConvertInProcess(const std::vector<std::string>& Options, std::string_view Text,
                             const std::string& InputName) {
  std::vector<std::string> Args{InputName, "out.pdf"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  writer::Writer W;
  // Name, version and time are fixed so that the PDF does not depend on the build or the clock.
  W.Settings.ProgramName = "Vellumet";
  W.Settings.ProgramVersion = "0.943";
  W.Settings.CreationTime = 1700000000;
  const app::CommandLine Line = app::ParseArguments(Args, W.Settings);
  if (Line.ShowUsage) {
    ADD_FAILURE() << "the arguments asked for the usage text";
    return {};
  }
  // Guard lives until ConvertText has returned or thrown; its destructor then stops the watch.
  Watchdog Guard(HangSeconds, "converting " + std::to_string(Text.size()) + " bytes");
  return convert::ConvertText(W, Text, InputName);
}

// ---- Reading a PDF back ----

void ExpectDrawnSilently(const std::filesystem::path& Dir, const std::string& File) {
  // Both readers are told to be quiet and throw the drawing away, so whatever they still print is
  // a complaint. The exit code alone is not enough: a reader may repair a file, warn and still
  // exit with 0.
  for (const std::vector<std::string>& Reader :
       {std::vector<std::string>{"mutool", "draw", "-q", "-N", "-o", "/dev/null", File},
        std::vector<std::string>{"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", File}}) {
    const RunResult Run = RunProcess(Reader, Dir, Dir, 60);
    EXPECT_EQ(Run.ExitCode, 0) << Reader[0];
    EXPECT_EQ(Run.Out + Run.Err, "") << Reader[0];
  }
}

// The checks are not fatal, so a faulty PDF goes through all of them and one run shows every
// complaint. Text is filled only when WantText is set.
ReadBack ExpectSoundPdf(const std::string& Pdf, std::size_t Pages, bool WantText) {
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

std::string PdfInfoField(const std::string& Info, const std::string& Key) {
  std::istringstream In(Info);
  for (std::string Line; std::getline(In, Line);) {
    // The colon belongs to the match, so the key Page does not find the line "Pages: 3". An absent
    // field and an empty one both give an empty string.
    if (!Line.starts_with(Key + ":")) continue;
    std::string Value = Line.substr(Key.size() + 1);
    Value.erase(0, Value.find_first_not_of(' '));
    return Value;
  }
  return "";
}

std::vector<std::string> OutlinesFromQpdfJson(const std::string& Json) {
  std::vector<std::string> Result;
  const std::string PageKey = "\"destpageposfrom1\": ", TitleKey = "\"title\": \"";
  std::size_t Pos = 0;
  // A plain text scan, not a JSON parser: it pairs each page number with the next title after it,
  // so page 3 and the title One give "3 One".
  while ((Pos = Json.find(PageKey, Pos)) != std::string::npos) {
    Pos += PageKey.size();
    const std::size_t PageEnd = Json.find_first_of(",\n", Pos);
    std::string Entry = Json.substr(Pos, PageEnd - Pos) + " ";
    const std::size_t Title = Json.find(TitleKey, Pos);
    if (Title == std::string::npos) break;
    for (Pos = Title + TitleKey.size(); Pos < Json.size() && Json[Pos] != '"'; ++Pos) {
      if (Json[Pos] == '\\' && Pos + 1 < Json.size()) ++Pos;  // \" and \\ stand for the character
      Entry += Json[Pos];
    }
    Result.push_back(Entry);
  }
  return Result;
}

// Each page is written whole, with its stream, before the next one begins. A
// content stream ends with "ET" and the line "endstream"; text lines cannot
// hold a raw carriage return, so neither can be mistaken for text.
std::vector<std::vector<std::string_view>> PageLines(std::string_view Pdf) {
  std::vector<std::vector<std::string_view>> Pages;
  std::size_t Pos = 0;
  while ((Pos = Pdf.find("stream\r\n", Pos)) != std::string_view::npos) {
    const std::size_t Begin = Pos + 8;
    const std::size_t End = Pdf.find("ET\rendstream\r", Begin);
    if (End == std::string_view::npos) break;
    std::vector<std::string_view> Lines;
    // End + 2 takes in ET as the last line of each page; the carriage return after it ends the
    // loop. The lines are views into Pdf, which must outlive them.
    for (std::size_t At = Begin; At < End + 2;) {
      const std::size_t Cr = Pdf.find('\r', At);
      Lines.push_back(Pdf.substr(At, Cr - At));
      At = Cr + 1;
    }
    Pages.push_back(std::move(Lines));
    // 13 is the length of the end mark searched for above, so the next search starts behind it.
    Pos = End + 13;
  }
  return Pages;
}

// Keeps one entry for each line of text shown: T* moves to the next line, and ()' does so with an
// empty string, which makes a blank line.
std::vector<std::string_view> ShownLines(const std::vector<std::string_view>& Page) {
  std::vector<std::string_view> Shown;
  for (std::string_view Line : Page)
    if (Line.starts_with("T* ") || Line == "()'") Shown.push_back(Line);
  return Shown;
}

// Joins the pages in file order, so the page borders are lost; the views still point into Pdf.
std::vector<std::string_view> AllShownLines(std::string_view Pdf) {
  std::vector<std::string_view> All;
  for (const auto& Page : PageLines(Pdf)) {
    const auto Shown = ShownLines(Page);
    All.insert(All.end(), Shown.begin(), Shown.end());
  }
  return All;
}

// Gives a list as readable text for comparisons and messages, with each item cut after 120 bytes.
std::string Lines(const std::vector<std::string_view>& Items) {
  std::string Out;
  for (std::string_view Item : Items) Out += Visible(Item, 120) + "\n";
  return Out;
}

}  // namespace testutil
