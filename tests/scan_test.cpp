// The byte scanner agrees with a plain loop for every byte value and every
// position around the sixteen-byte steps.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "_StrNum_/scan.h"

namespace {

std::size_t Plain(const std::string& Text, std::size_t From, const StrNum::ByteSet& Set) {
  for (std::size_t I = From; I < Text.size(); ++I)
    if (Set.Member[static_cast<unsigned char>(Text[I])]) return I;
  return Text.size();
}

TEST(Scan, FindsEveryMemberAtEveryPosition) {
  const StrNum::ByteSet Sets[] = {
      StrNum::MakeByteSet({'\r', '\n', '\x1a'}),
      StrNum::MakeByteSet({'(', ')', '\\', '<'}, /*Controls=*/true),
      StrNum::MakeByteSet({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}),  // more than the vector test holds
      StrNum::MakeByteSet({'\x80', '\xff', '\0'}),
  };
  for (const StrNum::ByteSet& Set : Sets) {
    for (int Byte = 0; Byte < 256; ++Byte) {
      for (std::size_t At : {0u, 1u, 15u, 16u, 17u, 31u, 40u}) {
        std::string Text(48, 'x');
        if (Set.Member['x']) Text.assign(48, '#');
        Text[At] = static_cast<char>(Byte);
        for (std::size_t From : {0u, 1u, 16u, 33u}) {
          ASSERT_EQ(StrNum::FindFirstIn(Text.data(), From, Text.size(), Set), Plain(Text, From, Set))
              << "byte " << Byte << " at " << At << " from " << From;
        }
      }
    }
  }
}

// The fixed-set scanners agree with the general one, around every block edge.
TEST(Scan, FixedSetsAgreeWithTheGeneralScanner) {
  const StrNum::ByteSet LineEnds = StrNum::MakeByteSet({'\r', '\n', '\x1a'});
  for (int Byte = 0; Byte < 256; ++Byte) {
    for (std::size_t Length : {5u, 16u, 17u, 31u, 40u}) {
      for (std::size_t At = 0; At < Length; At += 3) {
        std::string Line(Length, 'x');
        Line[At] = static_cast<char>(Byte);
        for (std::size_t From : {0u, 1u, 4u, 16u}) {
          if (From > Length) continue;
          SCOPED_TRACE(testing::Message() << "byte " << Byte << " at " << At << " of " << Length << " from " << From);
          const std::size_t End = Plain(Line, From, LineEnds);
          EXPECT_EQ(StrNum::FindAnyOf3(Line.data(), From, Length, '\r', '\n', '\x1a'), End);
          // The last such byte, searched forward; also with one more at the start.
          for (std::string Text : {Line, "\n" + Line.substr(1)}) {
            std::size_t Last = 0;
            for (std::size_t K = 0; K < Length; ++K)
              if (LineEnds.Member[static_cast<unsigned char>(Text[K])]) Last = K + 1;
            EXPECT_EQ(StrNum::LastAnyOf3(Text.data(), Length, '\r', '\n', '\x1a'), Last);
          }
        }
      }
    }
  }
}

/// What CopyEscapedText must give, one byte at a time: the stop index and the
/// text written.
std::pair<std::size_t, std::string> CopyOneByOne(const std::string& Line, std::size_t From, const char (&Extra)[3]) {
  std::string Written;
  std::size_t I = From;
  for (; I < Line.size(); ++I) {
    const char C = Line[I];
    if (static_cast<unsigned char>(C) < 32 || C == Extra[0] || C == Extra[1] || C == Extra[2]) break;
    if (C == '(' || C == ')' || C == '\\') Written.push_back('\\');
    Written.push_back(C);
  }
  return {I, Written};
}

// Escaped copying agrees with the byte-by-byte rule for every byte value, one
// or two bytes of interest, around every block edge and in the last short
// block; it writes nowhere outside the room it was promised.
TEST(Scan, EscapedCopyAgreesWithTheByteByByteRule) {
  const char Markup[3] = {'<', 0, 0};
  const char Pascal[3] = {'(', '{', '/'};
  auto Check = [](const std::string& Line, std::size_t From, const char (&Extra)[3], bool Shuffle) {
    const std::size_t Room = 2 * (Line.size() - From) + 16;
    std::string Out(Room + 8, '#');
    char* Write = Out.data() + 4;
    const std::size_t Stop = StrNum::CopyEscapedText(Line.data(), From, Line.size(), Write, Extra, Shuffle);
    const auto Expected = CopyOneByOne(Line, From, Extra);
    EXPECT_EQ(Stop, Expected.first);
    ASSERT_EQ(static_cast<std::size_t>(Write - (Out.data() + 4)), Expected.second.size());
    EXPECT_EQ(Out.substr(4, Expected.second.size()), Expected.second);
    EXPECT_EQ(Out.substr(0, 4), "####");
    EXPECT_EQ(Out.substr(4 + Room), "####");
  };
  for (const bool Shuffle : {true, false}) {
    for (const auto* Extra : {&Markup, &Pascal}) {
      for (int Byte = 0; Byte < 256; ++Byte) {
        for (std::size_t Length : {5u, 16u, 17u, 31u, 40u}) {
          // The byte everywhere: every byte of every block escaped, or a stop at once.
          for (std::size_t From : {0u, 3u}) {
            SCOPED_TRACE(testing::Message() << "only byte " << Byte << " x " << Length << " from " << From
                                            << (Shuffle ? " with shuffles" : " without"));
            Check(std::string(Length, static_cast<char>(Byte)), From, *Extra, Shuffle);
          }
          for (std::size_t At = 0; At < Length; At += 3) {
            std::string Line(Length, 'x');
            Line[At] = static_cast<char>(Byte);
            if (At + 2 < Length) Line[At + 2] = ')';  // a second byte of interest
            for (std::size_t From : {0u, 1u, 4u, 16u}) {
              if (From > Length) continue;
              SCOPED_TRACE(testing::Message() << "byte " << Byte << " at " << At << " of " << Length << " from "
                                              << From << (Shuffle ? " with shuffles" : " without"));
              Check(Line, From, *Extra, Shuffle);
            }
          }
        }
      }
    }
  }
}

// Letter pairs are found in either case, around every block edge, and only
// as letters: bytes that differ from a letter in bit 5 alone are no match.
// Either of the two pairs is found, whichever comes first.
TEST(Scan, FindsLetterPairsInEitherCase) {
  auto Find = [](const std::string& Line, std::size_t From, std::size_t To) {
    return StrNum::FindLetterPairs(Line.data(), From, To, 'G', 'E', 'T', 'L');
  };
  for (std::size_t Length : {2u, 15u, 16u, 17u, 18u, 33u, 40u}) {
    for (std::size_t At = 0; At + 2 <= Length; ++At) {
      for (const char* Pair : {"TL", "tl", "Tl", "tL", "GE", "ge", "gE"}) {
        std::string Line(Length, 'x');
        Line[At] = Pair[0];
        Line[At + 1] = Pair[1];
        SCOPED_TRACE(testing::Message() << Pair << " at " << At << " of " << Length);
        EXPECT_EQ(Find(Line, 0, Length), At);
        EXPECT_EQ(Find(Line, At + 1, Length), Length);
        EXPECT_EQ(Find(Line, 0, At + 1), At + 1);  // cut in the middle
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
      EXPECT_EQ(Find(Near, 0, Length), Length);
      Near[At] = 'T';
      Near[At + 1] = 'E';  // one letter of each pair
      EXPECT_EQ(Find(Near, 0, Length), Length);
    }
  }
}

// A byte is found at every place around the block edges, and not when it
// stands only before From (where the last block may still read it).
TEST(Scan, FindsAByteAtEveryPlace) {
  for (std::size_t Length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 70u}) {
    for (std::size_t At = 0; At < Length; ++At) {
      std::string Line(Length, 'x');
      Line[At] = '>';
      SCOPED_TRACE(testing::Message() << "at " << At << " of " << Length);
      EXPECT_EQ(StrNum::FindByte(Line.data(), 0, Length, '>'), At);
      EXPECT_EQ(StrNum::FindByte(Line.data(), At, Length, '>'), At);
      EXPECT_EQ(StrNum::FindByte(Line.data(), At + 1, Length, '>'), Length);
      EXPECT_EQ(StrNum::FindByte(Line.data(), 0, At, '>'), At);  // a range that ends before it
    }
  }
}

// The first byte above 127, or the one byte asked for, is found wherever it
// stands, the 64- and 16-byte steps and the last bytes alike, and only from
// From on.
TEST(Scan, FindsTheFirstNonAsciiByte) {
  for (std::size_t Length : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 100u, 130u}) {
    for (std::size_t At = 0; At < Length; ++At) {
      for (const char Stop : {'\x80', '\xC3', '\xFF', '\x1A'}) {
        std::string Text(Length, '\x7F');
        Text[At] = Stop;
        SCOPED_TRACE(testing::Message() << int(Stop) << " at " << At << " of " << Length);
        EXPECT_EQ(StrNum::FindNonAsciiOr(Text.data(), 0, Length, '\x1A'), At);
        EXPECT_EQ(StrNum::FindNonAsciiOr(Text.data(), At + 1, Length, '\x1A'), Length);
        EXPECT_EQ(StrNum::FindNonAsciiOr(Text.data(), 0, At, '\x1A'), At);  // a range that ends before it
      }
      std::string Near(Length, '\x1B');  // one bit away from the byte asked for
      EXPECT_EQ(StrNum::FindNonAsciiOr(Near.data(), 0, Length, '\x1A'), Length);
    }
  }
}

TEST(Scan, StopsAtTheEndOfTheRange) {
  const StrNum::ByteSet Set = StrNum::MakeByteSet({'!'});
  std::string Text(40, '.');
  Text[30] = '!';
  EXPECT_EQ(StrNum::FindFirstIn(Text.data(), 0, 30, Set), 30u);
  EXPECT_EQ(StrNum::FindFirstIn(Text.data(), 0, 31, Set), 30u);
  EXPECT_EQ(StrNum::FindFirstIn(Text.data(), 31, 40, Set), 40u);
  EXPECT_EQ(StrNum::FindFirstIn(Text.data(), 5, 5, Set), 5u);
}

}  // namespace
