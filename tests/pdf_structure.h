#pragma once

#include <string>
#include <string_view>

/// Checks the byte structure of a PDF as this program writes it (lines ended by
/// a carriage return, one cross-reference subsection, page content streams):
/// - it starts with "%PDF-1.2\r" and ends with "%%EOF\r";
/// - the startxref value is the offset of the word "xref";
/// - the subsection "0 N" holds exactly N entries of 20 bytes, the first the
///   free entry "0000000000 65535 f \r";
/// - every in-use entry k points at "k 0 obj" at the start of a line;
/// - the trailer's /Size is N and its /Root names an in-use object;
/// - every stream is introduced by "stream\r\n", and its /Length (direct, or
///   "M 0 R" naming an integer object) equals the bytes up to "endstream"
///   (for a /FlateDecode stream, up to the carriage return before it, and the
///   data must inflate to a content stream that passes the checks below);
/// - in every content stream, BT and ET alternate, no path operator line
///   (ending in " m", " l", " S" or the dash operator " d") stands between a
///   BT and its ET, and no text positioning or showing line stands outside.
/// Lines end at a carriage return outside literal strings: a raw carriage
/// return inside a string (text from the command line may hold one) is part
/// of the string, as a PDF reader takes it.
/// Returns "" when all of these hold, else a one-line description of the
/// first problem found. Never reads out of bounds, whatever the bytes, and
/// runs in time linear in the size of the input.
std::string CheckPdfStructure(std::string_view Pdf);
