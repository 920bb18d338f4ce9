#include "writer/output.h"

#include <cerrno>
#include <fcntl.h>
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
  while (Size > 0) {
    ssize_t Done = ::write(Out.Fd, Data, Size);
    if (Done < 0) {
      if (errno == EINTR) continue;
      throw IoError{errno, "write", Out.FileName};
    }
    if (Done == 0) throw IoError{ENOSPC, "write", Out.FileName};
    Data += Done;
    Size -= static_cast<std::size_t>(Done);
  }
}

void StartDocument(Writer& W) {
  W.Out.Buffer.clear();
  W.Out.Buffer.reserve(W.Out.Memory ? 0 : OutputBufferSize + 4096);
  BeginDocument(W);
}

}  // namespace

std::string IoErrorReport(const IoError& Error) {
  std::string Report = "EInOutError: " + MessageFor(Error.Code);
  if (!Error.FileName.empty()) Report += " (" + Error.Operation + " \"" + Error.FileName + "\")";
  return Report;
}

void OpenOutput(Writer& W, const std::string& FileName) {
  int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (Fd < 0) throw IoError{errno, "create", FileName};
  W.Out = CountedOutput{};
  W.Out.Fd = Fd;
  W.Out.FileName = FileName;
  StartDocument(W);
}

void OpenOutputInMemory(Writer& W, std::string& Target) {
  W.Out = CountedOutput{};
  W.Out.Memory = &Target;
  StartDocument(W);
}

void FlushOutput(Writer& W) {
  CountedOutput& Out = W.Out;
  if (Out.Buffer.empty()) return;
  if (Out.Memory) {
    Out.Memory->append(Out.Buffer);
  } else if (Out.Fd >= 0) {
    WriteAll(Out, Out.Buffer.data(), Out.Buffer.size());
  }
  Out.Buffer.clear();
}

void WriteRaw(Writer& W, std::string_view Text) {
  CountedOutput& Out = W.Out;
  if (Out.Memory) {
    Out.Memory->append(Text);
  } else {
    Out.Buffer.append(Text);
    if (Out.Buffer.size() >= OutputBufferSize) FlushOutput(W);
  }
  Out.BytesWritten += Text.size();
}

void WriteLine(Writer& W, std::string_view Text) {
  CountedOutput& Out = W.Out;
  std::string& Target = Out.Memory ? *Out.Memory : Out.Buffer;
  Target.append(Text);
  Target.push_back('\r');
  Out.BytesWritten += Text.size() + 1;
  if (!Out.Memory && Out.Buffer.size() >= OutputBufferSize) FlushOutput(W);
}

std::string& LineTarget(Writer& W) { return W.Out.Memory ? *W.Out.Memory : W.Out.Buffer; }

void CommitLine(Writer& W, std::size_t Before) {
  CountedOutput& Out = W.Out;
  std::string& Target = LineTarget(W);
  Target.push_back('\r');
  Out.BytesWritten += Target.size() - Before;
  if (!Out.Memory && Out.Buffer.size() >= OutputBufferSize) FlushOutput(W);
}

void CloseOutput(Writer& W) {
  FlushOutput(W);
  CountedOutput& Out = W.Out;
  if (Out.Fd >= 0) {
    int Fd = Out.Fd;
    Out.Fd = -1;
    if (::close(Fd) != 0 && errno != EINTR) throw IoError{errno, "close", Out.FileName};
  }
}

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
void RecordOffset(Writer& W, std::uint64_t N) {
  // A cross-reference entry holds ten digits: no object may start beyond them.
  if (W.Out.BytesWritten > MaxObjectOffset) throw IoError{EFBIG, "write", W.Out.FileName};
  if (W.ObjectOffsets.size() <= N) W.ObjectOffsets.resize(N + 1, 0);
  W.ObjectOffsets[N] = W.Out.BytesWritten;
}
}  // namespace

void BeginObject(Writer& W, bool Dictionary) {
  ++W.ObjectNumber;
  RecordOffset(W, W.ObjectNumber);
  WriteLine(W, Dictionary ? ObjectDictHeader(W) : ObjectHeader(W));
}

void BeginReservedObject(Writer& W, std::uint64_t N) {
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
      Start = I;
    }
  }
  Out.append(Text.substr(Start));
}

std::string EscapeString(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  AppendEscaped(Out, Text);
  return Out;
}

}  // namespace writer
