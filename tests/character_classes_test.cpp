// The layout classes of characters, the compositions the standard fonts'
// encodings have, what a line needs, and the direction of a paragraph and
// the levels FriBiDi gives its characters.
#include "text/character_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/bidi.h"

namespace {

using text::ClassOf;

TEST(CharacterClasses, TellMarksScriptsAndDirections) {
  constexpr std::uint8_t M = text::MarkClass, C = text::ComplexClass, R = text::RightToLeftClass,
                         B = text::BidiControlClass, L = text::LeftToRightClass;
  struct Case {
    char32_t Code;
    std::uint8_t Class;
  };
  const Case Cases[] = {
      {U'a', 0},         // ASCII is plain (its letters are told apart by the bidi code)
      {U'é', L},         // a letter of the encoding
      {U'Ж', L},         // Cyrillic: drawn one glyph a character
      {U'日', L},        // CJK, below and above the table's first block
      {0x1F600, 0},      // an emoji: plain, neutral
      {0x0301, M},       // combining acute accent
      {0x20D7, M},       // a combining mark for symbols
      {0x200D, M},       // zero-width joiner: joins, takes no column
      {0xFE0F, M},       // variation selector
      {0x05E9, C | R},   // Hebrew shin
      {0x05B8, M | C},   // Hebrew qamats
      {0x0645, C | R},   // Arabic meem
      {0x0661, C},       // Arabic-Indic digit one: shaped, but no strong direction
      {0x064E, M | C},   // Arabic fatha
      {0x0915, C | L},   // Devanagari ka
      {0x093F, C | L},   // Devanagari vowel sign i (a spacing mark of a shaped script)
      {0x0E2A, C | L},   // Thai so suea
      {0x200F, B},       // right-to-left mark
      {0x2067, B},       // right-to-left isolate
      {0xFEFF, M},       // zero-width no-break space
      {0x10900, C | R},  // Phoenician, beyond the Basic Multilingual Plane
      {0xE0100, M},      // a variation selector supplement
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(static_cast<unsigned>(K.Code));
    EXPECT_EQ(ClassOf(K.Code), K.Class);
  }
}

TEST(CharacterClasses, ComposeOnlyIntoTheEncodings) {
  struct Case {
    char32_t Base, Mark, Composed;
  };
  const Case Cases[] = {
      {U'e', 0x0301, U'é'},
      {U'A', 0x030A, U'Å'},
      {U'S', 0x030C, U'Š'},
      {U'y', 0x0308, U'ÿ'},
      {U'Y', 0x0308, U'Ÿ'},
      {U'n', 0x0303, U'ñ'},
      {U'c', 0x0327, U'ç'},
      // Canonical compositions whose result neither encoding has, and pairs
      // with no composition at all.
      {U'q', 0x0301, 0},
      {U'e', 0x0323, 0},
      {U'o', 0x031B, 0},
      {U'é', 0x0301, 0},
      {0x0438, 0x0306, 0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(static_cast<unsigned>(K.Base));
    EXPECT_EQ(text::ComposeWithMark(K.Base, K.Mark), K.Composed);
  }
}

TEST(CharacterClasses, LinesNeedShapingOrReordering) {
  struct Case {
    const char* Text;
    bool Shaping, Reordering;
  };
  const Case Cases[] = {
      {"plain ASCII (with \\ and \x01)", false, false},
      {"caf\xC3\xA9 \xD0\x96\xD1\x83\xD0\xBA \xCE\xB1\xCE\xB2 \xE6\x97\xA5\xE6\x9C\xAC \xEA\xB0\x80", false, false},
      {"cafe\xCC\x81", true, false},                     // e + U+0301
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true, true},  // Hebrew
      {"a\xE2\x80\x8F"
       "b",
       false, true},                              // a right-to-left mark alone
      {"\xE0\xA4\x95\xE0\xA4\xBF", true, false},  // Devanagari
      {"\xF0\x90\xA4\x80", true, true},           // Phoenician, four bytes
      {"\xCC", false, false},                     // a sequence cut short
      {"x\xE2\x80\x8Dy", true, false},            // a joiner
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Text);
    const text::LineNeeds Needs = text::NeedsOfLine(K.Text);
    EXPECT_EQ(Needs.Shaping, K.Shaping);
    EXPECT_EQ(Needs.Reordering, K.Reordering);
  }
}

TEST(Bidi, ParagraphsTakeTheDirectionOfTheirFirstStrongCharacter) {
  using text::Direction;
  struct Case {
    const char* Text;
    std::optional<Direction> Expected;
  };
  const Case Cases[] = {
      {"hello \xD7\xA9", Direction::LeftToRight},
      {"123 - \xD7\xA9 hello", Direction::RightToLeft},  // digits and signs are weak
      {"\xD9\x85 abc", Direction::RightToLeft},          // Arabic
      {"12 (!)", std::nullopt},
      // Characters inside an isolate are passed over, up to its end.
      {"\xE2\x81\xA6"
       "abc\xE2\x81\xA9\xD7\xA9",
       Direction::RightToLeft},
      {"\xE2\x81\xA7\xD7\xA9", std::nullopt},  // an isolate never closed
      {"\xC3\xA9t\xC3\xA9", Direction::LeftToRight},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Text);
    EXPECT_EQ(text::FirstStrongDirection(std::string_view(K.Text)), K.Expected);
  }
}

TEST(Bidi, LevelsKeepNumbersAndLatinLeftToRightInsideRightToLeftText) {
  // "שלום 123 abc." in a right-to-left paragraph: the Hebrew at 1, the digits
  // and the Latin word at 2, the blanks between them at 1, and the full stop
  // at the end at the paragraph's level.
  const std::u32string Text = U"\u05E9\u05DC\u05D5\u05DD 123 abc.";
  std::vector<std::uint8_t> Levels(Text.size());
  text::BidiScratch Scratch;
  ASSERT_TRUE(text::ResolveLevels(Text, text::Direction::RightToLeft, Levels, Scratch)) << text::BidiLoadProblem();
  EXPECT_EQ(Levels, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 2, 2, 2, 1, 2, 2, 2, 1}));
  // Blanks at the end of a line take the paragraph's level (rule L1).
  const std::u32string Trailing = U"abc \u05E9  ";
  Levels.assign(Trailing.size(), 9);
  ASSERT_TRUE(text::ResolveLevels(Trailing, text::Direction::LeftToRight, Levels, Scratch));
  EXPECT_EQ(Levels, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0}));
  // A bracket pair holding a left-to-right letter is left to right, even
  // with right-to-left text inside it and after it.
  const std::u32string Brackets = U"x (a \u05E9) \u05E9";
  Levels.assign(Brackets.size(), 9);
  ASSERT_TRUE(text::ResolveLevels(Brackets, text::Direction::LeftToRight, Levels, Scratch));
  EXPECT_EQ(Levels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(text::MirroredCharacter(U'('), U')');
  EXPECT_EQ(text::MirroredCharacter(U'a'), U'a');
}

}  // namespace
