// The end of the file: outline entries recorded on the way, the outline root,
// the page tree, the cross-reference table and the trailer.
#pragma once

#include <string_view>

#include "writer/state.h"

namespace writer {

/// Records an outline entry that leads to the line about to be written on the
/// page being written. Entries beyond the 250th are dropped.
void AddOutline(Writer& W, std::string_view Title);

/// Writes the outlines, the page tree, the cross-reference table and the
/// trailer, then closes the output. Throws IoError.
void FinishDocument(Writer& W);

}  // namespace writer
