// Pages, cells and borders: the page object and its content stream (written
// as the page is built, or with /Z handed to the page queue once it is
// finished), moving the text position from line to line and cell to cell,
// and the title, border and splitter lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// Begins a page when none is open: before the first line, and after the last
/// cell of a page was filled.
void EnsurePage(Writer& W);

/// The cell being filled; a page must be open.
const pdf_cellType& CurrentCell(const pdf_layoutType& L);

/// A line of the page's content stream, built in place: append its operators
/// to the buffer, then hand it to EndContentLine. A page must be open.
LineInPlace BeginContentLine(DocumentObjects& Objects);
void EndContentLine(DocumentObjects& Objects, const LineInPlace& Line);
/// Hands on a long content line built so far, but its last Keep bytes. False
/// when the page's contents are held whole for compression, where the line
/// stays where it is.
bool HandOnContentPart(DocumentObjects& Objects, LineInPlace& Line, std::size_t Keep);

/// After a text line: moves down one line in the cell, and on to the next
/// cell when no further line fits or when Break asks for it (a form feed).
void AdvanceLine(Writer& W, bool Break);

/// Ends the last page; a document without pages gets one empty page, since
/// readers refuse a document with none.
void EndLastPage(Writer& W);

/// Writes the forms that show the count of pages in the titles, and what
/// follows it, now that the count is known.
void WritePageCountForms(Writer& W);

/// The dash operator that starts border lines for a pattern 0..6 ("" for 0).
std::string_view DashOperator(std::uint8_t Pattern);

}  // namespace writer
