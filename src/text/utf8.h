// UTF-8 decoding and stepping, one character at a time. Header only: it runs
// for every character beyond ASCII of UTF-8 text, and the searches use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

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

/// DecodeUtf8 with the two-byte sequences of most alphabets (Latin accents,
/// Greek, Cyrillic) taken at once.
inline Utf8Sequence DecodeUtf8Fast(const unsigned char* Data, std::size_t Size) {
  const unsigned char Lead = Data[0];
  if (Lead >= 0xC2 && Lead <= 0xDF && Size >= 2 && (Data[1] & 0xC0) == 0x80)
    return {static_cast<std::uint32_t>((Lead & 0x1F) << 6 | (Data[1] & 0x3F)), 2, false};
  return DecodeUtf8(Data, Size);
}

/// How many bytes at Data (Size at least 1) begin a sequence that the bytes
/// after them do not complete as UTF-8: its lead byte and the continuation
/// bytes a valid sequence could go on with (1 for a byte that begins none).
/// Such a part of ill-formed text is replaced by one character, so that a
/// sequence cut short counts once, whatever follows it. Where Data begins a
/// valid sequence, its length.
inline std::size_t InvalidSequenceLength(const unsigned char* Data, std::size_t Size) {
  const unsigned char Lead = Data[0];
  std::size_t Length;
  unsigned char Low = 0x80, High = 0xBF;  // what the second byte may be
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0) Low = 0xA0;   // no shorter form
    if (Lead == 0xED) High = 0x9F;  // no surrogate
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;   // no shorter form
    if (Lead == 0xF4) High = 0x8F;  // nothing past U+10FFFF
  } else {
    return 1;
  }
  std::size_t K = 1;
  for (; K < Length && K < Size; ++K) {
    const unsigned char Next = Data[K];
    if (Next < (K == 1 ? Low : 0x80) || Next > (K == 1 ? High : 0xBF)) break;
  }
  return K;
}

/// True for the bytes that continue a UTF-8 sequence (10xxxxxx).
constexpr bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

/// Where the character that begins at Text[At] ends: past its continuation
/// bytes (at least one byte on).
inline std::size_t NextCharacter(std::string_view Text, std::size_t At) {
  ++At;
  while (At < Text.size() && IsContinuationByte(Text[At])) ++At;
  return At;
}

}  // namespace text
