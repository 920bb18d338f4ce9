#include "fonts/cff.h"

#include <cstddef>
#include <optional>

namespace fonts {
namespace {

/// A cursor over the table that fails, rather than reads past its end.
struct Bytes {
  std::string_view Data;
  bool Failed = false;

  unsigned At(std::size_t Offset, unsigned Size) {
    if (Offset > Data.size() || Size > Data.size() - Offset) {
      Failed = true;
      return 0;
    }
    unsigned Value = 0;
    for (unsigned K = 0; K < Size; ++K) Value = (Value << 8) | static_cast<unsigned char>(Data[Offset + K]);
    return Value;
  }
};

/// An INDEX at Offset: where each of its items begins and ends.
struct Index {
  unsigned Count = 0;
  std::size_t DataStart = 0;  // the byte before the data: offsets count from it
  unsigned OffSize = 0;
  std::size_t OffsetsStart = 0;
  std::size_t End = 0;  // the first byte after the INDEX
};

Index ReadIndex(Bytes& B, std::size_t Offset) {
  Index I;
  I.Count = B.At(Offset, 2);
  if (I.Count == 0) {
    I.End = Offset + 2;
    return I;
  }
  I.OffSize = B.At(Offset + 2, 1);
  if (I.OffSize < 1 || I.OffSize > 4) {
    B.Failed = true;
    return I;
  }
  I.OffsetsStart = Offset + 3;
  I.DataStart = I.OffsetsStart + std::size_t{I.Count + 1} * I.OffSize - 1;
  I.End = I.DataStart + B.At(I.OffsetsStart + std::size_t{I.Count} * I.OffSize, I.OffSize);
  return I;
}

/// Item K of an INDEX, as [begin, end) of the table.
std::pair<std::size_t, std::size_t> Item(Bytes& B, const Index& I, unsigned K) {
  const std::size_t Begin = I.DataStart + B.At(I.OffsetsStart + std::size_t{K} * I.OffSize, I.OffSize);
  const std::size_t End = I.DataStart + B.At(I.OffsetsStart + std::size_t{K + 1} * I.OffSize, I.OffSize);
  if (Begin < I.DataStart + 1 || End < Begin || End > B.Data.size()) B.Failed = true;
  return {Begin, End};
}

/// The Top DICT entries this reader needs.
struct TopDict {
  bool Ros = false;
  std::optional<long> Charset, CharStrings;
};

/// Reads the DICT in [Begin, End): operands, each followed by its operator.
TopDict ReadTopDict(Bytes& B, std::size_t Begin, std::size_t End) {
  TopDict Dict;
  long Last = 0;  // the last integer operand
  std::size_t At = Begin;
  while (At < End && !B.Failed) {
    const unsigned Op = B.At(At, 1);
    if (Op <= 21) {  // an operator; 12 begins a two-byte one
      const unsigned Code = Op == 12 ? 1200 + B.At(At + 1, 1) : Op;
      At += Op == 12 ? 2 : 1;
      if (Code == 1230) Dict.Ros = true;
      if (Code == 15) Dict.Charset = Last;
      if (Code == 17) Dict.CharStrings = Last;
    } else if (Op == 28) {
      Last = static_cast<std::int16_t>(B.At(At + 1, 2));
      At += 3;
    } else if (Op == 29) {
      Last = static_cast<std::int32_t>(B.At(At + 1, 4));
      At += 5;
    } else if (Op == 30) {  // a real number: nibbles up to one of 0xF
      ++At;
      while (At < End && (B.At(At, 1) & 0x0F) != 0x0F && (B.At(At, 1) >> 4) != 0x0F) ++At;
      ++At;
    } else if (Op >= 32 && Op <= 246) {
      Last = static_cast<long>(Op) - 139;
      ++At;
    } else if (Op >= 247 && Op <= 250) {
      Last = (static_cast<long>(Op) - 247) * 256 + B.At(At + 1, 1) + 108;
      At += 2;
    } else if (Op >= 251 && Op <= 254) {
      Last = -(static_cast<long>(Op) - 251) * 256 - B.At(At + 1, 1) - 108;
      At += 2;
    } else {
      B.Failed = true;  // reserved
    }
  }
  return Dict;
}

}  // namespace

CffCharset ReadCffCharset(std::string_view Table) {
  CffCharset Result;
  Bytes B{Table};
  if (B.At(0, 1) != 1) return Result;  // CFF2 and unknown versions
  const Index Names = ReadIndex(B, B.At(2, 1));
  const Index Tops = ReadIndex(B, Names.End);
  if (B.Failed || Tops.Count == 0) return Result;
  const auto [TopBegin, TopEnd] = Item(B, Tops, 0);
  const TopDict Top = ReadTopDict(B, TopBegin, TopEnd);
  if (B.Failed || !Top.CharStrings || *Top.CharStrings <= 0) return Result;
  const unsigned Glyphs = ReadIndex(B, static_cast<std::size_t>(*Top.CharStrings)).Count;
  if (B.Failed) return Result;
  Result.CidKeyed = Top.Ros;
  Result.GlyphCount = Glyphs;
  if (!Top.Ros) {
    Result.Read = true;
    return Result;
  }
  // A CID-keyed font has a charset of its own (offsets 0 to 2 name the
  // predefined charsets of name-keyed fonts).
  if (!Top.Charset || *Top.Charset <= 2 || Glyphs == 0) return Result;
  std::size_t At = static_cast<std::size_t>(*Top.Charset);
  const unsigned Format = B.At(At++, 1);
  Result.Cids.assign(Glyphs, 0);
  unsigned Glyph = 1;
  while (Glyph < Glyphs && !B.Failed) {
    if (Format == 0) {
      Result.Cids[Glyph++] = static_cast<std::uint16_t>(B.At(At, 2));
      At += 2;
      continue;
    }
    if (Format != 1 && Format != 2) return Result;
    const unsigned First = B.At(At, 2);
    const unsigned Left = B.At(At + 2, Format == 1 ? 1 : 2);
    At += Format == 1 ? 3 : 4;
    for (unsigned K = 0; K <= Left && Glyph < Glyphs; ++K) Result.Cids[Glyph++] = static_cast<std::uint16_t>(First + K);
  }
  if (B.Failed) {
    Result.Cids.clear();
    return Result;
  }
  Result.Read = true;
  return Result;
}

}  // namespace fonts
