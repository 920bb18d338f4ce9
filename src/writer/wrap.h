// Word wrap: where a long line is cut, at the last blank, parenthesis or tab
// that fits the cell, never inside a character or a mark that is replaced.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "writer/line_setup.h"
#include "writer/measure.h"
#include "writer/state.h"

namespace writer {

/// How many characters of Pending make the next output line for a cell Width
/// characters wide: all of it when it fits, else up to the last blank, "(" or
/// ")" within Width, else Width (a hard cut). A Width of 0 counts as 1.
std::size_t WrapLine(std::string_view Pending, std::size_t Width);

/// WrapLine for UTF-8 text, counting characters, not bytes (each takes one
/// column, an East Asian wide one two with WideColumns): a cut never falls
/// inside a character, and a wide character that does not fit goes to the
/// next line whole. At least one character is taken. With Runs, combining
/// marks take no column and a run of a script shaped as a run takes the
/// columns Runs gives it, whole.
std::size_t WrapUtf8Line(std::string_view Pending, std::size_t Width, bool WideColumns,
                         const RunColumns* Runs = nullptr);

/// Where the next output line of a cell Room wide (see LineRoom) ends in
/// Pending: MeasureLine's cut. Text of a fixed-pitch font without a tab, a
/// form feed or a mark within reach is cut by WrapLine (WrapUtf8Line for
/// UTF-8 kept), which finds the same place faster. Runs, when given,
/// measures the runs of scripts shaped as runs (see MeasureLine).
LineMeasure NextWrapCut(const LineSetup& Setup, DocumentFonts& Fonts, const LineStart& Start, std::string_view Pending,
                        std::uint64_t Room, bool GoesOn, std::vector<TabAdvance>& Tabs,
                        const RunColumns* Runs = nullptr);

}  // namespace writer
