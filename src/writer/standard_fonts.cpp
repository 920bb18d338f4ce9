/*
 * Finds a font's table index by linear search, ignoring letter case.
 */
#include "writer/standard_fonts.h"

#include <string>

#include "strnum/strnum.h"

namespace writer {

std::size_t StandardFontIndex(std::string_view Name) {
  std::string Upper = StrNum::UpperCase(Name);
  for (std::size_t I = 0; I < StandardFontNames.size(); ++I)
    if (StrNum::EqualsUpper(StandardFontNames[I], Upper)) return I;
  // An unknown name and Courier itself both give 0.
  return 0;
}

}  // namespace writer
