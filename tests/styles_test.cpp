// Style tags: which mark contents are tags, what each tag does to the style
// state, and the exact operators that replace the mark. Every case goes
// through ApplyStyleTag, as the renderer calls it.
#include "writer/styles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "writer/state.h"

namespace {

using writer::pdf_colorType;
using writer::Writer;

constexpr pdf_colorType Black{0, 0, 0};
constexpr pdf_colorType Red{255, 0, 0};
constexpr pdf_colorType Green{0, 255, 0};
constexpr pdf_colorType Blue{0, 0, 255};
constexpr pdf_colorType Orange{255, 128, 0};

/// The style state a conversion starts with: regular, 10 points (leading 12),
/// black, nothing saved, ZapfDingbats as /F5.
Writer FreshWriter() {
  Writer W;
  W.Layout.FontSize = 10;
  W.Layout.Leading = 12;
  W.Style.FontStyle = 0;
  W.Style.CurrentColor = Black;
  W.Style.SymbolFontNumber = 5;
  return W;
}

/// What applying one tag gave: whether Content is a tag, and its operators.
struct Applied {
  bool IsTag = false;
  std::string Operators;
};

/// Applies Content the way the renderer does, into room of the size it gives.
Applied Apply(Writer& W, std::string_view Content, writer::FontTagMemo& Memo) {
  char Room[writer::StyleOperators::Capacity];
  writer::StyleOperators Out(Room);
  Applied Result;
  Result.IsTag = writer::ApplyStyleTag(W.Style, W.Layout, Memo, Content, Out);
  Result.Operators.assign(Room, Out.Length());
  return Result;
}

/// The same with a memo of its own: the tag is read afresh.
Applied Apply(Writer& W, std::string_view Content) {
  writer::FontTagMemo Fresh;
  return Apply(W, Content, Fresh);
}

/// Content as a test name: letters and digits kept, other characters named.
std::string NameOf(std::string_view Content) {
  std::string Name;
  for (char C : Content) {
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) {
      Name += C;
      continue;
    }
    switch (C) {
      case '/': Name += "Slash"; break;
      case ' ': Name += "Blank"; break;
      case '.': Name += "Dot"; break;
      case '=': Name += "Is"; break;
      case '"': Name += "Quote"; break;
      case '#': Name += "Hash"; break;
      case '-': Name += "Minus"; break;
      case '+': Name += "Plus"; break;
      case '%': Name += "Percent"; break;
      case '$': Name += "Dollar"; break;
      default: Name += "Char" + std::to_string(static_cast<unsigned char>(C)); break;
    }
  }
  return Name.empty() ? "Empty" : Name;
}

std::string Rgb(const pdf_colorType& C) {
  return std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B);
}

/// Everything a style tag may change, as one comparable, readable text.
std::string StyleState(const Writer& W) {
  std::string S = "style=" + std::to_string(W.Style.FontStyle) + " size=" + std::to_string(W.Layout.FontSize) +
                  " leading=" + std::to_string(W.Layout.Leading) + " color=" + Rgb(W.Style.CurrentColor) + " sizes=[";
  for (auto Size : W.Style.SizeStack) S += std::to_string(Size) + ";";
  S += "] colors=[";
  for (const auto& C : W.Style.ColorStack) S += Rgb(C) + ";";
  return S + "]";
}

// ---------------------------------------------------------------------------
// The table of tags, each on the default state.

struct TagCase {
  std::string_view Content;
  std::uint16_t StartStyle;
  bool IsTag;
  std::string_view Replacement;
  // State after a tag (ignored when IsTag is false: nothing may change then).
  std::uint16_t Style;
  std::uint16_t Size;
  std::uint32_t Leading;
  pdf_colorType Color;
  bool Saved;  // one entry (10 points, black) on each stack
};

const TagCase TagCases[] = {
    // Bold and italic on.
    {"B", 0, true, "/F2 10 Tf", 1, 10, 12, Black, false},
    {"b", 0, true, "/F2 10 Tf", 1, 10, 12, Black, false},
    {"I", 0, true, "/F3 10 Tf", 2, 10, 12, Black, false},
    {"i", 1, true, "/F4 10 Tf", 3, 10, 12, Black, false},
    {"BI", 0, true, "/F4 10 Tf", 3, 10, 12, Black, false},
    {"IB", 0, true, "/F4 10 Tf", 3, 10, 12, Black, false},
    {"iB", 2, true, "/F4 10 Tf", 3, 10, 12, Black, false},
    // Off.
    {"/B", 3, true, "/F3 10 Tf", 2, 10, 12, Black, false},
    {"/i", 3, true, "/F2 10 Tf", 1, 10, 12, Black, false},
    {"/BI", 3, true, "/F1 10 Tf", 0, 10, 12, Black, false},
    {"/IB", 3, true, "/F1 10 Tf", 0, 10, 12, Black, false},
    {"/ib", 1, true, "/F1 10 Tf", 0, 10, 12, Black, false},
    {"/B", 0, true, "/F1 10 Tf", 0, 10, 12, Black, false},
    // Symbols: the rest of the content, letter case kept, is the name.
    {"S.Yes", 0, true, "/F5 10 Tf (3) Tj /F1 10 Tf", 0, 10, 12, Black, false},
    {"s.yes", 2, true, "/F5 10 Tf (3) Tj /F3 10 Tf", 2, 10, 12, Black, false},
    {"S.Airplane", 0, true, "/F5 10 Tf (\\() Tj /F1 10 Tf", 0, 10, 12, Black, false},
    {"S.#41", 0, true, "/F5 10 Tf (A) Tj /F1 10 Tf", 0, 10, 12, Black, false},
    {"S.b", 0, true, "/F5 10 Tf (b) Tj /F1 10 Tf", 0, 10, 12, Black, false},
    {"S.", 0, true, "", 0, 10, 12, Black, false},
    // /FONT with nothing saved: two empty restores around one blank.
    {"/FONT", 0, true, " ", 0, 10, 12, Black, false},
    {"/font", 1, true, " ", 1, 10, 12, Black, false},
    // FONT: colour first, then size; both saved every time.
    {"FONT COLOR=RED POINTSIZE=+2", 0, true, "1 0 0 rg /F1 12 Tf 14 TL", 0, 12, 14, Red, true},
    {"font color=green pointsize=8", 0, true, "0 1 0 rg /F1 8 Tf 10 TL", 0, 8, 10, Green, true},
    {"FONT POINTSIZE=12 COLOR=#FF8000", 1, true, "1 .5 0 rg /F2 12 Tf 14 TL", 1, 12, 14, Orange, true},
    {"FONT COLOR=\"red\" POINTSIZE=\"+4\"", 0, true, "1 0 0 rg /F1 14 Tf 17 TL", 0, 14, 17, Red, true},
    {"FONT", 0, true, "0 0 0 rg /F1 10 Tf 12 TL", 0, 10, 12, Black, true},
    {"FONTANA", 3, true, "0 0 0 rg /F4 10 Tf 12 TL", 3, 10, 12, Black, true},
    {"FONTS", 0, true, "0 0 0 rg /F1 10 Tf 12 TL", 0, 10, 12, Black, true},
    {"FONTCOLOR=RED", 0, true, "0 0 0 rg /F1 10 Tf 12 TL", 0, 10, 12, Black, true},
    {"FONT COLOR=RE", 0, true, "0 0 0 rg /F1 10 Tf 12 TL", 0, 10, 12, Black, true},
    {"FONT POINTSIZE=abc", 0, true, "0 0 0 rg /F1 0 Tf 12 TL", 0, 0, 12, Black, true},
    // No tags: blanks count, and near misses are plain text.
    {"B ", 0, false, "", 0, 0, 0, Black, false},
    {" B", 0, false, "", 0, 0, 0, Black, false},
    {"BB", 1, false, "", 0, 0, 0, Black, false},
    {"BOLD", 0, false, "", 0, 0, 0, Black, false},
    {"/B ", 1, false, "", 0, 0, 0, Black, false},
    {"/BIB", 3, false, "", 0, 0, 0, Black, false},
    {"II", 2, false, "", 0, 0, 0, Black, false},
    {"/II", 3, false, "", 0, 0, 0, Black, false},
    {"/BB", 3, false, "", 0, 0, 0, Black, false},
    {"IBI", 0, false, "", 0, 0, 0, Black, false},
    {"/F", 0, false, "", 0, 0, 0, Black, false},
    {"/FON", 0, false, "", 0, 0, 0, Black, false},
    {"F", 0, false, "", 0, 0, 0, Black, false},
    {"Sx", 0, false, "", 0, 0, 0, Black, false},
    {"/", 0, false, "", 0, 0, 0, Black, false},
    {"", 0, false, "", 0, 0, 0, Black, false},
    {"S", 0, false, "", 0, 0, 0, Black, false},
    {"S-Yes", 0, false, "", 0, 0, 0, Black, false},
    {" S.Yes", 0, false, "", 0, 0, 0, Black, false},
    {"FON", 0, false, "", 0, 0, 0, Black, false},
    {" FONT", 0, false, "", 0, 0, 0, Black, false},
    {"/FONTS", 0, false, "", 0, 0, 0, Black, false},
    {"/ FONT", 0, false, "", 0, 0, 0, Black, false},
    {"PAGEBREAK", 0, false, "", 0, 0, 0, Black, false},
    {"OUTLINE=Intro", 0, false, "", 0, 0, 0, Black, false},
    {"-- note ", 0, false, "", 0, 0, 0, Black, false},
};

void PrintTo(const TagCase& C, std::ostream* Os) { *Os << "'" << C.Content << "' from style " << C.StartStyle; }

class StyleTags : public testing::TestWithParam<TagCase> {};

TEST_P(StyleTags, ChangeTheStateAndWriteTheirOperators) {
  const TagCase& C = GetParam();
  Writer W = FreshWriter();
  W.Style.FontStyle = C.StartStyle;
  const std::string Before = StyleState(W);

  const Applied Result = Apply(W, C.Content);

  ASSERT_EQ(Result.IsTag, C.IsTag);
  if (!C.IsTag) {
    EXPECT_EQ(Result.Operators, "");
    EXPECT_EQ(StyleState(W), Before);
    return;
  }
  EXPECT_EQ(Result.Operators, C.Replacement);
  EXPECT_EQ(W.Style.FontStyle, C.Style);
  EXPECT_EQ(W.Layout.FontSize, C.Size);
  EXPECT_EQ(W.Layout.Leading, C.Leading);
  EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(C.Color));
  if (C.Saved) {
    EXPECT_EQ(W.Style.SizeStack, std::vector<std::uint16_t>{10});
    ASSERT_EQ(W.Style.ColorStack.size(), 1u);
    EXPECT_EQ(Rgb(W.Style.ColorStack[0]), Rgb(Black));
  } else {
    EXPECT_TRUE(W.Style.SizeStack.empty());
    EXPECT_TRUE(W.Style.ColorStack.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Contents, StyleTags, testing::ValuesIn(TagCases),
                         [](const testing::TestParamInfo<TagCase>& Info) {
                           return NameOf(Info.param.Content) + "From" + std::to_string(Info.param.StartStyle);
                         });

// ---------------------------------------------------------------------------
// Bold and italic: every style before x every bold/italic tag.

TEST(StylesStyleOnOff, ResultTable) {
  const std::string_view Tags[6] = {"B", "I", "BI", "/B", "/I", "/BI"};
  // Rows: regular, bold, italic, bold italic before the tag; columns: Tags.
  const std::uint16_t After[4][6] = {
      {1, 2, 3, 0, 0, 0},
      {1, 3, 3, 0, 0, 0},
      {3, 2, 3, 1, 0, 0},
      {3, 3, 3, 2, 1, 0},
  };
  for (std::uint16_t Before = 0; Before < 4; ++Before) {
    for (int T = 0; T < 6; ++T) {
      SCOPED_TRACE("style " + std::to_string(Before) + " then '" + std::string(Tags[T]) + "'");
      const std::uint16_t Expected = After[Before][T];
      Writer W = FreshWriter();
      W.Style.FontStyle = Before;
      const Applied Result = Apply(W, Tags[T]);
      ASSERT_TRUE(Result.IsTag);
      // Fonts 1..4 are regular, bold, italic, bold italic.
      EXPECT_EQ(Result.Operators, "/F" + std::to_string(Expected + 1) + " 10 Tf");
      EXPECT_EQ(W.Style.FontStyle, Expected);
    }
  }
}

// ---------------------------------------------------------------------------
// The font selection a symbol ends with: the text font of the style and size.

TEST(StylesFontSelection, EachStyleAndOutOfRange) {
  struct Case {
    std::uint16_t Style;
    std::uint16_t Size;
    std::string_view Expected;
    std::uint16_t StyleAfter;
  };
  const Case Cases[] = {
      {0, 10, "/F5 10 Tf (x) Tj /F1 10 Tf", 0},
      {1, 10, "/F5 10 Tf (x) Tj /F2 10 Tf", 1},
      {2, 7, "/F5 7 Tf (x) Tj /F3 7 Tf", 2},
      {3, 65535, "/F5 65535 Tf (x) Tj /F4 65535 Tf", 3},
      {0, 0, "/F5 0 Tf (x) Tj /F1 0 Tf", 0},
      // Outside 1..3 (left by turning off a style that is not on): regular,
      // and the style is reset.
      {4, 10, "/F5 10 Tf (x) Tj /F1 10 Tf", 0},
      {65535, 12, "/F5 12 Tf (x) Tj /F1 12 Tf", 0},
      {65534, 10, "/F5 10 Tf (x) Tj /F1 10 Tf", 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("style " + std::to_string(C.Style));
    Writer W = FreshWriter();
    W.Style.FontStyle = C.Style;
    W.Layout.FontSize = C.Size;
    EXPECT_EQ(Apply(W, "S.x").Operators, C.Expected);
    EXPECT_EQ(W.Style.FontStyle, C.StyleAfter);
  }
}

// ---------------------------------------------------------------------------
// POINTSIZE: every form of value, rounding halves to even, clamping.

struct PointSizeCase {
  std::uint16_t StartSize;
  std::string_view Value;
  std::uint16_t Size;
  std::uint32_t Leading;
};

const PointSizeCase PointSizeCases[] = {
    // n, +n, -n, + and -.
    {10, "12", 12, 14},
    {10, "+2", 12, 14},
    {10, "-2", 8, 10},
    {10, "+", 11, 13},
    {10, "-", 9, 11},
    {10, "$C", 12, 14},
    // Percentages of the current size; Round sends halves to the even integer.
    {10, "150%", 15, 18},
    {10, "50%", 5, 6},
    {10, "25%", 2, 2},     // 2.5 -> 2
    {10, "35%", 4, 5},     // 3.5 -> 4
    {11, "150%", 16, 19},  // 16.5 -> 16
    {13, "150%", 20, 24},  // 19.5 -> 20
    {10, "+25%", 12, 14},  // + 2.5 -> 2
    {10, "+35%", 14, 17},  // + 3.5 -> 4
    {10, "-50%", 5, 6},
    {10, "-25%", 8, 10},   // - 2.5 -> 2
    {10, "-15%", 8, 10},   // - 1.5 -> 2
    {10, "+-25%", 8, 10},  // + (-2.5 -> -2)
    {10, "+-15%", 8, 10},  // + (-1.5 -> -2)
    {10, "+-17%", 8, 10},  // + (-1.7 -> -2)
    {10, "-5%", 10, 12},   // 0.5 -> 0
    // Quotes and blanks around the value.
    {10, "\"+4\"", 14, 17},
    {10, "\"12\"", 12, 14},
    {10, "\"12", 12, 14},
    {10, "12\"", 12, 14},
    {10, "  12  ", 12, 14},
    {10, "\" -1 \"", 9, 11},
    // An absolute value that is no number gives 0 (its leading is that of 10).
    {10, "abc", 0, 12},
    {10, "0", 0, 12},
    {10, "12pt", 0, 12},
    // Relative values and percentages whose number is 0 or no number: unchanged.
    {10, "", 10, 12},
    {10, "\"\"", 10, 12},
    {10, "0%", 10, 12},
    {10, "abc%", 10, 12},
    {10, "%", 10, 12},
    {10, "+0", 10, 12},
    {10, "+abc", 10, 12},
    {10, "-0%", 10, 12},
    {10, "+%", 10, 12},
    // Clamped to 0..65535 instead of wrapping.
    {10, "-12", 0, 12},
    {10, "-10", 0, 12},
    {10, "+-50%", 5, 6},
    {10, "-200%", 0, 12},
    {0, "-", 0, 12},
    {10, "+65535", 65535, 79188},
    {65535, "+", 65535, 79188},
    {10, "+2147483647", 65535, 79188},
    {10, "70000", 65535, 79188},
    {10, "1000000%", 65535, 79188},
    {65535, "2147483647%", 65535, 79188},
    {10, "$FFFFFFFF", 0, 12},
    // '-' then 2147483648, which is out of range and so no number: unchanged.
    {10, "-2147483648", 10, 12},
    // '-' then the least 32-bit number (hex reads all 32 bits, "-2147483648"
    // after a sign is in range): taken away, it adds 2^31 points.
    {10, "-$80000000", 65535, 79188},
    {10, "--2147483648", 65535, 79188},
    {10, "-0x80000000%", 65535, 79188},
    // Sizes and leadings of every length, around each change in the number of digits.
    {10, "7", 7, 8},
    {10, "8", 8, 10},
    {10, "82", 82, 99},
    {10, "83", 83, 100},
    {10, "99", 99, 120},
    {10, "100", 100, 121},
    {10, "828", 828, 1000},
    {10, "999", 999, 1207},
    {10, "1000", 1000, 1208},
    {10, "10000", 10000, 12083},
};

void PrintTo(const PointSizeCase& C, std::ostream* Os) { *Os << "'" << C.Value << "' on size " << C.StartSize; }

class PointSizes : public testing::TestWithParam<PointSizeCase> {};

// The operators name the new size and its leading, read back from the text
// the tag wrote (the colour, not named, is written as it was).
TEST_P(PointSizes, SetSizeAndLeading) {
  const PointSizeCase& C = GetParam();
  Writer W = FreshWriter();
  W.Layout.FontSize = C.StartSize;
  const Applied Result = Apply(W, "FONT POINTSIZE=" + std::string(C.Value));
  ASSERT_TRUE(Result.IsTag);
  unsigned Font = 0, Size = 0, Leading = 0;
  int End = 0;
  ASSERT_EQ(std::sscanf(Result.Operators.c_str(), "0 0 0 rg /F%u %u Tf %u TL%n", &Font, &Size, &Leading, &End), 3)
      << Result.Operators;
  EXPECT_EQ(static_cast<std::size_t>(End), Result.Operators.size()) << Result.Operators;
  EXPECT_EQ(Font, 1u);
  EXPECT_EQ(Size, C.Size);
  EXPECT_EQ(Leading, C.Leading);
  EXPECT_EQ(W.Layout.FontSize, C.Size);
  EXPECT_EQ(W.Layout.Leading, C.Leading);
  // The old size and colour are saved whatever the value holds.
  EXPECT_EQ(W.Style.SizeStack, std::vector<std::uint16_t>{C.StartSize});
  EXPECT_EQ(W.Style.ColorStack.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Values, PointSizes, testing::ValuesIn(PointSizeCases),
                         [](const testing::TestParamInfo<PointSizeCase>& Info) {
                           return "From" + std::to_string(Info.param.StartSize) + "By" + NameOf(Info.param.Value);
                         });

TEST(StylesPointSize, ExactOperatorsAroundDigitCounts) {
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"7", "0 0 0 rg /F1 7 Tf 8 TL"},
      {"83", "0 0 0 rg /F1 83 Tf 100 TL"},
      {"828", "0 0 0 rg /F1 828 Tf 1000 TL"},
      {"10000", "0 0 0 rg /F1 10000 Tf 12083 TL"},
      {"+65535", "0 0 0 rg /F1 65535 Tf 79188 TL"},
  };
  for (const auto& [Value, Operators] : Cases) {
    Writer W = FreshWriter();
    EXPECT_EQ(Apply(W, "FONT POINTSIZE=" + std::string(Value)).Operators, Operators);
  }
}

TEST(StylesPointSize, SelectsTheFontOfTheCurrentStyle) {
  Writer W = FreshWriter();
  W.Style.FontStyle = 3;
  EXPECT_EQ(Apply(W, "FONT POINTSIZE=12").Operators, "0 0 0 rg /F4 12 Tf 14 TL");
  EXPECT_EQ(W.Style.FontStyle, 3);
}

TEST(StylesRestorePointSize, EmptyStackChangesNothing) {
  Writer W = FreshWriter();
  W.Layout.Leading = 99;  // would be recomputed (to 12) by any size change
  EXPECT_EQ(Apply(W, "/FONT").Operators, " ");
  EXPECT_EQ(W.Layout.FontSize, 10);
  EXPECT_EQ(W.Layout.Leading, 99u);
  EXPECT_TRUE(W.Style.SizeStack.empty());
}

TEST(StylesRestorePointSize, RestoresInReverseOrder) {
  Writer W = FreshWriter();
  Apply(W, "FONT POINTSIZE=20");
  Apply(W, "FONT POINTSIZE=+5");
  ASSERT_EQ(W.Layout.FontSize, 25);
  W.Style.FontStyle = 1;  // the restored size is written with the current style's font
  EXPECT_EQ(Apply(W, "/FONT").Operators, "/F2 20 Tf 24 TL 0 0 0 rg");
  EXPECT_EQ(W.Layout.FontSize, 20);
  EXPECT_EQ(W.Layout.Leading, 24u);
  EXPECT_EQ(Apply(W, "/FONT").Operators, "/F2 10 Tf 12 TL 0 0 0 rg");
  EXPECT_EQ(W.Layout.FontSize, 10);
  EXPECT_EQ(W.Layout.Leading, 12u);
  EXPECT_EQ(Apply(W, "/FONT").Operators, " ");
  EXPECT_EQ(W.Layout.FontSize, 10);
}

// ---------------------------------------------------------------------------
// Colours.

TEST(StylesApplyColor, KeywordsHexQuotesAndUnknownWords) {
  struct Case {
    std::string_view Value;
    std::string_view Operator;
    pdf_colorType Color;
  };
  const pdf_colorType Start{1, 2, 3};  // not a palette colour: "unchanged" is visible
  const Case Cases[] = {
      // The fifteen keywords.
      {"RED", "1 0 0 rg", {255, 0, 0}},
      {"GREEN", "0 1 0 rg", {0, 255, 0}},
      {"BLUE", "0 0 1 rg", {0, 0, 255}},
      {"BLACK", "0 0 0 rg", {0, 0, 0}},
      {"WHITE", "1 1 1 rg", {255, 255, 255}},
      {"YELLOW", "1 1 0 rg", {255, 255, 0}},
      {"CYAN", "0 1 1 rg", {0, 255, 255}},
      {"GRAY", ".5 .5 .5 rg", {128, 128, 128}},
      {"BROWN", ".5 0 0 rg", {128, 0, 0}},
      {"LTRED", "1 .25 .25 rg", {255, 64, 64}},
      {"LTGREEN", ".5 1 .5 rg", {128, 255, 128}},
      {"LTBLUE", ".25 .25 1 rg", {64, 64, 255}},
      {"MAGENTA", "1 0 1 rg", {255, 0, 255}},
      {"ORANGE", "1 .5 0 rg", {255, 128, 0}},
      {"TEAL", "0 .5 .5 rg", {0, 127, 127}},
      // Letter case, quotes and blanks.
      {"red", "1 0 0 rg", {255, 0, 0}},
      {"Teal", "0 .5 .5 rg", {0, 127, 127}},
      {"\"red\"", "1 0 0 rg", {255, 0, 0}},
      {" blue ", "0 0 1 rg", {0, 0, 255}},
      {"\" green \"", "0 1 0 rg", {0, 255, 0}},
      // Hexadecimal RRGGBB; missing pairs count as 0.
      {"#FF8000", "1 .5 0 rg", {255, 128, 0}},
      {"#ff8000", "1 .5 0 rg", {255, 128, 0}},
      {"\"#0000FF\"", "0 0 1 rg", {0, 0, 255}},
      {"#0E0F02", ".055 .06 .01 rg", {14, 15, 2}},
      {"#F", ".06 0 0 rg", {15, 0, 0}},
      {"#FF80", "1 .5 0 rg", {255, 128, 0}},
      {"#", "0 0 0 rg", {0, 0, 0}},
      // Unknown words and empty values leave the colour as it was.
      {"PURPLE", "0 .01 .01 rg", Start},
      {"RE", "0 .01 .01 rg", Start},
      {"REDD", "0 .01 .01 rg", Start},
      {"\"LT RED\"", "0 .01 .01 rg", Start},
      {"", "0 .01 .01 rg", Start},
      {"\"\"", "0 .01 .01 rg", Start},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("colour '" + std::string(C.Value) + "'");
    Writer W = FreshWriter();
    W.Style.CurrentColor = Start;
    EXPECT_EQ(Apply(W, "FONT COLOR=" + std::string(C.Value)).Operators, std::string(C.Operator) + " /F1 10 Tf 12 TL");
    EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(C.Color));
    // The old colour is saved whatever the value holds.
    ASSERT_EQ(W.Style.ColorStack.size(), 1u);
    EXPECT_EQ(Rgb(W.Style.ColorStack[0]), Rgb(Start));
  }
}

TEST(StylesRestoreColor, EmptyStackThenReverseOrder) {
  Writer W = FreshWriter();
  W.Style.CurrentColor = Green;
  EXPECT_EQ(Apply(W, "/FONT").Operators, " ");
  EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(Green));

  Apply(W, "FONT COLOR=RED");
  Apply(W, "FONT COLOR=#0000FF");
  ASSERT_EQ(Rgb(W.Style.CurrentColor), Rgb(Blue));
  EXPECT_EQ(Apply(W, "/FONT").Operators, "/F1 10 Tf 12 TL 1 0 0 rg");
  EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(Red));
  EXPECT_EQ(Apply(W, "/FONT").Operators, "/F1 10 Tf 12 TL 0 1 0 rg");
  EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(Green));
  EXPECT_EQ(Apply(W, "/FONT").Operators, " ");
  EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(Green));
  EXPECT_TRUE(W.Style.ColorStack.empty());
}

/// The operators of a FONT tag naming the colour #rrggbb, up to " rg".
std::string ColorOperatorOf(unsigned R, unsigned G, unsigned B) {
  char Content[32];
  std::snprintf(Content, sizeof Content, "FONT COLOR=#%02X%02X%02X", R, G, B);
  Writer W = FreshWriter();
  const std::string Operators = Apply(W, Content).Operators;
  return Operators.substr(0, Operators.find(" rg") + 3);
}

TEST(StylesColorOperator, ComponentTexts) {
  struct Case {
    std::uint8_t Component;
    std::string_view Text;
  };
  const Case Cases[] = {{0, "0"},    {1, "0"},    {2, ".01"},   {14, ".055"}, {15, ".06"}, {32, ".125"},
                        {64, ".25"}, {128, ".5"}, {191, ".75"}, {254, "1"},   {255, "1"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE("component " + std::to_string(C.Component));
    const std::string T(C.Text);
    EXPECT_EQ(ColorOperatorOf(C.Component, 0, 255), T + " 0 1 rg");
    EXPECT_EQ(ColorOperatorOf(255, C.Component, 0), "1 " + T + " 0 rg");
    EXPECT_EQ(ColorOperatorOf(0, 255, C.Component), "0 1 " + T + " rg");
  }
}

TEST(StylesColorOperator, EveryComponentIsShortAndClose) {
  for (unsigned C = 0; C < 256; ++C) {
    SCOPED_TRACE("component " + std::to_string(C));
    const std::string Op = ColorOperatorOf(C, C, C);
    const std::string T = Op.substr(0, Op.find(' '));
    ASSERT_EQ(Op, T + " " + T + " " + T + " rg");
    ASSERT_FALSE(T.empty());
    EXPECT_NE(T.rfind("0.", 0), 0u) << "leading zero kept";
    EXPECT_NE(T.back(), '.');
    EXPECT_LE(T.size(), 4u);  // at most '.' and three decimals
    const double Value = std::strtod(T.c_str(), nullptr);
    EXPECT_NEAR(Value, C / 255.0, 0.005);
  }
}

// ---------------------------------------------------------------------------
// Symbols.

// The character a symbol tag shows, as it stands in its string operand.
TEST(StylesSymbolCharacter, NamesAndFallbacks) {
  struct Case {
    std::string_view Name;
    std::string Character;  // escaped; empty: no character, no operators
  };
  const Case Cases[] = {
      {"Yes", "3"},
      {"yes", "3"},
      {" Yes ", "3"},
      {"No", "7"},
      {"Mail", "\\)"},
      {"Airplane", "\\("},
      {"DriveCircle", "'"},
      {"WriteDown", "-"},
      // Trailing hyphens are dropped, but never the last character.
      {"Yes-", "3"},
      {"Yes---", "3"},
      {"Mail--", "\\)"},
      {"-", "-"},
      {"--", "-"},
      {"---", "-"},
      {"x-", "x"},
      {"#41-", "A"},
      // Not a name: an escaped character, a hexadecimal code, or the first character.
      {"xyz", "x"},
      {"-x", "-"},
      {"\\x", "x"},
      {"\\(", "\\("},
      {"\\Yes", "Y"},
      {"\\", ""},
      {"#41", "A"},
      {"#7a", "z"},
      {"#414", "A"},
      {"#4", "\x04"},
      {"#", std::string(1, '\0')},
      {"", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("name '" + std::string(C.Name) + "'");
    Writer W = FreshWriter();
    const Applied Result = Apply(W, "S." + std::string(C.Name));
    ASSERT_TRUE(Result.IsTag);
    EXPECT_EQ(Result.Operators, C.Character.empty() ? "" : "/F5 10 Tf (" + C.Character + ") Tj /F1 10 Tf");
  }
}

TEST(StylesSymbolReplacement, OperatorsAndEscapes) {
  struct Case {
    std::string_view Name;
    std::uint16_t Style;
    std::uint16_t Size;
    std::uint16_t SymbolFont;
    std::string_view Expected;
  };
  const Case Cases[] = {
      {"Yes", 0, 10, 5, "/F5 10 Tf (3) Tj /F1 10 Tf"},
      {"Yes---", 0, 10, 5, "/F5 10 Tf (3) Tj /F1 10 Tf"},
      {"Mail", 0, 10, 5, "/F5 10 Tf (\\)) Tj /F1 10 Tf"},
      {"Airplane", 0, 10, 5, "/F5 10 Tf (\\() Tj /F1 10 Tf"},
      {"\\\\", 0, 10, 5, "/F5 10 Tf (\\\\) Tj /F1 10 Tf"},
      {"#41", 0, 10, 5, "/F5 10 Tf (A) Tj /F1 10 Tf"},
      {"-", 0, 10, 5, "/F5 10 Tf (-) Tj /F1 10 Tf"},
      {"xyz", 0, 10, 5, "/F5 10 Tf (x) Tj /F1 10 Tf"},
      {"Yes", 2, 14, 2, "/F2 14 Tf (3) Tj /F3 14 Tf"},
      {"BoldYes", 3, 65535, 5, "/F5 65535 Tf (4) Tj /F4 65535 Tf"},
      // No character: no operators at all.
      {"", 1, 10, 5, ""},
      {"\\", 1, 10, 5, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("name '" + std::string(C.Name) + "'");
    Writer W = FreshWriter();
    W.Style.FontStyle = C.Style;
    W.Layout.FontSize = C.Size;
    W.Style.SymbolFontNumber = C.SymbolFont;
    const std::string Before = StyleState(W);
    EXPECT_EQ(Apply(W, "S." + std::string(C.Name)).Operators, C.Expected);
    EXPECT_EQ(StyleState(W), Before);
  }
}

// ---------------------------------------------------------------------------
// FONT and /FONT together.

TEST(StylesFontNesting, RestoresSizeThenColourInReverseOrder) {
  struct Step {
    std::string_view Content;
    std::string_view Replacement;
    std::uint16_t Size;
    pdf_colorType Color;
  };
  const Step Steps[] = {
      {"FONT COLOR=BLUE", "0 0 1 rg /F1 10 Tf 12 TL", 10, Blue},
      {"FONT POINTSIZE=14", "0 0 1 rg /F1 14 Tf 17 TL", 14, Blue},
      {"FONT COLOR=RED POINTSIZE=-4", "1 0 0 rg /F1 10 Tf 12 TL", 10, Red},
      {"B", "/F2 10 Tf", 10, Red},
      {"/FONT", "/F2 14 Tf 17 TL 0 0 1 rg", 14, Blue},
      {"/FONT", "/F2 10 Tf 12 TL 0 0 1 rg", 10, Blue},
      {"/FONT", "/F2 10 Tf 12 TL 0 0 0 rg", 10, Black},
      {"/FONT", " ", 10, Black},
      {"/FONT", " ", 10, Black},
  };
  Writer W = FreshWriter();
  writer::FontTagMemo Memo;
  int Index = 0;
  for (const Step& S : Steps) {
    SCOPED_TRACE("step " + std::to_string(++Index) + ": '" + std::string(S.Content) + "'");
    const Applied Result = Apply(W, S.Content, Memo);
    ASSERT_TRUE(Result.IsTag);
    EXPECT_EQ(Result.Operators, S.Replacement);
    EXPECT_EQ(W.Layout.FontSize, S.Size);
    EXPECT_EQ(Rgb(W.Style.CurrentColor), Rgb(S.Color));
  }
}

// A FONT tag read before is not read again; what it does must still follow
// the state it meets (relative sizes, colours it does not name) and its exact
// content (contents that differ in one late character, contents too long to
// be kept, more contents than are kept at once).
TEST(StylesFontNesting, RepeatedTagsActAsReadAfresh) {
  const std::string Long = "FONT COLOR=#102030 POINTSIZE=-25% FACE=\"a long value, past what is kept\"";
  const std::string Contents[] = {
      "FONT POINTSIZE=+2",
      "FONT POINTSIZE=+2",
      "FONT COLOR=RED",
      "FONT POINTSIZE=+3",
      "FONT POINTSIZE=+2",
      "FONT POINTSIZE=50%",
      "FONT COLOR=REDD",
      "FONT COLOR=RED",
      "FONT POINTSIZE=-2",
      "FONT COLOR=BLUE",
      "FONT",
      "FONT POINTSIZE=+2",
      "FONT POINTSIZE=50%",
      Long,
      Long + "!",
      Long,
      "font color=red",
      "FONT COLOR=RED",
      "FONT POINTSIZE=+2",
      "FONT POINTSIZE=50%",
  };
  Writer Warm = FreshWriter();
  writer::FontTagMemo Memo;
  int Index = 0;
  for (const std::string& Content : Contents) {
    SCOPED_TRACE("tag " + std::to_string(++Index) + ": '" + Content + "'");
    // A fresh writer in the same state reads the content for the first time.
    Writer Cold = FreshWriter();
    Cold.Style.FontStyle = Warm.Style.FontStyle;
    Cold.Layout.FontSize = Warm.Layout.FontSize;
    Cold.Layout.Leading = Warm.Layout.Leading;
    Cold.Style.CurrentColor = Warm.Style.CurrentColor;
    Cold.Style.SizeStack = Warm.Style.SizeStack;
    Cold.Style.ColorStack = Warm.Style.ColorStack;
    const Applied WarmResult = Apply(Warm, Content, Memo);
    const Applied ColdResult = Apply(Cold, Content);
    ASSERT_TRUE(WarmResult.IsTag);
    ASSERT_TRUE(ColdResult.IsTag);
    EXPECT_EQ(WarmResult.Operators, ColdResult.Operators);
    EXPECT_EQ(StyleState(Warm), StyleState(Cold));
  }
  // The sizes moved: the tags did not all leave the state as they found it.
  EXPECT_NE(Warm.Layout.FontSize, 10);
}

TEST(StylesFontNesting, DeepNestingHasNoFixedLimit) {
  constexpr int Depth = 200;  // well beyond 64 saved entries
  const auto& Palette = writer::Palette;
  Writer W = FreshWriter();
  writer::FontTagMemo Memo;
  for (int I = 0; I < Depth; ++I) {
    const auto& Named = Palette[static_cast<std::size_t>(I) % Palette.size()];
    ASSERT_TRUE(Apply(W, "FONT POINTSIZE=+1 COLOR=" + std::string(Named.Keyword), Memo).IsTag);
    ASSERT_EQ(W.Layout.FontSize, 11 + I);
    ASSERT_EQ(Rgb(W.Style.CurrentColor), Rgb(Named.Color));
  }
  ASSERT_EQ(W.Style.SizeStack.size(), static_cast<std::size_t>(Depth));
  ASSERT_EQ(W.Style.ColorStack.size(), static_cast<std::size_t>(Depth));
  for (int I = Depth - 1; I >= 0; --I) {
    SCOPED_TRACE("unwinding level " + std::to_string(I));
    const Applied Result = Apply(W, "/FONT", Memo);
    ASSERT_TRUE(Result.IsTag);
    const std::string& Replacement = Result.Operators;
    const pdf_colorType Expected = I == 0 ? Black : Palette[static_cast<std::size_t>(I - 1) % Palette.size()].Color;
    ASSERT_EQ(W.Layout.FontSize, 10 + I);
    ASSERT_EQ(Rgb(W.Style.CurrentColor), Rgb(Expected));
    ASSERT_EQ(Replacement.rfind("/F1 " + std::to_string(10 + I) + " Tf ", 0), 0u) << Replacement;
  }
  EXPECT_EQ(W.Layout.Leading, 12u);
  EXPECT_EQ(Apply(W, "/FONT", Memo).Operators, " ");
}

}  // namespace
