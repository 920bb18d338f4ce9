// The first objects of every document: the header line, the document
// information, the catalog, the font objects and the shared resources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "_StrNum_/encoding.h"
#include "writer/state.h"

namespace writer {

/// Resets the document state, computes the layout and fills ActiveDocInfo.
void BeginDocument(Writer& W);

/// Writes "%PDF-1.2", the Info object (1), the Catalog (2), the fonts and the
/// resources; reserves object 3 for the page tree and 4 for the outline root.
void WriteDocumentHeader(Writer& W);

/// The single-byte encoding the text fonts show: MacRoman with /EM, else WinAnsi.
StrNum::SingleByte TextEncoding(const Writer& W);

/// A value typed by the user as a PDF string operand: "(" escaped ")", or
/// "<FEFF...>" (UTF-16BE) when it is UTF-8 beyond ASCII; "" for "".
std::string UserTextString(std::string_view Value);

/// "D:" and the UTC date and time as YYYYMMDDHHMMSS.
std::string FormatCreationDate(std::int64_t SecondsSince1970);

/// A TrueType base font name as a PDF name: blanks dropped, and bytes outside
/// 33..126 or delimiters written as "#" and two hexadecimal digits.
std::string TrueTypeFontName(std::string_view Name);

}  // namespace writer
