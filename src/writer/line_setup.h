// What the steps of a line look for, fixed for one conversion: the marks of
// the input's kind of file, the characters that end a plain copy, and how
// the text is read. Word wrap, the directives and the renderer share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "strnum/marks.h"
#include "strnum/strnum.h"
#include "writer/embedded_fonts.h"
#include "writer/styles.h"
#include "writer/text_mode.h"

namespace writer {

/// What the steps of a line (wrap, directives, render) look for, fixed for
/// one conversion: the marks and the characters that need more than a copy;
/// and the FONT tags the renderer read lately.
struct LineSetup {
  StrNum::MarkSet Marks;
  StrNum::ShortElements Short;      // the usual tags of Marks, read the short way
  std::array<bool, 256> MayOpen{};  // first characters of the open marks (styler on)
  char Openers[3] = {0, 0, 0};      // the same as a list, 0 for none
  // The first characters of the open marks whether the styler is on or not
  // (directives need them too); unused places repeat the first.
  char MarkFirsts[3] = {0, 0, 0};
  std::size_t MarkFirstCount = 0;
  bool StyleTags = false;  // the styler is on
  // The lines are UTF-8 with characters beyond the fonts' encoding: bytes
  // above 127 begin characters, shown through the encoding or the embedded fonts.
  bool Utf8Kept = false;
  bool WideColumns = false;  // East Asian wide characters take two columns
  /// What measuring a line makes of each byte (a ByteKind).
  std::array<std::uint8_t, 256> Kinds{};
  // Where a word drawn whole from the embedded fonts ends: blanks, control
  // characters and the first characters of the open marks (a style tag
  // changes the font).
  WordEnds EndsWord{};
  // Only saves reading a FONT tag again; never changes what is written, so it
  // may change under a const setup.
  mutable FontTagMemo FontTags;
};

/// What a byte of a line is to measuring it: a character of its own width
/// (a blank or parenthesis, after which a line may be cut), or a byte that
/// changes the line (a tab, a line end, the first character of an open mark,
/// the first byte of a UTF-8 character beyond ASCII).
enum ByteKind : std::uint8_t { Plain, BreakAfter, Tab, Return, FormFeed, LineFeed, MarkFirst, Utf8Lead };

/// The setup for text of Mode with Marks; StyleTags: the styler is on.
LineSetup MakeLineSetup(const StrNum::MarkSet& Marks, const TextMode& Mode, bool StyleTags);

/// True when Text[At, ...) begins with Mark (one or two characters,
/// compared directly, without a call); an empty Mark begins nothing.
inline bool StartsWith(std::string_view Text, std::size_t At, std::string_view Mark) {
  if (Mark.empty() || Text.size() - At < Mark.size()) return false;
  for (std::size_t K = 0; K < Mark.size(); ++K)
    if (Text[At + K] != Mark[K]) return false;
  return true;
}

/// Reads the mark that may open at Line[I] (a first character of an open
/// mark) as the renderer reads it: the short way first. False when no mark
/// of the set opens there (Mark then means nothing). Cache, when given, keeps
/// the searches for close marks. Inline: it runs for every tag.
[[gnu::always_inline]] inline bool ReadMarkAt(const LineSetup& Setup, std::string_view Line, std::size_t I,
                                              StrNum::CloseCache* Cache, StrNum::MarkResult& Mark) {
  if (StrNum::FindShortElement(Setup.Short, Line, I + 1, Mark)) return true;
  const StrNum::MarkSet& Marks = Setup.Marks;
  if (!StartsWith(Line, I, Marks.CommentOpenMark) && !StartsWith(Line, I, Marks.ElementOpenMark) &&
      !StartsWith(Line, I, Marks.LineCommentMark)) {
    return false;
  }
  StrNum::FindMark(Marks, Line, I + 1, Mark, Cache);
  return true;
}

/// True when a mark's content is a PAGEBREAK or OUTLINE directive: it begins
/// with the name, in any letter case.
inline bool IsDirective(std::string_view Content) {
  return StrNum::StartsWithUpper(Content, "PAGEBREAK") || StrNum::StartsWithUpper(Content, "OUTLINE");
}

}  // namespace writer
