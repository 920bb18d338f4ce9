// Which characters East Asian text shows two columns wide.
#pragma once

namespace fonts {

/// True for the characters shown two columns wide in East Asian text (East
/// Asian Width W or F): CJK ideographs, kana, Hangul, fullwidth forms, most
/// emoji.
bool IsWideCharacter(char32_t Code);

}  // namespace fonts
