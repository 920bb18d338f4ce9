// The PAGEBREAK and OUTLINE directives: found in the text of a line, acted
// on (a page break, an outline entry) and taken out of the text before it
// is rendered. TakeDirectives is the one entry point.
#pragma once

#include <cstddef>
#include <string_view>

#include "strnum/marks.h"
#include "writer/line_setup.h"
#include "writer/state.h"

namespace writer {

/// What was found in the text of one line: where the next open mark's first
/// character, the next PAGEBREAK or OUTLINE name (any letter case) and the
/// next character that is not blank stand from some place on. The driver asks
/// about ever later pieces of the same text, so each answer serves until a
/// piece begins past it: every byte is looked at about once, also on a long
/// line cut into many pieces. Reset it when the text changes other than by
/// HandleDirectiveInPlace, which keeps it up to date.
struct DirectiveHints {
  struct Next {
    std::size_t From = 0;  // the search started here
    std::size_t At = 0;    // and found it here (the text's size: nowhere)
    bool Known = false;
  };
  Next Opener, Name, NonBlank;
  std::size_t NameLength = 0;  // of the name at Name.At
  // The last run of '\n' that HandleDirectiveInPlace left where marks stood.
  std::size_t GapStart = 0, GapEnd = 0;
  /// Forgets every answer. Only the flags and the gap are cleared: this runs
  /// for every line, and clearing the whole record took a slow block store.
  void Reset() {
    Opener.Known = Name.Known = NonBlank.Known = false;
    GapStart = GapEnd = 0;
  }
};

/// The searches over the text of one line that its pieces share: the mark
/// searches (the renderer's too) and where a directive may stand.
struct LineMarks {
  StrNum::CloseCache Searches;
  DirectiveHints Hints;
  /// The text changed (a new line, or the next piece of a long one): nothing
  /// found in it holds.
  void NewText() {
    Searches.Line = nullptr;
    Hints.Reset();
  }
};

/// Acts on a directive that is the first mark of the piece Text[Begin, End)
/// of the line Text[0, Size), and takes its mark out. With word wrap the
/// piece is at most a cell wide, and the mark is removed by moving the text
/// before it (HandleDirective); without, the piece is the rest of the line
/// (End is Size), and the mark is overwritten where it stands
/// (HandleDirectiveInPlace), at a cost that does not grow with the text
/// before it. Begin, End and Size may move. False when nothing of the piece
/// is left to render.
bool TakeDirectives(Writer& W, const LineSetup& Setup, bool WordWrap, char* Text, std::size_t& Begin, std::size_t& End,
                    std::size_t& Size, LineMarks& Marks);

// The strategies and the quick test that TakeDirectives chooses from; the
// tests hold them against each other.

/// Acts on a PAGEBREAK or OUTLINE directive that is the first mark of the line
/// Text[Begin, End). The line is edited in place: the directive's mark is
/// removed (a page break leaves a form feed where it stood) and Begin moves
/// right by the characters removed. True when the line is consumed.
/// Cache, when given, remembers searches over the same text between calls (see
/// StrNum::CloseCache); it is reset here when the line is edited.
bool HandleDirective(Writer& W, const StrNum::MarkSet& Marks, char* Text, std::size_t& Begin, std::size_t End,
                     StrNum::CloseCache* Cache = nullptr);

/// HandleDirective for the rest of a line without word wrap, Text[Begin,
/// Size), at a cost that does not grow with the text before the directive
/// (a line of many form feeds followed by as many directives is handled one
/// directive per form feed). The mark is overwritten where it stands with
/// '\n', which the renderer skips, and a page break's last character becomes
/// its form feed; a mark that ends the line is cut off it instead (Size
/// shrinks). What is rendered is byte for byte what HandleDirective's removal
/// gives. Cache and Hints serve the line's next pieces as they were.
bool HandleDirectiveInPlace(Writer& W, const LineSetup& Setup, char* Text, std::size_t& Begin, std::size_t& Size,
                            StrNum::CloseCache& Cache, DirectiveHints& Hints);

/// False when Text[Begin, End) cannot hold a directive: it holds no open
/// mark's first character, or neither directive name. Most lines are ruled
/// out for HandleDirective this way.
bool MayHoldDirective(const LineSetup& Setup, std::string_view Text, std::size_t Begin, std::size_t End,
                      DirectiveHints& Hints);

}  // namespace writer
