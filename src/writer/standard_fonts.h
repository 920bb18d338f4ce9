// The fourteen standard PDF fonts: their names, and the text fonts of the
// four styles that a base font gives.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace writer {

/// The fourteen standard PDF fonts, in the order the style fonts are taken from.
inline constexpr std::array<std::string_view, 14> StandardFontNames = {
    "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
    "Times-BoldItalic", "ZapfDingbats"};

/// Index 0..13 in StandardFontNames of the font whose name equals Name in
/// any letter case; Courier (0) when there is none.
std::size_t StandardFontIndex(std::string_view Name);

/// The standard font of text font /FK (K = 1 to 4) for the base font named
/// BaseFontName: the base font and the three after it. Past the end of the
/// table the style fonts continue from its start.
std::string_view StandardTextFont(std::string_view BaseFontName, int K);

}  // namespace writer
