/*
 * Turns runs of code points into placed glyphs through one HarfBuzz buffer that lives as long as
 * its Shaper. Shape() empties and refills that buffer at each call, so two threads must not share
 * a Shaper. ScriptOf() uses no buffer and works without one.
 */
#include "fonts/shaping.h"

#include <cmath>

namespace fonts {

Shaper::Shaper() : Buffer(Libraries().hb_buffer_create()) {}

Shaper::~Shaper() { Libraries().hb_buffer_destroy(Buffer); }

void Shaper::Shape(const FontFile& Font, std::span<const char32_t> Text, bool RightToLeft,
                   std::vector<ShapedGlyph>& Out) {
  const FontLibraries& L = Libraries();
  Out.clear();
  L.hb_buffer_clear_contents(Buffer);
  L.hb_buffer_set_flags(Buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
  // The whole of Text is added from offset 0, so the clusters HarfBuzz reports are indices into
  // Text.
  L.hb_buffer_add_codepoints(Buffer, reinterpret_cast<const hb_codepoint_t*>(Text.data()),
                             static_cast<int>(Text.size()), 0, static_cast<int>(Text.size()));
  // Must come before the guess, which fills in only what is unset and would otherwise take the
  // direction from the script.
  L.hb_buffer_set_direction(Buffer, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  L.hb_buffer_guess_segment_properties(Buffer);
  L.hb_shape(Font.HarfBuzzFont(), Buffer, nullptr, 0);
  unsigned Count = 0;
  const hb_glyph_info_t* Infos = L.hb_buffer_get_glyph_infos(Buffer, &Count);
  const hb_glyph_position_t* Positions = L.hb_buffer_get_glyph_positions(Buffer, &Count);
  // Font units to thousandths: with 2048 units per em, an advance of 1229 gives 600.1 and is
  // stored as 600.
  const double Scale = 1000.0 / Font.UnitsPerEm();
  const auto Thousandths = [Scale](hb_position_t Units) {
    return static_cast<std::int32_t>(std::lround(Units * Scale));
  };
  Out.resize(Count);
  for (unsigned K = 0; K < Count; ++K) {
    Out[K] = {Infos[K].codepoint, Infos[K].cluster, Thousandths(Positions[K].x_advance),
              Thousandths(Positions[K].x_offset), Thousandths(Positions[K].y_offset)};
  }
}

std::uint32_t ScriptOf(char32_t Code) {
  const FontLibraries& L = Libraries();
  // HarfBuzz's own Unicode functions, the same for the whole process.
  static hb_unicode_funcs_t* const Functions = L.hb_unicode_funcs_get_default();
  const hb_script_t Script = L.hb_unicode_script(Functions, Code);
  // Unknown covers unassigned code points, so these get 0 as well.
  if (Script == HB_SCRIPT_COMMON || Script == HB_SCRIPT_INHERITED || Script == HB_SCRIPT_UNKNOWN) return 0;
  return static_cast<std::uint32_t>(Script);
}

}  // namespace fonts
