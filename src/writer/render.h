// Line rendering: word wrap, the PAGEBREAK and OUTLINE directives, and the
// rewriting of one line of text into content-stream operators.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "strnum/marks.h"
#include "text/encoding.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/styles.h"

namespace writer {

/// How many characters of Pending make the next output line for a cell Width
/// characters wide: all of it when it fits, else up to the last blank, "(" or
/// ")" within Width, else Width (a hard cut). A Width of 0 counts as 1.
std::size_t WrapLine(std::string_view Pending, std::size_t Width);

/// How far past a word-wrap cut a style tag or directive may end and still be
/// kept whole by KeepMarksWhole: the text that far past it must be at hand.
inline constexpr std::size_t MarkReach = 256;

/// WrapLine for UTF-8 text, counting characters, not bytes (each takes one
/// column, an East Asian wide one two with WideColumns): a cut never falls
/// inside a character, and a wide character that does not fit goes to the
/// next line whole. At least one character is taken.
std::size_t WrapUtf8Line(std::string_view Pending, std::size_t Width, bool WideColumns);

struct RenderSetup;

/// A word-wrap cut of Pending at Cut that falls strictly inside a mark the
/// renderer replaces by operators or removes (a style tag with the styler on,
/// a directive) moves to just before the mark, or, when the mark starts
/// Pending, to just after it. Marks shown as text (comments, a lone "<") are
/// cut like any other text, as are marks that end more than MarkReach past Cut.
std::size_t KeepMarksWhole(const RenderSetup& Setup, std::string_view Pending, std::size_t Cut);

/// Acts on a PAGEBREAK or OUTLINE directive that is the first mark of the line
/// Text[Begin, End). The line is edited in place: the directive's mark is
/// removed (a page break leaves a form feed where it stood) and Begin moves
/// right by the characters removed. True when the line is consumed.
/// Cache, when given, remembers searches over the same text between calls (see
/// StrNum::CloseCache); it is reset here when the line is edited.
bool HandleDirective(Writer& W, const StrNum::MarkSet& Marks, char* Text, std::size_t& Begin, std::size_t End,
                     StrNum::CloseCache* Cache = nullptr);

struct RenderResult {
  bool Break = false;    // a form feed asked for the next cell
  std::size_t Rest = 0;  // index in the line where the text handed back begins
};

/// What the renderer looks for, fixed for one conversion: the marks and the
/// characters that need more than a copy; and the FONT tags it read lately.
struct RenderSetup {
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
  // Only saves reading a FONT tag again; never changes what is written, so it
  // may change under a const setup.
  mutable FontTagMemo FontTags;
};

RenderSetup MakeRenderSetup(const Writer& W, const StrNum::MarkSet& Marks);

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
  void Reset() { *this = DirectiveHints{}; }
};

/// HandleDirective for the rest of a line without word wrap, Text[Begin,
/// Size), at a cost that does not grow with the text before the directive
/// (a line of many form feeds followed by as many directives is handled one
/// directive per form feed). The mark is overwritten where it stands with
/// '\n', which the renderer skips, and a page break's last character becomes
/// its form feed; a mark that ends the line is cut off it instead (Size
/// shrinks). What is rendered is byte for byte what HandleDirective's removal
/// gives. Cache and Hints serve the line's next pieces as they were.
bool HandleDirectiveInPlace(Writer& W, const RenderSetup& Setup, char* Text, std::size_t& Begin, std::size_t& Size,
                            StrNum::CloseCache& Cache, DirectiveHints& Hints);

/// False when Text[Begin, End) cannot hold a directive: it holds no open
/// mark's first character, or neither directive name. Most lines are ruled
/// out for HandleDirective this way.
bool MayHoldDirective(const RenderSetup& Setup, std::string_view Text, std::size_t Begin, std::size_t End,
                      DirectiveHints& Hints);

/// Rewrites Line into a content-stream line appended to Out (what Out held
/// before is kept). Text after a carriage return or an honoured form feed is
/// handed back: it starts at Result.Rest (Line.size() when nothing is).
/// Content, when given, is the content line Out belongs to: a long line is
/// then handed on in parts as it is written. Prefix (digits and blanks: a
/// line number) is shown before the line's text.
RenderResult RenderLine(Writer& W, const RenderSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache = nullptr, LineInPlace* Content = nullptr,
                        std::string_view Prefix = {});

}  // namespace writer
