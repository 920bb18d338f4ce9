#include "convert/line_reader.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "_StrNum_/scan.h"
#include "writer/output.h"

namespace convert {
namespace {

constexpr char CtrlZ = 26;

/// Refills the block; false when the input has no more bytes.
bool Refill(LineReader& R) {
  R.BlockPos = 0;
  R.BlockEnd = 0;
  if (R.Fd < 0) {
    if (R.Memory.empty()) return false;
    std::size_t N = std::min(R.Memory.size(), R.Block.size());
    std::memcpy(R.Block.data(), R.Memory.data(), N);
    R.Memory.remove_prefix(N);
    R.BlockEnd = N;
    return true;
  }
  for (;;) {
    ssize_t N = ::read(R.Fd, R.Block.data(), R.Block.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      throw writer::IoError{errno, "read", R.FileName};
    }
    R.BlockEnd = static_cast<std::size_t>(N);
    return N > 0;
  }
}

/// Index of the first CR, LF or Ctrl-Z in [From, To), or To.
std::size_t FindLineEnd(const char* Data, std::size_t From, std::size_t To) {
  return StrNum::FindAnyOf3(Data, From, To, '\r', '\n', CtrlZ);
}

}  // namespace

LineReader ReaderForFile(int Fd, std::string FileName) {
  LineReader R;
  R.Fd = Fd;
  R.FileName = std::move(FileName);
  R.Block.resize(ReadBlockSize);
  return R;
}

LineReader ReaderForText(std::string_view Text) {
  LineReader R;
  R.Memory = Text;
  R.Block.resize(std::min<std::size_t>(ReadBlockSize, std::max<std::size_t>(Text.size(), 1)));
  return R;
}

bool LooksLikeUtf8(std::string_view Text) {
  StrNum::Utf8Check Check;
  Check.Feed(Text.substr(0, Text.find(CtrlZ)));
  return Check.Finish();
}

bool FileLooksLikeUtf8(int Fd, const std::string& FileName) {
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) return false;
  std::vector<char> Block(ReadBlockSize);
  StrNum::Utf8Check Check;
  for (;;) {
    ssize_t N = ::read(Fd, Block.data(), Block.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      throw writer::IoError{errno, "read", FileName};
    }
    if (N == 0) break;
    std::string_view Bytes(Block.data(), static_cast<std::size_t>(N));
    const std::size_t End = Bytes.find(CtrlZ);
    Check.Feed(Bytes.substr(0, End));
    if (End != std::string_view::npos || !Check.Valid) break;
  }
  if (::lseek(Fd, 0, SEEK_SET) != 0) throw writer::IoError{errno, "read", FileName};
  return Check.Finish();
}

namespace {

/// UTF-8 lines become the fonts' single bytes; pure ASCII lines stay as they are.
void TranscodeLine(LineReader& R, char*& Data, std::size_t& Size) {
  if (R.FirstLine) {
    R.FirstLine = false;
    if (Size >= 3 && std::memcmp(Data, "\xEF\xBB\xBF", 3) == 0) {
      Data += 3;
      Size -= 3;
    }
  }
  Size = StrNum::TranscodeUtf8InPlace(Data, Size, R.Encoding);
}

bool TakeLine(LineReader& R, char*& Data, std::size_t& Size, char* From, std::size_t Length) {
  Data = From;
  Size = Length;
  if (R.Transcode) TranscodeLine(R, Data, Size);
  return true;
}

}  // namespace

bool NextLine(LineReader& R, char*& Data, std::size_t& Size) {
  if (R.AtEnd) return false;
  R.Carry.Size = 0;
  bool InCarry = false;
  for (;;) {
    if (R.BlockPos >= R.BlockEnd) {
      if (!Refill(R)) {
        R.AtEnd = true;
        // The last line need not be ended; an input that ends with a line end
        // has no further (empty) line.
        if (!InCarry) return false;
        return TakeLine(R, Data, Size, R.Carry.Data.get(), R.Carry.Size);
      }
    }
    if (R.SkipLineFeed) {
      R.SkipLineFeed = false;
      if (R.Block[R.BlockPos] == '\n') {
        ++R.BlockPos;
        continue;
      }
    }
    char* Block = R.Block.data();
    std::size_t Start = R.BlockPos;
    std::size_t End = FindLineEnd(Block, Start, R.BlockEnd);
    if (End == R.BlockEnd) {
      // The line goes on in the next block.
      R.Carry.Append(std::string_view(Block + Start, End - Start));
      InCarry = true;
      R.BlockPos = End;
      continue;
    }
    char Terminator = Block[End];
    R.BlockPos = End + 1;
    if (Terminator == CtrlZ) {
      R.AtEnd = true;
      if (!InCarry && End == Start) return false;
    } else if (Terminator == '\r') {
      if (R.BlockPos < R.BlockEnd) {
        if (Block[R.BlockPos] == '\n') ++R.BlockPos;
      } else {
        R.SkipLineFeed = true;
      }
    }
    if (InCarry) {
      R.Carry.Append(std::string_view(Block + Start, End - Start));
      return TakeLine(R, Data, Size, R.Carry.Data.get(), R.Carry.Size);
    }
    return TakeLine(R, Data, Size, Block + Start, End - Start);
  }
}

}  // namespace convert
