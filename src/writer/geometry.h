// Page geometry: line distances, the media box, the text area with its title
// band, characters per line and the rectangles of the n-up grid.
#pragma once

#include <cstdint>
#include <string>

#include "writer/state.h"

namespace writer {

/// Line distance for a point size: size x 14.5 / 12 rounded half to even
/// (a size of 0 counts as 10).
std::uint32_t LeadingFor(std::uint32_t Size);

/// Characters of a point size that fit across a width: at 10 points 11.5 an
/// inch (the width x 11.5 rounded half to even, div 72), scaled by 10 / Size
/// and rounded down; at least 1.
std::uint32_t CharsPerLineFor(std::uint32_t Width, std::uint32_t Size);

/// The narrowest width in which CharsPerLineFor counts Chars characters of
/// Size (at least one).
std::uint32_t WidthForChars(std::uint32_t Chars, std::uint32_t Size);

/// Computes every derived field of L from what it asks for; a page title
/// takes a band above the text. Every cell must hold a line of one
/// character: NarrowestCell points across (see NarrowestCell in measure.h)
/// and a line high. Margins that leave no room for that are cut, keeping
/// their proportions (and a title's room above the text); false when even
/// without margins the page is too small, L then holding a clamped layout
/// that keeps every coordinate on the page.
bool ComputeLayout(pdf_layoutType& L, bool HasPageTitle, std::uint32_t NarrowestCell = 7);

/// Why a layout of Asked that ComputeLayout refused cannot be drawn, in words
/// for the user; Numbered: the cells hold the line numbers too.
std::string LayoutRefusal(const pdf_layoutType& Asked, bool HasPageTitle, std::uint32_t NarrowestCell, bool Numbered);

/// The cell at 1-based column and row.
inline pdf_cellType& CellAt(pdf_layoutType& L, unsigned Column, unsigned Row) { return L.Cells[Column - 1][Row - 1]; }

}  // namespace writer
