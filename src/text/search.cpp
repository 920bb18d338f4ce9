// The vector versions of the searches, for processors with SSE2 (every
// x86-64). Elsewhere, or with VELLUMET_SIMD off, the plain versions of
// scan_plain.cpp are the whole of it.
#include "text/search.h"

#include <cstdint>
#include <cstring>

#include "text/search_plain.h"

#if defined(__SSE2__) && !defined(VELLUMET_NO_SIMD)
#define VELLUMET_SSE2 1
#include <emmintrin.h>
#include <tmmintrin.h>
#else
#define VELLUMET_SSE2 0
#endif

namespace text {

#if VELLUMET_SSE2

namespace {

/// C in every byte. Built from a 32-bit register: for _mm_set1_epi8 the
/// compiler may store the byte and load it back four bytes wide, and that
/// load waits until the store is done (a stall in each search of a short tag).
inline __m128i Repeated(char C) {
  return _mm_set1_epi32(static_cast<int>(0x01010101u * static_cast<unsigned char>(C)));
}

/// Bytes P[0, Count) for a Count below 16, followed by zeros, read with a few
/// overlapping loads inside the range (a call of memcpy costs more here, and
/// the block read back from memory it wrote to stalls).
__m128i LoadShort(const char* P, unsigned Count) {
  auto Load64 = [](const char* At) {
    std::uint64_t V;
    std::memcpy(&V, At, 8);
    return V;
  };
  auto Load32 = [](const char* At) {
    std::uint32_t V;
    std::memcpy(&V, At, 4);
    return std::uint64_t{V};
  };
  std::uint64_t Low = 0, High = 0;
  if (Count >= 8) {
    Low = Load64(P);
    if (Count > 8) High = Load64(P + Count - 8) >> (8 * (16 - Count));
  } else if (Count >= 4) {
    Low = Load32(P) | (Load32(P + Count - 4) >> (8 * (8 - Count)) << 32);
  } else if (Count > 0) {
    Low = static_cast<unsigned char>(P[0]);
    if (Count > 1) Low |= std::uint64_t{static_cast<unsigned char>(P[1])} << 8;
    if (Count > 2) Low |= std::uint64_t{static_cast<unsigned char>(P[2])} << 16;
  }
  return _mm_set_epi64x(static_cast<long long>(High), static_cast<long long>(Low));
}

/// Sorts the bytes of one block for CopyEscapedText: those it stops at, and
/// those it writes with a backslash in front. Bit K stands for byte K.
struct TextClasses {
  __m128i Controls = _mm_set1_epi8(31);
  __m128i Open = _mm_set1_epi8('(');
  __m128i One = _mm_set1_epi8(1);
  __m128i Backslash = _mm_set1_epi8('\\');
  __m128i Stop1, Stop2, Stop3;
  explicit TextClasses(const char (&Extra)[3])
      : Stop1(Splat(Extra[0])), Stop2(Splat(Extra[1])), Stop3(Splat(Extra[2])) {}
  /// A byte in all sixteen lanes, built in registers: a byte stored to memory
  /// and loaded back as a vector waits for the store, and this runs for
  /// every run of text.
  static __m128i Splat(char C) { return _mm_set1_epi32(static_cast<int>(static_cast<unsigned char>(C) * 0x01010101u)); }
  /// With NonAscii, bytes above 127 stop the copy too.
  template <bool NonAscii>
  unsigned Stops(__m128i Bytes) const {
    __m128i Hits = _mm_cmpeq_epi8(_mm_min_epu8(Bytes, Controls), Bytes);
    Hits = _mm_or_si128(Hits, _mm_or_si128(_mm_cmpeq_epi8(Bytes, Stop1), _mm_cmpeq_epi8(Bytes, Stop2)));
    Hits = _mm_or_si128(Hits, _mm_cmpeq_epi8(Bytes, Stop3));
    if constexpr (NonAscii) Hits = _mm_or_si128(Hits, Bytes);  // the top bit is what movemask reads
    return static_cast<unsigned>(_mm_movemask_epi8(Hits));
  }
  unsigned Escapes(__m128i Bytes) const {
    const __m128i Parens = _mm_sub_epi8(Bytes, Open);  // "(" and ")" become 0 and 1
    const __m128i Hits =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(Parens, One), Parens), _mm_cmpeq_epi8(Bytes, Backslash));
    return static_cast<unsigned>(_mm_movemask_epi8(Hits));
  }
};

/// For each set of escaped bytes among eight (bit K for byte K), the shuffle
/// that writes those eight bytes with a backslash in front of each escaped
/// one, taking the backslash from lane 8; and how many backslashes that adds.
struct EscapeShuffles {
  alignas(16) std::uint8_t Lanes[256][16] = {};
  std::uint8_t Added[256] = {};
};

constexpr EscapeShuffles MakeEscapeShuffles() {
  EscapeShuffles Table;
  for (unsigned Mask = 0; Mask < 256; ++Mask) {
    unsigned Out = 0;
    for (unsigned K = 0; K < 8; ++K) {
      if ((Mask >> K) & 1u) {
        Table.Lanes[Mask][Out++] = 8;
        ++Table.Added[Mask];
      }
      Table.Lanes[Mask][Out++] = static_cast<std::uint8_t>(K);
    }
    for (; Out < 16; ++Out) Table.Lanes[Mask][Out] = 8;
  }
  return Table;
}

constexpr EscapeShuffles Shuffles = MakeEscapeShuffles();
static_assert(Shuffles.Added[0xFF] == 8 && Shuffles.Lanes[0x01][0] == 8 && Shuffles.Lanes[0x01][1] == 0);

/// Writes the first Count bytes of Bytes to O (Escapes: which of them get a
/// backslash), eight at a time, and moves O past them; the stores may reach
/// past what counts (at most 2 * Count + 16 bytes from O). Both halves are
/// always written: whether a run of text is longer than eight bytes cannot
/// be foretold, and the second store costs less than a wrong guess.
__attribute__((target("ssse3"), always_inline)) inline void EmitEscaped(char*& O, __m128i Bytes, unsigned Escapes,
                                                                        unsigned Count) {
  const __m128i Backslashes = _mm_set1_epi8('\\');
  const unsigned Low = Escapes & 0xFFu, High = (Escapes >> 8) & 0xFFu;  // no escapes past Count
  const __m128i LowLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(Shuffles.Lanes[Low]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(O), _mm_shuffle_epi8(_mm_unpacklo_epi64(Bytes, Backslashes), LowLanes));
  O += (Count < 8 ? Count : 8) + Shuffles.Added[Low];
  const __m128i HighLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(Shuffles.Lanes[High]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(O), _mm_shuffle_epi8(_mm_unpackhi_epi64(Bytes, Backslashes), HighLanes));
  O += (Count > 8 ? Count - 8 : 0) + Shuffles.Added[High];
}

/// CopyEscapedText for processors with byte shuffles (SSSE3): every block is
/// written with its backslashes in place through two table shuffles, so
/// escaped bytes cost no branch.
template <bool NonAscii>
__attribute__((target("ssse3"))) std::size_t CopyEscapedShuffled(const char* Data, std::size_t From, std::size_t To,
                                                                 char*& Out, const char (&Extra)[3]) {
  const TextClasses Classes(Extra);
  std::size_t I = From;
  char* O = Out;
  while (I + 16 <= To) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
    const unsigned Stops = Classes.template Stops<NonAscii>(Bytes);
    const unsigned Escapes = Classes.Escapes(Bytes);
    if (Stops == 0) {
      EmitEscaped(O, Bytes, Escapes, 16);
      I += 16;
      continue;
    }
    const unsigned K = static_cast<unsigned>(__builtin_ctz(Stops));
    EmitEscaped(O, Bytes, Escapes & ((1u << K) - 1), K);
    Out = O;
    return I + K;
  }
  if (I < To) {
    // The last few bytes, as a block padded with zeros: nothing past To is
    // read. Where the text is long enough they are the end of the block that
    // ends at To, moved down by one shuffle; else read piece by piece.
    const unsigned Count = static_cast<unsigned>(To - I);
    alignas(16) static constexpr signed char Lanes[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                          11, 12, 13, 14, 15, -1, -1, -1, -1, -1, -1,
                                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const __m128i Bytes =
        To >= 16 ? _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + To - 16)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(Lanes + (16 - Count))))
                 : LoadShort(Data + I, Count);
    const unsigned Stops = Classes.template Stops<NonAscii>(Bytes) & ((1u << Count) - 1);
    const unsigned K = Stops != 0 ? static_cast<unsigned>(__builtin_ctz(Stops)) : Count;
    EmitEscaped(O, Bytes, Classes.Escapes(Bytes) & ((1u << K) - 1), K);
    I += K;
  }
  Out = O;
  return I;
}

}  // namespace

std::size_t FindByte(const char* Data, std::size_t From, std::size_t To, char C) {
  std::size_t I = From;
  const __m128i Want = Repeated(C);
  for (; I + 16 <= To; I += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Want)));
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  if (I < To && To >= 16) {
    // The last bytes as the block that ends at To, overlapping bytes already
    // looked at.
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + To - 16));
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Want))) >> (16 - (To - I));
    return Mask != 0 ? I + static_cast<std::size_t>(__builtin_ctz(Mask)) : To;
  }
  return Plain::FindByte(Data, I, To, C);
}

std::uint32_t MatchMask32(const char* At, char C) {
  const __m128i Want = Repeated(C);
  auto Matches16 = [Want](const char* P) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), Want)));
  };
  return Matches16(At) | Matches16(At + 16) << 16;
}

std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C) {
  std::size_t I = From;
  const __m128i WantA = Repeated(A), WantB = Repeated(B), WantC = Repeated(C);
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
  return Plain::FindAnyOf3(Data, I, To, A, B, C);
}

std::size_t FindNonAsciiOr(const char* Data, std::size_t From, std::size_t To, char C) {
  std::size_t I = From;
  // The high bit of every byte is what movemask gathers; a byte equal to C is
  // made all ones, so one gathering serves both.
  const __m128i Want = Repeated(C);
  auto Marked = [Want](const char* At) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    return _mm_or_si128(Bytes, _mm_cmpeq_epi8(Bytes, Want));
  };
  for (; I + 64 <= To; I += 64) {
    const char* At = Data + I;
    const __m128i Any =
        _mm_or_si128(_mm_or_si128(Marked(At), Marked(At + 16)), _mm_or_si128(Marked(At + 32), Marked(At + 48)));
    if (_mm_movemask_epi8(Any) != 0) break;
  }
  for (; I + 16 <= To; I += 16) {
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Marked(Data + I)));
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  return Plain::FindNonAsciiOr(Data, I, To, C);
}

std::size_t FindInByteRanges(const char* Data, std::size_t From, std::size_t To, const ByteRange* Ranges,
                             std::size_t Count) {
  // A byte x lies in First..Last when x - First (wrapping) is at most
  // Last - First, unsigned: the minimum of the two is then x - First.
  constexpr std::size_t Most = 8;
  if (Count > Most) return Plain::FindInByteRanges(Data, From, To, Ranges, Count);
  __m128i Firsts[Most], Spans[Most];
  for (std::size_t K = 0; K < Count; ++K) {
    Firsts[K] = Repeated(static_cast<char>(Ranges[K].First));
    Spans[K] = Repeated(static_cast<char>(Ranges[K].Last - Ranges[K].First));
  }
  std::size_t I = From;
  for (; I + 16 <= To; I += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
    __m128i Hit = _mm_setzero_si128();
    for (std::size_t K = 0; K < Count; ++K) {
      const __m128i Offset = _mm_sub_epi8(Bytes, Firsts[K]);
      Hit = _mm_or_si128(Hit, _mm_cmpeq_epi8(_mm_min_epu8(Offset, Spans[K]), Offset));
    }
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hit));
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  return Plain::FindInByteRanges(Data, I, To, Ranges, Count);
}

namespace {

/// The error classes of one byte and the one before it (one bit each;
/// TooLarge1000 and Overlong4 share one: the lookups never set both for one pair).
namespace Utf8Class {
constexpr char TooShort = 1 << 0, TooLong = 1 << 1, Overlong3 = 1 << 2, TooLarge = 1 << 3, Surrogate = 1 << 4,
               Overlong2 = 1 << 5, TooLarge1000 = 1 << 6, Overlong4 = 1 << 6, TwoConts = static_cast<char>(1 << 7);
constexpr char Carry = TooShort | TooLong | TwoConts;
constexpr char Large = Carry | TooLarge | TooLarge1000;
constexpr char Cont80 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4;
constexpr char Cont90 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge;
constexpr char ContA0 = TooLong | Overlong2 | TwoConts | Surrogate | TooLarge;
}  // namespace Utf8Class

/// The state of the check between blocks: the last block, and the errors so far.
struct Utf8Blocks {
  __m128i Previous = _mm_setzero_si128();
  __m128i Error = _mm_setzero_si128();
};

/// Checks one block of sixteen bytes after Blocks.Previous, by the table
/// method of Keiser and Lemire ("Validating UTF-8 in less than one
/// instruction per byte"): each byte and the one before it are classified by
/// three lookups of their nibbles, and a class they share names an error; a
/// byte that must be the third or fourth of a sequence is told by the bytes
/// two and three before it.
__attribute__((target("ssse3"), always_inline)) inline void CheckUtf8Block(Utf8Blocks& Blocks, __m128i Bytes) {
  using namespace Utf8Class;
  if (_mm_movemask_epi8(Bytes) == 0) {
    // ASCII: only a sequence the block before left open is wrong, a lead
    // byte among its last three that they do not complete.
    const __m128i LastLeads = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                                            static_cast<char>(0xDF), static_cast<char>(0xBF));
    Blocks.Error = _mm_or_si128(Blocks.Error, _mm_subs_epu8(Blocks.Previous, LastLeads));
    Blocks.Previous = Bytes;
    return;
  }
  // By the high nibble of the byte before, its low nibble, and the high nibble of the byte.
  const __m128i FirstHigh = _mm_setr_epi8(
      TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts, TwoConts, TwoConts,
      TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate, TooShort | TooLarge | TooLarge1000 | Overlong4);
  const __m128i FirstLow =
      _mm_setr_epi8(Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry, Carry | TooLarge, Large,
                    Large, Large, Large, Large, Large, Large, Large, Large | Surrogate, Large, Large);
  const __m128i SecondHigh =
      _mm_setr_epi8(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, Cont80, Cont90,
                    ContA0, ContA0, TooShort, TooShort, TooShort, TooShort);
  const __m128i Nibble = _mm_set1_epi8(0x0F);
  const __m128i Before1 = _mm_alignr_epi8(Bytes, Blocks.Previous, 15);
  const __m128i Classes =
      _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(FirstHigh, _mm_and_si128(_mm_srli_epi16(Before1, 4), Nibble)),
                                  _mm_shuffle_epi8(FirstLow, _mm_and_si128(Before1, Nibble))),
                    _mm_shuffle_epi8(SecondHigh, _mm_and_si128(_mm_srli_epi16(Bytes, 4), Nibble)));
  // Third bytes follow a byte of 0xE0 or more two places back, fourth bytes
  // one of 0xF0 or more three places back: they must be continuations, which
  // the lookups alone take for two in a row.
  const __m128i Third = _mm_subs_epu8(_mm_alignr_epi8(Bytes, Blocks.Previous, 14), _mm_set1_epi8(0xE0 - 0x80));
  const __m128i Fourth = _mm_subs_epu8(_mm_alignr_epi8(Bytes, Blocks.Previous, 13), _mm_set1_epi8(0xF0 - 0x80));
  const __m128i Must = _mm_and_si128(_mm_or_si128(Third, Fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  Blocks.Error = _mm_or_si128(Blocks.Error, _mm_xor_si128(Must, Classes));
  Blocks.Previous = Bytes;
}

__attribute__((target("ssse3"))) bool ValidUtf8Shuffled(const char* Data, std::size_t From, std::size_t To) {
  Utf8Blocks Blocks;
  std::size_t I = From;
  for (; I + 16 <= To; I += 16) CheckUtf8Block(Blocks, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I)));
  if (I < To) CheckUtf8Block(Blocks, LoadShort(Data + I, static_cast<unsigned>(To - I)));  // padded with zeros
  CheckUtf8Block(Blocks, _mm_setzero_si128());  // nothing may be left open at the end
  return _mm_movemask_epi8(_mm_cmpeq_epi8(Blocks.Error, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace

bool IsValidUtf8Span(const char* Data, std::size_t From, std::size_t To) {
  static const bool CanShuffle = __builtin_cpu_supports("ssse3");
  return CanShuffle ? ValidUtf8Shuffled(Data, From, To) : Plain::IsValidUtf8Span(Data, From, To);
}

std::size_t LastAnyOf3(const char* Data, std::size_t To, char A, char B, char C) {
  if (To >= 16) {
    // Forward, a block at a time, keeping the last block with a hit: the bytes
    // are read in the order the next steps read them.
    const __m128i WantA = Repeated(A), WantB = Repeated(B), WantC = Repeated(C);
    auto Hits = [&](std::size_t At) {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + At));
      const __m128i Any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, WantA), _mm_cmpeq_epi8(Bytes, WantB)),
                                       _mm_cmpeq_epi8(Bytes, WantC));
      return static_cast<unsigned>(_mm_movemask_epi8(Any));
    };
    std::size_t LastBlock = 0;
    unsigned LastMask = 0;
    std::size_t I = 0;
    for (; I + 16 <= To; I += 16) {
      const unsigned Mask = Hits(I);
      if (Mask != 0) LastBlock = I, LastMask = Mask;
    }
    if (I < To) {
      // The block that ends at To, without the bytes already looked at.
      const unsigned Mask = Hits(To - 16) & ~((1u << (16 - (To - I))) - 1);
      if (Mask != 0) LastBlock = To - 16, LastMask = Mask;
    }
    return LastMask == 0 ? 0 : LastBlock + 32 - static_cast<std::size_t>(__builtin_clz(LastMask));
  }
  return Plain::LastAnyOf3(Data, To, A, B, C);
}

std::size_t FindLetterPairs(const char* Data, std::size_t From, std::size_t To, char A1, char B1, char A2, char B2) {
  // Setting bit 5 makes an upper-case letter lower case and leaves a lower-case
  // one as it is; no other byte becomes a letter's lower case that way.
  const char LowerA1 = static_cast<char>(A1 | 0x20), LowerB1 = static_cast<char>(B1 | 0x20);
  const char LowerA2 = static_cast<char>(A2 | 0x20), LowerB2 = static_cast<char>(B2 | 0x20);
  std::size_t I = From;
  const __m128i Bit5 = _mm_set1_epi8(0x20);
  const __m128i WantA1 = Repeated(LowerA1), WantB1 = Repeated(LowerB1);
  const __m128i WantA2 = Repeated(LowerA2), WantB2 = Repeated(LowerB2);
  // Bit K: a pair starts at At + K (the block reads At up to At + 17).
  auto Pairs = [&](std::size_t At) {
    const __m128i First = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + At)), Bit5);
    const __m128i Second = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + At + 1)), Bit5);
    const __m128i One = _mm_and_si128(_mm_cmpeq_epi8(First, WantA1), _mm_cmpeq_epi8(Second, WantB1));
    const __m128i Two = _mm_and_si128(_mm_cmpeq_epi8(First, WantA2), _mm_cmpeq_epi8(Second, WantB2));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(One, Two)));
  };
  for (; I + 17 <= To; I += 16) {
    const unsigned Mask = Pairs(I);
    if (Mask != 0) return I + static_cast<std::size_t>(__builtin_ctz(Mask));
  }
  if (I + 2 <= To && To >= 17) {
    // The last pairs as one block ending at To, overlapping pairs already
    // looked at (which held no match): no byte by byte tail.
    const std::size_t At = To - 17;
    const unsigned Mask = Pairs(At) >> (I - At);
    return Mask != 0 ? I + static_cast<std::size_t>(__builtin_ctz(Mask)) : To;
  }
  return Plain::FindLetterPairs(Data, I, To, A1, B1, A2, B2);
}

namespace {

/// CopyEscapedText for processors without byte shuffles (SSE2 only).
template <bool NonAscii>
std::size_t CopyEscapedSse2(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3]) {
  std::size_t I = From;
  char* O = Out;
  // Every block is stored before it is looked at: the bytes up to the first
  // byte of interest are then in place, and the rest is written over later.
  const TextClasses Classes(Extra);
  while (I + 16 <= To) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(O), Bytes);
    const unsigned Stops = Classes.template Stops<NonAscii>(Bytes);
    const unsigned Hits = Stops | Classes.Escapes(Bytes);
    if (Hits == 0) {
      I += 16;
      O += 16;
      continue;
    }
    const unsigned K = static_cast<unsigned>(__builtin_ctz(Hits));
    I += K;
    O += K;
    if ((Stops >> K) & 1u) {
      Out = O;
      return I;
    }
    O[0] = '\\';
    O[1] = Data[I];
    O += 2;
    ++I;
  }
  if (I < To) {
    // The last few bytes, as a block padded with zeros: nothing past To is read.
    const unsigned Count = static_cast<unsigned>(To - I);
    const __m128i Bytes = LoadShort(Data + I, Count);
    alignas(16) char Last[32] = {};
    _mm_store_si128(reinterpret_cast<__m128i*>(Last), Bytes);
    const unsigned Valid = (1u << Count) - 1;
    const unsigned Stops = Classes.template Stops<NonAscii>(Bytes) & Valid;
    unsigned Hits = (Stops | Classes.Escapes(Bytes)) & Valid;
    unsigned Pos = 0;
    for (;;) {
      const __m128i Rest = Pos == 0 ? Bytes : _mm_loadu_si128(reinterpret_cast<const __m128i*>(Last + Pos));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(O), Rest);
      if (Hits == 0) {
        O += Count - Pos;
        I += Count - Pos;
        break;
      }
      const unsigned K = static_cast<unsigned>(__builtin_ctz(Hits));
      O += K - Pos;
      I += K - Pos;
      if ((Stops >> K) & 1u) break;
      O[0] = '\\';
      O[1] = Data[I];
      O += 2;
      ++I;
      Pos = K + 1;
      Hits &= Hits - 1;
    }
  }
  Out = O;
  return I;
}

}  // namespace

std::size_t CopyEscapedText(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3],
                            bool Shuffle, bool StopAtNonAscii) {
  static const bool CanShuffle = __builtin_cpu_supports("ssse3");
  if (Shuffle && CanShuffle) {
    return StopAtNonAscii ? CopyEscapedShuffled<true>(Data, From, To, Out, Extra)
                          : CopyEscapedShuffled<false>(Data, From, To, Out, Extra);
  }
  return StopAtNonAscii ? CopyEscapedSse2<true>(Data, From, To, Out, Extra)
                        : CopyEscapedSse2<false>(Data, From, To, Out, Extra);
}

#else

// No vector code in this build: the plain versions are the real ones.

std::size_t FindByte(const char* Data, std::size_t From, std::size_t To, char C) {
  return Plain::FindByte(Data, From, To, C);
}

std::uint32_t MatchMask32(const char* At, char C) { return Plain::MatchMask32(At, C); }

std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C) {
  return Plain::FindAnyOf3(Data, From, To, A, B, C);
}

std::size_t FindNonAsciiOr(const char* Data, std::size_t From, std::size_t To, char C) {
  return Plain::FindNonAsciiOr(Data, From, To, C);
}

std::size_t FindInByteRanges(const char* Data, std::size_t From, std::size_t To, const ByteRange* Ranges,
                             std::size_t Count) {
  return Plain::FindInByteRanges(Data, From, To, Ranges, Count);
}

std::size_t LastAnyOf3(const char* Data, std::size_t To, char A, char B, char C) {
  return Plain::LastAnyOf3(Data, To, A, B, C);
}

bool IsValidUtf8Span(const char* Data, std::size_t From, std::size_t To) {
  return Plain::IsValidUtf8Span(Data, From, To);
}

std::size_t FindLetterPairs(const char* Data, std::size_t From, std::size_t To, char A1, char B1, char A2, char B2) {
  return Plain::FindLetterPairs(Data, From, To, A1, B1, A2, B2);
}

std::size_t CopyEscapedText(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3],
                            bool, bool StopAtNonAscii) {
  return Plain::CopyEscapedText(Data, From, To, Out, Extra, StopAtNonAscii);
}

#endif

}  // namespace text
