// PDF string operands: the one escaping of literal strings, and text typed by
// the user as a literal or a UTF-16 string; and numbers in tenths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace writer {

/// True for the bytes a literal string writes with a backslash before them.
constexpr bool NeedsEscape(char C) { return C == '(' || C == ')' || C == '\\'; }

/// Writes Code's two bytes, high first, as a literal string holds them: a
/// backslash before "(", ")" and "\", and CR and LF as "\r" and "\n" (a
/// reader would take a bare CR for LF). Returns the bytes written, 2 to 4.
std::size_t PutTwoByteCode(std::uint16_t Code, char* To);

/// Appends Text to Out with a backslash before every "(", ")" and "\".
void AppendEscaped(std::string& Out, std::string_view Text);

/// Text as a PDF literal string: escaped and in parentheses.
std::string LiteralString(std::string_view Text);

/// Bytes as a PDF text string that readers show as PDFDocEncoding shows
/// them: a literal string, but where the bytes begin like a byte-order mark
/// (FE FF, FF FE, EF BB BF), which would make readers take the whole string
/// for UTF-16 or UTF-8; those become "<FEFF...>" with each byte's character.
std::string TextString(std::string_view Bytes);

/// A value typed by the user as a PDF string operand: "<FEFF...>" (UTF-16BE)
/// when it is UTF-8 beyond ASCII, else TextString; "" for "".
std::string UserTextString(std::string_view Value);

/// A number given in tenths as PDF writes it: "123", "123.4", "-0.5".
std::string DecimalTenths(std::int64_t Tenths);

}  // namespace writer
