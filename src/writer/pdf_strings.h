// PDF string operands: the one escaping of literal strings, and text typed by
// the user as a literal or a UTF-16 string; and numbers in tenths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace writer {

/// True for the bytes a literal string writes with a backslash before them.
constexpr bool NeedsEscape(char C) { return C == '(' || C == ')' || C == '\\'; }

/// Appends Text to Out with a backslash before every "(", ")" and "\".
void AppendEscaped(std::string& Out, std::string_view Text);

/// Text as a PDF literal string: escaped and in parentheses.
std::string LiteralString(std::string_view Text);

/// A value typed by the user as a PDF string operand: "(" escaped ")", or
/// "<FEFF...>" (UTF-16BE) when it is UTF-8 beyond ASCII; "" for "".
std::string UserTextString(std::string_view Value);

/// A number given in tenths as PDF writes it: "123", "123.4", "-0.5".
std::string DecimalTenths(std::int64_t Tenths);

}  // namespace writer
