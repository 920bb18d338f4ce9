// The counted writer: every byte of the PDF goes through here, so the byte
// count doubles as the file position used for object offsets and stream lengths.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace writer {

struct Writer;

/// A failed file operation: the operating system's error code and what failed.
struct IoError {
  int Code = 0;                // errno
  std::string Operation;       // "open", "create", "read", "write", "close"
  std::string FileName;
};

/// Report line for a failed file operation, e.g. "EInOutError: File not found".
std::string IoErrorReport(const IoError& Error);

/// Bytes on their way to the output. Room makes space ahead without filling
/// it, so that a line can be built in place through a pointer and only what
/// was written is counted (Size).
struct ByteBuffer {
  struct Free {
    void operator()(char* P) const { std::free(P); }
  };
  // Held by malloc, so that growing can use realloc: a large buffer then grows
  // by remapping its pages instead of copying them into fresh ones.
  std::unique_ptr<char, Free> Data;
  std::size_t Size = 0;
  std::size_t Capacity = 0;

  ByteBuffer() = default;
  // A buffer moved from is empty, not a size without its bytes.
  ByteBuffer(ByteBuffer&& Other) noexcept
      : Data(std::move(Other.Data)), Size(std::exchange(Other.Size, 0)), Capacity(std::exchange(Other.Capacity, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& Other) noexcept {
    Data = std::move(Other.Data);
    Size = std::exchange(Other.Size, 0);
    Capacity = std::exchange(Other.Capacity, 0);
    return *this;
  }
  /// A copy holds the same bytes (and room for them only).
  ByteBuffer(const ByteBuffer& Other) { Append(Other.View()); }
  ByteBuffer& operator=(const ByteBuffer& Other) {
    if (this != &Other) {
      Size = 0;
      Append(Other.View());
    }
    return *this;
  }

  /// Space for N more bytes at Data + Size.
  char* Room(std::size_t N) {
    if (Capacity - Size < N) Grow(N);
    return Data.get() + Size;
  }
  void Append(std::string_view Text) {
    if (Text.empty()) return;
    std::memcpy(Room(Text.size()), Text.data(), Text.size());
    Size += Text.size();
  }
  void Push(char C) {
    *Room(1) = C;
    ++Size;
  }
  std::string_view View() const { return {Data.get(), Size}; }
  /// Makes the capacity at least Size + N, and at least twice what it was.
  void Grow(std::size_t N);
};

/// Where the PDF goes: a file descriptor, or memory (tests, fuzzing).
struct CountedOutput {
  int Fd = -1;
  std::string* Memory = nullptr;  // when set, flushed bytes are appended here
  std::string FileName;
  ByteBuffer Buffer;              // bytes not yet handed on
  std::uint64_t BytesWritten = 0;
};

inline constexpr std::size_t OutputBufferSize = 1 << 18;

/// The largest offset a cross-reference entry can hold (ten digits).
inline constexpr std::uint64_t MaxObjectOffset = 9'999'999'999ull;

/// Creates (or empties) the file and begins the document. Throws IoError.
void OpenOutput(Writer& W, const std::string& FileName);

/// Sends the output to a string instead of a file, and begins the document.
void OpenOutputInMemory(Writer& W, std::string& Target);

/// Writes the bytes of Text with no line end.
void WriteRaw(Writer& W, std::string_view Text);

/// Writes Text followed by one carriage return.
void WriteLine(Writer& W, std::string_view Text);

/// The buffer a line may be built in directly, in place of WriteLine: append
/// the text to LineTarget, then CommitLine with the size it had before.
ByteBuffer& LineTarget(Writer& W);

/// Ends the line appended since Before with a carriage return and counts it.
void CommitLine(Writer& W, std::size_t Before);

/// Hands buffered bytes to the file. Throws IoError.
void FlushOutput(Writer& W);

/// Flushes and closes the output. Throws IoError.
void CloseOutput(Writer& W);

/// Closes the output without reporting (after a failure elsewhere).
void AbandonOutput(Writer& W) noexcept;

/// "12 0 obj", "12 0 obj <<" for the current ObjectNumber; "3 0 R" for N.
std::string ObjectHeader(const Writer& W);
std::string ObjectDictHeader(const Writer& W);
std::string ObjectRef(std::uint64_t N);

/// Takes the next object number, records its offset and writes its header line.
void BeginObject(Writer& W, bool Dictionary = true);

/// Records the offset of object N (reserved earlier) and writes its header line.
void BeginReservedObject(Writer& W, std::uint64_t N);

}  // namespace writer

namespace writer {

/// Text for inside a PDF literal string: "(", ")" and "\" get a backslash.
std::string EscapeString(std::string_view Text);

/// Text as a PDF literal string: escaped and in parentheses.
std::string LiteralString(std::string_view Text);

/// Appends Text to Out escaped as EscapeString does.
void AppendEscaped(std::string& Out, std::string_view Text);

}  // namespace writer
