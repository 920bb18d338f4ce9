// Style tags: bold and italic, FONT colour and point size with their stacks,
// and ZapfDingbats pictograms. Each applied tag yields the operators that
// replace its mark in the content stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "writer/output.h"
#include "writer/state.h"

namespace writer {

/// Applies the tag whose mark content is Content. False when Content is no
/// style tag (nothing changes); true with the replacement operators otherwise.
bool ApplyStyleTag(Writer& W, std::string_view Content, std::string& Replacement);
/// The same, appending the replacement operators to Out.
bool ApplyStyleTag(Writer& W, std::string_view Content, ByteBuffer& Out);

/// "/F1 10 Tf" for the current FontStyle and FontSize (style outside 1..3 -> 0).
std::string FontSelection(Writer& W);

/// Turn style bits on / subtract them; both return FontSelection.
std::string StyleOn(Writer& W, std::uint16_t Bit);
std::string StyleOff(Writer& W, std::uint16_t Bit);

/// Saves the size, applies a POINTSIZE value; returns "/F1 12 Tf 14 TL".
std::string ApplyPointSize(Writer& W, std::string_view Value);
/// Restores the last saved size; empty when nothing is saved.
std::string RestorePointSize(Writer& W);

/// Saves the colour, applies a COLOR value; returns ColorOperator.
std::string ApplyColor(Writer& W, std::string_view Value);
/// Restores the last saved colour; empty when nothing is saved.
std::string RestoreColor(Writer& W);

/// "1 .5 0 rg" for CurrentColor.
std::string ColorOperator(const Writer& W);

/// The ZapfDingbats character a symbol tag names (at most one character).
std::string SymbolCharacter(std::string_view Name);

/// Operators that show the symbol and select the text font again.
std::string SymbolReplacement(Writer& W, std::string_view Name);

}  // namespace writer
