#include "writer/sink.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

/// Writes all of Data to the file, retrying short writes and interrupted calls.
void WriteAll(ByteSink& Sink, const char* Data, std::size_t Size) {
  while (Size > 0) {
    ssize_t Done = ::write(Sink.Fd, Data, Size);
    if (Done < 0) {
      if (errno == EINTR) continue;
      throw IoError{errno, "write", Sink.FileName};
    }
    if (Done == 0) throw IoError{ENOSPC, "write", Sink.FileName};
    Data += Done;
    Size -= static_cast<std::size_t>(Done);
  }
}

/// Hands the buffer on once it holds a block's worth.
void FlushWhenFull(ByteSink& Sink) {
  if (Sink.Buffer.Size >= SinkBlockSize) Flush(Sink);
}

}  // namespace

std::string IoErrorReport(const IoError& Error) {
  std::string Report = "EInOutError: " + MessageFor(Error.Code);
  if (!Error.FileName.empty()) Report += " (" + Error.Operation + " \"" + Error.FileName + "\")";
  return Report;
}

void ByteBuffer::Grow(std::size_t N) {
  const std::size_t NewCapacity = std::max({Size + N, 2 * Capacity, std::size_t{4096}});
  char* Bigger = static_cast<char*>(std::realloc(Data.get(), NewCapacity));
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
    const auto Begin = (reinterpret_cast<std::uintptr_t>(Bigger) + Page - 1) & ~(Page - 1);
    const auto End = (reinterpret_cast<std::uintptr_t>(Bigger) + Capacity) & ~(Page - 1);
    if (End > Begin) ::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
  }
#endif
}

void OpenFileSink(ByteSink& Sink, const std::string& FileName) {
  int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (Fd < 0) throw IoError{errno, "create", FileName};
  Sink = ByteSink{};
  Sink.Fd = Fd;
  Sink.FileName = FileName;
  // A block and the longest usual line: the buffer then never grows.
  Sink.Buffer.Room(SinkBlockSize + 4096);
}

void OpenMemorySink(ByteSink& Sink, std::string& Target) {
  Sink = ByteSink{};
  Sink.Memory = &Target;
}

void Flush(ByteSink& Sink) {
  if (Sink.Buffer.Size == 0) return;
  if (Sink.Memory) {
    Sink.Memory->append(Sink.Buffer.View());
  } else if (Sink.Fd >= 0) {
    WriteAll(Sink, Sink.Buffer.Data.get(), Sink.Buffer.Size);
  }
  Sink.Buffer.Size = 0;
}

void Write(ByteSink& Sink, std::string_view Text) {
  Sink.Buffer.Append(Text);
  Sink.BytesWritten += Text.size();
  FlushWhenFull(Sink);
}

void WriteLine(ByteSink& Sink, std::string_view Text) {
  ByteBuffer& Buffer = Sink.Buffer;
  char* To = Buffer.Room(Text.size() + 1);
  if (!Text.empty()) std::memcpy(To, Text.data(), Text.size());
  To[Text.size()] = '\r';
  Buffer.Size += Text.size() + 1;
  Sink.BytesWritten += Text.size() + 1;
  FlushWhenFull(Sink);
}

void EndLine(ByteSink& Sink, const LineInPlace& Line) {
  Line.Buffer.Push('\r');
  Sink.BytesWritten += Line.Buffer.Size - Line.Start;
  FlushWhenFull(Sink);
}

void Close(ByteSink& Sink) {
  Flush(Sink);
  if (Sink.Fd >= 0) {
    int Fd = Sink.Fd;
    Sink.Fd = -1;
    if (::close(Fd) != 0 && errno != EINTR) throw IoError{errno, "close", Sink.FileName};
  }
}

void Abandon(ByteSink& Sink) noexcept {
  if (Sink.Fd >= 0) {
    ::close(Sink.Fd);
    Sink.Fd = -1;
  }
}

}  // namespace writer
