// The single-byte encodings of the standard fonts and UTF-8 text: deciding
// whether an input is UTF-8, transcoding it to WinAnsi (Windows-1252) or
// MacRoman bytes, and writing text strings as UTF-16BE for document
// information that is not ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/code_set.h"
#include "text/utf8.h"

namespace text {

enum class SingleByte { WinAnsi, MacRoman };

/// Incremental check of a byte stream: valid UTF-8 so far, whether a
/// multi-byte sequence was seen, and whether one of its characters lies
/// beyond the single-byte encoding Fits (when set). Feed blocks in order,
/// then call Finish.
struct Utf8Check {
  bool Valid = true;
  bool MultiByte = false;
  std::optional<SingleByte> Fits;
  bool Beyond = false;   // a character that Fits has no byte for
  bool Shaping = false;  // a character that needs shaping or reordering (see NeedsOfLine)
  /// When set (with Fits), every character that Fits has no byte for is
  /// added to it: the whole stream is then decoded.
  CodeSet* Collect = nullptr;
  /// UTF-8 forced: a sequence that is not valid does not end the check. Each
  /// (see InvalidSequenceLength) is counted, and the text after it is looked
  /// at as before.
  bool Lenient = false;
  std::uint64_t Invalid = 0;
  unsigned char Carry[4] = {};  // a sequence cut short by the end of the last block
  unsigned CarryCount = 0;
  void Feed(std::string_view Bytes);
  /// True when the whole stream was valid UTF-8 with a multi-byte sequence.
  bool Finish() const { return Valid && CarryCount == 0 && MultiByte; }
  /// With Lenient, the sequences that were not valid, one cut short by the
  /// end of the stream too.
  std::uint64_t InvalidSequences() const { return Invalid + (CarryCount != 0 ? 1 : 0); }

 private:
  void NoteCharacter(std::uint32_t Code);
};

/// True when Text is valid UTF-8.
bool IsValidUtf8(std::string_view Text);

/// True when Text is valid UTF-8 whose characters all have a byte in Encoding.
bool FitsEncoding(std::string_view Text, SingleByte Encoding);

/// True when Text holds a byte of 128 or above.
bool HasNonAscii(std::string_view Text);

/// The byte of code point Code in the encoding, or '?' when it has none.
char EncodeCodePoint(std::uint32_t Code, SingleByte Encoding);

/// The code point of a byte of the encoding (bytes without a character in
/// Windows-1252 give U+FFFD).
std::uint32_t DecodeByte(unsigned char Byte, SingleByte Encoding);

/// Transcodes UTF-8 in place into single bytes of the encoding; returns the
/// new length (never longer). An unmappable character gives '?', and so does
/// each part of the text that is not valid UTF-8 (see InvalidSequenceLength).
std::size_t TranscodeUtf8InPlace(char* Data, std::size_t Size, SingleByte Encoding);

/// Text transcoded from UTF-8 to the encoding (see TranscodeUtf8InPlace).
std::string TranscodeUtf8(std::string_view Text, SingleByte Encoding);

/// The hexadecimal digits, upper case, by value.
inline constexpr char HexDigits[] = "0123456789ABCDEF";

/// Appends the four hexadecimal digits of the 16-bit Value.
void AppendHex4(std::string& Out, std::uint32_t Value);

/// Appends the UTF-16 code units of Code in hexadecimal: two units (a
/// surrogate pair) beyond the Basic Multilingual Plane.
void AppendUtf16Hex(std::string& Out, std::uint32_t Code);

/// "<FEFF" + the UTF-16BE code units of UTF-8 Text in upper-case hexadecimal + ">".
std::string Utf16HexString(std::string_view Utf8Text);

/// The same for text in a single-byte encoding, read back to code points.
std::string Utf16HexStringFrom(std::string_view Bytes, SingleByte Encoding);

}  // namespace text
