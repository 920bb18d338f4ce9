/*
 * Collects a document's bytes in a buffer and hands them on in blocks to a file descriptor or a
 * string in memory. BytesWritten grows when bytes enter the buffer, not when they leave it, so the
 * object offsets taken from it hold whatever has been flushed. An output is opened first, then
 * written to, and ended by CloseOutput, which flushes the rest, or by AbandonOutput, which does
 * not. The remaining functions number objects, record their offsets and escape literal strings.
 */
#include "writer/output.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "_StrNum_/strnum.h"
#include "writer/header.h"
#include "writer/state.h"

namespace writer {
namespace {

/// The message for an operating-system error code, in the terms users of the
/// program know from its reports.
std::string MessageFor(int Code) {
  switch (Code) {
    case ENOENT: return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "File access denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EFBIG: return "File too large";
    default: return "I/O error " + std::to_string(Code);
  }
}

/// Writes all of Data to Fd, retrying short writes and interrupted calls.
void WriteAll(CountedOutput& Out, const char* Data, std::size_t Size) {
  // A short write moves on by what was taken: if 4 of 10 bytes went out, the next call offers the
  // other 6.
  while (Size > 0) {
    ssize_t Done = ::write(Out.Fd, Data, Size);
    if (Done < 0) {
      if (errno == EINTR) continue;
      throw IoError{errno, "write", Out.FileName};
    }
    // A write that takes nothing without an error would repeat forever, so it is reported as a
    // full disk.
    if (Done == 0) throw IoError{ENOSPC, "write", Out.FileName};
    Data += Done;
    Size -= static_cast<std::size_t>(Done);
  }
}

void StartDocument(Writer& W) {
  W.Out.Buffer.Size = 0;
  // The buffer is flushed only after a write has reached the block size, so a file's buffer gets
  // 4096 bytes beyond it for the write that crosses the mark. In memory it starts small and grows
  // as needed.
  W.Out.Buffer.Room(W.Out.Memory ? 4096 : OutputBufferSize + 4096);
  BeginDocument(W);
}

/// Hands the buffer on once it holds a block's worth.
void FlushWhenFull(Writer& W) {
  if (W.Out.Buffer.Size >= OutputBufferSize) FlushOutput(W);
}

}  // namespace

std::string IoErrorReport(const IoError& Error) {
  std::string Report = "EInOutError: " + MessageFor(Error.Code);
  if (!Error.FileName.empty()) Report += " (" + Error.Operation + " \"" + Error.FileName + "\")";
  return Report;
}

void OpenOutput(Writer& W, const std::string& FileName) {
  // An existing file is emptied here. W.Out is replaced only after this succeeds, so a failed open
  // leaves it as it was.
  int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (Fd < 0) throw IoError{errno, "create", FileName};
  W.Out = CountedOutput{};
  W.Out.Fd = Fd;
  W.Out.FileName = FileName;
  StartDocument(W);
}

// Target is kept by address and must outlive the output. Text is appended to what it already
// holds, and it is complete only after the last flush.
void OpenOutputInMemory(Writer& W, std::string& Target) {
  W.Out = CountedOutput{};
  W.Out.Memory = &Target;
  StartDocument(W);
}

void ByteBuffer::Grow(std::size_t N) {
  // At least doubling keeps the number of copies low as a line grows: with Capacity 4096, Size
  // 4000 and N 200, the new capacity is 8192, not 4200.
  const std::size_t NewCapacity = std::max({Size + N, 2 * Capacity, std::size_t{4096}});
  char* Bigger = static_cast<char*>(std::realloc(Data.get(), NewCapacity));
  // When realloc fails, the old block is still valid and still owned by Data, so the buffer
  // survives the exception.
  if (Bigger == nullptr) throw std::bad_alloc();
  (void)Data.release();  // realloc took it over
  Data.reset(Bigger);
  Capacity = NewCapacity;
#if defined(MADV_HUGEPAGE)
  // A buffer this large holds one long line: large pages make filling it a few
  // page faults instead of one per 4 KiB. Only a hint; a refusal changes nothing.
  constexpr std::size_t Large = std::size_t{4} << 20;
  if (Capacity >= Large) {
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Begin is rounded up and End down to page borders, so the hint covers only pages wholly
    // inside the block. With 4096-byte pages, 5000 to 13000 becomes 8192 to 12288.
    const auto Begin = (reinterpret_cast<std::uintptr_t>(Bigger) + Page - 1) & ~(Page - 1);
    const auto End = (reinterpret_cast<std::uintptr_t>(Bigger) + Capacity) & ~(Page - 1);
    if (End > Begin) ::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
  }
#endif
}

void FlushOutput(Writer& W) {
  CountedOutput& Out = W.Out;
  if (Out.Buffer.Size == 0) return;
  if (Out.Memory) {
    Out.Memory->append(Out.Buffer.View());
  } else if (Out.Fd >= 0) {
    WriteAll(Out, Out.Buffer.Data.get(), Out.Buffer.Size);
  }
  Out.Buffer.Size = 0;
}

void WriteRaw(Writer& W, std::string_view Text) {
  W.Out.Buffer.Append(Text);
  W.Out.BytesWritten += Text.size();
  FlushWhenFull(W);
}

void WriteLine(Writer& W, std::string_view Text) {
  ByteBuffer& Buffer = W.Out.Buffer;
  char* To = Buffer.Room(Text.size() + 1);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!Text.empty()) std::memcpy(To, Text.data(), Text.size());
  To[Text.size()] = '\r';
  Buffer.Size += Text.size() + 1;
  W.Out.BytesWritten += Text.size() + 1;
  FlushWhenFull(W);
}

ByteBuffer& LineTarget(Writer& W) { return W.Out.Buffer; }

// Ends a line that the caller appended directly to LineTarget's buffer, Before being the buffer's
// Size when the line began. With Before 100 and 40 bytes added, BytesWritten grows by 41. Nothing
// may flush in between: Size would drop to 0 and the subtraction would wrap around.
void CommitLine(Writer& W, std::size_t Before) {
  ByteBuffer& Buffer = W.Out.Buffer;
  Buffer.Push('\r');
  W.Out.BytesWritten += Buffer.Size - Before;
  FlushWhenFull(W);
}

void CloseOutput(Writer& W) {
  FlushOutput(W);
  CountedOutput& Out = W.Out;
  if (Out.Fd >= 0) {
    int Fd = Out.Fd;
    // Cleared before closing, so that a failed close is not tried again on a descriptor number
    // that may since have been reused.
    Out.Fd = -1;
    if (::close(Fd) != 0 && errno != EINTR) throw IoError{errno, "close", Out.FileName};
  }
}

// Drops whatever is still buffered and leaves the file as far as it was written. The result of
// close is ignored, as this must not throw.
void AbandonOutput(Writer& W) noexcept {
  if (W.Out.Fd >= 0) {
    ::close(W.Out.Fd);
    W.Out.Fd = -1;
  }
}

std::string ObjectHeader(const Writer& W) {
  std::string Text;
  StrNum::AppendDecimal(Text, W.ObjectNumber);
  Text += " 0 obj";
  return Text;
}

std::string ObjectDictHeader(const Writer& W) { return ObjectHeader(W) + " <<"; }

std::string ObjectRef(std::uint64_t N) {
  std::string Text;
  StrNum::AppendDecimal(Text, N);
  Text += " 0 R";
  return Text;
}

namespace {
static_assert(MaxObjectOffset < PackedTable::Limit, "every offset fits the table");

// Must run before the object's first line is written, since the position at this moment becomes
// its offset. The table grows when N lies beyond its end.
void RecordOffset(Writer& W, std::uint64_t N) {
  // A cross-reference entry holds ten digits: no object may start beyond them.
  if (W.Out.BytesWritten > MaxObjectOffset) throw IoError{EFBIG, "write", W.Out.FileName};
  if (W.ObjectOffsets.Size() <= N) W.ObjectOffsets.Resize(N + 1);
  W.ObjectOffsets.Set(N, W.Out.BytesWritten);
}
}  // namespace

void BeginObject(Writer& W, bool Dictionary) {
  ++W.ObjectNumber;
  RecordOffset(W, W.ObjectNumber);
  WriteLine(W, Dictionary ? ObjectDictHeader(W) : ObjectHeader(W));
}

void BeginReservedObject(Writer& W, std::uint64_t N) {
  // The numbering moves to N, so a BeginObject that follows takes N + 1 unless the caller sets
  // ObjectNumber back.
  W.ObjectNumber = N;
  RecordOffset(W, N);
  WriteLine(W, ObjectDictHeader(W));
}

}  // namespace writer

namespace writer {

void AppendEscaped(std::string& Out, std::string_view Text) {
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '(' || C == ')' || C == '\\') {
      Out.append(Text.substr(Start, I - Start));
      Out.push_back('\\');
      // The special character itself opens the next run and is copied with it: for "a(b", first
      // "a" and a backslash are appended, then "(b".
      Start = I;
    }
  }
  Out.append(Text.substr(Start));
}

std::string LiteralString(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  Out.push_back('(');
  AppendEscaped(Out, Text);
  Out.push_back(')');
  return Out;
}

std::string EscapeString(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  AppendEscaped(Out, Text);
  return Out;
}

}  // namespace writer
