// Style tags: bold and italic, FONT colour and point size with their stacks,
// and ZapfDingbats pictograms. Each applied tag yields the operators that
// replace its mark in the content stream.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "writer/state.h"

namespace writer {

/// The operators of one tag, written into a small buffer of its own or
/// straight into room the caller has (the renderer's output): ApplyStyleTag
/// runs for every tag of every line, and staging the text costs more than the
/// work itself. The longest replacement is a FONT tag's (colour 17, font 12,
/// leading up to 14, blanks) or a symbol's (38), so Capacity is never short;
/// the checks only make that visible to the compiler, which cannot see it
/// across the calls.
class StyleOperators {
 public:
  static constexpr std::size_t Capacity = 96;

  StyleOperators() : Text(Own) {}
  /// Operators written to To, which has room for Capacity bytes. With Shown,
  /// a string operand among them (a symbol's character) is followed by "Tj",
  /// as the content stream shows it.
  StyleOperators(char* To, bool Shown) : Text(To), Shows(Shown) {}
  StyleOperators(const StyleOperators&) = delete;
  StyleOperators& operator=(const StyleOperators&) = delete;

  void Put(char C) {
    if (Size < Capacity) Text[Size++] = C;
  }
  void Put(std::string_view S) {
    if (S.size() > Capacity - Size) return;
    std::memcpy(Text + Size, S.data(), S.size());
    Size += S.size();
  }
  /// Where N more bytes may be written, or null when there is no room; the
  /// writer then calls Commit with the end of what it wrote.
  char* Room(std::size_t N) { return Capacity - Size >= N ? Text + Size : nullptr; }
  void Commit(const char* End) { Size = static_cast<std::size_t>(End - Text); }
  void PutDecimal(std::uint32_t Value) {
    const auto Done = std::to_chars(Text + Size, Text + Capacity, Value);
    if (Done.ec == std::errc()) Size = static_cast<std::size_t>(Done.ptr - Text);
  }
  std::size_t Length() const { return Size; }
  std::string_view View() const { return {Text, Size}; }
  std::string Str() const { return std::string(Text, Size); }
  bool ShowsStrings() const { return Shows; }
  /// A string operand is among the operators (a symbol's character).
  bool HoldsString() const { return Strings; }
  void NoteString() { Strings = true; }

 private:
  char Own[Capacity];
  char* Text;
  std::size_t Size = 0;
  bool Shows = false;
  bool Strings = false;
};

/// Applies the tag whose mark content is Content. False when Content is no
/// style tag (nothing changes, nothing is written); true with the replacement
/// operators otherwise.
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
