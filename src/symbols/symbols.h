// The sixty pictogram names of the symbol tag and their ZapfDingbats characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pdfSign {

/// Names 1..60 are entries 0..59.
extern const std::array<std::string_view, 60> SymbolNames;

/// Character i (0-based) is the ZapfDingbats character of SymbolNames[i].
extern const std::string_view SymbolCodes;

/// Number 1..60 of the name that equals Name, ignoring letter case and
/// surrounding characters of codes 0 to 32; 0 when there is none.
std::uint16_t FindSymbol(std::string_view Name);

}  // namespace pdfSign
