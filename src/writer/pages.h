// Pages, cells and borders: the page object and its content stream, moving the
// text position from cell to cell, and the title, border and splitter lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// Writes the page object, opens its content stream with the title, page
/// border and first cell. Returns the offset where the stream data begins.
std::uint64_t BeginPage(Writer& W);

/// Moves to the next cell of the grid, ending the page after the last one.
void NextCell(Writer& W, std::uint64_t StreamStart);

/// Closes the content stream and writes its length object.
void EndPage(Writer& W, std::uint64_t StreamStart);

/// The dash operator that starts border lines for a pattern 0..6 ("" for 0).
std::string_view DashOperator(std::uint8_t Pattern);

}  // namespace writer
