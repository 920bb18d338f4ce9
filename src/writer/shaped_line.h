// The drawing of a line that needs more than one glyph for each character in
// the order typed: combining marks (composed where the encoding has the
// result, else shaped over their base), scripts shaped as runs (Arabic,
// Hebrew, the Indic scripts, Thai, ...), and right-to-left text, put in the
// order of display by the Unicode Bidirectional Algorithm.
//
// A line is read once, in the order typed, into characters with the style in
// force at each (style tags apply as they come); its characters then form
// atoms (runs of the text font, of one embedded font, clusters of a base and
// its marks, shaped runs, pictograms), each at one embedding level; the atoms
// are put in the order of display, and written: text fonts in strings, glyphs
// in TJ arrays whose numbers place them where the shaper put them. On the
// grid of a fixed-pitch text font a cluster takes its base's columns and a
// shaped run as many whole columns as its advance needs.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "strnum/marks.h"
#include "writer/line_setup.h"
#include "writer/rendered_line.h"
#include "writer/shaped_runs.h"
#include "writer/sink.h"
#include "writer/state.h"

namespace writer {

/// Draws Line as RenderLine does, for a line that needs shaping or
/// reordering (or belongs to a right-to-left paragraph), into Out; Content,
/// when given, is the content line Out belongs to, handed on in parts on a
/// huge line. Paragraph holds the direction of the input line, found at its
/// first strong character.
RenderResult RenderShapedLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                              StrNum::CloseCache& Cache, LineInPlace* Content, std::string_view Prefix,
                              ParagraphState& Paragraph);

/// Word wrap's measure of the run of a script shaped as a run that begins at
/// Text[I], in the font of the style in force: the columns it takes (its
/// advance in columns of 600 thousandths of the em, rounded up) and where it
/// ends.
std::pair<std::size_t, std::size_t> ShapedRunColumns(Writer& W, std::string_view Text, std::size_t I);

}  // namespace writer
