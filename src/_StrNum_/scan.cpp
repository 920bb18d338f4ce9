#include "_StrNum_/scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StrNum {

void ByteSet::Add(char C) {
  auto Code = static_cast<unsigned char>(C);
  if (Member[Code]) return;
  Member[Code] = true;
  if (Code < 32 && Controls) return;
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
    for (; I + 16 <= To; I += 16) {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
      __m128i Hits = Set.Controls ? _mm_cmpeq_epi8(_mm_min_epu8(Bytes, Limit), Bytes) : _mm_setzero_si128();
      for (std::size_t K = 0; K < Set.ExtraCount; ++K) Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, Wanted[K]));
      const int Mask = _mm_movemask_epi8(Hits);
      if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(Mask)));
    }
  }
#endif
  for (; I < To; ++I)
    if (Set.Member[static_cast<unsigned char>(Data[I])]) return I;
  return To;
}

}  // namespace StrNum
