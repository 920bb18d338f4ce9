// Files, temporary folders and child processes for the tests that run the
// real program and real PDF readers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "writer/render.h"
#include "writer/state.h"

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
                     const std::filesystem::path& CaptureDir, int TimeoutSeconds = 300);

/// Renders Line with the program's renderer (writer::RenderLine) and appends
/// the content-stream text it writes to Out.
writer::RenderResult RenderText(writer::Writer& W, const writer::RenderSetup& Setup, std::string_view Line,
                                std::string& Out);

}  // namespace testutil
