/*
 * Searches a byte range for the first byte of interest and gives its index, or To when there is
 * none. With SSE2, each search turns 16 bytes into a bit mask of hits and takes the lowest bit; a
 * remainder is covered by one block that overlaps bytes already passed, or by a plain loop when To
 * is below 16. FindFirstIn works from a prepared ByteSet, while the other two searches have their
 * tests built in. The vector and scalar paths must accept the same bytes, so a change to one
 * belongs in the other.
 */
#include "_StrNum_/scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StrNum {

void ByteSet::Add(char C) {
  auto Code = static_cast<unsigned char>(C);
  // A duplicate must not use up one of the eight Extra slots.
  if (Member[Code]) return;
  Member[Code] = true;
  if (Code < 32 && Controls) return;
  // The count stops at 9 once a ninth byte arrives, and that value tells FindFirstIn that Extra is
  // incomplete. Member still holds every byte.
  if (ExtraCount < Extra.size()) {
    Extra[ExtraCount++] = C;
  } else {
    // More bytes than the vector test holds: fall back to the table alone.
    ExtraCount = Extra.size() + 1;
  }
}

ByteSet MakeByteSet(std::initializer_list<char> Bytes, bool Controls) {
  ByteSet Set;
  Set.Controls = Controls;
  // The table is filled before the Add calls, so a control byte in the list counts as present and
  // takes no slot.
  if (Controls)
    for (int C = 0; C < 32; ++C) Set.Member[C] = true;
  for (char C : Bytes) Set.Add(C);
  return Set;
}

std::size_t FindFirstIn(const char* Data, std::size_t From, std::size_t To, const ByteSet& Set) {
  std::size_t I = From;
#if defined(__SSE2__)
  if (Set.ExtraCount <= Set.Extra.size()) {
    __m128i Wanted[8];
    for (std::size_t K = 0; K < Set.ExtraCount; ++K) Wanted[K] = _mm_set1_epi8(Set.Extra[K]);
    const __m128i Limit = _mm_set1_epi8(31);
    // A block is read only when all of it lies before To.
    for (; I + 16 <= To; I += 16) {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
      // The unsigned minimum with 31 leaves a byte unchanged only if it is 0 to 31. Bytes from 128
      // up are not mistaken for negative, hence small, values.
      __m128i Hits = Set.Controls ? _mm_cmpeq_epi8(_mm_min_epu8(Bytes, Limit), Bytes) : _mm_setzero_si128();
      for (std::size_t K = 0; K < Set.ExtraCount; ++K) Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, Wanted[K]));
      const int Mask = _mm_movemask_epi8(Hits);
      // Bit 0 stands for the lowest address, so a mask of 0x28 (bits 3 and 5) gives I + 3.
      if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(Mask)));
    }
    // The last few bytes: one more block that ends at To, its bytes before I masked off.
    if (I < To && To >= 16) {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + To - 16));
      __m128i Hits = Set.Controls ? _mm_cmpeq_epi8(_mm_min_epu8(Bytes, Limit), Bytes) : _mm_setzero_si128();
      for (std::size_t K = 0; K < Set.ExtraCount; ++K) Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, Wanted[K]));
      const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits)) >> (16 - (To - I));
      return Mask != 0 ? I + static_cast<std::size_t>(__builtin_ctz(Mask)) : To;
    }
  }
#endif
  // Also serves sets with more than eight extra bytes, whatever the length.
  for (; I < To; ++I)
    if (Set.Member[static_cast<unsigned char>(Data[I])]) return I;
  return To;
}

std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C) {
  std::size_t I = From;
#if defined(__SSE2__)
  const __m128i WantA = _mm_set1_epi8(A), WantB = _mm_set1_epi8(B), WantC = _mm_set1_epi8(C);
  auto Classify = [&](const char* At) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    const __m128i Hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, WantA), _mm_cmpeq_epi8(Bytes, WantB)),
                                      _mm_cmpeq_epi8(Bytes, WantC));
    return static_cast<unsigned>(_mm_movemask_epi8(Hits));
  };
  for (; I + 16 <= To; I += 16) {
    const unsigned Mask = Classify(Data + I);
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  if (I < To && To >= 16) {
    const unsigned Mask = Classify(Data + To - 16) >> (16 - (To - I));
    return Mask != 0 ? I + static_cast<std::size_t>(__builtin_ctz(Mask)) : To;
  }
#endif
  for (; I < To; ++I)
    if (Data[I] == A || Data[I] == B || Data[I] == C) return I;
  return To;
}

// Stops at control bytes, both parentheses, the backslash and up to two bytes the caller adds.
std::size_t FindTextSpecial(const char* Data, std::size_t From, std::size_t To, char Extra1, char Extra2) {
  // A 0 stands for no byte; a backslash is already looked for.
  if (Extra1 == 0) Extra1 = '\\';
  if (Extra2 == 0) Extra2 = '\\';
  std::size_t I = From;
#if defined(__SSE2__)
  const __m128i Controls = _mm_set1_epi8(31);
  const __m128i Open = _mm_set1_epi8('(');
  const __m128i One = _mm_set1_epi8(1);
  const __m128i Backslash = _mm_set1_epi8('\\');
  const __m128i More1 = _mm_set1_epi8(Extra1);
  const __m128i More2 = _mm_set1_epi8(Extra2);
  auto Classify = [&](const char* At) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    const __m128i Parens = _mm_sub_epi8(Bytes, Open);  // "(" and ")" become 0 and 1
    __m128i Hits = _mm_cmpeq_epi8(_mm_min_epu8(Bytes, Controls), Bytes);
    // Other bytes become 2 to 255, since the subtraction wraps: 39 - 40 gives 255. One unsigned
    // minimum thus tests for both parentheses.
    Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(_mm_min_epu8(Parens, One), Parens));
    Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, Backslash));
    Hits = _mm_or_si128(Hits, _mm_or_si128(_mm_cmpeq_epi8(Bytes, More1), _mm_cmpeq_epi8(Bytes, More2)));
    return static_cast<unsigned>(_mm_movemask_epi8(Hits));
  };
  for (; I + 16 <= To; I += 16) {
    const unsigned Mask = Classify(Data + I);
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  // The last few bytes: one more block that ends at To, its bytes before I masked off.
  if (I < To && To >= 16) {
    const unsigned Mask = Classify(Data + To - 16) >> (16 - (To - I));
    return Mask != 0 ? I + static_cast<std::size_t>(__builtin_ctz(Mask)) : To;
  }
#endif
  for (; I < To; ++I) {
    // Unsigned, or bytes from 128 up would pass as below 32 where char is signed.
    const auto C = static_cast<unsigned char>(Data[I]);
    if (C < 32 || C == '(' || C == ')' || C == '\\' || Data[I] == Extra1 || Data[I] == Extra2) return I;
  }
  return To;
}

}  // namespace StrNum
