// The little of a CFF table (the PostScript outlines of an OpenType font)
// that embedding needs to know: whether the font is CID-keyed, and then the
// CID of each glyph, from its charset. A reader selects the glyphs of a
// CID-keyed font by CID (through that charset), those of any other font by
// glyph id. Knows nothing of PDF or of the font libraries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fonts {

/// What the charset of a CFF table says.
struct CffCharset {
  bool Read = false;      // the table could be read as far as its charset
  bool CidKeyed = false;  // its Top DICT has the ROS operator
  unsigned GlyphCount = 0;
  /// For a CID-keyed font, the CID of each glyph ([0] is .notdef, CID 0);
  /// empty otherwise.
  std::vector<std::uint16_t> Cids;
};

/// Reads the charset of the first font of the CFF table Table (version 1;
/// not CFF2). Never reads past the table's end: a table cut short or
/// malformed gives Read = false.
CffCharset ReadCffCharset(std::string_view Table);

}  // namespace fonts
