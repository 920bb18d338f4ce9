// Number and string helpers: the decimal and hexadecimal conversions, padding,
// searching and centring that the writer and the command line share.
//
// Strings are byte strings. Positions in results are 1-based, as in the rest of
// the program's vocabulary; 0 means "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace StrNum {

/// Short decimal text of a value from 0 to 1 ('0', '0.125', '0.5', '1'),
/// as used for colour components c/255.
std::string RealToStrCompact(double Value);

/// Decimal digits of Value right-aligned in Width characters by blanks; never cut.
std::string IntToStrPad(std::uint64_t Value, std::size_t Width);

/// IntToStrPad with the leading blanks turned into "0" ('0000000007').
std::string IntToStrZero(std::uint64_t Value, std::size_t Width);

/// The signed 32-bit number that Text spells ("42", "  42", "+42", "-2", "$1F",
/// "x1F", "0x1F"), or 0 when Text is not exactly such a number.
std::int32_t StrToIntZero(std::string_view Text);

/// Whether Text spelled a number for StrToIntZero: TooLarge is a number of
/// the right form beyond 32 bits, which it reads as 0 too.
enum class NumberKind : std::uint8_t { NotANumber, Number, TooLarge };

/// What StrToIntZero reads from Text, and what kind of text it was.
struct NumberRead {
  std::int32_t Value = 0;
  NumberKind Kind = NumberKind::NotANumber;
};
NumberRead ReadNumber(std::string_view Text);

/// 16-bit value of up to four hexadecimal digits; never rejects a character.
std::uint16_t HexToWord(std::string_view Text);

/// 1-based position of the last occurrence of Sub in Text, 0 when none; a Sub
/// as long as Text or longer is never found.
std::size_t LastPos(std::string_view Sub, std::string_view Text);

/// Text widened to Width characters with Fill added alternately left and right
/// (an empty Fill is a blank), or cut to Width characters.
std::string CenterStr(std::string_view Text, std::size_t Width, std::string_view Fill);

/// True for the characters that trimming removes: codes 0 to 32.
constexpr bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= 32; }

/// Text without characters of codes 0 to 32 at both ends / the left / the right.
std::string_view Trim(std::string_view Text);
std::string_view TrimLeft(std::string_view Text);
std::string_view TrimRight(std::string_view Text);

/// Text with only the letters a to z turned into A to Z.
std::string UpperCase(std::string_view Text);

/// ASCII a-z to A-Z of one character.
constexpr char UpperChar(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

/// True when Text begins with Prefix after upper-casing Text (Prefix is upper case).
bool StartsWithUpper(std::string_view Text, std::string_view Prefix);

/// True when Text, upper-cased, equals Upper (which is upper case).
bool EqualsUpper(std::string_view Text, std::string_view Upper);

/// Appends the decimal digits of Value (no sign, no padding) to Out.
void AppendDecimal(std::string& Out, std::uint64_t Value);

/// The decimal digits of Value.
std::string Decimal(std::uint64_t Value);

}  // namespace StrNum
