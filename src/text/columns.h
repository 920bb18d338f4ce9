// Columns of a fixed-pitch grid: which characters East Asian text shows two
// columns wide, and the columns a piece of UTF-8 text takes.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace text {

/// True for the characters shown two columns wide in East Asian text (East
/// Asian Width W or F): CJK ideographs, kana, Hangul, fullwidth forms, most
/// emoji.
bool IsWideCharacter(char32_t Code);

/// The columns of the UTF-8 character at Text[I] (two for a wide one with
/// WideColumns), and its length in bytes; a part of the text that is not
/// valid UTF-8 (see InvalidSequenceLength) takes one column, as its "?".
std::pair<std::size_t, std::size_t> Utf8Column(std::string_view Text, std::size_t I, bool WideColumns);

/// Columns the UTF-8 Text takes, each character counted as Utf8Column counts it.
std::size_t Utf8Columns(std::string_view Text, bool WideColumns);

}  // namespace text
