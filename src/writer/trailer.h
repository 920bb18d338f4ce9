// The end of the file: outline entries recorded on the way, the outline root,
// the page tree, the cross-reference table and the trailer.
#pragma once

#include <cstdint>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// Records an outline entry for page Page (0 or 1: the page being written).
/// Entries beyond the 250th are dropped.
void AddOutline(Writer& W, std::uint64_t Page, std::string_view Title);

/// Writes the outlines, the page tree, the cross-reference table and the
/// trailer, then closes the output. Throws IoError.
void FinishDocument(Writer& W);

}  // namespace writer
