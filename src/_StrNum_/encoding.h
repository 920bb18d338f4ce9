// UTF-8 text and the single-byte encodings of the standard fonts: deciding
// whether an input is UTF-8, transcoding it to WinAnsi (Windows-1252) or
// MacRoman bytes, and writing text strings as UTF-16BE for document
// information that is not ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace StrNum {

enum class SingleByte { WinAnsi, MacRoman };

/// One UTF-8 sequence read from the start of some bytes.
struct Utf8Sequence {
  std::uint32_t Code = 0;
  unsigned Length = 0;    // bytes it takes; 0 when the bytes begin no valid sequence
  bool CutShort = false;  // the bytes end inside a sequence that is valid so far
};

/// The sequence at the start of Data[0, Size) (Size at least 1): a code point
/// of the shortest form, not a surrogate, at most U+10FFFF. Inline: it runs
/// for every character beyond ASCII of UTF-8 text.
inline Utf8Sequence DecodeUtf8(const unsigned char* Data, std::size_t Size) {
  const unsigned char Lead = Data[0];
  if (Lead < 0x80) return {Lead, 1, false};
  unsigned Length;
  std::uint32_t Code, Minimum;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, Code = Lead & 0x1F, Minimum = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, Code = Lead & 0x0F, Minimum = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, Code = Lead & 0x07, Minimum = 0x10000;
  } else {
    return {};
  }
  for (unsigned K = 1; K < Length; ++K) {
    if (K >= Size) return {0, 0, true};
    const unsigned char Next = Data[K];
    if ((Next & 0xC0) != 0x80) return {};
    Code = (Code << 6) | (Next & 0x3F);
  }
  if (Code < Minimum || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return {};
  return {Code, Length, false};
}

/// Incremental check of a byte stream: valid UTF-8 so far, whether a
/// multi-byte sequence was seen, and whether one of its characters lies
/// beyond the single-byte encoding Fits (when set). Feed blocks in order,
/// then call Finish.
struct Utf8Check {
  bool Valid = true;
  bool MultiByte = false;
  std::optional<SingleByte> Fits;
  bool Beyond = false;          // a character that Fits has no byte for
  unsigned char Carry[4] = {};  // a sequence cut short by the end of the last block
  unsigned CarryCount = 0;
  void Feed(std::string_view Bytes);
  /// True when the whole stream was valid UTF-8 with a multi-byte sequence.
  bool Finish() const { return Valid && CarryCount == 0 && MultiByte; }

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
/// new length (never longer). An invalid or unmappable sequence gives '?'.
std::size_t TranscodeUtf8InPlace(char* Data, std::size_t Size, SingleByte Encoding);

/// Text transcoded from UTF-8 to the encoding (see TranscodeUtf8InPlace).
std::string TranscodeUtf8(std::string_view Text, SingleByte Encoding);

/// "<FEFF" + the UTF-16BE code units of UTF-8 Text in upper-case hexadecimal + ">".
std::string Utf16HexString(std::string_view Utf8Text);

/// The same for text in a single-byte encoding, read back to code points.
std::string Utf16HexStringFrom(std::string_view Bytes, SingleByte Encoding);

}  // namespace StrNum
