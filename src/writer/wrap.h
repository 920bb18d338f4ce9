// Word wrap: where a long line is cut, at the last blank or parenthesis
// that fits the cell, never inside a character or a mark that is replaced.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "writer/line_setup.h"

namespace writer {

/// How many characters of Pending make the next output line for a cell Width
/// characters wide: all of it when it fits, else up to the last blank, "(" or
/// ")" within Width, else Width (a hard cut). A Width of 0 counts as 1.
std::size_t WrapLine(std::string_view Pending, std::size_t Width);

/// How far past a word-wrap cut a style tag or directive may end and still be
/// kept whole by KeepMarksWhole: the text that far past it must be at hand.
inline constexpr std::size_t MarkReach = 256;

/// The columns a run of a script shaped as a run takes that begins at
/// Text[I], and where it ends: the renderer's measure (ShapedRunColumns).
using RunColumns = std::function<std::pair<std::size_t, std::size_t>(std::string_view Text, std::size_t I)>;

/// WrapLine for UTF-8 text, counting characters, not bytes (each takes one
/// column, an East Asian wide one two with WideColumns): a cut never falls
/// inside a character, and a wide character that does not fit goes to the
/// next line whole. At least one character is taken. With Runs, combining
/// marks take no column and a run of a script shaped as a run takes the
/// columns Runs gives it, whole.
std::size_t WrapUtf8Line(std::string_view Pending, std::size_t Width, bool WideColumns,
                         const RunColumns* Runs = nullptr);

/// A word-wrap cut of Pending at Cut that falls strictly inside a mark the
/// renderer replaces by operators or removes (a style tag with the styler on,
/// a directive) moves to just before the mark, or, when the mark starts
/// Pending, to just after it. Marks shown as text (comments, a lone "<") are
/// cut like any other text, as are marks that end more than MarkReach past Cut.
std::size_t KeepMarksWhole(const LineSetup& Setup, std::string_view Pending, std::size_t Cut);

/// How much of Pending makes the next output line of a cell Width columns
/// wide: WrapLine's cut (WrapUtf8Line's for UTF-8 kept), moved by
/// KeepMarksWhole when it falls inside a mark.
std::size_t NextWrapCut(const LineSetup& Setup, std::string_view Pending, std::size_t Width,
                        const RunColumns* Runs = nullptr);

}  // namespace writer
