// Compares zlib and libdeflate on the page content streams of a PDF written
// without /Z: each stream is compressed on its own, as /Z does, at a few
// levels. Prints the time (best of five passes) and the total size.
//   flate_choice FILE.pdf
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Finds the streams by their literal markers, without parsing objects. The views point into Pdf,
// so the caller has to keep that text alive and unchanged while they are in use. A stream with no
// end marker stops the search and is left out.
std::vector<std::string_view> ContentStreams(std::string_view Pdf) {
  std::vector<std::string_view> Streams;
  for (std::size_t Pos = 0;;) {
    const std::size_t Begin = Pdf.find(">>\rstream\r\n", Pos);
    if (Begin == std::string_view::npos) break;
    // The marker is 11 bytes long: 2 for ">>", 1 for CR, 6 for "stream" and 2 for CR LF.
    const std::size_t Data = Begin + 11;
    const std::size_t End = Pdf.find("endstream\r", Data);
    if (End == std::string_view::npos) break;
    Streams.push_back(Pdf.substr(Data, End - Data));
    // Going on from the end marker keeps bytes inside the stream's data from being taken for
    // another start.
    Pos = End;
  }
  return Streams;
}

// Fn compresses one stream and returns its compressed size; summing the results also keeps the
// calls from being optimised away.
template <typename Compress>
void Measure(const char* Name, const std::vector<std::string_view>& Streams, Compress&& Fn) {
  double Best = 1e9;
  std::size_t Total = 0;
  for (int Pass = 0; Pass < 5; ++Pass) {
    // Cleared on each pass, so the size printed is that of one pass, not of five.
    Total = 0;
    const auto Start = std::chrono::steady_clock::now();
    for (std::string_view S : Streams) Total += Fn(S);
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count());
  }
  std::size_t In = 0;
  for (std::string_view S : Streams) In += S.size();
  std::printf("%-14s %8.1f ms %8.1f MB/s %10zu bytes (%.1f %%)\n", Name, Best * 1000, In / 1048576.0 / Best, Total,
              100.0 * Total / In);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: flate_choice FILE.pdf\n");
    return 1;
  }
  std::ifstream File(Argv[1], std::ios::binary);
  const std::string Pdf((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  const std::vector<std::string_view> Streams = ContentStreams(Pdf);
  std::size_t In = 0;
  for (std::string_view S : Streams) In += S.size();
  std::printf("%zu content streams, %zu bytes\n", Streams.size(), In);
  // Shared by every run: shrinking a vector keeps its capacity, so later passes need no new
  // allocation inside the timed loop.
  std::vector<unsigned char> Out;
  for (int Level : {1, 6}) {
    z_stream Z{};
    deflateInit(&Z, Level);
    const std::string Name = "zlib " + std::to_string(Level);
    Measure(Name.c_str(), Streams, [&](std::string_view S) {
      // Keeps the allocated state and level but zeroes total_out, which then counts this stream
      // alone.
      deflateReset(&Z);
      // With room for the worst case, a single deflate call with Z_FINISH can complete the stream.
      Out.resize(deflateBound(&Z, S.size()));
      Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(S.data()));
      Z.avail_in = static_cast<uInt>(S.size());
      Z.next_out = Out.data();
      Z.avail_out = static_cast<uInt>(Out.size());
      deflate(&Z, Z_FINISH);
      return static_cast<std::size_t>(Z.total_out);
    });
    deflateEnd(&Z);
  }
  for (int Level : {1, 2, 3, 6}) {
    libdeflate_compressor* C = libdeflate_alloc_compressor(Level);
    const std::string Name = "libdeflate " + std::to_string(Level);
    Measure(Name.c_str(), Streams, [&](std::string_view S) {
      // The zlib wrapper is the format deflateInit selects too, so the sizes of both libraries
      // compare like for like.
      Out.resize(libdeflate_zlib_compress_bound(C, S.size()));
      return libdeflate_zlib_compress(C, S.data(), S.size(), Out.data(), Out.size());
    });
    libdeflate_free_compressor(C);
  }
  return 0;
}
