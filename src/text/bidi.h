// The order of a line for display, by the Unicode Bidirectional Algorithm:
// the direction of a paragraph from its first strong character, and the
// embedding levels of a line's characters, resolved by FriBiDi (libfribidi).
// FriBiDi is loaded when a line first needs it, like the font libraries: most
// documents never do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class Direction : std::uint8_t { LeftToRight, RightToLeft };

/// The direction of the first strong character of UTF-8 Text, characters
/// between an isolate and its end skipped (rules P2 and P3); none when Text
/// has no strong character.
std::optional<Direction> FirstStrongDirection(std::string_view Text);

/// The same for code points.
std::optional<Direction> FirstStrongDirection(std::span<const char32_t> Text);

/// Room FriBiDi works in, kept from line to line.
struct BidiScratch {
  std::vector<std::uint32_t> Types, Brackets;
  std::vector<signed char> Levels;
};

/// The embedding level of each character of Text (the code points of one
/// line) in a paragraph of direction Paragraph, into Levels (as many as Text
/// has): even left to right, odd right to left. Blanks and isolates at the end
/// of the line and before a tab take the paragraph's level (rule L1). False
/// when FriBiDi cannot be loaded or fails; Levels then hold the paragraph's
/// level.
bool ResolveLevels(std::span<const char32_t> Text, Direction Paragraph, std::span<std::uint8_t> Levels,
                   BidiScratch& Scratch);

/// The character that shows Code mirrored, as right-to-left text shows
/// brackets ("(" for ")"), or Code itself. Needs FriBiDi loaded (after a
/// ResolveLevels that returned true).
char32_t MirroredCharacter(char32_t Code);

/// Why FriBiDi cannot be loaded, or "" when it can.
std::string BidiLoadProblem();

}  // namespace text
