// The first objects of every document: the header line, the document
// information, the catalog, the font objects and the shared resources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// Resets the document state, computes the layout and fills ActiveDocInfo.
void BeginDocument(Writer& W);

/// Writes "%PDF-1.2", the Info object (1), the Catalog (2), the fonts and the
/// resources; reserves object 3 for the page tree and 4 for the outline root.
void WriteDocumentHeader(Writer& W);

/// "D:" and the UTC date and time as YYYYMMDDHHMMSS.
std::string FormatCreationDate(std::int64_t SecondsSince1970);

/// A TrueType base font name as a PDF name: blanks dropped, and bytes outside
/// 33..126 or delimiters written as "#" and two hexadecimal digits.
std::string TrueTypeFontName(std::string_view Name);

}  // namespace writer
