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
// 16-bit arithmetic, so such cells are widened to these sizes instead.
constexpr std::int64_t MinCellSpan = 6;  // Right - Left: a Width of 7
constexpr std::int64_t MinCellRise = 0;  // Top - Bottom: the first line always fits

std::uint16_t Clamp16(std::int64_t Value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(Value, 0, 65535));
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

void ComputeLayout(pdf_layoutType& L, bool HasPageTitle) {
  if (L.TitleFontSize == 0) L.TitleFontSize = 10;
  L.TitleLeading = LeadingFor(L.TitleFontSize);
  L.FontSize = L.BaseFontSize == 0 ? 10 : L.BaseFontSize;
  L.Leading = LeadingFor(L.FontSize);

  L.MediaWidth = L.PageSize.Width;
  L.MediaHeight = L.PageSize.Height;

  // Signed arithmetic throughout: settings in range give the same numbers as
  // 16-bit arithmetic would, and a page too small for its margins is clamped
  // rather than wrapped around.
  std::int64_t Bottom = L.BottomMargin;
  if (HasPageTitle) Bottom += static_cast<std::int64_t>(RoundHalfEven(L.TitleLeading * 3ull, 2));
  // A top margin too tall for the page still leaves the first line on it
  // (the default margin is never cut).
  const std::int64_t TopMargin =
      std::min<std::int64_t>(L.TopMargin, std::max<std::int64_t>(36, std::int64_t{L.MediaHeight} - L.Leading));
  std::int64_t Top = std::int64_t{L.MediaHeight} - TopMargin;
  // Margins wider than the page still leave the narrowest cell on it.
  std::int64_t Left = std::min<std::int64_t>(L.LeftMargin, std::int64_t{L.MediaWidth} - 1 - MinCellSpan);
  std::int64_t Right = std::int64_t{L.MediaWidth} - L.RightMargin;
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

  if (L.ColumnCount == 0) L.ColumnCount = 1;
  if (L.ColumnCount > MaxColumns) L.ColumnCount = MaxColumns;
  if (L.RowCount == 0) L.RowCount = 1;
  if (L.RowCount > MaxRows) L.RowCount = MaxRows;

  if (L.ColumnCount == 1 && L.RowCount == 1) {
    pdf_cellType& C = CellAt(L, 1, 1);
    C.Bottom = L.TextBottom;
    C.Top = L.TextTop;
    C.Left = L.TextLeft;
    C.Right = L.TextRight;
    C.Width = L.TextWidth;
    C.Height = L.TextHeight;
    C.CharsPerLine = CharsPerLineFor(C.Width, L.FontSize);
    return;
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
}

}  // namespace writer
