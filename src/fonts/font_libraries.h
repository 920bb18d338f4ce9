// The font libraries (fontconfig, HarfBuzz with its shaper, and its subset library), loaded
// when a character first needs them rather than when the program starts:
// loading them and what they depend on takes longer than converting a small
// file, and most files never need them. The font layer calls them through
// the table Libraries() returns; their types come from the libraries' own
// headers.
#pragma once

#include <fontconfig/fontconfig.h>
// After fontconfig.h, whose types it uses.
#include <fontconfig/fcfreetype.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace fonts {

// The functions used, by library.
#define VELLUMET_FONTCONFIG_FUNCTIONS(X) \
  X(FcCharSetCopy)                       \
  X(FcCharSetCreate)                     \
  X(FcCharSetDestroy)                    \
  X(FcCharSetHasChar)                    \
  X(FcCharSetMerge)                      \
  X(FcConfigDestroy)                     \
  X(FcConfigSubstitute)                  \
  X(FcDefaultSubstitute)                 \
  X(FcFontMatch)                         \
  X(FcFontSetDestroy)                    \
  X(FcFontSort)                          \
  X(FcFreeTypeQuery)                     \
  X(FcInitLoadConfigAndFonts)            \
  X(FcNameParse)                         \
  X(FcPatternAddInteger)                 \
  X(FcPatternAddString)                  \
  X(FcPatternCreate)                     \
  X(FcPatternDestroy)                    \
  X(FcPatternGet)                        \
  X(FcPatternGetBool)                    \
  X(FcPatternGetCharSet)                 \
  X(FcPatternGetInteger)                 \
  X(FcPatternGetString)                  \
  X(FcPatternObjectCount)                \
  X(FcStrCmpIgnoreCase)

#define VELLUMET_HARFBUZZ_FUNCTIONS(X)        \
  X(hb_blob_create_or_fail)                   \
  X(hb_blob_destroy)                          \
  X(hb_blob_get_data)                         \
  X(hb_blob_get_length)                       \
  X(hb_buffer_add_codepoints)                 \
  X(hb_buffer_clear_contents)                 \
  X(hb_buffer_create)                         \
  X(hb_buffer_destroy)                        \
  X(hb_buffer_get_glyph_infos)                \
  X(hb_buffer_get_glyph_positions)            \
  X(hb_buffer_guess_segment_properties)       \
  X(hb_buffer_set_direction)                  \
  X(hb_buffer_set_flags)                      \
  X(hb_buffer_set_script)                     \
  X(hb_face_collect_unicodes)                 \
  X(hb_face_count)                            \
  X(hb_face_create)                           \
  X(hb_face_destroy)                          \
  X(hb_face_get_glyph_count)                  \
  X(hb_face_get_upem)                         \
  X(hb_face_reference_blob)                   \
  X(hb_face_reference_table)                  \
  X(hb_font_create)                           \
  X(hb_font_destroy)                          \
  X(hb_font_get_glyph_extents)                \
  X(hb_font_get_glyph_h_advance)              \
  X(hb_font_get_nominal_glyph)                \
  X(hb_ot_metrics_get_position)               \
  X(hb_ot_metrics_get_position_with_fallback) \
  X(hb_ot_name_get_utf8)                      \
  X(hb_set_add)                               \
  X(hb_set_create)                            \
  X(hb_set_destroy)                           \
  X(hb_set_next)                              \
  X(hb_shape)                                 \
  X(hb_style_get_value)                       \
  X(hb_unicode_funcs_get_default)             \
  X(hb_unicode_script)

#define VELLUMET_HARFBUZZ_SUBSET_FUNCTIONS(X) \
  X(hb_subset_input_create_or_fail)           \
  X(hb_subset_input_destroy)                  \
  X(hb_subset_input_glyph_set)                \
  X(hb_subset_input_set)                      \
  X(hb_subset_input_set_flags)                \
  X(hb_subset_input_unicode_set)              \
  X(hb_subset_or_fail)

/// One pointer per function, named as the function.
struct FontLibraries {
#define VELLUMET_FONT_FUNCTION(Name) decltype(&::Name) Name = nullptr;
  VELLUMET_FONTCONFIG_FUNCTIONS(VELLUMET_FONT_FUNCTION)
  VELLUMET_HARFBUZZ_FUNCTIONS(VELLUMET_FONT_FUNCTION)
  VELLUMET_HARFBUZZ_SUBSET_FUNCTIONS(VELLUMET_FONT_FUNCTION)
#undef VELLUMET_FONT_FUNCTION
};

/// The libraries, loaded at the first call (from any thread). Throws
/// FontError (font_file.h) when one of them or a function is missing.
const FontLibraries& Libraries();

}  // namespace fonts
