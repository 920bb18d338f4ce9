// Reads input text as lines: a line ends at a carriage return, a carriage
// return and line feed, or a lone line feed; the byte 26 (Ctrl-Z) ends the
// input. Reads in large blocks and never holds more than one block plus the
// line being assembled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "_StrNum_/encoding.h"
#include "writer/output.h"

namespace convert {

inline constexpr std::size_t ReadBlockSize = 1 << 18;

struct LineReader {
  int Fd = -1;                  // read from this file, or
  std::string_view Memory;      // from this text when Fd < 0
  std::string FileName;         // for error reports
  // Bytes read and not yet handed out as lines start at BlockPos. A line that
  // goes on past them is moved to the front and read on in place, so a long
  // line is held once, in one piece.
  writer::ByteBuffer Block;
  std::size_t BlockPos = 0;
  std::size_t ReadSize = ReadBlockSize;  // bytes asked for by one read
  bool InputDone = false;       // the input has no more bytes
  bool SkipLineFeed = false;    // the last line ended with CR at the end of the bytes read
  bool AtEnd = false;           // no more lines (end of input or Ctrl-Z)
  bool Transcode = false;       // UTF-8 input: lines are transcoded to Encoding
  StrNum::SingleByte Encoding = StrNum::SingleByte::WinAnsi;
  bool FirstLine = true;        // a UTF-8 byte-order mark may start it
};

LineReader ReaderForFile(int Fd, std::string FileName);
LineReader ReaderForText(std::string_view Text);

/// True when the text up to its first Ctrl-Z is valid UTF-8 and holds at least
/// one multi-byte sequence.
bool LooksLikeUtf8(std::string_view Text);

/// The same for a file, read once from its start and rewound. A file that
/// cannot be rewound (a pipe) is not looked at and counts as not UTF-8.
/// Throws writer::IoError when reading fails.
bool FileLooksLikeUtf8(int Fd, const std::string& FileName);

/// The next line, without its line end, as a writable span (callers may edit
/// it in place until the next call). False at the end of the input.
/// Throws writer::IoError when reading fails.
bool NextLine(LineReader& Reader, char*& Data, std::size_t& Size);

}  // namespace convert
