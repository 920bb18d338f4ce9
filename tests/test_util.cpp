#include "test_util.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace testutil {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& Path, std::string_view Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

TempDir::TempDir() {
  std::string Template = (fs::temp_directory_path() / "vellumet-test-XXXXXX").string();
  if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Path = Template;
}

TempDir::~TempDir() {
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(Path, Ignored); !Ignored && It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
      fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
  }
  fs::remove_all(Path, Ignored);
}

RunResult RunProcess(const std::vector<std::string>& Argv, const fs::path& Dir, const fs::path& CaptureDir,
                     int TimeoutSeconds) {
  const std::string OutFile = (CaptureDir / "stdout.txt").string();
  const std::string ErrFile = (CaptureDir / "stderr.txt").string();

  std::vector<std::string> Env;
  for (char** E = environ; *E != nullptr; ++E) {
    if (!std::string_view(*E).starts_with("SOURCE_DATE_EPOCH=")) Env.emplace_back(*E);
  }
  Env.emplace_back("SOURCE_DATE_EPOCH=1700000000");
  std::vector<char*> EnvPtrs, ArgPtrs;
  for (std::string& S : Env) EnvPtrs.push_back(S.data());
  EnvPtrs.push_back(nullptr);
  std::vector<std::string> Args = Argv;
  for (std::string& S : Args) ArgPtrs.push_back(S.data());
  ArgPtrs.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&Actions, Dir.c_str());

  RunResult Result;
  pid_t Pid = 0;
  const int Failed = posix_spawnp(&Pid, ArgPtrs[0], &Actions, nullptr, ArgPtrs.data(), EnvPtrs.data());
  posix_spawn_file_actions_destroy(&Actions);
  if (Failed != 0) {
    Result.Err = "cannot start " + Argv[0] + ": " + std::strerror(Failed);
    return Result;
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeoutSeconds);
  int Status = 0;
  for (;;) {
    const pid_t Done = waitpid(Pid, &Status, WNOHANG);
    if (Done == Pid) break;
    if (Done < 0 && errno != EINTR) return Result;
    if (std::chrono::steady_clock::now() > Deadline) {
      kill(Pid, SIGKILL);
      while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
      }
      Result.TimedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(Status)) Result.ExitCode = WEXITSTATUS(Status);
  else if (WIFSIGNALED(Status)) Result.ExitCode = 128 + WTERMSIG(Status);
  Result.Out = ReadFile(OutFile);
  Result.Err = ReadFile(ErrFile);
  return Result;
}

writer::RenderResult RenderText(writer::Writer& W, const writer::RenderSetup& Setup, std::string_view Line,
                                std::string& Out) {
  writer::ByteBuffer Built;
  const writer::RenderResult Result = writer::RenderLine(W, Setup, Line, Built);
  Out.append(Built.View());
  return Result;
}

}  // namespace testutil
