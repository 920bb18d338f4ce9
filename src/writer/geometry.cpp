#include "writer/geometry.h"

#include <algorithm>
#include <cstdint>

namespace writer {
namespace {

/// Numerator / Denominator rounded to the nearest integer, exact halves to even.
std::uint64_t RoundHalfEven(std::uint64_t Numerator, std::uint64_t Denominator) {
  std::uint64_t Quotient = Numerator / Denominator;
  std::uint64_t Twice = 2 * (Numerator % Denominator);
  if (Twice > Denominator || (Twice == Denominator && Quotient % 2 == 1)) ++Quotient;
  return Quotient;
}

// The narrowest cell that still takes one character per line (7 points) and the
// lowest that still takes one line. Geometry below these would wrap around in
// 16-bit arithmetic, so such cells are widened to these sizes instead (a page
// that needs it is refused by the conversion before it begins).
constexpr std::int64_t MinCellSpan = 6;  // Right - Left: a Width of 7
constexpr std::int64_t MinCellRise = 0;  // Top - Bottom: the first line always fits

std::uint16_t Clamp16(std::int64_t Value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(Value, 0, 65535));
}

/// The room above the text that a page title takes: its box reaches
/// 2 x RowGap + TitleFontSize + 6 points above the text's top.
std::int64_t TitleRoom(const pdf_layoutType& L) { return 2 * std::int64_t{L.RowGap} + L.TitleFontSize + 6; }

/// The text area a grid needs: each cell NarrowestCell points across and a
/// line high, with the insets and gaps between cells.
std::int64_t NeededWidth(const pdf_layoutType& L, std::uint32_t NarrowestCell) {
  if (L.ColumnCount <= 1) return NarrowestCell;
  return std::int64_t{L.ColumnCount} * (std::int64_t{NarrowestCell} - 1 + L.CellPadLeft + L.CellPadRight + L.ColumnGap);
}
std::int64_t NeededHeight(const pdf_layoutType& L) {
  if (L.RowCount <= 1) return std::int64_t{L.Leading} + 1;
  return std::int64_t{L.RowCount} * (std::int64_t{L.Leading} + L.CellPadTop + L.CellPadBottom + L.RowGap);
}

/// Margins First and Second cut, keeping their proportions, so that they
/// take at most Room points together; as they are when they fit.
void CutMargins(std::int64_t& First, std::int64_t& Second, std::int64_t Room) {
  const std::int64_t Sum = First + Second;
  if (Sum <= Room || Sum == 0) return;
  Room = std::max<std::int64_t>(Room, 0);
  First = First * Room / Sum;
  Second = Second * Room / Sum;
}

/// Counts and sizes of L made usable: zero sizes and counts replaced, the
/// grid kept within its limits, the line distances worked out.
void NormalizeSizes(pdf_layoutType& L) {
  if (L.TitleFontSize == 0) L.TitleFontSize = 10;
  L.TitleLeading = LeadingFor(L.TitleFontSize);
  L.FontSize = L.BaseFontSize == 0 ? 10 : L.BaseFontSize;
  L.Leading = LeadingFor(L.FontSize);
  if (L.ColumnCount == 0) L.ColumnCount = 1;
  if (L.ColumnCount > MaxColumns) L.ColumnCount = MaxColumns;
  if (L.RowCount == 0) L.RowCount = 1;
  if (L.RowCount > MaxRows) L.RowCount = MaxRows;
}

}  // namespace

std::uint32_t LeadingFor(std::uint32_t Size) {
  if (Size == 0) Size = 10;
  // 14.5 / 12 = 29 / 24
  return static_cast<std::uint32_t>(RoundHalfEven(std::uint64_t{Size} * 29, 24));
}

std::uint32_t CharsPerLineFor(std::uint32_t Width, std::uint32_t Size) {
  if (Size == 0) Size = 10;
  // 11.5 = 23 / 2, rounded; then x 10 / (72 x size)
  const std::uint64_t Chars = RoundHalfEven(std::uint64_t{Width} * 23, 2) * 10 / (72 * std::uint64_t{Size});
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(Chars, 1));
}

std::uint32_t WidthForChars(std::uint32_t Chars, std::uint32_t Size) {
  if (Size == 0) Size = 10;
  Chars = std::max<std::uint32_t>(Chars, 1);
  // From just below the exact width (Chars x 72 / 11.5 at 10 points) up.
  std::uint64_t Width = std::uint64_t{Chars} * 72 * Size / 115;
  while (RoundHalfEven(Width * 23, 2) * 10 / (72 * std::uint64_t{Size}) < Chars) ++Width;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(Width, 0xFFFFFFFFu));
}

bool ComputeLayout(pdf_layoutType& L, bool HasPageTitle, std::uint32_t NarrowestCell) {
  NormalizeSizes(L);
  L.MediaWidth = L.PageSize.Width;
  L.MediaHeight = L.PageSize.Height;

  // Signed arithmetic throughout: settings in range give the same numbers as
  // 16-bit arithmetic would, and a page too small for its margins is cut or
  // clamped rather than wrapped around.
  const std::int64_t Band =
      HasPageTitle ? static_cast<std::int64_t>(RoundHalfEven(L.TitleLeading * 3ull, 2)) : 0;  // below the text
  const std::int64_t Above = HasPageTitle ? TitleRoom(L) : 0;  // the title's room above the text
  // The text area is Width - Left - Right + 1 points across and
  // Height - Top - Bottom - Band + 1 high: margins that leave less than the
  // grid needs are cut, the top one no further than the title's room.
  const std::int64_t WidthRoom = std::int64_t{L.MediaWidth} + 1 - NeededWidth(L, NarrowestCell);
  const std::int64_t HeightRoom = std::int64_t{L.MediaHeight} + 1 - Band - NeededHeight(L);
  const bool Fits = WidthRoom >= 0 && HeightRoom >= Above;
  std::int64_t LeftMargin = L.LeftMargin, RightMargin = L.RightMargin;
  std::int64_t TopMargin = L.TopMargin, BottomMargin = L.BottomMargin;
  CutMargins(LeftMargin, RightMargin, WidthRoom);
  if (TopMargin + BottomMargin > HeightRoom) {
    const std::int64_t Kept = std::min({TopMargin, Above, std::max<std::int64_t>(HeightRoom, 0)});
    TopMargin -= Kept;
    CutMargins(TopMargin, BottomMargin, HeightRoom - Kept);
    TopMargin += Kept;
  }

  std::int64_t Bottom = BottomMargin + Band;
  std::int64_t Top = std::int64_t{L.MediaHeight} - TopMargin;
  std::int64_t Left = std::min<std::int64_t>(LeftMargin, std::int64_t{L.MediaWidth} - 1 - MinCellSpan);
  std::int64_t Right = std::int64_t{L.MediaWidth} - RightMargin;
  if (Top < 1) Top = 1;
  if (Bottom > Top) Bottom = Top;
  if (Right < Left + MinCellSpan) Right = Left + MinCellSpan;
  L.TextBottom = Clamp16(Bottom);
  L.TextTop = Clamp16(Top);
  L.TextLeft = Clamp16(Left);
  L.TextRight = Clamp16(Right);
  L.TextHeight = Clamp16(Top - Bottom + 1);
  L.TextWidth = Clamp16(Right - Left + 1);
  // The title is centred in the characters of its own size.
  L.CharsPerLine = CharsPerLineFor(L.TextWidth, L.TitleFontSize);

  if (L.ColumnCount == 1 && L.RowCount == 1) {
    pdf_cellType& C = CellAt(L, 1, 1);
    C.Bottom = L.TextBottom;
    C.Top = L.TextTop;
    C.Left = L.TextLeft;
    C.Right = L.TextRight;
    C.Width = L.TextWidth;
    C.Height = L.TextHeight;
    C.CharsPerLine = CharsPerLineFor(C.Width, L.FontSize);
    return Fits;
  }

  std::int64_t CellW = L.TextWidth;
  if (L.ColumnCount > 1) CellW = L.TextWidth / L.ColumnCount - (L.CellPadLeft + L.CellPadRight + L.ColumnGap);
  std::int64_t CellH = L.TextHeight;
  if (L.RowCount > 1) CellH = L.TextHeight / L.RowCount - (L.CellPadTop + L.CellPadBottom + L.RowGap);
  CellW = std::max(CellW, MinCellSpan);
  CellH = std::max(CellH, MinCellRise);

  std::int64_t Y = L.RowCount > 1 ? std::int64_t{L.TextBottom} + L.CellPadBottom : L.TextBottom;
  for (unsigned Row = 1; Row <= L.RowCount; ++Row) {
    std::int64_t X = L.ColumnCount > 1 ? std::int64_t{L.TextLeft} + L.CellPadLeft : L.TextLeft;
    for (unsigned Column = 1; Column <= L.ColumnCount; ++Column) {
      pdf_cellType& C = CellAt(L, Column, Row);
      C.Bottom = Clamp16(Y);
      C.Top = Clamp16(Y + CellH);
      C.Left = Clamp16(X);
      C.Right = Clamp16(X + CellW);
      C.Width = Clamp16(std::int64_t{C.Right} - C.Left + 1);
      C.Height = Clamp16(std::int64_t{C.Top} - C.Bottom + 1);
      C.CharsPerLine = CharsPerLineFor(C.Width, L.FontSize);
      X += CellW + L.CellPadRight + L.ColumnGap + L.CellPadLeft;
    }
    Y += CellH + L.CellPadBottom + L.RowGap + L.CellPadTop;
  }

  // Rows were laid out from the bottom up; row 1 is the top row.
  for (unsigned K = 1; K <= L.RowCount / 2u; ++K)
    for (unsigned Column = 1; Column <= L.ColumnCount; ++Column)
      std::swap(CellAt(L, Column, K), CellAt(L, Column, L.RowCount + 1 - K));
  return Fits;
}

std::string LayoutRefusal(const pdf_layoutType& Asked, bool HasPageTitle, std::uint32_t NarrowestCell, bool Numbered) {
  pdf_layoutType L = Asked;
  NormalizeSizes(L);
  // The page without margins: the grid, the title's band below the text and
  // its room above it.
  const std::int64_t Width = NeededWidth(L, NarrowestCell) - 1;
  const std::int64_t Height =
      NeededHeight(L) - 1 +
      (HasPageTitle ? static_cast<std::int64_t>(RoundHalfEven(L.TitleLeading * 3ull, 2)) + TitleRoom(L) : 0);
  const auto Number = [](std::int64_t Value) { return std::to_string(Value); };
  const std::string Cells = L.ColumnCount * L.RowCount > 1
                                ? " in each of its " + Number(L.ColumnCount) + " x " + Number(L.RowCount) + " cells"
                                : "";
  return "a page of " + Number(L.PageSize.Width) + " x " + Number(L.PageSize.Height) +
         " points cannot hold one line of one " + Number(L.FontSize) + "-point character" +
         (Numbered ? " after its number" : "") + Cells + (HasPageTitle ? " and the page title" : "") +
         ", even without margins: it needs " + Number(Width) + " x " + Number(Height) + " points";
}

}  // namespace writer
