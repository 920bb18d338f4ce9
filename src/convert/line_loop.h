// The line loop: every input line read, cut by word wrap, its directives
// taken, rendered into the page's content stream, and the text position
// advanced, in that order.
#pragma once

#include "convert/line_reader.h"
#include "strnum/marks.h"
#include "writer/state.h"

namespace convert {

/// Converts every line Reader gives into the open document of W, in the
/// marks of the input's kind of file.
void ConvertLines(writer::Writer& W, const StrNum::MarkSet& Marks, LineReader& Reader);

}  // namespace convert
