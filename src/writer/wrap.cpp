#include "writer/wrap.h"

#include <algorithm>
#include <cstring>

#include "text/character_classes.h"
#include "text/columns.h"
#include "text/search.h"
#include "text/utf8.h"

namespace writer {

std::size_t WrapLine(std::string_view Pending, std::size_t Width) {
  if (Width == 0) Width = 1;
  if (Pending.size() <= Width) return Pending.size();
  const std::size_t Cut = text::LastAnyOf3(Pending.data(), Width, ' ', '(', ')');
  return Cut != 0 ? Cut : Width;
}

namespace {

/// The columns of what begins at Text[I] and its length: a character, or
/// with Runs a mark (no column) or a run of a script shaped as a run.
std::pair<std::size_t, std::size_t> ColumnsAt(std::string_view Text, std::size_t I, bool WideColumns,
                                              const RunColumns* Runs) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  if (Runs != nullptr && Bytes[I] >= 0x80) {
    const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + I, Text.size() - I);
    const std::uint8_t Class = Char.Length != 0 ? text::ClassOf(Char.Code) : 0;
    if (Class & text::MarkClass) return {0, Char.Length};
    if (Class & text::ComplexClass) {
      const auto [Columns, End] = (*Runs)(Text, I);
      return {Columns, End - I};
    }
  }
  return text::Utf8Column(Text, I, WideColumns);
}

}  // namespace

std::size_t WrapUtf8Line(std::string_view Pending, std::size_t Width, bool WideColumns, const RunColumns* Runs) {
  if (Width == 0) Width = 1;
  // Fit: the bytes of the characters that fit in Width columns.
  std::size_t Fit = 0, Columns = 0;
  std::size_t FirstLength = 0;
  while (Fit < Pending.size()) {
    const auto [Wide, Length] = ColumnsAt(Pending, Fit, WideColumns, Runs);
    if (Fit == 0) FirstLength = Length;
    if (Columns + Wide > Width) break;
    Columns += Wide;
    Fit += Length;
  }
  if (Fit == Pending.size()) return Fit;
  if (Fit == 0) return FirstLength;  // one character (or run) wider than the line
  const std::size_t Cut = text::LastAnyOf3(Pending.data(), Fit, ' ', '(', ')');
  return Cut != 0 ? Cut : Fit;
}

LineMeasure NextWrapCut(const LineSetup& Setup, DocumentFonts& Fonts, const LineStart& Start, std::string_view Pending,
                        std::uint64_t Room, bool GoesOn, std::vector<TabAdvance>& Tabs, const RunColumns* Runs) {
  if (Fonts.Metrics.FixedPitch && Start.FontSize != 0) {
    // Columns of the size in force, after the prefix's.
    const std::uint64_t Column = std::uint64_t{600} * Start.FontSize;
    const std::uint64_t Prefix = Start.Prefix.size() * Column;
    const std::size_t Width = Room > Prefix ? std::max<std::uint64_t>(1, (Room - Prefix) / Column) : 1;
    // A cut needs the characters of a line and one more, and as far again as
    // a mark there may reach (in UTF-8, up to four bytes a column).
    const std::size_t Reach = Width * (Setup.Utf8Kept ? 4 : 1) + 4;
    if (GoesOn && Pending.size() <= Reach + MarkReach) return {0, true};
    const std::size_t Look = std::min(Pending.size(), Reach);
    // Without the styler a line that fits in its bytes fits: a mark there is
    // a directive, which takes no width, and only a tab can widen it.
    if (!Setup.StyleTags && Pending.size() <= Width && std::memchr(Pending.data(), '\t', Pending.size()) == nullptr) {
      Tabs.clear();
      return {Pending.size(), false};
    }
    // A short line of plain characters and tabs fits when its columns, tabs
    // counted, do.
    if (std::size_t Columns = 0; Pending.size() <= Width &&
                                 MeasureColumnTabs(Setup, Fonts.Metrics, Start, Pending, Tabs, &Columns) &&
                                 Columns <= Width)
      return {Pending.size(), false};
    const char* F = Setup.MarkFirsts;
    const char First = Setup.MarkFirstCount != 0 ? F[0] : '\t';
    if (text::FindAnyOf3(Pending.data(), 0, Look, '\t', '\f', First) == Look &&
        (Setup.MarkFirstCount < 2 || text::FindAnyOf3(Pending.data(), 0, Look, F[1], F[2], F[1]) == Look)) {
      Tabs.clear();
      return {Setup.Utf8Kept ? WrapUtf8Line(Pending, Width, Setup.WideColumns, Runs) : WrapLine(Pending, Width), false};
    }
  }
  // A proportional line too short to reach the cell's end even in the widest
  // characters of its faces fits whole, when nothing in it changes the line
  // or its widths (a tab, a form feed, a line end, a mark, a character beyond
  // ASCII).
  if (const std::size_t Size = Pending.size();
      !Fonts.Metrics.FixedPitch && !GoesOn &&
      (Start.Prefix.size() + Size) * std::uint64_t{Fonts.Metrics.Widest} * Start.FontSize <= Room &&
      text::FindAnyOf3(Pending.data(), 0, Size, '\t', '\f', '\r') == Size &&
      (Setup.MarkFirstCount == 0 || text::FindAnyOf3(Pending.data(), 0, Size, Setup.MarkFirsts[0], Setup.MarkFirsts[1],
                                                     Setup.MarkFirsts[2]) == Size) &&
      (!Setup.Utf8Kept || text::FindNonAsciiOr(Pending.data(), 0, Size, '\t') == Size)) {
    Tabs.clear();
    return {Size, false};
  }
  return MeasureLine(Setup, Fonts, Start, Pending, Room, GoesOn, Tabs, Runs);
}

}  // namespace writer
