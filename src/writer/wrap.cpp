#include "writer/wrap.h"

#include <algorithm>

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

std::size_t KeepMarksWhole(const LineSetup& Setup, std::string_view Pending, std::size_t Cut) {
  if (Setup.MarkFirstCount == 0) return Cut;
  const std::string_view Window = Pending.substr(0, std::min(Pending.size(), Cut + MarkReach));
  StrNum::CloseCache Searches;
  const char* F = Setup.MarkFirsts;
  std::size_t I = 0;
  while (I < Cut) {
    const std::size_t At = text::FindAnyOf3(Window.data(), I, Cut, F[0], F[1], F[2]);
    if (At >= Cut) break;
    // The marks as the renderer reads them: the short way first.
    StrNum::MarkResult Mark;
    if (!StrNum::FindShortElement(Setup.Short, Window, At + 1, Mark))
      StrNum::FindMark(Setup.Marks, Window, At + 1, Mark, &Searches);
    const bool Removed = Mark.MarkStart == At + 1 && !Mark.MarkEscaped &&
                         ((Setup.StyleTags && IsStyleTag(Mark.MarkContent)) || IsDirective(Mark.MarkContent));
    if (!Removed) {
      I = At + 1;
      continue;
    }
    const std::size_t End = At + std::min(Mark.MarkLength, Window.size() - At);
    if (End > Cut) return At > 0 ? At : End;
    I = End;
  }
  return Cut;
}

std::size_t NextWrapCut(const LineSetup& Setup, std::string_view Pending, std::size_t Width, const RunColumns* Runs) {
  const std::size_t Cut =
      Setup.Utf8Kept ? WrapUtf8Line(Pending, Width, Setup.WideColumns, Runs) : WrapLine(Pending, Width);
  return Cut < Pending.size() ? KeepMarksWhole(Setup, Pending, Cut) : Cut;
}

}  // namespace writer
