// A conversion ended by Ctrl-C, a kill or a closed terminal: the program
// removes the PDF it was writing under a temporary name, leaves an earlier PDF
// of the output's name as it was, and ends by the signal as it would have
// without its handlers (so a shell sees 128 + the signal's number).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

extern char** environ;

namespace {

using namespace testutil;
namespace fs = std::filesystem;

const std::string Kept = "%PDF-1.2\rkept\r";

/// The program started by the shell in Dir with Prelude run first (as
/// "trap '' HUP;"), reading Args' standard input from a pipe whose writing end
/// the caller holds; standard output and error go to files outside Dir.
struct RunningProgram {
  pid_t Pid = -1;
  int Input = -1;  // the writing end of the program's standard input
  // A program that ended early fails the write instead of ending the tests.
  struct sigaction OldPipeAction {};

  RunningProgram(const fs::path& Dir, const fs::path& Capture, const std::string& Prelude,
                 const std::vector<std::string>& Args) {
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &Ignore, &OldPipeAction);
    int Pipe[2];
    if (::pipe(Pipe) != 0) return;
    std::vector<std::string> Argv{"sh", "-c", Prelude + " exec \"$0\" \"$@\"", Binary};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> Pointers;
    for (std::string& Arg : Argv) Pointers.push_back(Arg.data());
    Pointers.push_back(nullptr);
    const std::string Out = (Capture / "stdout.txt").string(), Err = (Capture / "stderr.txt").string();
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[0], 0);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
    posix_spawn_file_actions_addopen(&Actions, 1, Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&Actions, Dir.c_str());
    // As a shell starts it: the three signals at their defaults, none blocked.
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Signals, None;
    sigemptyset(&Signals);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Signals, Signal);
    sigemptyset(&None);
    posix_spawnattr_setsigdefault(&Attributes, &Signals);
    posix_spawnattr_setsigmask(&Attributes, &None);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawnp(&Pid, "sh", &Actions, &Attributes, Pointers.data(), environ) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
    ::close(Pipe[0]);
    Input = Pipe[1];
  }
  ~RunningProgram() {
    CloseInput();
    if (Pid > 0) {
      ::kill(Pid, SIGKILL);
      Wait();
    }
    ::sigaction(SIGPIPE, &OldPipeAction, nullptr);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  void CloseInput() {
    if (Input >= 0) ::close(Input);
    Input = -1;
  }
  /// The status waitpid gives when the program has ended.
  int Wait() {
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    Pid = -1;
    return Status;
  }
};

/// The names in Dir that begin with ".vellumet-": the temporary PDFs.
std::vector<std::string> TemporaryFiles(const fs::path& Dir) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Dir))
    if (Entry.path().filename().string().starts_with(".vellumet-")) Names.push_back(Entry.path().filename());
  return Names;
}

/// Waits (up to 30 seconds) until the program has begun its temporary PDF.
bool TemporaryFileAppears(const fs::path& Dir) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < Deadline) {
    if (!TemporaryFiles(Dir).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

struct SignalCase {
  const char* Name;
  int Signal;
  std::vector<std::string> Options;
};

const SignalCase SignalCases[] = {
    {"CtrlC", SIGINT, {}},
    // With /Z the pages are compressed on other threads, which the signal may reach.
    {"KillCompressing", SIGTERM, {"/Z", "/WW"}},
    {"TerminalClosed", SIGHUP, {}},
};

void PrintTo(const SignalCase& C, std::ostream* Out) { *Out << C.Name; }

class Interrupted : public testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, RemovesTheTemporaryPdfAndEndsByTheSignal) {
  const SignalCase& C = GetParam();
  ProgramDir F;
  WriteFile(F.Dir / "out.pdf", Kept);
  std::vector<std::string> Args{"-", "out.pdf"};
  Args.insert(Args.end(), C.Options.begin(), C.Options.end());
  RunningProgram Program(F.Dir, F.Tmp.Path, "", Args);
  ASSERT_GT(Program.Pid, 0);
  // Some text, then the pipe stays open: the conversion waits for more.
  const std::string Text = Repeat("a line of text\n", 20000);
  ASSERT_EQ(::write(Program.Input, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  ASSERT_TRUE(TemporaryFileAppears(F.Dir));

  ::kill(Program.Pid, C.Signal);
  const int Status = Program.Wait();
  ASSERT_TRUE(WIFSIGNALED(Status)) << "exit code " << WEXITSTATUS(Status);
  EXPECT_EQ(WTERMSIG(Status), C.Signal);
  EXPECT_EQ(TemporaryFiles(F.Dir), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), Kept);
  EXPECT_EQ(ReadFile(F.Tmp.Path / "stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Program, Interrupted, testing::ValuesIn(SignalCases),
                         [](const testing::TestParamInfo<SignalCase>& Info) { return std::string(Info.param.Name); });

// A signal the program was started with ignored (nohup, a background job of
// a script) stays ignored: the conversion goes on and ends as usual.
TEST(Interrupted, IgnoredSignalStaysIgnored) {
  ProgramDir F;
  WriteFile(F.Dir / "out.pdf", Kept);
  RunningProgram Program(F.Dir, F.Tmp.Path, "trap '' HUP;", {"-", "out.pdf"});
  ASSERT_GT(Program.Pid, 0);
  ASSERT_EQ(::write(Program.Input, "first\n", 6), 6);
  ASSERT_TRUE(TemporaryFileAppears(F.Dir));
  ::kill(Program.Pid, SIGHUP);
  ASSERT_EQ(::write(Program.Input, "second\n", 7), 7);
  Program.CloseInput();
  const int Status = Program.Wait();
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(TemporaryFiles(F.Dir), std::vector<std::string>{});
  const ReadBack Back = ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 1, /*WantText=*/true);
  EXPECT_EQ(Words(Back.Text), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
