// The kinds of outlines a font can be embedded with.
#pragma once

#include <cstdint>

namespace fonts {

/// TrueType outlines (a glyf table), or PostScript ones in a CFF table (an
/// OpenType font with CFF outlines, name-keyed or CID-keyed).
enum class Outlines : std::uint8_t { TrueType, Cff };

}  // namespace fonts
