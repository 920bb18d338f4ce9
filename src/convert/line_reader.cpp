#include "convert/line_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "text/search.h"
#include "writer/sink.h"

namespace convert {
namespace {

constexpr char CtrlZ = 26;

/// Looks at bytes just read from R.FileOffset on while the input may still
/// turn out to be UTF-8: up to the first byte above 127 it is plain ASCII,
/// whatever follows. At that byte the rest of the file decides, once.
void WatchForUtf8(LineReader& R, const char* Bytes, std::size_t Count) {
  const std::size_t High = text::FindNonAsciiOr(Bytes, 0, Count, CtrlZ);
  if (High == Count) return;
  if (Bytes[High] == CtrlZ) {
    R.WatchForUtf8 = false;  // the text ends before any such byte: ASCII
    return;
  }
  R.WatchForUtf8 = false;
  const Utf8Scan Scan = ScanInputFrom(R, R.FileOffset + High, false);
  R.FoundUtf8 = Scan.Utf8;
  R.FoundBeyond = Scan.Beyond;
  R.FoundCharacters = Scan.Characters;
  R.FoundShaping = Scan.Shaping;
  if (R.CopyFd >= 0) {
    // The pipe was read to its end into the copy: the rest comes from there.
    if (::lseek(R.CopyFd, static_cast<off_t>(R.FileOffset + Count), SEEK_SET) < 0)
      throw writer::IoError{errno, "read", R.FileName};
    R.Fd = R.CopyFd;
    R.CopyFd = -1;
  }
}

/// Reads more bytes after those in the block, first moving the unfinished
/// line that starts at Keep to the front (it is short unless it is a long
/// line, which then stays at the front and grows in place). False when the
/// input has no more bytes.
bool Refill(LineReader& R, std::size_t Keep) {
  writer::ByteBuffer& B = R.Block;
  if (Keep != 0) {
    if (Keep < B.Size) std::memmove(B.Data.get(), B.Data.get() + Keep, B.Size - Keep);
    B.Size -= Keep;
  }
  char* To = B.Room(R.ReadSize);
  std::size_t N = 0;
  if (R.Fd < 0) {
    N = std::min(R.Memory.size(), R.ReadSize);
    std::memcpy(To, R.Memory.data(), N);
    R.Memory.remove_prefix(N);
  } else {
    ssize_t Read;
    do {
      Read = ::read(R.Fd, To, R.ReadSize);
    } while (Read < 0 && errno == EINTR);
    if (Read < 0) throw writer::IoError{errno, "read", R.FileName};
    N = static_cast<std::size_t>(Read);
    if (R.CopyFd >= 0) CopyBytes(R.CopyFd, To, N, R.FileName);
  }
  B.Size += N;
  if (R.WatchForUtf8) WatchForUtf8(R, To, N);
  R.FileOffset += N;
  return N > 0;
}

/// Index of the first CR, LF or Ctrl-Z in [From, To), or To.
std::size_t FindLineEnd(const char* Data, std::size_t From, std::size_t To) {
  return text::FindAnyOf3(Data, From, To, '\r', '\n', CtrlZ);
}

}  // namespace

LineReader ReaderForFile(int Fd, std::string FileName) {
  LineReader R;
  R.Fd = Fd;
  R.FileName = std::move(FileName);
  return R;
}

LineReader ReaderForText(std::string_view Text) {
  LineReader R;
  R.Text = Text;
  R.Memory = Text;
  R.ReadSize = std::min<std::size_t>(ReadBlockSize, std::max<std::size_t>(Text.size(), 1));
  return R;
}

bool LooksLikeUtf8(std::string_view Text) {
  text::Utf8Check Check;
  Check.Feed(Text.substr(0, Text.find(CtrlZ)));
  return Check.Finish();
}

namespace {

/// A check of text in Encoding that gathers the characters beyond it into
/// Set, and goes on past what is not UTF-8 when Forced.
text::Utf8Check CheckGathering(text::SingleByte Encoding, text::CodeSet& Set, bool Forced) {
  text::Utf8Check Check;
  Check.Fits = Encoding;
  Check.Collect = &Set;
  Check.Lenient = Forced;
  return Check;
}

Utf8Scan ScanResult(const text::Utf8Check& Check, std::shared_ptr<text::CodeSet> Set) {
  Utf8Scan Scan;
  Scan.Utf8 = Check.Finish();
  Scan.Beyond = Check.Finish() && Check.Beyond;
  Scan.Shaping = Check.Finish() && Check.Shaping;
  Scan.InvalidSequences = Check.InvalidSequences();
  // Forced, the text around what is not UTF-8 counts as in valid text.
  if (Check.Lenient) {
    Scan.Beyond = Check.Beyond;
    Scan.Shaping = Check.Shaping;
  }
  if (Scan.Beyond) Scan.Characters = std::move(Set);
  return Scan;
}

Utf8Scan ScanText(std::string_view Text, text::SingleByte Encoding, bool Forced) {
  auto Set = std::make_shared<text::CodeSet>();
  text::Utf8Check Check = CheckGathering(Encoding, *Set, Forced);
  Check.Feed(Text.substr(0, Text.find(CtrlZ)));
  return ScanResult(Check, std::move(Set));
}

/// ScanText for the bytes of a regular file from Offset on.
Utf8Scan ScanFileFrom(int Fd, std::uint64_t Offset, const std::string& FileName, text::SingleByte Encoding,
                      bool Forced) {
  std::vector<char> Block(ReadBlockSize);
  auto Set = std::make_shared<text::CodeSet>();
  text::Utf8Check Check = CheckGathering(Encoding, *Set, Forced);
  for (;;) {
    const ssize_t N = ::pread(Fd, Block.data(), Block.size(), static_cast<off_t>(Offset));
    if (N < 0) {
      if (errno == EINTR) continue;
      throw writer::IoError{errno, "read", FileName};
    }
    if (N == 0) break;
    Offset += static_cast<std::uint64_t>(N);
    std::string_view Bytes(Block.data(), static_cast<std::size_t>(N));
    const std::size_t End = Bytes.find(CtrlZ);
    Check.Feed(Bytes.substr(0, End));
    if (End != std::string_view::npos || !Check.Valid) break;
  }
  return ScanResult(Check, std::move(Set));
}

}  // namespace

void CopyBytes(int Fd, const char* Bytes, std::size_t Size, const std::string& Name) {
  while (Size > 0) {
    const ssize_t Wrote = ::write(Fd, Bytes, Size);
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0) throw writer::IoError{Wrote < 0 ? errno : ENOSPC, "write", "a temporary copy of " + Name};
    Bytes += Wrote;
    Size -= static_cast<std::size_t>(Wrote);
  }
}

Utf8Scan ScanInputFrom(LineReader& Reader, std::uint64_t Offset, bool Forced) {
  if (Reader.Fd < 0)
    return ScanText(Reader.Text.substr(std::min<std::uint64_t>(Offset, Reader.Text.size())), Reader.Encoding, Forced);
  if (Reader.CopyFd < 0) return ScanFileFrom(Reader.Fd, Offset, Reader.FileName, Reader.Encoding, Forced);
  // The rest of the pipe goes to the copy, which is then read.
  std::vector<char> Block(ReadBlockSize);
  for (;;) {
    const ssize_t Read = ::read(Reader.Fd, Block.data(), Block.size());
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) throw writer::IoError{errno, "read", Reader.FileName};
    if (Read == 0) break;
    CopyBytes(Reader.CopyFd, Block.data(), static_cast<std::size_t>(Read), Reader.FileName);
  }
  return ScanFileFrom(Reader.CopyFd, Offset, Reader.FileName, Reader.Encoding, Forced);
}

namespace {

/// UTF-8 lines become the fonts' single bytes; pure ASCII lines stay as they are.
void TranscodeLine(LineReader& R, char*& Data, std::size_t& Size) {
  Size = text::TranscodeUtf8InPlace(Data, Size, R.Encoding);
}

/// Drops a UTF-8 byte-order mark that starts the input, before any line is
/// split off: an input of the mark alone is an empty input, not an empty line.
void SkipByteOrderMark(LineReader& R) {
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  while (R.Block.Size < Mark.size() && !R.InputDone) {
    if (!Refill(R, 0)) R.InputDone = true;
  }
  if (R.Block.View().starts_with(Mark)) R.BlockPos = Mark.size();
}

/// A pipe may stay quiet this long while the bytes after a Ctrl-Z are
/// counted, and the count may take this long in all: a producer that never
/// closes (tail -f) or never stops (yes) must not keep the program waiting.
constexpr int QuietMilliseconds = 500;
constexpr auto LongestCount = std::chrono::seconds(2);

struct UnreadBytes {
  std::uint64_t Count = 0;
  bool ToEnd = true;  // the end of the input was reached
};

/// Bytes of the input not read yet: the rest of a text or regular file, or of
/// a pipe, read on as far as it comes (and not copied: nothing after a Ctrl-Z
/// is ever read again).
UnreadBytes CountUnread(LineReader& R) {
  if (R.Fd < 0) return {R.Memory.size(), true};
  if (R.InputDone) return {0, true};
  struct stat Stat {};
  if (::fstat(R.Fd, &Stat) == 0 && S_ISREG(Stat.st_mode)) {
    const off_t At = ::lseek(R.Fd, 0, SEEK_CUR);
    if (At >= 0 && Stat.st_size >= At) return {static_cast<std::uint64_t>(Stat.st_size - At), true};
  }
  const auto Deadline = std::chrono::steady_clock::now() + LongestCount;
  std::vector<char> Block(1 << 16);
  UnreadBytes Unread;
  for (;;) {
    pollfd Input{R.Fd, POLLIN, 0};
    const int Ready = ::poll(&Input, 1, QuietMilliseconds);
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0 || std::chrono::steady_clock::now() > Deadline) {
      Unread.ToEnd = false;
      return Unread;
    }
    const ssize_t Read = ::read(R.Fd, Block.data(), Block.size());
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) throw writer::IoError{errno, "read", R.FileName};
    if (Read == 0) return Unread;
    Unread.Count += static_cast<std::uint64_t>(Read);
  }
}

bool TakeLine(LineReader& R, char*& Data, std::size_t& Size, char* From, std::size_t Length, bool GoesOn = false) {
  R.LineGoesOn = GoesOn;
  Data = From;
  Size = Length;
  if (R.Mode == writer::Text::Utf8Transcoded) TranscodeLine(R, Data, Size);
  return true;
}

}  // namespace

bool NextLine(LineReader& R, char*& Data, std::size_t& Size) {
  if (R.AtEnd) return false;
  if (R.FirstLine) {
    R.FirstLine = false;
    if (R.Mode != writer::Text::Bytes) SkipByteOrderMark(R);
  }
  const bool Continuing = R.LineGoesOn;  // the last text returned was a piece
  std::size_t Start = R.BlockPos;        // the line starts here
  std::size_t Scan = Start;              // no line end before here
  for (;;) {
    if (Scan >= R.Block.Size) {
      if (!R.InputDone) {
        const bool More = Refill(R, Start);  // moves the line to the front
        Scan -= Start;
        Start = 0;
        if (!More) R.InputDone = true;
        if (R.FoundUtf8) {
          // The lines must be read again as UTF-8: see ConvertFile.
          R.AtEnd = true;
          return false;
        }
      }
      if (Scan >= R.Block.Size) {
        // Nothing more to read: the last line need not be ended, and an
        // input that ends with a line end has no further (empty) line.
        R.AtEnd = true;
        if (Start == Scan && !Continuing) return false;
        return TakeLine(R, Data, Size, R.Block.Data.get() + Start, Scan - Start);
      }
    }
    char* Block = R.Block.Data.get();
    if (R.SkipLineFeed) {
      // The last line ended with a CR at the end of what was read.
      R.SkipLineFeed = false;
      if (Block[Scan] == '\n') {
        Start = ++Scan;
        continue;
      }
    }
    const std::size_t End = FindLineEnd(Block, Scan, R.Block.Size);
    if (End == R.Block.Size) {
      if (R.PieceLimit != 0 && End - Start >= R.PieceLimit) {
        // A piece of a long line, without a UTF-8 sequence that may be cut
        // short: its bytes go with the next piece.
        std::size_t Cut = End;
        auto Top2 = [Block](std::size_t At) { return static_cast<unsigned char>(Block[At]) & 0xC0; };
        while (Cut > Start && Cut + 3 > End && Top2(Cut - 1) == 0x80) --Cut;
        if (Cut > Start && Top2(Cut - 1) == 0xC0) --Cut;
        if (Cut > Start) {
          R.BlockPos = Cut;
          return TakeLine(R, Data, Size, Block + Start, Cut - Start, true);
        }
      }
      Scan = End;  // the line goes on in the bytes still to be read
      continue;
    }
    const char Terminator = Block[End];
    R.BlockPos = End + 1;
    if (Terminator == CtrlZ) {
      R.AtEnd = true;
      // The block ends at the byte just before FileOffset.
      const std::size_t InBlockAfter = R.Block.Size - End - 1;
      const UnreadBytes Unread = CountUnread(R);
      R.StoppedAt = {true, R.FileOffset - InBlockAfter - 1, InBlockAfter + Unread.Count, Unread.ToEnd};
      if (End == Start && !Continuing) return false;
    } else if (Terminator == '\r') {
      if (R.BlockPos < R.Block.Size) {
        if (Block[R.BlockPos] == '\n') ++R.BlockPos;
      } else {
        R.SkipLineFeed = true;
      }
    }
    return TakeLine(R, Data, Size, Block + Start, End - Start);
  }
}

}  // namespace convert
