// Peak memory of the real program: flat in the number of lines, and bounded
// by a small multiple of the longest line. Measured with GNU time around the
// program alone, outside the sanitizers.

#include "test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testutil;
namespace fs = std::filesystem;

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
long PeakKilobytes(const ProgramDir& F, const std::string& File, const std::vector<std::string>& Options) {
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
    ProgramDir F;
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
  ProgramDir F;
  WriteRepeated(F.Dir / "long.txt", std::string(1000, 'x'), Megabytes * 1000 * 1000 / 1000);
  // With /WW the line is read and rendered a piece at a time: memory stays
  // that of a short file.
  EXPECT_LT(PeakKilobytes(F, "long.txt", {"/WW"}), 16 * 1024) << "with /WW";
  EXPECT_LT(PeakKilobytes(F, "long.txt", {}), BoundKilobytes) << "without /WW";
}

}  // namespace
