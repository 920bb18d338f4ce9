// Line rendering: the rewriting of one line of text into content-stream
// operators, with its style tags and its characters from embedded fonts.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "strnum/marks.h"
#include "writer/line_setup.h"
#include "writer/measure.h"
#include "writer/rendered_line.h"
#include "writer/sink.h"
#include "writer/state.h"

namespace writer {

/// Rewrites Line into a content-stream line appended to Out (what Out held
/// before is kept). Text after a carriage return or an honoured form feed is
/// handed back: it starts at Result.Rest (Line.size() when nothing is).
/// Content, when given, is the content line Out belongs to: a long line is
/// then handed on in parts as it is written. Start is the style the line
/// began with, and its prefix (digits and blanks: a line number), shown
/// before the line's text. Tabs says how the line's tabs are drawn, in order:
/// with TabsKnown as word wrap measured them with its cut; else the line is
/// measured into Tabs from Start when its first tab comes (or before a tag
/// gives back a size saved before the line, when a tab follows it). A line
/// with characters that need shaping or reordering (or of a right-to-left
/// Paragraph) is drawn by RenderShapedLine; Paragraph, when given, carries
/// the direction of the input line from one of its output lines to the next.
RenderResult RenderLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache, LineInPlace* Content, const LineStart& Start,
                        std::vector<TabAdvance>& Tabs, bool TabsKnown, ParagraphState* Paragraph);

/// RenderLine of a line that begins with the style in force and no prefix.
RenderResult RenderLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache = nullptr);

}  // namespace writer
