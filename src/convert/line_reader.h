// Reads input text as lines: a line ends at a carriage return, a carriage
// return and line feed, or a lone line feed; the byte 26 (Ctrl-Z) ends the
// input. Reads in large blocks and never holds more than one block plus the
// line being assembled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "writer/sink.h"
#include "writer/text_mode.h"

namespace convert {

inline constexpr std::size_t ReadBlockSize = 1 << 18;

/// A Ctrl-Z byte that ended the input: where it stands, and how many bytes
/// after it were left unconverted.
struct CtrlZEnd {
  bool Found = false;
  std::uint64_t Offset = 0;      // from the first byte read
  std::uint64_t BytesAfter = 0;  // to the end of the input
  /// False when the input was still open when counting stopped (a pipe that
  /// went quiet or kept on): BytesAfter is then a lower bound.
  bool CountedToEnd = true;
};

struct LineReader {
  int Fd = -1;              // read from this file, or
  int CopyFd = -1;          // when set, every byte read from Fd is also written here
  std::string_view Text;    // or from this text when Fd < 0
  std::string_view Memory;  // the part of Text not read yet
  std::string FileName;     // for error reports
  // Bytes read and not yet handed out as lines start at BlockPos. A line that
  // goes on past them is moved to the front and read on in place, so a long
  // line is held once, in one piece.
  writer::ByteBuffer Block;
  std::size_t BlockPos = 0;
  std::size_t ReadSize = ReadBlockSize;  // bytes asked for by one read
  bool InputDone = false;                // the input has no more bytes
  bool SkipLineFeed = false;             // the last line ended with CR at the end of the bytes read
  bool AtEnd = false;                    // no more lines (end of input or Ctrl-Z)
  // UTF-8 input drops a byte-order mark that starts it, and its lines are
  // transcoded to Encoding or kept as they are.
  writer::Text Mode = writer::Text::Bytes;
  text::SingleByte Encoding = text::SingleByte::WinAnsi;
  bool FirstLine = true;  // no line handed out yet (a byte-order mark may come first)
  // An input read as bytes while it may still prove to be UTF-8: at its first
  // byte above 127 the rest of it is checked, and when the whole input is
  // UTF-8 the reader stops with FoundUtf8 so that the caller starts again;
  // FoundBeyond then says whether a character has no byte in Encoding.
  // With PieceLimit set, a line longer than that may be handed out in pieces
  // of about that size (never inside a UTF-8 sequence); LineGoesOn then says
  // that the next text returned is more of the same line (its last piece may
  // be empty).
  std::size_t PieceLimit = 0;
  bool LineGoesOn = false;
  bool WatchForUtf8 = false;
  bool FoundUtf8 = false;
  bool FoundBeyond = false;
  bool FoundShaping = false;                             // and whether a character needs shaping or reordering
  std::shared_ptr<const text::CodeSet> FoundCharacters;  // those beyond Encoding
  std::uint64_t FileOffset = 0;                          // bytes read from the input so far
  CtrlZEnd StoppedAt;                                    // set when a Ctrl-Z ended the input
};

LineReader ReaderForFile(int Fd, std::string FileName);
LineReader ReaderForText(std::string_view Text);

/// True when the text up to its first Ctrl-Z is valid UTF-8 and holds at least
/// one multi-byte sequence.
bool LooksLikeUtf8(std::string_view Text);

/// What a look at the characters of an input found.
struct Utf8Scan {
  bool Utf8 = false;     // valid UTF-8 (up to its first Ctrl-Z) with a multi-byte sequence
  bool Beyond = false;   // and a character that the reader's Encoding has no byte for
  bool Shaping = false;  // and a character that needs shaping or reordering
  /// Read as UTF-8 whatever it holds (forced): the parts that are not valid
  /// (each shown as one "?"); Beyond then counts the characters around them.
  std::uint64_t InvalidSequences = 0;
  /// The characters Encoding has no byte for; null when there is none.
  std::shared_ptr<const text::CodeSet> Characters;
};

/// Utf8Scan of the reader's input from Offset on, read without moving the
/// reader (a regular file or text). An input copied to CopyFd as it is read
/// (a pipe) is first copied there to its end, then read there. Forced reads
/// it as UTF-8 however much of it is not.
/// Throws writer::IoError when reading or copying fails.
Utf8Scan ScanInputFrom(LineReader& Reader, std::uint64_t Offset, bool Forced = false);

/// Writes all of Bytes to the file Fd (a copy of the input named Name).
/// Throws writer::IoError.
void CopyBytes(int Fd, const char* Bytes, std::size_t Size, const std::string& Name);

/// The next line, without its line end, as a writable span (callers may edit
/// it in place until the next call). False at the end of the input. At a
/// Ctrl-Z the rest of the input is counted (a pipe read to its end) into
/// StoppedAt. Throws writer::IoError when reading fails.
bool NextLine(LineReader& Reader, char*& Data, std::size_t& Size);

}  // namespace convert
