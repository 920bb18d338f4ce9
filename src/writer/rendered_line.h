// What rendering an output line gives back, and what it carries from one
// output line of an input line to the next: shared by the renderer and the
// layout of shaped lines.
#pragma once

#include <cstddef>
#include <optional>

#include "text/bidi.h"

namespace writer {

struct RenderResult {
  bool Break = false;    // a form feed asked for the next cell
  std::size_t Rest = 0;  // index in the line where the text handed back begins
};

/// A content line longer than this is handed on in parts as it is written.
inline constexpr std::size_t LinePart = std::size_t{1} << 20;

/// The direction of the input line that output lines belong to: unknown
/// until one of them shows a strong character.
struct ParagraphState {
  std::optional<text::Direction> Direction;
};

}  // namespace writer
