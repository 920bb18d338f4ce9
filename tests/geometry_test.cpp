// Page geometry: line distances, characters per line and the cells of the grid.
#include <gtest/gtest.h>

#include "writer/geometry.h"
#include "writer/state.h"

namespace {

using writer::Writer;

TEST(GeometryLeading, RoundsHalvesToEven) {
  const std::pair<unsigned, unsigned> Cases[] = {{0, 12},  {6, 7},   {8, 10},  {9, 11},  {10, 12}, {11, 13},
                                                 {12, 14}, {14, 17}, {18, 22}, {24, 29}, {36, 44}, {72, 87}};
  for (auto [Size, Leading] : Cases) {
    SCOPED_TRACE(Size);
    EXPECT_EQ(writer::LeadingFor(Size), Leading);
  }
}

TEST(GeometryCharsPerLine, FollowTheWidthAndThePointSize) {
  struct Case {
    unsigned Width, Size, Chars;
  };
  const Case Cases[] = {// At 10 points: the width x 11.5, rounded half to even, div 72.
                        {577, 10, 92},
                        {279, 10, 44},
                        {560, 10, 89},
                        {578, 10, 92},
                        {7, 10, 1},
                        // Other sizes scale the count by 10 / size, rounding down.
                        {577, 20, 46},
                        {577, 24, 38},
                        {577, 12, 76},
                        {577, 6, 153},
                        {577, 1, 921},
                        {577, 65535, 1},
                        // Never less than one character.
                        {6, 10, 1},
                        {7, 11, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + " at " + std::to_string(C.Size));
    EXPECT_EQ(writer::CharsPerLineFor(C.Width, C.Size), C.Chars);
  }
}

// A cell's count follows the size text starts at; the title, drawn at its own
// size, keeps the count of that size.
TEST(GeometryCharsPerLine, CellsFollowTheBaseFontSize) {
  Writer W;
  W.Layout.BaseFontSize = 24;
  W.Layout.ColumnCount = 2;
  writer::ComputeLayout(W.Layout, !W.Settings.PageTitle.empty());
  EXPECT_EQ(writer::CellAt(W.Layout, 1, 1).CharsPerLine, 18);  // 44 at 10 points
  EXPECT_EQ(W.Layout.CharsPerLine, 92);
  Writer One;
  One.Layout.BaseFontSize = 12;
  writer::ComputeLayout(One.Layout, !One.Settings.PageTitle.empty());
  EXPECT_EQ(writer::CellAt(One.Layout, 1, 1).CharsPerLine, 76);
}

struct CellCase {
  const char* Name;
  unsigned Columns, Rows;
  unsigned Column, Row;
  unsigned Bottom, Top, Left, Right, Width, Height, CharsPerLine;
};

class GeometryCells : public testing::TestWithParam<CellCase> {};

TEST_P(GeometryCells, MatchTheWorkedLetterNumbers) {
  const CellCase& C = GetParam();
  Writer W;
  W.Layout.ColumnCount = static_cast<std::uint16_t>(C.Columns);
  W.Layout.RowCount = static_cast<std::uint16_t>(C.Rows);
  writer::ComputeLayout(W.Layout, !W.Settings.PageTitle.empty());
  const writer::pdf_cellType& Cell = writer::CellAt(W.Layout, C.Column, C.Row);
  EXPECT_EQ(Cell.Bottom, C.Bottom);
  EXPECT_EQ(Cell.Top, C.Top);
  EXPECT_EQ(Cell.Left, C.Left);
  EXPECT_EQ(Cell.Right, C.Right);
  EXPECT_EQ(Cell.Width, C.Width);
  EXPECT_EQ(Cell.Height, C.Height);
  EXPECT_EQ(Cell.CharsPerLine, C.CharsPerLine);
}

const CellCase kCells[] = {
    {"OneByOne", 1, 1, 1, 1, 36, 756, 18, 594, 577, 721, 92},
    {"TwoColumnsLeft", 2, 1, 1, 1, 36, 757, 21, 299, 279, 722, 44},
    {"TwoColumnsRight", 2, 1, 2, 1, 36, 757, 309, 587, 279, 722, 44},
    {"TwoRowsTop", 1, 2, 1, 1, 399, 749, 18, 595, 578, 351, 92},
    {"TwoRowsBottom", 1, 2, 1, 2, 39, 389, 18, 595, 578, 351, 92},
    // Three rows: h = 721 div 3 - 10 = 230; rows start at 39, 279, 519 and the
    // mirror swaps the outer ones while the middle row stays.
    {"ThreeRowsTop", 1, 3, 1, 1, 519, 749, 18, 595, 578, 231, 92},
    {"ThreeRowsMiddle", 1, 3, 1, 2, 279, 509, 18, 595, 578, 231, 92},
    {"ThreeRowsBottom", 1, 3, 1, 3, 39, 269, 18, 595, 578, 231, 92},
    // Nine columns are clamped to eight: w = 577 div 8 - 10 = 62.
    {"NineColumnsClampedToEight", 9, 1, 8, 1, 36, 757, 21 + 7 * 72, 21 + 7 * 72 + 62, 63, 722, 10},
};

INSTANTIATE_TEST_SUITE_P(Letter, GeometryCells, testing::ValuesIn(kCells),
                         [](const testing::TestParamInfo<CellCase>& Info) { return Info.param.Name; });

TEST(GeometryLayout, DefaultsTitleAndPaper) {
  Writer W;
  writer::ComputeLayout(W.Layout, !W.Settings.PageTitle.empty());
  EXPECT_EQ(W.Layout.Leading, 12u);
  EXPECT_EQ(W.Layout.TitleLeading, 12u);
  EXPECT_EQ(W.Layout.TextBottom, 36);
  EXPECT_EQ(W.Layout.TextTop, 756);
  EXPECT_EQ(W.Layout.TextLeft, 18);
  EXPECT_EQ(W.Layout.TextRight, 594);
  EXPECT_EQ(W.Layout.TextWidth, 577);
  EXPECT_EQ(W.Layout.TextHeight, 721);
  EXPECT_EQ(W.Layout.CharsPerLine, 92);

  Writer Titled;
  Titled.Settings.PageTitle = "Report";
  writer::ComputeLayout(Titled.Layout, !Titled.Settings.PageTitle.empty());
  EXPECT_EQ(Titled.Layout.TextBottom, 54);
  EXPECT_EQ(Titled.Layout.TextHeight, 703);

  Writer A4;
  A4.Layout.PageSize = writer::PaperSizes[writer::A4];
  writer::ComputeLayout(A4.Layout, !A4.Settings.PageTitle.empty());
  EXPECT_EQ(A4.Layout.TextTop, 806);
  EXPECT_EQ(A4.Layout.TextRight, 577);
  EXPECT_EQ(A4.Layout.TextWidth, 560);
  EXPECT_EQ(A4.Layout.CharsPerLine, 89);
}

TEST(GeometryLayout, ZeroSizesAndCountsAreReplaced) {
  Writer W;
  W.Layout.BaseFontSize = 0;
  W.Layout.TitleFontSize = 0;
  W.Layout.ColumnCount = 0;
  W.Layout.RowCount = 9;
  writer::ComputeLayout(W.Layout, !W.Settings.PageTitle.empty());
  EXPECT_EQ(W.Layout.FontSize, 10);
  EXPECT_EQ(W.Layout.TitleFontSize, 10);
  EXPECT_EQ(W.Layout.Leading, 12u);
  EXPECT_EQ(W.Layout.ColumnCount, 1);
  EXPECT_EQ(W.Layout.RowCount, 4);
}

// A page too small for its grid (which the program refuses) must not wrap
// around: every used cell keeps at least one character per line and sane
// coordinates.
TEST(GeometryLayout, TinyPagesClampToAMinimalCell) {
  struct Case {
    std::uint16_t Width, Height, Columns, Rows;
    bool Title;
  };
  const Case Cases[] = {{72, 72, 1, 1, true}, {72, 72, 8, 4, false}, {72, 72, 8, 4, true}, {100, 80, 3, 2, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height << " grid " << C.Columns << "x" << C.Rows);
    Writer W;
    W.Layout.PageSize = {C.Width, C.Height};
    W.Layout.ColumnCount = C.Columns;
    W.Layout.RowCount = C.Rows;
    if (C.Title) W.Settings.PageTitle = "T";
    writer::ComputeLayout(W.Layout, !W.Settings.PageTitle.empty());
    EXPECT_LE(W.Layout.TextBottom, W.Layout.TextTop);
    EXPECT_LT(W.Layout.TextHeight, 1000);
    for (unsigned Column = 1; Column <= C.Columns; ++Column) {
      for (unsigned Row = 1; Row <= C.Rows; ++Row) {
        const writer::pdf_cellType& Cell = writer::CellAt(W.Layout, Column, Row);
        EXPECT_GE(Cell.CharsPerLine, 1) << Column << "," << Row;
        EXPECT_LE(Cell.Bottom, Cell.Top);
        EXPECT_LT(Cell.Left, Cell.Right);
        EXPECT_LT(Cell.Right, 2000);
        EXPECT_LT(Cell.Top, 2000);
      }
    }
  }
}

// Margins that leave less than a line of one character are cut, keeping
// their proportions and the title's room above the text; a page too small
// even without margins is refused (and laid out clamped).
TEST(GeometryLayout, MarginsThatDoNotFitAreCut) {
  struct Case {
    const char* Name;
    std::uint16_t Width, Height, Left, Right, Top, Bottom;
    bool Title;
    std::uint32_t Narrowest;
    bool Fits;
    std::uint16_t TextLeft, TextRight, TextTop, TextBottom;
  };
  const Case Cases[] = {
      {"FitAsTheyAre", 612, 792, 18, 18, 36, 36, false, 7, true, 18, 594, 756, 36},
      // 606 points of margins across, 780 down: halves of each.
      {"Halved", 612, 792, 1000, 1000, 1000, 1000, false, 7, true, 303, 309, 402, 390},
      {"InProportion", 100, 100, 80, 20, 36, 36, false, 7, true, 75, 82, 64, 36},
      // The title keeps its 24 points above the text; its band of 18 is below.
      {"UnderATitle", 612, 792, 1000, 1000, 1000, 1000, true, 7, true, 303, 309, 404, 391},
      // A cell 38 points across for the number column and a character.
      {"Wider", 100, 792, 50, 50, 36, 36, false, 38, true, 31, 69, 756, 36},
      {"TooSmall", 72, 72, 0, 0, 0, 0, false, 80, false, 0, 72, 72, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    writer::pdf_layoutType L;
    L.PageSize = {C.Width, C.Height};
    L.LeftMargin = C.Left;
    L.RightMargin = C.Right;
    L.TopMargin = C.Top;
    L.BottomMargin = C.Bottom;
    EXPECT_EQ(writer::ComputeLayout(L, C.Title, C.Narrowest), C.Fits);
    if (!C.Fits) {
      EXPECT_LE(L.TextRight, C.Width);
      continue;
    }
    EXPECT_EQ(L.TextLeft, C.TextLeft);
    EXPECT_EQ(L.TextRight, C.TextRight);
    EXPECT_EQ(L.TextTop, C.TextTop);
    EXPECT_EQ(L.TextBottom, C.TextBottom);
    EXPECT_GE(L.TextWidth, C.Narrowest);
    EXPECT_GE(L.TextTop - L.TextBottom, static_cast<int>(L.Leading));
  }
}

}  // namespace
