// Measuring a line as it will be drawn: each character at its advance in the
// text font and size in force, the style tags followed where they stand (they
// take no width), and tabs moved to their stops. Word wrap cuts where the
// text no longer fits; the renderer draws each tab as it was measured here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "writer/line_setup.h"
#include "writer/state.h"

namespace writer {

/// How the text fonts measure, for the base font of Settings whose standard
/// faces are Faces, its characters read in Declared, columns counted at
/// ColumnSize (the size the cells' CharsPerLine are for).
TextMetrics MetricsFor(const pdf_settingsType& Settings, const std::array<std::uint8_t, 4>& Faces,
                       EncodingType Declared, text::SingleByte Encoding, std::uint16_t ColumnSize);

/// The narrowest cell, in points, in which a line holds one character of the
/// base font at its size, and the number column of /N when it is asked for
/// (four digits and a blank): a cell of fixed-pitch text must count that
/// many columns, one of proportional text be an em wider than the numbers.
std::uint32_t NarrowestCell(const pdf_settingsType& Settings);

/// The room of a line of Cell, in thousandths of a point: its width, or with
/// a fixed-pitch font its CharsPerLine columns of 600 thousandths of an em at
/// ColumnSize (a little less than the width, as the cells count them).
std::uint64_t LineRoom(const TextMetrics& Metrics, const pdf_cellType& Cell);

/// A title's text measured as the page title shows it: in the regular text
/// font at Size, characters beyond the encoding from the embedded fonts.
struct TitleMeasure {
  std::uint64_t Width = 0;  // thousandths of a point, of the bytes that fit
  std::size_t Fit = 0;      // the bytes of whole characters that fit in the room
};

/// Measures Text (UTF-8 with Utf8Kept, else bytes of the encoding) against
/// Room thousandths of a point.
TitleMeasure MeasureTitle(DocumentFonts& Fonts, bool Utf8Kept, bool WideColumns, std::string_view Text,
                          std::uint16_t Size, std::uint64_t Room);

/// The columns a run of a script shaped as a run takes that begins at
/// Text[I], and where it ends: the renderer's measure (ShapedRunColumns).
using RunColumns = std::function<std::pair<std::size_t, std::size_t>(std::string_view Text, std::size_t I)>;

/// A line that is never cut.
inline constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

/// The most bytes one output line takes, however narrow its characters (tags
/// take no width): a line that holds more is cut there.
inline constexpr std::size_t MaxLineBytes = std::size_t{1} << 18;

/// How far past the start of a mark its end is looked for while measuring:
/// a longer mark is measured as text, as the renderer may read it.
inline constexpr std::size_t MarkReach = 256;

/// What an output line begins with: the style in force, taken when the line
/// begins, so that the line can be measured from its start after the
/// renderer has applied tags of it (as long as none of them gave back a size
/// that a FONT tag saved before the line: see RestoresSize).
struct LineStart {
  std::uint16_t FontStyle = 0, FaceShown = 0;  // as StyleState's
  std::uint16_t FontSize = 10;                 // the size in force
  const std::vector<std::uint16_t>* Saved = nullptr;
  std::size_t SavedDepth = 0;  // the sizes FONT tags saved before the line: (*Saved)[0, SavedDepth)
  std::uint16_t TabSize = 8;   // blanks between tab stops
  bool HonourFormFeed = true;  // a form feed ends the line
  std::string_view Prefix;     // drawn before the text (the line number), in its font
};

/// The start of the next output line of W, with Prefix before its text.
LineStart LineStartOf(const Writer& W, std::string_view Prefix);

/// How a tab is drawn: as Blanks blanks of the font in force when the
/// distance to its stop is a whole number of them, else by moving the text
/// position by Shift thousandths of a TJ unit (a thousandth of the size in
/// force; negative to the right).
struct TabAdvance {
  std::uint32_t Blanks = 0;
  std::int64_t Shift = 0;
};

/// MeasureLine's tabs for Text never cut, the quick way: in a fixed-pitch
/// font, for text of nothing but characters of a column each and tabs (no
/// mark, line end or character beyond ASCII), with the columns it takes
/// into Columns when given. False, Tabs then meaning nothing, for any other
/// text: MeasureLine measures it.
bool MeasureColumnTabs(const LineSetup& Setup, const TextMetrics& Metrics, const LineStart& Start,
                       std::string_view Text, std::vector<TabAdvance>& Tabs, std::size_t* Columns = nullptr);

/// Where the next output line ends.
struct LineMeasure {
  std::size_t Cut = 0;     // the bytes of the text it takes (at least one)
  bool NeedsMore = false;  // the text at hand ends before that can be known
};

/// Measures Text as the next output line, Room thousandths of a point wide
/// (NoLimit: never cut), from Start: all of it when it fits, else up to the
/// last blank, "(", ")" or tab that fits, else the characters that fit (at
/// least one). A carriage return, or a form feed that is honoured, ends the
/// line after it. A style tag (with the styler on) or a directive (the
/// line's first mark) takes no width and is never cut; a pictogram takes
/// its own. Tabs go to the next multiple of TabSize blanks of the font in
/// force from the start of the text (after Prefix), never past Room; Tabs is
/// set to how each tab of the line is drawn. GoesOn: more of this input line
/// follows Text; NeedsMore is then set when the cut depends on it. With
/// Runs (text that is shaped), a combining mark takes no width and a run of
/// a script shaped as a run takes the columns Runs gives it, whole.
LineMeasure MeasureLine(const LineSetup& Setup, DocumentFonts& Fonts, const LineStart& Start, std::string_view Text,
                        std::uint64_t Room, bool GoesOn, std::vector<TabAdvance>& Tabs,
                        const RunColumns* Runs = nullptr);

}  // namespace writer
