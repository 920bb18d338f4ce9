// Tests of the number and string helpers.
#include "strnum/strnum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// --------------------------------------------------------- RealToStrCompact

/// Decimal text of Scaled / 10^Decimals (Scaled >= 0) with exactly Decimals decimals.
std::string FixedText(std::int64_t Scaled, int Decimals) {
  // Unit is 10 to the power Decimals, so the division in the last line gives the whole part and
  // the remainder gives the decimals. With Scaled 35 and Decimals 3, Unit is 1000, the remainder
  // "35" is padded to "035" and the result is "0.035".
  std::int64_t Unit = 1;
  for (int I = 0; I < Decimals; ++I) Unit *= 10;
  // The remainder loses its leading zeros as text, so they are put back below; without that, 35
  // thousandths would read as "0.35".
  std::string Fraction = std::to_string(Scaled % Unit);
  while (static_cast<int>(Fraction.size()) < Decimals) Fraction.insert(0, 1, '0');
  return std::to_string(Scaled / Unit) + "." + Fraction;
}

/// The compact-number rule computed independently on the exact fraction c/255:
/// round half away from zero with integers, three decimals, two decimals
/// unless the third is 5, strip trailing "0" and ".", empty gives "0".
std::string ExpectedCompact(int C) {
  // Numerator and divisor are both doubled so that half the divisor, 255, is a whole number;
  // adding it before the truncating division rounds to the nearest. For C = 9 this is 18255 / 510
  // = 35, for C = 2 it is 4255 / 510 = 8.
  const std::int64_t Thousandths = (2 * C * 1000 + 255) / 510;  // round(c*1000/255), halves up
  const std::int64_t Hundredths = (2 * C * 100 + 255) / 510;    // round(c*100/255), halves up
  // C = 9 has 35 thousandths, which end in 5, so "0.035" is kept. C = 2 has 8 thousandths, so the
  // 1 hundredth is used and gives "0.01".
  std::string Text = Thousandths % 10 == 5 ? FixedText(Thousandths, 3) : FixedText(Hundredths, 2);
  while (!Text.empty() && (Text.back() == '0' || Text.back() == '.')) Text.pop_back();
  // "0.00" (C = 1) is stripped down to nothing and becomes "0", while "1.00" stops at "1". The
  // stripping does not stop at the point, so a whole part such as 10 would lose its zero too; C up
  // to 255 keeps the value at 1 or below.
  return Text.empty() ? "0" : Text;
}

TEST(StrNumRealToStrCompact, AllColourComponentsFollowTheRule) {
  for (int C = 0; C <= 255; ++C) {
    // No component is exactly halfway at two or three decimals (the rounding
    // above could otherwise differ from a tie-to-even formatter).
    EXPECT_NE((2 * C * 1000) % 510, 255) << C;
    // An even number modulo 510 stays even, so neither remainder can be the odd 255.
    EXPECT_NE((2 * C * 100) % 510, 255) << C;
    // The divisor must be a floating-point 255.0: an integer division would give 0 for every
    // component below 255.
    EXPECT_EQ(StrNum::RealToStrCompact(C / 255.0), ExpectedCompact(C)) << "c = " << C;
  }
}

TEST(StrNumRealToStrCompact, ListedExamples) {
  struct Case {
    int C;
    std::string_view Expected;
  };
  // Both ends of the rule are here: 1 rounds to nothing and gives "0", 96 (0.3765) drops to two
  // decimals as "0.38", and 9 and 246 keep a third decimal because it is 5.
  const Case Cases[] = {
      {0, "0"},     {1, "0"},     {2, "0.01"},   {32, "0.125"}, {51, "0.2"},  {64, "0.25"},
      {96, "0.38"}, {128, "0.5"}, {191, "0.75"}, {255, "1"},    {9, "0.035"}, {246, "0.965"},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrNum::RealToStrCompact(C.C / 255.0), C.Expected) << C.C;
  EXPECT_EQ(StrNum::RealToStrCompact(0.0), "0");
  EXPECT_EQ(StrNum::RealToStrCompact(1.0), "1");
}

TEST(StrNumRealToStrCompact, ExactlyTheListedThirtyKeepThreeDecimals) {
  const std::set<int> Listed = {9,   14,  19,  32,  37,  42,  60,  65,  70,  83,  88,  93,  111, 116, 121,
                                134, 139, 144, 162, 167, 172, 185, 190, 195, 213, 218, 223, 236, 241, 246};
  // A set silently merges duplicates, so this catches a number typed twice in the list above.
  ASSERT_EQ(Listed.size(), 30u);
  std::set<int> ThreeDecimals;
  for (int C = 0; C <= 255; ++C) {
    const std::string Text = StrNum::RealToStrCompact(C / 255.0);
    const auto Dot = Text.find('.');
    // "0" and "1" have no point, so that is tested first. The rest counts the characters after the
    // point: for "0.035" it is 5 - 1 - 1 = 3.
    if (Dot != std::string::npos && Text.size() - Dot - 1 == 3) {
      EXPECT_EQ(Text.back(), '5') << C;
      ThreeDecimals.insert(C);
    }
  }
  // Comparing whole sets fails both for a listed component that lost its third decimal and for an
  // unlisted one that kept it.
  EXPECT_EQ(ThreeDecimals, Listed);
}

TEST(StrNumRealToStrCompact, BinaryExactHalves) {
  // Values exactly halfway at three or two decimals (never c/255). Rounded
  // half away from zero by the rule: 0.0625 -> '0.063' (not 5) -> '0.06'.
  struct Case {
    double Value;
    std::string_view Expected;
  };
  // 0.125 is halfway at two decimals, yet its third decimal is 5, so all three stay. 0.0051 rounds
  // to 0.005 and keeps them, whereas 0.0056 rounds to 0.006 and so falls back to "0.01". 0.9956
  // carries into the whole part and gives "1".
  const Case Cases[] = {
      {0.0625, "0.06"}, {0.1875, "0.19"}, {0.3125, "0.31"}, {0.4375, "0.44"}, {0.5625, "0.56"}, {0.6875, "0.69"},
      {0.8125, "0.81"}, {0.9375, "0.94"}, {0.125, "0.125"}, {0.375, "0.375"}, {0.625, "0.625"}, {0.875, "0.875"},
      {0.5, "0.5"},     {0.25, "0.25"},   {0.75, "0.75"},   {0.004, "0"},     {0.005, "0.005"}, {0.0051, "0.005"},
      {0.0056, "0.01"}, {0.995, "0.995"}, {0.9956, "1"},    {0.999, "1"},     {0.1, "0.1"},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrNum::RealToStrCompact(C.Value), C.Expected) << C.Value;
}

// --------------------------------------------------- IntToStrPad / IntToStrZero

TEST(StrNumIntToStr, Pad) {
  struct Case {
    std::uint64_t Value;
    std::size_t Width;
    std::string_view Expected;
  };
  // Width is a minimum: shorter numbers get blanks on the left, longer ones are never cut. Zero
  // still has one digit at width 0. The values from 4294967295 up show that nothing is narrowed to
  // 32 bits.
  const Case Cases[] = {
      {7, 3, "  7"},
      {12345, 3, "12345"},
      {0, 0, "0"},
      {70000, 0, "70000"},
      {0, 3, "  0"},
      {123, 3, "123"},
      {1, 1, "1"},
      {4294967295u, 0, "4294967295"},
      {4294967296u, 12, "  4294967296"},
      {18446744073709551615u, 0, "18446744073709551615"},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrNum::IntToStrPad(C.Value, C.Width), C.Expected) << C.Value;
}

TEST(StrNumIntToStr, Zero) {
  struct Case {
    std::uint64_t Value;
    std::size_t Width;
    std::string_view Expected;
  };
  // The same minimum width, filled with zeros: 123456 at width 3 stays whole. 3000000000 is past
  // the signed and 5000000000 past the unsigned 32-bit range.
  const Case Cases[] = {
      {7, 10, "0000000007"},
      {2026, 4, "2026"},
      {5, 0, "5"},
      {123456, 3, "123456"},
      {0, 2, "00"},
      {0, 0, "0"},
      {9, 2, "09"},
      {3000000000u, 10, "3000000000"},
      {5000000000u, 10, "5000000000"},
      {17, 10, "0000000017"},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrNum::IntToStrZero(C.Value, C.Width), C.Expected) << C.Value;
}

TEST(StrNumIntToStr, AppendDecimal) {
  // The text starts non-empty to show that digits are added after what is there, with no
  // separator: 0 and then 42 read "042".
  std::string Out = "x";
  StrNum::AppendDecimal(Out, 0);
  StrNum::AppendDecimal(Out, 42);
  Out += ' ';
  StrNum::AppendDecimal(Out, 18446744073709551615u);
  EXPECT_EQ(Out, "x042 18446744073709551615");
}

// ---------------------------------------------------------------- StrToIntZero

TEST(StrNumStrToIntZero, Table) {
  struct Case {
    std::string_view Text;
    std::int32_t Expected;
  };
  // Leading blanks are skipped, but not a tab, and nothing may follow the digits. A sign goes with
  // decimal digits only. Hexadecimal fills all 32 bits, so $FFFFFFFF is -1, while decimal must fit
  // the signed range. A result of 0 does not tell "0" from an invalid text.
  const Case Cases[] = {
      // Valid forms.
      {"42", 42},
      {"  42", 42},
      {"+42", 42},
      {"-2", -2},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"  $ff", 255},
      {"0", 0},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"+2147483647", 2147483647},
      {"0000000000042", 42},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"0x000000001", 1},  // leading zeros are not significant
      // Invalid forms give 0.
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"   ", 0},
      {"42 ", 0},
      {"\t42", 0},
      {"4x", 0},
      {"-$10", 0},
      {"+0x10", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"12abc", 0},
      {"$", 0},
      {"x", 0},
      {"0x", 0},
      {"$G", 0},
      {"$1FFFFFFFF", 0},  // more than 32 bits
      {"- 5", 0},
      {"--5", 0},
      {"1.5", 0},
      {"4\n", 0},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(StrNum::StrToIntZero(C.Text), C.Expected) << "'" << C.Text << "'";
  }
}

// The command line tells a value that is no number from one that is too large.
TEST(StrNumReadNumber, KindOfText) {
  using StrNum::NumberKind;
  struct Case {
    std::string_view Text;
    std::int32_t Value;
    NumberKind Kind;
  };
  // The whole text is judged before its size: 99999999999x is not a number rather than too large.
  // Value is 0 for both kinds of failure, so only Kind tells them from a real 0.
  const Case Cases[] = {
      {"42", 42, NumberKind::Number},
      {"-0", 0, NumberKind::Number},
      {"0", 0, NumberKind::Number},
      {"$FFFFFFFF", -1, NumberKind::Number},
      {"", 0, NumberKind::NotANumber},
      {"   ", 0, NumberKind::NotANumber},
      {"12abc", 0, NumberKind::NotANumber},
      {"ize12", 0, NumberKind::NotANumber},
      {"$", 0, NumberKind::NotANumber},
      {"99999999999x", 0, NumberKind::NotANumber},  // no number, however long
      {"2147483648", 0, NumberKind::TooLarge},
      {"-2147483649", 0, NumberKind::TooLarge},
      {"99999999999999999999999", 0, NumberKind::TooLarge},
      {"$1FFFFFFFF", 0, NumberKind::TooLarge},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Text));
    const StrNum::NumberRead Read = StrNum::ReadNumber(C.Text);
    EXPECT_EQ(Read.Value, C.Value);
    EXPECT_EQ(Read.Kind, C.Kind);
  }
}

// ----------------------------------------------------------------- HexToWord

TEST(StrNumHexToWord, Table) {
  struct Case {
    std::string_view Text;
    std::uint16_t Expected;
  };
  // Surrounding white space is dropped and the first four characters count: "12345" reads as
  // 0x1234 = 4660. Characters are not checked for being hexadecimal digits: a letter is worth its
  // upper-case code less 55, so "G" is 71 - 55 = 16, and sums past 65535 wrap.
  const Case Cases[] = {
      {"FF", 255},
      {" ff ", 255},
      {"7", 7},
      {"", 0},
      {"G", 16},
      {"12345", 4660},
      {"1234", 4660},
      {"ffff", 65535},
      {"a0", 160},
      {"\t0A\r\n", 10},
      {"00", 0},
      {"80", 128},
      {"Ff", 255},
      // Inner blank: digit value (32 - 48) mod 256 = 240; '01 2' = 0 + 256 + 240*16 + 2.
      {"1 2", static_cast<std::uint16_t>((256 + 240 * 16 + 2) % 65536)},
      // 'Z' = (90 - 55) = 35; '000Z' = 35. '!' = (33 - 55) mod 256 = 234.
      {"Z", 35},
      {"!", 234},
      {"ZZZZ", static_cast<std::uint16_t>((35 * 4096 + 35 * 256 + 35 * 16 + 35) % 65536)},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrNum::HexToWord(C.Text), C.Expected) << "'" << C.Text << "'";
}

// ------------------------------------------------------------------- LastPos

TEST(StrNumLastPos, Table) {
  struct Case {
    std::string_view Sub;
    std::string_view Text;
    std::size_t Expected;
  };
  // Positions count from 1, and 0 means not found. Sub must be shorter than Text: "abc" in "abc"
  // gives 0, as does an empty Sub. Matches may overlap, so "aa" in "aaaa" is found at 3, and
  // letter case counts.
  const Case Cases[] = {
      {".", "A.B.C", 4}, {".", "ABC", 0},      {".", ".", 0},        {"AB", "A", 0},    {"", "ABC", 4},
      {"", "", 0},       {".PDF", "X.PDF", 2}, {".pdf", "X.PDF", 0}, {"ab", "abab", 3}, {"aa", "aaaa", 3},
      {"a", "abc", 1},   {"c", "abc", 3},      {".", "a.b", 2},      {"abc", "abc", 0}, {"x", "", 0},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(StrNum::LastPos(C.Sub, C.Text), C.Expected) << "'" << C.Sub << "' in '" << C.Text << "'";
  }
}

// ----------------------------------------------------------------- CenterStr

TEST(StrNumCenterStr, Table) {
  struct Case {
    std::string_view Text;
    std::size_t Width;
    std::string_view Fill;
    std::string_view Expected;
  };
  // Whole fills go on the left first, then the right, in turn, and the result is cut at Width.
  // "AB" to 9 with "xyz" grows to 5, 8 and 11 characters, then is cut to "xyzxyzABx". Text longer
  // than Width loses its end.
  const Case Cases[] = {
      {"AB", 5, "", "  AB "},
      {"ABCDEF", 4, " ", "ABCD"},
      {"AB", 5, "-=", "-=AB-"},
      {"", 3, " ", "   "},
      {"", 3, "", "   "},
      {"Hello", 0, " ", ""},
      {"", 0, "", ""},
      {"AB", 4, " ", " AB "},
      {"AB", 3, "*", "*AB"},
      {"AB", 2, "*", "AB"},
      {"A", 6, "*", "***A**"},
      {"AB", 6, "xyz", "xyzABx"},
      {"AB", 8, "xyz", "xyzABxyz"},
      {"AB", 9, "xyz", "xyzxyzABx"},
      {"AB", 11, "xy", "xyxyxyABxyx"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(StrNum::CenterStr(C.Text, C.Width, C.Fill), C.Expected)
        << "'" << C.Text << "' " << C.Width << " '" << C.Fill << "'";
  }
}

/// The centring passes done literally, to compare the direct construction against.
std::string CenterByPasses(std::string Text, std::size_t Width, std::string Fill) {
  // An empty fill must become a blank, or the loop below would add nothing and never end.
  if (Fill.empty()) Fill.push_back(' ');
  bool Left = true;
  while (Text.size() < Width) {
    Text = Left ? Fill + Text : Text + Fill;
    Left = !Left;
  }
  // The cut takes off what the last pass added beyond Width, and also shortens a Text that was too
  // long from the start, for which the loop does not run.
  return Text.substr(0, Width);
}

TEST(StrNumCenterStr, MatchesThePassesOfTheRule) {
  const std::vector<std::string> Texts = {"", "A", "AB", "ABCDE"};
  const std::vector<std::string> Fills = {"", " ", "-=", "xyz"};
  for (const auto& Text : Texts) {
    for (const auto& Fill : Fills) {
      // Widths from 0 to 12 cover cutting the text, an exact fit and several passes on each side,
      // also where the last fill is cut in the middle.
      for (std::size_t Width = 0; Width <= 12; ++Width) {
        EXPECT_EQ(StrNum::CenterStr(Text, Width, Fill), CenterByPasses(Text, Width, Fill))
            << "'" << Text << "' " << Width << " '" << Fill << "'";
      }
    }
  }
}

// -------------------------------------------------- Trim, UpperCase, comparisons

TEST(StrNumTrim, Table) {
  struct Case {
    std::string_view Text;
    std::string_view Both, Left, Right;
  };
  // Control characters such as \x01 are trimmed along with blanks, tabs and line ends.
  const Case Cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {" a b ", "a b", "a b ", " a b"},
      {"\t\r\nx\x01", "x", "x\x01", "\t\r\nx"},
      {"x", "x", "x", "x"},
      {"\x7Fx\x7F", "\x7Fx\x7F", "\x7Fx\x7F", "\x7Fx\x7F"},  // 127 is not trimmed
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(StrNum::Trim(C.Text), C.Both);
    EXPECT_EQ(StrNum::TrimLeft(C.Text), C.Left);
    EXPECT_EQ(StrNum::TrimRight(C.Text), C.Right);
  }
  // The s suffix keeps all three characters; built from a plain literal, the string would end at
  // its first NUL and be empty.
  const std::string WithNul("\0a\0"s);
  EXPECT_EQ(StrNum::Trim(WithNul), "a");
  // As signed char these bytes are negative, so a plain comparison with the blank would trim them.
  EXPECT_EQ(StrNum::Trim("\xA0x\xA0"), "\xA0x\xA0");  // high bytes are kept
}

TEST(StrNumUpperCase, OnlyAsciiLetters) {
  // The signs next to the letter ranges and the bytes above 127 must pass unchanged.
  EXPECT_EQ(StrNum::UpperCase("abc xyz 09 {}`@ \xE4\xFC"), "ABC XYZ 09 {}`@ \xE4\xFC");
  EXPECT_EQ(StrNum::UpperCase(""), "");
  EXPECT_EQ(StrNum::UpperChar('a'), 'A');
  EXPECT_EQ(StrNum::UpperChar('z'), 'Z');
  EXPECT_EQ(StrNum::UpperChar('{'), '{');
  EXPECT_EQ(StrNum::UpperChar('`'), '`');
  EXPECT_EQ(StrNum::UpperChar('A'), 'A');
}

// Only the first argument is folded to upper case; the second is compared as it stands. An empty
// prefix matches, a text shorter than the prefix does not, and EqualsUpper also needs equal
// lengths.
TEST(StrNumUpperCompare, StartsWithAndEquals) {
  EXPECT_TRUE(StrNum::StartsWithUpper("pagebreak", "PAGE"));
  EXPECT_TRUE(StrNum::StartsWithUpper("PaGeBreak", "PAGEBREAK"));
  EXPECT_TRUE(StrNum::StartsWithUpper("x", ""));
  EXPECT_FALSE(StrNum::StartsWithUpper("pag", "PAGE"));
  EXPECT_FALSE(StrNum::StartsWithUpper("page", "page"));  // Prefix must be upper case
  EXPECT_TRUE(StrNum::EqualsUpper("outline", "OUTLINE"));
  EXPECT_FALSE(StrNum::EqualsUpper("outlines", "OUTLINE"));
  EXPECT_FALSE(StrNum::EqualsUpper("outlin", "OUTLINE"));
  EXPECT_TRUE(StrNum::EqualsUpper("", ""));
}

}  // namespace
