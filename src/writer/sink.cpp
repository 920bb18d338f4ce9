#include "writer/sink.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>

#include "writer/interrupt.h"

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
    case ETXTBSY: return "File access denied";
    case EISDIR: return "Is a directory";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case EFBIG: return "File too large";
    case EPIPE: return "Broken pipe";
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

/// True when the folder that was to hold the new file Name does not exist.
bool FolderIsMissing(const std::string& Name) {
  const std::filesystem::path Path(Name);
  struct stat Folder {};
  return Path.has_parent_path() && ::stat(Path.parent_path().c_str(), &Folder) != 0 && errno == ENOENT;
}

}  // namespace

std::string IoErrorReport(const IoError& Error) {
  // A file that cannot be created for want of its folder: "File not found"
  // would send the user looking for the file.
  const bool NoFolder = Error.Code == ENOENT && Error.Operation == "create" && FolderIsMissing(Error.FileName);
  std::string Report = "EInOutError: " + (NoFolder ? std::string("No such directory") : MessageFor(Error.Code));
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

FileReplacement::~FileReplacement() {
  if (!TempName.empty()) ::unlink(TempName.c_str());
  RemoveOnInterrupt("");
}

namespace {

/// Where the file Name really is: a link to a file is followed, so that the
/// link stays a link and its target is what gets replaced.
std::string ReplacedTarget(const std::string& Name) {
  struct stat Link {};
  if (::lstat(Name.c_str(), &Link) != 0 || !S_ISLNK(Link.st_mode)) return Name;
  std::error_code Error;
  const std::filesystem::path Resolved = std::filesystem::canonical(Name, Error);
  return Error ? Name : Resolved.string();
}

/// The refusals that creating Name itself would meet, which the new file
/// beside it would not: a directory of that name, a file that may not be
/// written, a name too long for its folder.
void CheckReplaceable(const std::string& Name, const std::string& Target) {
  struct stat Existing {};
  if (::stat(Target.c_str(), &Existing) == 0) {
    if (S_ISDIR(Existing.st_mode)) throw IoError{EISDIR, "create", Name};
    if (::access(Target.c_str(), W_OK) != 0) throw IoError{errno, "create", Name};
    return;
  }
  const std::filesystem::path Path(Target);
  const std::string Folder = Path.has_parent_path() ? Path.parent_path().string() : ".";
  const long Longest = ::pathconf(Folder.c_str(), _PC_NAME_MAX);
  const std::size_t Limit = Longest > 0 ? static_cast<std::size_t>(Longest) : NAME_MAX;
  if (Path.filename().string().size() > Limit) throw IoError{ENAMETOOLONG, "create", Name};
}

}  // namespace

void OpenReplacementSink(ByteSink& Sink, FileReplacement& Replacement, const std::string& Name) {
  if (!Replacement.TempName.empty()) {
    ::unlink(Replacement.TempName.c_str());
    Replacement.TempName.clear();
  }
  Replacement.Name = Name;
  Replacement.Target = ReplacedTarget(Name);
  CheckReplaceable(Name, Replacement.Target);
  const std::filesystem::path Target(Replacement.Target);
  const std::filesystem::path Folder = Target.has_parent_path() ? Target.parent_path() : ".";
  int Fd = -1;
  for (int Attempt = 0; Fd < 0; ++Attempt) {
    const std::string Temp =
        (Folder / (".vellumet-" + std::to_string(::getpid()) + "-" + std::to_string(Attempt) + ".tmp")).string();
    RemoveOnInterrupt(Temp);  // before it exists: no moment without it
    // Mode 0666 less the umask, as the file of that name would get.
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && (errno != EEXIST || Attempt == 100)) {
      const int Code = errno;
      RemoveOnInterrupt("");
      throw IoError{Code, "create", Name};
    }
    if (Fd >= 0) Replacement.TempName = Temp;
  }
  struct stat Existing {};
  if (::stat(Replacement.Target.c_str(), &Existing) == 0) ::fchmod(Fd, Existing.st_mode & 07777);
  Sink = ByteSink{};
  Sink.Fd = Fd;
  Sink.FileName = Name;
  Sink.Buffer.Room(SinkBlockSize + 4096);
}

namespace {

/// Puts the file Temp in place of the regular file Target by exchanging the
/// two names, then removes the old file, now under Temp. Readers see the old
/// file or the new one, as with a rename; but a rename over an existing file
/// makes ext4 allocate and start writing the new file's blocks first, which
/// took 8 to 10 ms of a 50 ms conversion of a 20 MB log. False, with nothing
/// changed, where there is no regular file to exchange with or the file
/// system cannot exchange names.
bool ExchangeWithExisting(const std::string& Temp, const std::string& Target) {
  struct stat Existing {};
  if (::lstat(Target.c_str(), &Existing) != 0 || !S_ISREG(Existing.st_mode)) return false;
  if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) != 0) return false;
  ::unlink(Temp.c_str());
  return true;
}

}  // namespace

void CommitReplacement(ByteSink& Sink, FileReplacement& Replacement) {
  Close(Sink);
  if (!ExchangeWithExisting(Replacement.TempName, Replacement.Target) &&
      ::rename(Replacement.TempName.c_str(), Replacement.Target.c_str()) != 0)
    throw IoError{errno, "create", Replacement.Name};
  Replacement.TempName.clear();
  RemoveOnInterrupt("");
}

void OpenStandardOutputSink(ByteSink& Sink) {
  Sink = ByteSink{};
  Sink.Fd = STDOUT_FILENO;
  Sink.OwnsFd = false;
  Sink.FileName = "standard output";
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

void HandOnLinePart(ByteSink& Sink, LineInPlace& Line, std::size_t Keep) {
  ByteBuffer& Buffer = Sink.Buffer;
  const std::size_t Upto = Buffer.Size - Keep;
  Sink.BytesWritten += Upto - Line.Start;
  Buffer.Size = Upto;
  Flush(Sink);
  std::memmove(Buffer.Data.get(), Buffer.Data.get() + Upto, Keep);
  Buffer.Size = Keep;
  Line.Start = 0;
}

void Close(ByteSink& Sink) {
  Flush(Sink);
  if (Sink.Fd >= 0) {
    int Fd = Sink.Fd;
    Sink.Fd = -1;
    if (Sink.OwnsFd && ::close(Fd) != 0 && errno != EINTR) throw IoError{errno, "close", Sink.FileName};
  }
}

void Abandon(ByteSink& Sink) noexcept {
  if (Sink.Fd >= 0) {
    if (Sink.OwnsFd) ::close(Sink.Fd);
    Sink.Fd = -1;
  }
}

}  // namespace writer
