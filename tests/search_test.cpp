// The byte searches: each vector version agrees with its plain version (and
// both with the answer the text was built to give) for every byte value, at
// every distance from a 64-byte boundary, for lengths around the block edges
// and with the byte of interest at every position. Under AddressSanitizer the
// bytes around the text cannot be read, so a search that looks outside its
// range fails there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "text/search.h"
#include "text/search_plain.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(Addr, Size) ((void)(Addr), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Addr, Size) ((void)(Addr), (void)(Size))
#endif

namespace {

using namespace std::string_view_literals;

/// Room for Length bytes that start Offset bytes past a 64-byte boundary,
/// between guard bytes: unreadable under AddressSanitizer, and filled with
/// '#' so that a stray write shows in any build.
class Placed {
 public:
  Placed(std::size_t Offset, std::size_t Length)
      : Size(Offset + Length + 2 * Guard), Storage(new char[Size]), Length(Length) {
    std::memset(Storage.get(), '#', Size);
    const auto Address = reinterpret_cast<std::uintptr_t>(Storage.get());
    Data = Storage.get() + (64 - Address % 64) % 64 + Offset;
    Poison(true);
  }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  ~Placed() { Poison(false); }

  char* data() const { return Data; }
  char& operator[](std::size_t I) const { return Data[I]; }
  void Fill(std::string_view Pattern) const {
    for (std::size_t K = 0; K < Length; ++K) Data[K] = Pattern[K % Pattern.size()];
  }
  /// True when nothing outside the room was written.
  bool GuardsIntact() const {
    Poison(false);
    bool Intact = true;
    for (const char* P = Storage.get(); P < Storage.get() + Size; ++P)
      if ((P < Data || P >= Data + Length) && *P != '#') Intact = false;
    Poison(true);
    return Intact;
  }

 private:
  static constexpr std::size_t Guard = 64;
  void Poison(bool On) const {
    char* const Begin = Storage.get();
    char* const End = Begin + Size;
    if (On) {
      ASAN_POISON_MEMORY_REGION(Begin, static_cast<std::size_t>(Data - Begin));
      ASAN_POISON_MEMORY_REGION(Data + Length, static_cast<std::size_t>(End - (Data + Length)));
    } else {
      ASAN_UNPOISON_MEMORY_REGION(Begin, Size);
    }
  }
  std::size_t Size;
  std::unique_ptr<char[]> Storage;
  std::size_t Length;
  char* Data = nullptr;
};

// Lengths on both sides of the 16-, 17-, 32- and 64-byte steps.
constexpr std::size_t Lengths[] = {0,  1,  2,  3,  7,  8,  15, 16, 17, 18,  31,  32,  33,
                                   34, 47, 48, 49, 63, 64, 65, 66, 80, 100, 127, 128, 129};

using Search = std::size_t (*)(const char*, std::size_t, std::size_t);

/// A forward search with its byte parameters fixed: the first byte of
/// Data[From, To) among Hits, passing over every byte of Filler.
struct ForwardCase {
  const char* Name;
  Search Vector;
  Search Plain;
  std::string_view Hits;
  std::string_view Filler;
};

const ForwardCase ForwardCases[] = {
    {"FindByte '>'", [](const char* D, std::size_t F, std::size_t T) { return text::FindByte(D, F, T, '>'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindByte(D, F, T, '>'); }, ">",
     "x<\xbe\x80 \xff"},
    {"FindByte 0xE9", [](const char* D, std::size_t F, std::size_t T) { return text::FindByte(D, F, T, '\xe9'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindByte(D, F, T, '\xe9'); }, "\xe9",
     "i\xe8\xea\x69\xc9"},
    {"FindAnyOf3 line ends",
     [](const char* D, std::size_t F, std::size_t T) { return text::FindAnyOf3(D, F, T, '\r', '\n', '\x1a'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindAnyOf3(D, F, T, '\r', '\n', '\x1a'); },
     "\r\n\x1a", "x\x8d\x8a\x9a\x0b\t"},
    {"FindAnyOf3 high bytes",
     [](const char* D, std::size_t F, std::size_t T) { return text::FindAnyOf3(D, F, T, '\x80', '\xfe', '<'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindAnyOf3(D, F, T, '\x80', '\xfe', '<'); },
     "\x80\xfe<", "\x7f\x00\xff\xbc\x7e"sv},
    {"FindNonAsciiOr Ctrl-Z",
     [](const char* D, std::size_t F, std::size_t T) { return text::FindNonAsciiOr(D, F, T, '\x1a'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindNonAsciiOr(D, F, T, '\x1a'); },
     "\x80\xc3\xff\x1a", "\x7f\x1b\x0a x"},
    {"FindNonAsciiOr NUL",
     [](const char* D, std::size_t F, std::size_t T) { return text::FindNonAsciiOr(D, F, T, '\0'); },
     [](const char* D, std::size_t F, std::size_t T) { return text::Plain::FindNonAsciiOr(D, F, T, '\0'); },
     "\0\x80\xff"sv, "\x7f\x01x"},
};

// Every forward search finds the first byte of interest wherever it stands,
// from where the range starts, and never one before From or at or after To.
TEST(Scan, ForwardSearchesAtEveryAlignment) {
  for (const ForwardCase& C : ForwardCases) {
    SCOPED_TRACE(C.Name);
    for (std::size_t Offset = 0; Offset < 32; ++Offset) {
      for (std::size_t Length : Lengths) {
        const Placed Text(Offset, Length);
        Text.Fill(C.Filler);
        auto Expect = [&](std::size_t From, std::size_t To, std::size_t Want, std::size_t At) {
          EXPECT_EQ(C.Plain(Text.data(), From, To), Want)
              << "plain, [" << From << ", " << To << ") of " << Length << " at +" << Offset << ", hit at " << At;
          EXPECT_EQ(C.Vector(Text.data(), From, To), Want)
              << "vector, [" << From << ", " << To << ") of " << Length << " at +" << Offset << ", hit at " << At;
        };
        for (std::size_t From : {std::size_t{0}, Length / 2, Length}) Expect(From, Length, Length, Length);
        for (std::size_t P = 0; P < Length; ++P) {
          const char Saved = Text[P];
          Text[P] = C.Hits[(P + Offset) % C.Hits.size()];
          Expect(0, Length, P, P);
          Expect(P, Length, P, P);
          Expect(P + 1, Length, Length, P);
          Expect(0, P, P, P);  // a range that ends just before it
          if (P + 1 < Length) {
            // A second one in the last block: found only from past the first.
            const char SavedLast = Text[Length - 1];
            Text[Length - 1] = C.Hits[0];
            Expect(0, Length, P, P);
            Expect(P + 1, Length, Length - 1, P);
            Text[Length - 1] = SavedLast;
          }
          Text[P] = Saved;
        }
      }
    }
  }
}

// The last of three bytes, at every alignment: with one such byte, with one
// more before it, and with ranges that end before, at and after it.
TEST(Scan, LastAnyOf3AtEveryAlignment) {
  auto Vector = [](const char* D, std::size_t To) { return text::LastAnyOf3(D, To, ' ', '(', '\x85'); };
  auto Plain = [](const char* D, std::size_t To) { return text::Plain::LastAnyOf3(D, To, ' ', '(', '\x85'); };
  const std::string_view Hits = " (\x85", Filler = "x)\x05\xa0\xa8\t";
  for (std::size_t Offset = 0; Offset < 32; ++Offset) {
    for (std::size_t Length : Lengths) {
      const Placed Text(Offset, Length);
      Text.Fill(Filler);
      auto Expect = [&](std::size_t To, std::size_t Want, std::size_t At) {
        EXPECT_EQ(Plain(Text.data(), To), Want)
            << "plain, to " << To << " of " << Length << " at +" << Offset << ", hit at " << At;
        EXPECT_EQ(Vector(Text.data(), To), Want)
            << "vector, to " << To << " of " << Length << " at +" << Offset << ", hit at " << At;
      };
      Expect(Length, 0, Length);
      for (std::size_t P = 0; P < Length; ++P) {
        Text[P] = Hits[(P + Offset) % Hits.size()];
        Expect(Length, P + 1, P);
        Expect(P + 1, P + 1, P);
        Expect(P, 0, P);
        const std::size_t Earlier = P / 3;
        if (Earlier < P) {
          Text[Earlier] = Hits[0];
          Expect(Length, P + 1, P);
          Expect(P, Earlier + 1, P);
        }
        Text.Fill(Filler);
      }
    }
  }
}

// Letter pairs at every alignment: a pair is found from its first letter on,
// not once the range starts past it or cuts it in two.
TEST(Scan, LetterPairsAtEveryAlignment) {
  auto Vector = [](const char* D, std::size_t F, std::size_t T) {
    return text::FindLetterPairs(D, F, T, 'G', 'E', 'T', 'L');
  };
  auto Plain = [](const char* D, std::size_t F, std::size_t T) {
    return text::Plain::FindLetterPairs(D, F, T, 'G', 'E', 'T', 'L');
  };
  const char* const Pairs[] = {"GE", "ge", "tL", "Tl"};
  const std::string_view Filler =
      "xT\x14"
      "eG\xc7";  // no pair, and none with a pair's letters around it
  for (std::size_t Offset = 0; Offset < 32; ++Offset) {
    for (std::size_t Length : Lengths) {
      const Placed Text(Offset, Length);
      Text.Fill(Filler);
      auto Expect = [&](std::size_t From, std::size_t To, std::size_t Want, std::size_t At) {
        EXPECT_EQ(Plain(Text.data(), From, To), Want)
            << "plain, [" << From << ", " << To << ") of " << Length << " at +" << Offset << ", pair at " << At;
        EXPECT_EQ(Vector(Text.data(), From, To), Want)
            << "vector, [" << From << ", " << To << ") of " << Length << " at +" << Offset << ", pair at " << At;
      };
      Expect(0, Length, Length, Length);
      for (std::size_t P = 0; P + 2 <= Length; ++P) {
        const char* Pair = Pairs[(P + Offset) % 4];
        Text[P] = Pair[0];
        Text[P + 1] = Pair[1];
        Expect(0, Length, P, P);
        Expect(P, Length, P, P);
        Expect(P + 1, Length, Length, P);
        Expect(0, P + 1, P + 1, P);  // cut in the middle
        Text.Fill(Filler);
      }
    }
  }
}

// Letter pairs are found in either case, and only as letters: bytes that
// differ from a letter in bit 5 alone are no match. Either of the two pairs
// is found, whichever comes first.
TEST(Scan, FindsLetterPairsInEitherCase) {
  using PairSearch = std::size_t (*)(const char*, std::size_t, std::size_t, char, char, char, char);
  const std::pair<const char*, PairSearch> Versions[] = {{"vector", text::FindLetterPairs},
                                                         {"plain", text::Plain::FindLetterPairs}};
  for (const auto& [Name, Search] : Versions) {
    auto Find = [Search = Search](const std::string& Line, std::size_t From, std::size_t To) {
      return Search(Line.data(), From, To, 'G', 'E', 'T', 'L');
    };
    for (std::size_t Length : {2u, 15u, 16u, 17u, 18u, 33u, 40u}) {
      for (std::size_t At = 0; At + 2 <= Length; ++At) {
        for (const char* Pair : {"TL", "tl", "Tl", "tL", "GE", "ge", "gE"}) {
          std::string Line(Length, 'x');
          Line[At] = Pair[0];
          Line[At + 1] = Pair[1];
          SCOPED_TRACE(testing::Message() << Name << ": " << Pair << " at " << At << " of " << Length);
          EXPECT_EQ(Find(Line, 0, Length), At);
          if (At + 4 <= Length) {
            // The other pair later on is found after this one, not before.
            Line[At + 2] = Pair[0] == 'T' || Pair[0] == 't' ? 'G' : 'T';
            Line[At + 3] = Pair[0] == 'T' || Pair[0] == 't' ? 'E' : 'L';
            EXPECT_EQ(Find(Line, 0, Length), At);
            EXPECT_EQ(Find(Line, At + 1, Length), At + 2);
          }
        }
        std::string Near(Length, 'x');
        Near[At] = '\x14';  // 'T' without bit 6
        Near[At + 1] = 'L';
        EXPECT_EQ(Find(Near, 0, Length), Length) << Name;
        Near[At] = 'T';
        Near[At + 1] = 'E';  // one letter of each pair
        EXPECT_EQ(Find(Near, 0, Length), Length) << Name;
      }
    }
  }
}

// The 32-byte mask of one byte, at every alignment: single places, every
// place, every other place, and a byte that differs in the high bit only.
TEST(Scan, MatchMask32AtEveryAlignment) {
  auto Check = [](const Placed& Text, std::uint32_t Want, std::size_t Offset) {
    EXPECT_EQ(text::Plain::MatchMask32(Text.data(), '>'), Want) << "plain at +" << Offset;
    EXPECT_EQ(text::MatchMask32(Text.data(), '>'), Want) << "vector at +" << Offset;
  };
  for (std::size_t Offset = 0; Offset < 32; ++Offset) {
    const Placed Text(Offset, 32);
    Text.Fill("x\xbe<");
    Check(Text, 0, Offset);
    for (unsigned K = 0; K < 32; ++K) {
      const char Saved = Text[K];
      Text[K] = '>';
      Check(Text, std::uint32_t{1} << K, Offset);
      Text[K] = Saved;
    }
    Text.Fill(">");
    Check(Text, 0xFFFFFFFFu, Offset);
    Text.Fill(">\xbe");
    Check(Text, 0x55555555u, Offset);
  }
}

// Every byte value, in a line of ordinary text around the block edges: the
// vector searches agree with the plain ones for whatever the byte is.
TEST(Scan, EveryByteValueAgreesWithPlain) {
  for (int Byte = 0; Byte < 256; ++Byte) {
    for (std::size_t Length : {5u, 16u, 17u, 31u, 40u, 64u, 65u}) {
      for (std::size_t At = 0; At < Length; At += 3) {
        std::string Line(Length, 'x');
        Line[At] = static_cast<char>(Byte);
        const char* const D = Line.data();
        for (std::size_t From : {0u, 1u, 4u, 16u}) {
          if (From > Length) continue;
          SCOPED_TRACE(testing::Message() << "byte " << Byte << " at " << At << " of " << Length << " from " << From);
          EXPECT_EQ(text::FindAnyOf3(D, From, Length, '\r', '\n', '\x1a'),
                    text::Plain::FindAnyOf3(D, From, Length, '\r', '\n', '\x1a'));
          EXPECT_EQ(text::FindByte(D, From, Length, '\xff'), text::Plain::FindByte(D, From, Length, '\xff'));
          EXPECT_EQ(text::FindNonAsciiOr(D, From, Length, '\0'), text::Plain::FindNonAsciiOr(D, From, Length, '\0'));
          EXPECT_EQ(text::FindLetterPairs(D, From, Length, 'G', 'E', 'T', 'L'),
                    text::Plain::FindLetterPairs(D, From, Length, 'G', 'E', 'T', 'L'));
        }
        // The last such byte; also with one more at the start.
        for (std::string Text : {Line, "\n" + Line.substr(1)}) {
          EXPECT_EQ(text::LastAnyOf3(Text.data(), Length, '\r', '\n', '\x1a'),
                    text::Plain::LastAnyOf3(Text.data(), Length, '\r', '\n', '\x1a'))
              << "byte " << Byte << " at " << At << " of " << Length;
        }
      }
    }
  }
}

// ------------------------------------------------------------ escaped copy

const char Markup[3] = {'<', 0, 0};
const char Pascal[3] = {'(', '{', '/'};

/// One copy by each way there is (plain, vector with and without shuffles),
/// into room of exactly the promised size; all must stop at the same byte and
/// write the same bytes, and none outside the room. The same again with the
/// stop at bytes above 127. Returns where the first copies stop.
std::size_t ExpectSameCopies(const char* Data, std::size_t From, std::size_t To, const char (&Extra)[3],
                             std::size_t OutOffset, const std::string& Where) {
  const std::size_t Room = 2 * (To - From) + 16;
  std::size_t Result = 0;
  for (const bool NonAscii : {false, true}) {
    const Placed PlainOut(OutOffset, Room);
    char* Write = PlainOut.data();
    const std::size_t Stop = text::Plain::CopyEscapedText(Data, From, To, Write, Extra, NonAscii);
    const std::string Written(PlainOut.data(), Write);
    for (const bool Shuffle : {true, false}) {
      const std::string How = Where + " shuffle " + std::to_string(Shuffle) + " non-ASCII " + std::to_string(NonAscii);
      const Placed Out(OutOffset, Room);
      char* VectorWrite = Out.data();
      EXPECT_EQ(text::CopyEscapedText(Data, From, To, VectorWrite, Extra, Shuffle, NonAscii), Stop) << How;
      EXPECT_EQ(std::string(Out.data(), VectorWrite), Written) << How;
      EXPECT_TRUE(Out.GuardsIntact()) << How;
    }
    EXPECT_TRUE(PlainOut.GuardsIntact()) << Where;
    if (!NonAscii) Result = Stop;
  }
  return Result;
}

// Known copies: a backslash before "(", ")" and "\\", a stop at a control
// byte or at one of the extra bytes, other bytes (also above 127) as they are.
TEST(Scan, EscapedCopyKnownCases) {
  struct Case {
    std::string_view Text;
    std::size_t From;
    const char (*Extra)[3];
    std::size_t Stop;
    std::string_view Written;
  };
  const Case Cases[] = {
      {"a(b)c\\d", 0, &Markup, 7, "a\\(b\\)c\\\\d"},
      {"ab<c", 0, &Markup, 2, "ab"},
      {"x\ty", 0, &Markup, 1, "x"},
      {"\x7f\xe9(\xff", 0, &Markup, 4, "\x7f\xe9\\(\xff"},
      {"((((", 2, &Markup, 4, "\\(\\("},
      {"(*x", 0, &Pascal, 0, ""},
      {"a)b/c", 0, &Pascal, 3, "a\\)b"},
      {"ok{x}", 0, &Pascal, 2, "ok"},
      {"a (long) line of text, past one block (and a second)", 0, &Markup, 52,
       "a \\(long\\) line of text, past one block \\(and a second\\)"},
      {"stop at the form feed \f at byte 22, past a block", 0, &Markup, 22, "stop at the form feed "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "'" << C.Text << "' from " << C.From);
    const std::string Text(C.Text);
    std::string Out(2 * Text.size() + 16, '#');
    char* Write = Out.data();
    EXPECT_EQ(text::Plain::CopyEscapedText(Text.data(), C.From, Text.size(), Write, *C.Extra), C.Stop);
    EXPECT_EQ(std::string_view(Out.data(), static_cast<std::size_t>(Write - Out.data())), C.Written);
    ExpectSameCopies(Text.data(), C.From, Text.size(), *C.Extra, 0, "");
  }
  // UTF-8 text whose characters beyond ASCII are shown another way: the copy
  // stops at the first byte above 127.
  const std::string Utf8 = "caf\xC3\xA9 (ok) \xE2\x82\xAC";
  std::string Out(2 * Utf8.size() + 16, '#');
  char* Write = Out.data();
  EXPECT_EQ(text::Plain::CopyEscapedText(Utf8.data(), 0, Utf8.size(), Write, Markup, true), 3u);
  EXPECT_EQ(std::string_view(Out.data(), static_cast<std::size_t>(Write - Out.data())), "caf");
  Write = Out.data();
  EXPECT_EQ(text::Plain::CopyEscapedText(Utf8.data(), 5, Utf8.size(), Write, Markup, true), 11u);
  EXPECT_EQ(std::string_view(Out.data(), static_cast<std::size_t>(Write - Out.data())), " \\(ok\\) ");
}

// Escaped copying at every alignment of the text and of the output, with a
// stop byte at every position and text full of escaped bytes.
TEST(Scan, EscapedCopyAtEveryAlignment) {
  const std::string_view Filler = "ab(c)d\\e\xe9 \xff)", Stops = "\n<\x01\x1f\0"sv;
  for (std::size_t Offset = 0; Offset < 32; ++Offset) {
    const std::size_t OutOffset = (Offset * 7) % 32;
    for (std::size_t Length : Lengths) {
      const Placed Text(Offset, Length);
      Text.Fill(Filler);
      const std::string Where = "of " + std::to_string(Length) + " at +" + std::to_string(Offset);
      EXPECT_EQ(ExpectSameCopies(Text.data(), 0, Length, Markup, OutOffset, Where), Length) << Where;
      for (std::size_t P = 0; P < Length; ++P) {
        const char Saved = Text[P];
        Text[P] = Stops[(P + Offset) % Stops.size()];
        const std::string At = Where + ", stop at " + std::to_string(P);
        EXPECT_EQ(ExpectSameCopies(Text.data(), 0, Length, Markup, OutOffset, At), P) << At;
        EXPECT_EQ(ExpectSameCopies(Text.data(), P + 1, Length, Markup, OutOffset, At + " from past it"), Length) << At;
        EXPECT_EQ(ExpectSameCopies(Text.data(), 0, P, Markup, OutOffset, At + " to it"), P) << At;
        Text[P] = Saved;
      }
    }
  }
}

// Every byte value, alone in ordinary text or filling it (every byte of every
// block escaped, or a stop at once), around every block edge and in the last
// short block.
TEST(Scan, EscapedCopyOfEveryByteValue) {
  for (const auto* Extra : {&Markup, &Pascal}) {
    for (int Byte = 0; Byte < 256; ++Byte) {
      for (std::size_t Length : {5u, 16u, 17u, 31u, 40u}) {
        for (std::size_t From : {0u, 3u}) {
          const std::string Line(Length, static_cast<char>(Byte));
          ExpectSameCopies(
              Line.data(), From, Length, *Extra, 0,
              "only byte " + std::to_string(Byte) + " x " + std::to_string(Length) + " from " + std::to_string(From));
        }
        for (std::size_t At = 0; At < Length; At += 3) {
          std::string Line(Length, 'x');
          Line[At] = static_cast<char>(Byte);
          if (At + 2 < Length) Line[At + 2] = ')';  // a second byte of interest
          for (std::size_t From : {0u, 1u, 4u, 16u}) {
            if (From > Length) continue;
            ExpectSameCopies(Line.data(), From, Length, *Extra, 0,
                             "byte " + std::to_string(Byte) + " at " + std::to_string(At) + " of " +
                                 std::to_string(Length) + " from " + std::to_string(From));
          }
        }
      }
    }
  }
}

// ------------------------------------------------------------ UTF-8 check

// Sequences that are or are not UTF-8 (the shortest form, no surrogate,
// nothing above U+10FFFF, none cut short), each between ASCII runs of every
// length around a block so that it stands at every place in a block and
// across two; the vector check must agree with the plain one and with the
// expected answer.
TEST(Scan, Utf8SpanCheckAgreesWithPlainAtEveryPlace) {
  struct Case {
    std::string_view Bytes;
    bool Valid;
  };
  const Case Cases[] = {
      {"\xC3\xA9", true},
      {"\xD0\x9F\xD1\x80", true},
      {"\xE2\x82\xAC", true},
      {"\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xEF\xBF\xBF", true},
      {"\xED\x9F\xBF", true},
      {"\xEE\x80\x80", true},
      {"\xC0\x80", false},
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xA0\x80", false},
      {"\xED\xBF\xBF", false},
      {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false},
      {"\xF8\x88\x80\x80\x80", false},
      {"\xFF", false},
      {"\x80", false},
      {"\xBF\x80", false},
      {"\xC3", false},
      {"\xE2\x82", false},
      {"\xF0\x9F\x98", false},
      {"\xC3\xA9\xA9", false},
      {"\xE2\x82\xAC\x80", false},
      {"\xC3"
       "a",
       false},
      {"\xE2\x82"
       "a",
       false},
      {"\xF0\x9F\x98"
       "a",
       false},
      {"\xE2"
       "a\xAC",
       false},
  };
  for (const Case& C : Cases) {
    for (std::size_t Before = 0; Before <= 34; ++Before) {
      for (std::size_t After : {0u, 1u, 2u, 3u, 13u, 16u, 17u}) {
        const std::string Text = std::string(Before, 'a') + std::string(C.Bytes) + std::string(After, 'b');
        const std::string Where = testing::PrintToString(std::string(C.Bytes)) + " after " + std::to_string(Before) +
                                  " before " + std::to_string(After);
        EXPECT_EQ(text::Plain::IsValidUtf8Span(Text.data(), 0, Text.size()), C.Valid) << Where;
        EXPECT_EQ(text::IsValidUtf8Span(Text.data(), 0, Text.size()), C.Valid) << Where;
        // Cut off where the sequence begins, the text before it is valid.
        EXPECT_TRUE(text::IsValidUtf8Span(Text.data(), 0, Before)) << Where;
      }
    }
  }
}

// Long runs of mixed text with one byte changed at a time: both checks agree
// on every variant (most stay valid, many do not).
TEST(Scan, Utf8SpanCheckAgreesWithPlainOnChangedText) {
  const std::string Base =
      "Привет, мир! Ελληνικά 日本語 ┌──┐ → ✓ café 😀 plain ASCII text between, and more: Größe naïve 𝄞 end";
  const unsigned char Changes[] = {0x00, 0x41, 0x80, 0xBF, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (std::size_t At = 0; At < Base.size(); ++At) {
    for (const unsigned char Byte : Changes) {
      std::string Text = Base;
      Text[At] = static_cast<char>(Byte);
      for (std::size_t From : {0u, 1u}) {
        EXPECT_EQ(text::IsValidUtf8Span(Text.data(), From, Text.size()),
                  text::Plain::IsValidUtf8Span(Text.data(), From, Text.size()))
            << "byte " << int(Byte) << " at " << At << " from " << From;
      }
    }
  }
}

}  // namespace
