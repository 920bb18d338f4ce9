// Style tags: bold and italic, FONT colour and point size with their stacks,
// and ZapfDingbats pictograms. Each applied tag yields the operators that
// replace its mark in the content stream.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "writer/state.h"

namespace writer {

/// The operators of one tag, written straight into room the caller has (the
/// renderer's output): ApplyStyleTag runs for every tag of every line, and
/// staging the text costs more than the work itself. The longest replacement
/// is a FONT tag's (colour 17, font 12, leading up to 14, blanks) or a
/// symbol's (38), so Capacity is never short; the checks only make that
/// visible to the compiler, which cannot see it across the calls.
class StyleOperators {
 public:
  static constexpr std::size_t Capacity = 96;

  /// Operators written to To, which has room for Capacity bytes.
  explicit StyleOperators(char* To) : Text(To) {}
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
  /// A string operand is among the operators (a symbol's character).
  bool HoldsString() const { return Strings; }
  void NoteString() { Strings = true; }

 private:
  char* Text;
  std::size_t Size = 0;
  bool Strings = false;
};

/// The FONT tags read last, by their exact content. A text repeats the same
/// few tags, and finding and reading their attributes costs more than
/// applying them. What a tag asks for does not depend on the state it meets,
/// so a memo serves any writer; the renderer keeps one for a conversion.
struct FontTagMemo {
  static constexpr std::size_t Slots = 4;
  static constexpr std::size_t MaxContent = 48;  // longer contents are read every time
  struct Slot {
    std::uint8_t Size = 0;  // 0: empty (a FONT content has four characters at least)
    char Content[MaxContent] = {};
    FontChange Change;
  };
  std::array<Slot, Slots> Recent{};
  std::uint8_t Next = 0;  // the slot filled next
};

/// The style of the text as a line is measured before it is drawn: what the
/// style tags met so far on the line would make of the face and the size.
/// The sizes that FONT tags saved before the line are read from Saved, never
/// changed; those saved on the line are kept here.
struct FollowedStyle {
  std::uint16_t FontStyle = 0;  // as StyleState's
  std::uint16_t Face = 0;       // the style whose text font shows the text (StyleState::FaceShown)
  std::uint16_t FontSize = 10;
  const std::vector<std::uint16_t>* Saved = nullptr;
  std::size_t SavedLeft = 0;  // entries of *Saved not given back on the line
  std::vector<std::uint16_t> Pushed;
};

/// True when Content is a tag that gives back a size a FONT tag saved.
bool RestoresSize(std::string_view Content);

/// Follows the tag whose content is Content as ApplyStyleTag would apply it,
/// changing nothing else. False when Content is no style tag. Symbol is set
/// to the ZapfDingbats code of the pictogram the tag shows, -1 for none.
bool FollowStyleTag(FollowedStyle& Style, FontTagMemo& Memo, std::string_view Content, int& Symbol);

/// "/F2 10 Tf" at To: the text font of the current style at FontSize, the
/// size in force. Returns the end (at most 16 characters).
char* PutFontSelection(StyleState& Style, std::uint16_t FontSize, char* To);

/// "r g b rg" for Color, as the colour tags write it.
void PutColorOperator(pdf_colorType Color, StyleOperators& Out);

/// True when Content, a mark's content, is a style tag.
bool IsStyleTag(std::string_view Content);

/// Applies the tag whose mark content is Content to Style, and to the size in
/// force and its leading in Layout. False when Content is no
/// style tag (nothing changes, nothing is written); true with the replacement
/// operators in Out otherwise. A symbol's character is shown as a string of
/// its own, "(c) Tj". FONT tags are looked up in, and added to, Memo.
bool ApplyStyleTag(StyleState& Style, pdf_layoutType& Layout, FontTagMemo& Memo, std::string_view Content,
                   StyleOperators& Out);

}  // namespace writer
