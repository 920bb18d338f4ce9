// What the layout of a line needs to know of a character beyond its glyph:
// whether it is a combining mark (or another character that takes no column
// and joins the character before it), whether its script needs shaping (its
// letters join, reorder or stack), whether it is written right to left, and
// whether it is a bidirectional control or strong left to right; and the canonical compositions of a
// letter and one mark that the standard fonts' encodings have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

/// Bits of a character's layout class; 0 for a plain character.
inline constexpr std::uint8_t MarkClass = 1;          // joins the character before it, takes no column
inline constexpr std::uint8_t ComplexClass = 2;       // of a script shaped as a run (Arabic, Indic, Thai, ...)
inline constexpr std::uint8_t RightToLeftClass = 4;   // strong right-to-left (Hebrew, Arabic, ...)
inline constexpr std::uint8_t BidiControlClass = 8;   // an embedding, override, isolate or mark of direction
inline constexpr std::uint8_t LeftToRightClass = 16;  // strong left-to-right beyond ASCII (Latin, Cyrillic, CJK, ...)

/// The classes that take a character out of the plain path: it needs shaping
/// or reordering.
inline constexpr std::uint8_t NotPlainClasses = MarkClass | ComplexClass | RightToLeftClass | BidiControlClass;

/// The classes of the characters below U+3000, where all but a few of the
/// classed characters are: one load for the usual case.
inline constexpr char32_t LowClassLimit = 0x3000;
extern const std::array<std::uint8_t, LowClassLimit> LowClasses;

/// The classes of a character at or above LowClassLimit.
std::uint8_t HighClassOf(char32_t Code);

/// The layout class of Code: a combination of the bits above.
inline std::uint8_t ClassOf(char32_t Code) { return Code < LowClassLimit ? LowClasses[Code] : HighClassOf(Code); }

/// The character that Base followed by Mark composes to canonically, when it
/// is one of Windows-1252 or MacRoman (é for e and U+0301); 0 otherwise.
char32_t ComposeWithMark(char32_t Base, char32_t Mark);

/// What a line of UTF-8 text holds beyond characters drawn one by one.
struct LineNeeds {
  bool Shaping = false;     // combining marks, or letters of a script shaped as a run
  bool Reordering = false;  // right-to-left letters or bidirectional controls
  bool Any() const { return Shaping || Reordering; }
};

/// Looks at every character of Text (bytes that begin none are skipped).
LineNeeds NeedsOfLine(std::string_view Text);

}  // namespace text
