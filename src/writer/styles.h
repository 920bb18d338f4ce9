// Style tags: bold and italic, FONT colour and point size with their stacks,
// and ZapfDingbats pictograms. Each applied tag yields the operators that
// replace its mark in the content stream.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <string>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// The operators of one tag, built on the stack: ApplyStyleTag runs for every
/// tag of every line, and a string would cost more than the work itself. The
/// longest replacement is a FONT tag's (colour 17, font 12, leading up to 14,
/// blanks) or a symbol's (34), so the room is never short; the checks only
/// make that visible to the compiler, which cannot see it across the calls.
class StyleOperators {
 public:
  void Put(char C) {
    if (Size < sizeof Text) Text[Size++] = C;
  }
  void Put(std::string_view S) {
    if (S.size() > sizeof Text - Size) return;
    std::memcpy(Text + Size, S.data(), S.size());
    Size += S.size();
  }
  /// Copies all Room characters of Piece but keeps only the first Used: a
  /// copy of fixed length is one move instead of a call to memcpy.
  template <std::size_t Room>
  void PutFixed(const char (&Piece)[Room], std::size_t Used) {
    if (Room > sizeof Text - Size) return;
    std::memcpy(Text + Size, Piece, Room);
    Size += Used;
  }
  void PutDecimal(std::uint32_t Value) {
    const auto Done = std::to_chars(Text + Size, Text + sizeof Text, Value);
    if (Done.ec == std::errc()) Size = static_cast<std::size_t>(Done.ptr - Text);
  }
  std::string_view View() const { return {Text, Size}; }
  std::string Str() const { return std::string(Text, Size); }
  /// A string operand is among the operators (a symbol's character).
  bool ShowsText() const { return Shows; }
  void MarkShowsText() { Shows = true; }

 private:
  char Text[96];
  std::size_t Size = 0;
  bool Shows = false;
};

/// Applies the tag whose mark content is Content. False when Content is no
/// style tag (nothing changes); true with the replacement operators otherwise.
bool ApplyStyleTag(Writer& W, std::string_view Content, std::string& Replacement);
bool ApplyStyleTag(Writer& W, std::string_view Content, StyleOperators& Out);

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
