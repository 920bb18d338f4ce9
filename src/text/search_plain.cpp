/*
 * Each search walks the bytes in order and keeps nothing between calls. The Find functions return
 * To when nothing matches, so an empty range needs no special case. CopyEscapedText alone writes,
 * and IsValidUtf8Span hands bytes beyond ASCII to DecodeUtf8.
 */
#include "text/search_plain.h"

#include "text/utf8.h"

namespace text::Plain {

std::size_t FindByte(const char* Data, std::size_t From, std::size_t To, char C) {
  for (std::size_t I = From; I < To; ++I)
    if (Data[I] == C) return I;
  return To;
}

std::uint32_t MatchMask32(const char* At, char C) {
  std::uint32_t Mask = 0;
  // Reads all 32 bytes, so the caller must have that many. C at At[0] and At[5] gives 0x21.
  for (unsigned K = 0; K < 32; ++K)
    if (At[K] == C) Mask |= std::uint32_t{1} << K;
  return Mask;
}

std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C) {
  for (std::size_t I = From; I < To; ++I)
    if (Data[I] == A || Data[I] == B || Data[I] == C) return I;
  return To;
}

std::size_t FindNonAsciiOr(const char* Data, std::size_t From, std::size_t To, char C) {
  // Without the cast, a signed char holding 0xC3 would be negative and never above 127.
  for (std::size_t I = From; I < To; ++I)
    if (static_cast<unsigned char>(Data[I]) > 127 || Data[I] == C) return I;
  return To;
}

std::size_t FindInByteRanges(const char* Data, std::size_t From, std::size_t To, const ByteRange* Ranges,
                             std::size_t Count) {
  for (std::size_t I = From; I < To; ++I) {
    const auto Byte = static_cast<unsigned char>(Data[I]);
    for (std::size_t K = 0; K < Count; ++K)
      if (Byte >= Ranges[K].First && Byte <= Ranges[K].Last) return I;
  }
  return To;
}

std::size_t LastAnyOf3(const char* Data, std::size_t To, char A, char B, char C) {
  // K stands one past the byte tested, so the unsigned count ends at 0 without wrapping, and a
  // match at index 0 returns 1.
  for (std::size_t K = To; K >= 1; --K)
    if (Data[K - 1] == A || Data[K - 1] == B || Data[K - 1] == C) return K;
  return 0;
}

std::size_t FindLetterPairs(const char* Data, std::size_t From, std::size_t To, char A1, char B1, char A2, char B2) {
  // Setting bit 5 makes an upper-case letter lower case and leaves a lower-case
  // one as it is; no other byte becomes a letter's lower case that way.
  const char LowerA1 = static_cast<char>(A1 | 0x20), LowerB1 = static_cast<char>(B1 | 0x20);
  const char LowerA2 = static_cast<char>(A2 | 0x20), LowerB2 = static_cast<char>(B2 | 0x20);
  // Keeps Data[I + 1] inside the range; To - 2 would wrap for a To below 2.
  for (std::size_t I = From; I + 2 <= To; ++I) {
    const char First = static_cast<char>(Data[I] | 0x20), Second = static_cast<char>(Data[I + 1] | 0x20);
    if ((First == LowerA1 && Second == LowerB1) || (First == LowerA2 && Second == LowerB2)) return I;
  }
  return To;
}

std::size_t CopyEscapedText(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3],
                            bool StopAtNonAscii) {
  std::size_t I = From;
  char* O = Out;
  for (; I < To; ++I) {
    const char C = Data[I];
    // Tested before escaping, so a "(" in Extra stops the copy. An unused 0 matches only byte 0,
    // already a control byte.
    if (static_cast<unsigned char>(C) < 32 || C == Extra[0] || C == Extra[1] || C == Extra[2]) break;
    if (StopAtNonAscii && static_cast<unsigned char>(C) > 127) break;
    if (C == '(' || C == ')' || C == '\\') *O++ = '\\';
    *O++ = C;
  }
  Out = O;
  return I;
}

bool IsValidUtf8Span(const char* Data, std::size_t From, std::size_t To) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Data);
  for (std::size_t I = From; I < To;) {
    if (Bytes[I] < 0x80) {
      ++I;
      continue;
    }
    const Utf8Sequence Sequence = DecodeUtf8(Bytes + I, To - I);
    if (Sequence.Length == 0) return false;
    I += Sequence.Length;
  }
  return true;
}

}  // namespace text::Plain
