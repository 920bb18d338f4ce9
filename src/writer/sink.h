// The byte sink: every byte of the PDF goes through here, counted, so that the
// count doubles as the file position. Knows nothing of PDF; the line reader
// uses its buffer too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace writer {

/// A failed file operation: the operating system's error code and what failed.
struct IoError {
  int Code = 0;           // errno
  std::string Operation;  // "open", "create", "read", "write", "close"
  std::string FileName;
};

/// Report line for a failed file operation, e.g. "EInOutError: File not found".
std::string IoErrorReport(const IoError& Error);

/// Bytes on their way somewhere. Room makes space ahead without filling it, so
/// that a line can be built in place through a pointer and only what was
/// written is counted (Size).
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

/// Where the bytes go: a file descriptor, or memory (tests, fuzzing).
struct ByteSink {
  int Fd = -1;
  bool OwnsFd = true;              // closed by Close; standard output is not
  std::string* Memory = nullptr;   // when set, flushed bytes are appended here
  std::string FileName;            // for error reports
  ByteBuffer Buffer;               // bytes not yet handed on
  std::uint64_t BytesWritten = 0;  // every byte so far, handed on or not
};

inline constexpr std::size_t SinkBlockSize = 1 << 18;

/// A sink into the file, created or emptied. Throws IoError.
void OpenFileSink(ByteSink& Sink, const std::string& FileName);

/// A sink into standard output, which Close flushes but leaves open.
void OpenStandardOutputSink(ByteSink& Sink);

/// A regular file written whole or not at all: the bytes go to a new file
/// beside it, which takes its name only when committed. Until then the file
/// of that name, if any, is untouched; the new file is removed when the
/// replacement is dropped uncommitted.
struct FileReplacement {
  std::string Name;      // the file replaced, as reports name it
  std::string Target;    // the file replaced, links followed
  std::string TempName;  // the new file; empty when none is open
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();
};

/// Opens Sink on a new file that is to replace Name (a regular file or none).
/// The new file gets the permissions a new file of that name would get, or
/// those of the file it replaces. Opening again starts a fresh new file.
/// Throws IoError, reported for Name as creating it would be.
void OpenReplacementSink(ByteSink& Sink, FileReplacement& Replacement, const std::string& Name);

/// Closes Sink and puts the new file in place. Throws IoError.
void CommitReplacement(ByteSink& Sink, FileReplacement& Replacement);

/// A sink whose bytes are appended to Target.
void OpenMemorySink(ByteSink& Sink, std::string& Target);

/// Writes the bytes of Text with no line end.
void Write(ByteSink& Sink, std::string_view Text);

/// Writes Text followed by one carriage return.
void WriteLine(ByteSink& Sink, std::string_view Text);

/// A line built in place, in place of WriteLine: append its text to Buffer,
/// then hand it to EndLine, which adds the carriage return and counts it.
struct LineInPlace {
  ByteBuffer& Buffer;
  std::size_t Start;  // Buffer.Size when the line began
};
inline LineInPlace BeginLine(ByteSink& Sink) { return {Sink.Buffer, Sink.Buffer.Size}; }
void EndLine(ByteSink& Sink, const LineInPlace& Line);

/// Hands on, counted, what the buffer holds but its last Keep bytes, which
/// belong to Line and move to the buffer's start (Line.Start becomes 0): a
/// long line goes out in parts while it is built, never held whole.
void HandOnLinePart(ByteSink& Sink, LineInPlace& Line, std::size_t Keep);

/// Hands buffered bytes on. Throws IoError.
void Flush(ByteSink& Sink);

/// Flushes and closes the file. Throws IoError.
void Close(ByteSink& Sink);

/// Closes the file without reporting (after a failure elsewhere).
void Abandon(ByteSink& Sink) noexcept;

}  // namespace writer
