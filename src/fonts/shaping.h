// Shaping with HarfBuzz: the glyphs of a run of text in one font, one script
// and one direction, placed as the font's layout tables say (letters joined,
// reordered and stacked, marks over their bases). Knows nothing of PDF: every
// length is in thousandths of the em.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fonts/font_file.h"

namespace fonts {

/// One glyph of a shaped run, in thousandths of the em.
struct ShapedGlyph {
  std::uint32_t Glyph = 0;
  std::uint32_t Cluster = 0;  // index in the run of the first character it was shaped from
  std::int32_t Advance = 0;   // how far the pen moves after it
  std::int32_t XOffset = 0;   // where it is drawn, from the pen: right and up
  std::int32_t YOffset = 0;
};

/// Shapes runs of text with HarfBuzz, in one buffer kept from run to run.
class Shaper {
 public:
  Shaper();
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  /// Replaces Out with the glyphs of Text (the code points of one run: one
  /// script, one direction) in Font, left to right as they are drawn (a
  /// right-to-left run's last character first). The script comes from the
  /// text; the language is left unset. Characters that are never shown
  /// (joiners, direction marks, variation selectors) leave no glyph of their own.
  void Shape(const FontFile& Font, std::span<const char32_t> Text, bool RightToLeft, std::vector<ShapedGlyph>& Out);

 private:
  hb_buffer_t* Buffer = nullptr;
};

/// The script of Code (an ISO 15924 tag as HarfBuzz gives it), or 0 for the
/// characters that take the script of the text around them (common and
/// inherited ones: digits, punctuation, combining marks).
std::uint32_t ScriptOf(char32_t Code);

}  // namespace fonts
