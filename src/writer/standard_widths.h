// The advances of the fourteen standard fonts: for each font and each
// encoding its text may be declared in, the width of every code in
// thousandths of an em. Generated data (scripts/make-font-widths).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "writer/settings.h"
#include "writer/standard_fonts.h"

namespace writer {

/// The advances of the 256 codes of one font, in thousandths of an em.
using CodeWidths = std::array<std::uint16_t, 256>;

/// [3 x K + E]: font K of StandardFontNames with the encoding entry E (an
/// EncodingType: none, where the font's own encoding applies, MacRoman or
/// WinAnsi). Symbol and ZapfDingbats have their own encoding in all three.
extern const std::array<CodeWidths, StandardFontNames.size() * 3> StandardWidthTable;

/// The advances of standard font Font (an index of StandardFontNames) whose
/// codes are read in Declared.
inline const CodeWidths& StandardWidths(std::size_t Font, EncodingType Declared) {
  return StandardWidthTable[3 * Font + static_cast<std::size_t>(Declared)];
}

}  // namespace writer
