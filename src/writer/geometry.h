// Page geometry: line distances, the media box, the text area with its title
// band, characters per line and the rectangles of the n-up grid.
#pragma once

#include <cstdint>

#include "writer/state.h"

namespace writer {

/// Line distance for a point size: size x 14.5 / 12 rounded half to even
/// (a size of 0 counts as 10).
std::uint32_t LeadingFor(std::uint32_t Size);

/// Characters of a point size that fit across a width: at 10 points 11.5 an
/// inch (the width x 11.5 rounded half to even, div 72), scaled by 10 / Size
/// and rounded down; at least 1.
std::uint32_t CharsPerLineFor(std::uint32_t Width, std::uint32_t Size);

/// Computes every derived field of L from what it asks for; a page title
/// takes a band above the text.
void ComputeLayout(pdf_layoutType& L, bool HasPageTitle);

/// The cell at 1-based column and row.
inline pdf_cellType& CellAt(pdf_layoutType& L, unsigned Column, unsigned Row) { return L.Cells[Column - 1][Row - 1]; }

}  // namespace writer
