// The fourteen standard PDF fonts: their names, their families, and the text
// fonts of the four styles that a base font gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace writer {

/// The fourteen standard PDF fonts. Courier, Helvetica and Times are families
/// of four faces each, in the order regular, bold, italic (oblique), bold
/// italic; Symbol and ZapfDingbats have one face.
inline constexpr std::array<std::string_view, 14> StandardFontNames = {
    "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
    "Times-BoldItalic", "ZapfDingbats"};

inline constexpr std::size_t CourierFont = 0, HelveticaFont = 4, SymbolFont = 8, TimesFont = 9, ZapfDingbatsFont = 13;

/// Index 0..13 in StandardFontNames of the font whose name equals Name in
/// any letter case; Courier (0) when there is none.
std::size_t StandardFontIndex(std::string_view Name);

/// The standard font that shows text of style Style (0 regular, 1 bold, 2
/// italic, 3 bold italic, as the style tags set it) when the base font is
/// Base (both indexes of StandardFontNames): the face of the base's family
/// with the base's own weight and slant added to the style's, so that bold
/// text in an italic base font is bold italic. Symbol and ZapfDingbats have
/// no other face.
constexpr std::size_t StandardFace(std::size_t Base, unsigned Style) {
  if (Base == SymbolFont || Base == ZapfDingbatsFont) return Base;
  const std::size_t First = Base < HelveticaFont ? CourierFont : Base < SymbolFont ? HelveticaFont : TimesFont;
  return First + ((Base - First) | (Style & 3));
}

static_assert(StandardFace(TimesFont + 2, 1) == TimesFont + 3, "bold in Times-Italic is Times-BoldItalic");
static_assert(StandardFace(TimesFont + 2, 2) == TimesFont + 2, "italic in Times-Italic stays Times-Italic");
static_assert(StandardFace(HelveticaFont + 1, 3) == HelveticaFont + 3, "bold italic in Helvetica-Bold");
static_assert(StandardFace(SymbolFont, 3) == SymbolFont, "Symbol has one face");

/// True for the fonts of fixed pitch: the Courier family.
constexpr bool IsFixedPitchFont(std::size_t Font) { return Font < HelveticaFont; }

}  // namespace writer
