#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "text/character_classes.h"
#include "text/search.h"

namespace text {
namespace {

constexpr std::uint32_t Replacement = 0xFFFD;

/// Windows-1252 codes 128..159 (0: no character there).
constexpr std::array<std::uint16_t, 32> WinAnsiHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

/// MacRomanEncoding of PDF, codes 128..255 (0: no character there). It lacks
/// the mathematical signs and the Apple logo of the Mac OS character set, and
/// has the currency sign at 219.
constexpr std::array<std::uint16_t, 128> MacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0,      0x00C6, 0x00D8, 0,      0x00B1, 0,      0,
    0x00A5, 0x00B5, 0,      0,      0,      0,      0,      0x00AA, 0x00BA, 0,      0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0,      0x0192, 0,      0,      0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0,      0x00FF, 0x0178, 0x2044,
    0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0,      0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

/// Decodes one UTF-8 sequence at Data[I]; advances I past it (past the part
/// that is not valid, see InvalidSequenceLength) and returns the code point,
/// or Replacement when invalid.
std::uint32_t DecodeAt(const unsigned char* Data, std::size_t Size, std::size_t& I) {
  const Utf8Sequence Sequence = DecodeUtf8(Data + I, Size - I);
  if (Sequence.Length == 0) {
    I += InvalidSequenceLength(Data + I, Size - I);
    return Replacement;
  }
  I += Sequence.Length;
  return Sequence.Code;
}

/// Bytes at the end of Data[0, Size) that begin a sequence they do not
/// complete (0 to 3).
std::size_t OpenAtEnd(const unsigned char* Data, std::size_t Size) {
  for (std::size_t Back = 1; Back <= 3 && Back <= Size; ++Back) {
    const unsigned char Byte = Data[Size - Back];
    if (Byte < 0x80) return 0;
    if (Byte >= 0xC0) {
      const std::size_t Length = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : 2;
      return Length > Back ? Back : 0;
    }
  }
  return 0;
}

/// The index of the first byte above 127 in Data from I on, or Size. Runs of
/// ASCII, the bulk of most text, are passed over eight bytes at a time, and
/// so are the short ones between words of other scripts.
std::size_t SkipAscii(const unsigned char* Data, std::size_t I, std::size_t Size) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; I + 8 <= Size; I += 8) {
      std::uint64_t Word;
      std::memcpy(&Word, Data + I, 8);
      const std::uint64_t High = Word & 0x8080808080808080ull;
      if (High != 0) return I + static_cast<std::size_t>(std::countr_zero(High) >> 3);
    }
  }
  while (I < Size && Data[I] < 0x80) ++I;
  return I;
}

}  // namespace

void Utf8Check::NoteCharacter(std::uint32_t Code) {
  // Once one is seen the answer stands: the rest is only checked, unless
  // the characters are gathered.
  if (!Fits || (Beyond && Collect == nullptr)) return;
  // Most characters beyond the encoding come again and again: the set
  // answers for them with one bit, before the encoding's table is searched.
  if (Collect != nullptr && Collect->Has(Code)) return;
  const bool Lacks = EncodeCodePoint(Code, *Fits) == '?';
  Beyond = Beyond || Lacks;
  if (Lacks && Collect != nullptr) Collect->Add(Code);
}

void Utf8Check::Feed(std::string_view Bytes) {
  if (!Valid) return;
  // Characters whose sequence this block cuts are looked at as they are
  // completed, below.
  if (!Shaping) Shaping = NeedsOfLine(Bytes).Any();
  const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.data());
  const std::size_t Size = Bytes.size();
  std::size_t I = 0;
  // A sequence cut by the end of the last block is completed a byte at a time
  // (a sequence is cut short with at most three bytes, so there is room).
  // Only bytes that may still begin a valid sequence are carried, so the
  // bytes after the part that is not valid all come from this block.
  while (CarryCount > 0 && CarryCount < sizeof Carry && I < Size) {
    Carry[CarryCount++] = Data[I++];
    const Utf8Sequence Sequence = DecodeUtf8(Carry, CarryCount);
    const std::size_t Part = InvalidSequenceLength(Carry, CarryCount);
    if (Sequence.CutShort && Part == CarryCount) continue;
    if (Sequence.Length == 0) {
      if (!Lenient) {
        Valid = false;
        return;
      }
      ++Invalid;
      I -= CarryCount - Part;
      CarryCount = 0;
      break;
    }
    MultiByte = true;
    CarryCount = 0;
    NoteCharacter(Sequence.Code);
    if (!Shaping) Shaping = (ClassOf(Sequence.Code) & NotPlainClasses) != 0;
  }
  // Once only validity is asked (a multi-byte sequence seen, and the
  // encoding's answer known or not asked for), the vector check takes the
  // block up to a sequence its end may cut; the loop below reads the rest, or
  // finds where an invalid block goes wrong.
  if (MultiByte && !(Fits && (!Beyond || Collect != nullptr))) {
    const std::size_t End = Size - OpenAtEnd(Data + I, Size - I);
    if (End > I && IsValidUtf8Span(Bytes.data(), I, End)) I = End;
  }
  while (I < Size) {
    I = SkipAscii(Data, I, Size);
    if (I == Size) break;
    // Two-byte sequences (Latin accents, Greek, Cyrillic), the most common
    // in text, without the general decoding.
    if (Data[I] >= 0xC2 && Data[I] <= 0xDF && I + 1 < Size && (Data[I + 1] & 0xC0) == 0x80) {
      MultiByte = true;
      const std::uint32_t Code = (Data[I] & 0x1Fu) << 6 | (Data[I + 1] & 0x3Fu);
      if (Collect == nullptr || !Collect->Has(Code)) NoteCharacter(Code);
      I += 2;
      continue;
    }
    const Utf8Sequence Sequence = DecodeUtf8(Data + I, Size - I);
    if (Sequence.Length == 0) {
      const std::size_t Part = InvalidSequenceLength(Data + I, Size - I);
      if (Sequence.CutShort && Part == Size - I) {  // fewer bytes than a sequence takes, so fewer than four
        CarryCount = static_cast<unsigned>(std::min(Size - I, sizeof Carry));
        std::memcpy(Carry, Data + I, CarryCount);
        return;
      }
      if (!Lenient) {
        Valid = false;
        return;
      }
      ++Invalid;
      I += Part;
      continue;
    }
    MultiByte = true;
    NoteCharacter(Sequence.Code);
    I += Sequence.Length;
  }
}

bool IsValidUtf8(std::string_view Text) {
  Utf8Check Check;
  Check.Feed(Text);
  return Check.Valid && Check.CarryCount == 0;
}

bool FitsEncoding(std::string_view Text, SingleByte Encoding) {
  Utf8Check Check;
  Check.Fits = Encoding;
  Check.Feed(Text);
  return Check.Valid && Check.CarryCount == 0 && !Check.Beyond;
}

bool HasNonAscii(std::string_view Text) {
  std::size_t I = 0;
  for (; I + 8 <= Text.size(); I += 8) {
    std::uint64_t Word;
    std::memcpy(&Word, Text.data() + I, 8);
    if (Word & 0x8080808080808080ull) return true;
  }
  for (; I < Text.size(); ++I)
    if (static_cast<unsigned char>(Text[I]) >= 0x80) return true;
  return false;
}

char EncodeCodePoint(std::uint32_t Code, SingleByte Encoding) {
  if (Code < 0x80) return static_cast<char>(Code);
  if (Encoding == SingleByte::WinAnsi) {
    if (Code >= 0xA0 && Code <= 0xFF) return static_cast<char>(Code);
    for (std::size_t I = 0; I < WinAnsiHigh.size(); ++I)
      if (WinAnsiHigh[I] == Code) return static_cast<char>(0x80 + I);
    return '?';
  }
  for (std::size_t I = 0; I < MacRomanHigh.size(); ++I)
    if (MacRomanHigh[I] == Code) return static_cast<char>(0x80 + I);
  return '?';
}

std::uint32_t DecodeByte(unsigned char Byte, SingleByte Encoding) {
  if (Byte < 0x80) return Byte;
  std::uint32_t Code;
  if (Encoding == SingleByte::WinAnsi) {
    Code = Byte >= 0xA0 ? Byte : WinAnsiHigh[Byte - 0x80];
  } else {
    Code = MacRomanHigh[Byte - 0x80];
  }
  return Code == 0 ? Replacement : Code;
}

std::size_t TranscodeUtf8InPlace(char* Data, std::size_t Size, SingleByte Encoding) {
  auto* Bytes = reinterpret_cast<unsigned char*>(Data);
  std::size_t In = 0, Out = 0;
  while (In < Size) {
    // ASCII runs move eight bytes at a time (nothing moves before the first
    // multi-byte sequence).
    while (In + 8 <= Size) {
      std::uint64_t Word;
      std::memcpy(&Word, Bytes + In, 8);
      if (Word & 0x8080808080808080ull) break;
      if (Out != In) std::memcpy(Bytes + Out, &Word, 8);
      In += 8;
      Out += 8;
    }
    if (In == Size) break;
    const unsigned char Lead = Bytes[In];
    if (Lead < 0x80) {
      Bytes[Out++] = Bytes[In++];
      continue;
    }
    const std::uint32_t Code = DecodeAt(Bytes, Size, In);
    Bytes[Out++] = static_cast<unsigned char>(Code == Replacement ? '?' : EncodeCodePoint(Code, Encoding));
  }
  return Out;
}

std::string TranscodeUtf8(std::string_view Text, SingleByte Encoding) {
  std::string Out(Text);
  Out.resize(TranscodeUtf8InPlace(Out.data(), Out.size(), Encoding));
  return Out;
}

void AppendHex4(std::string& Out, std::uint32_t Value) {
  for (int Shift = 12; Shift >= 0; Shift -= 4) Out.push_back(HexDigits[(Value >> Shift) & 15]);
}

void AppendUtf16Hex(std::string& Out, std::uint32_t Code) {
  if (Code >= 0x10000) {
    Code -= 0x10000;
    AppendHex4(Out, 0xD800 + (Code >> 10));
    AppendHex4(Out, 0xDC00 + (Code & 0x3FF));
  } else {
    AppendHex4(Out, Code);
  }
}

std::string Utf16HexString(std::string_view Utf8Text) {
  std::string Out = "<FEFF";
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Utf8Text.data());
  std::size_t I = 0;
  while (I < Utf8Text.size()) AppendUtf16Hex(Out, DecodeAt(Bytes, Utf8Text.size(), I));
  Out.push_back('>');
  return Out;
}

std::string Utf16HexStringFrom(std::string_view Text, SingleByte Encoding) {
  std::string Out = "<FEFF";
  for (char C : Text) AppendUtf16Hex(Out, DecodeByte(static_cast<unsigned char>(C), Encoding));
  Out.push_back('>');
  return Out;
}

}  // namespace text
