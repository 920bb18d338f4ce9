#include "writer/measure.h"

#include <algorithm>

#include "strnum/marks.h"
#include "text/character_classes.h"
#include "text/columns.h"
#include "text/encoding.h"
#include "text/search.h"
#include "text/utf8.h"
#include "writer/embedded_fonts.h"
#include "writer/geometry.h"
#include "writer/styles.h"

namespace writer {
namespace {

/// The advance of a column of a fixed-pitch font, in thousandths of an em.
constexpr std::uint64_t ColumnAdvance = 600;

bool IsBreakCharacter(char C) { return C == ' ' || C == '(' || C == ')'; }

/// How a tab that moves the text Distance thousandths of a point is drawn at
/// Size in a font whose blank is Blank thousandths of an em wide.
TabAdvance TabFor(std::uint64_t Distance, std::uint64_t Blank, std::uint16_t Size) {
  TabAdvance Tab;
  if (Distance == 0 || Size == 0) return Tab;
  const std::uint64_t BlankWidth = Blank * Size;
  if (BlankWidth != 0 && Distance % BlankWidth == 0) {
    Tab.Blanks = static_cast<std::uint32_t>(Distance / BlankWidth);
  } else {
    // A TJ number n moves the text n thousandths of the size: Distance / Size
    // of them, kept to three decimals.
    Tab.Shift = -static_cast<std::int64_t>((Distance * 1000 + Size / 2) / Size);
  }
  return Tab;
}

}  // namespace

TextMetrics MetricsFor(const pdf_settingsType& Settings, const std::array<std::uint8_t, 4>& Faces,
                       EncodingType Declared, text::SingleByte Encoding, std::uint16_t ColumnSize) {
  TextMetrics Metrics;
  Metrics.Encoding = Encoding;
  Metrics.ColumnSize = ColumnSize;
  Metrics.Symbols = &StandardWidths(ZapfDingbatsFont, EncodingType::None);
  // A TrueType base font is shown in whatever font the reader finds for its
  // name, whose widths are not known here: counted in columns, as Courier.
  Metrics.FixedPitch = Settings.FontKind == FontKindType::TrueType || IsFixedPitchFont(Faces[0]);
  for (std::size_t K = 0; K < 4; ++K)
    Metrics.Faces[K] = &StandardWidths(Metrics.FixedPitch ? CourierFont : Faces[K], Declared);
  Metrics.Widest = 0;
  for (const CodeWidths* Face : Metrics.Faces)
    Metrics.Widest = std::max(Metrics.Widest, *std::max_element(Face->begin(), Face->end()));
  return Metrics;
}

std::uint32_t NarrowestCell(const pdf_settingsType& Settings) {
  const std::uint32_t Size = Settings.Layout.BaseFontSize == 0 ? 10 : Settings.Layout.BaseFontSize;
  const bool Numbers = Settings.CommandLineOptions.LineNumbers != 0;
  const std::size_t Base = StandardFontIndex(Settings.BaseFontName);
  if (Settings.FontKind == FontKindType::TrueType || IsFixedPitchFont(Base)) {
    return WidthForChars(Numbers ? 6 : 1, Size);
  }
  // A line's room is the cell's width less one point (see LineRoom).
  const CodeWidths& Widths = StandardWidths(Base, EncodingType::WinAnsi);
  const std::uint64_t Column = Numbers ? 4 * std::uint64_t{Widths['0']} + Widths[' '] : 0;
  return static_cast<std::uint32_t>(((1000 + Column) * Size + 999) / 1000 + 1);
}

std::uint64_t LineRoom(const TextMetrics& Metrics, const pdf_cellType& Cell) {
  if (Metrics.FixedPitch)
    return std::uint64_t{std::max<std::uint32_t>(Cell.CharsPerLine, 1)} * ColumnAdvance * Metrics.ColumnSize;
  return (std::uint64_t{Cell.Right} - std::min(Cell.Left, Cell.Right)) * 1000;
}

TitleMeasure MeasureTitle(DocumentFonts& Fonts, bool Utf8Kept, bool WideColumns, std::string_view Text,
                          std::uint16_t Size, std::uint64_t Room) {
  const TextMetrics& Metrics = Fonts.Metrics;
  const CodeWidths& Face = *Metrics.Faces[0];
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  TitleMeasure Measure;
  for (std::size_t I = 0; I < Text.size();) {
    std::uint64_t Advance = Face[Bytes[I]];
    std::size_t Length = 1;
    if (Utf8Kept && Bytes[I] >= 0x80) {
      const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + I, Text.size() - I);
      Length = Char.Length != 0 ? Char.Length : 1;
      if (Char.Length == 0) {
        Advance = Face['?'];
      } else if (Metrics.FixedPitch) {
        Advance = WideColumns && text::IsWideCharacter(Char.Code) ? 2 * ColumnAdvance : ColumnAdvance;
      } else if (Fonts.Embedded != nullptr) {
        const EmbeddedGlyph& Glyph = Fonts.Embedded->Find(0, Char.Code);
        Advance = Glyph.Font != 0 ? Glyph.Width : Face[Glyph.Byte != 0 ? Glyph.Byte : '?'];
      } else {
        Advance = Face[static_cast<unsigned char>(text::EncodeCodePoint(Char.Code, Metrics.Encoding))];
      }
    }
    if (Measure.Width + Advance * Size > Room) break;
    Measure.Width += Advance * Size;
    I += Length;
    Measure.Fit = I;
  }
  return Measure;
}

LineStart LineStartOf(const Writer& W, std::string_view Prefix) {
  LineStart Start;
  Start.FontStyle = W.Style.FontStyle;
  Start.FaceShown = W.Style.FaceShown;
  Start.FontSize = W.Layout.FontSize;
  Start.Saved = &W.Style.SizeStack;
  Start.SavedDepth = W.Style.SizeStack.size();
  Start.TabSize = W.ActiveOptions.TabSize;
  Start.HonourFormFeed = W.ActiveOptions.HonourFormFeed != 0;
  Start.Prefix = Prefix;
  return Start;
}

bool MeasureColumnTabs(const LineSetup& Setup, const TextMetrics& Metrics, const LineStart& Start,
                       std::string_view Text, std::vector<TabAdvance>& Tabs, std::size_t* Columns) {
  // A blank of another width than a column (a TrueType base) goes the long way.
  if (!Metrics.FixedPitch || Start.FontSize == 0 || (*Metrics.Faces[Start.FaceShown & 3])[' '] != ColumnAdvance)
    return false;
  const std::size_t Stop = std::max<std::uint16_t>(Start.TabSize, 1);
  Tabs.clear();
  std::size_t Column = 0;  // from the text's start, after the prefix
  for (const char C : Text) {
    const std::uint8_t Kind = Setup.Kinds[static_cast<unsigned char>(C)];
    if (Kind <= BreakAfter) {
      ++Column;
    } else if (Kind == Tab) {
      const std::size_t Blanks = Stop - Column % Stop;
      Tabs.push_back({static_cast<std::uint32_t>(Blanks), 0});
      Column += Blanks;
    } else {
      return false;
    }
  }
  if (Columns != nullptr) *Columns = Column;
  return true;
}

LineMeasure MeasureLine(const LineSetup& Setup, DocumentFonts& Fonts, const LineStart& Start, std::string_view Text,
                        std::uint64_t Room, bool GoesOn, std::vector<TabAdvance>& Tabs, const RunColumns* Runs) {
  Tabs.clear();
  const TextMetrics& Metrics = Fonts.Metrics;
  FollowedStyle Style;
  Style.FontStyle = Start.FontStyle;
  Style.Face = Start.FaceShown;
  Style.FontSize = Start.FontSize;
  Style.Saved = Start.Saved;
  Style.SavedLeft = Start.SavedDepth;
  const auto Width = [&](unsigned char Code) {
    return std::uint64_t{(*Metrics.Faces[Style.Face & 3])[Code]} * Style.FontSize;
  };
  std::uint64_t X = 0;
  for (const char C : Start.Prefix) X += Width(static_cast<unsigned char>(C));
  const std::uint64_t Origin = X;  // tab stops count from the text's start

  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t Size = Text.size();
  // Fit: the bytes that fit so far; Break: those up to the last place a line
  // may be cut. Each with the count of the tabs they hold.
  std::size_t Fit = 0, Break = 0, TabsAtFit = 0, TabsAtBreak = 0;
  bool FirstMark = true;  // no mark met yet: a directive may come
  // The line is full before the character at At, Length bytes long.
  const auto Full = [&](std::size_t At, std::size_t Length) {
    if (Break != 0) {
      Tabs.resize(TabsAtBreak);
      return LineMeasure{Break, false};
    }
    if (Fit != 0) {
      Tabs.resize(TabsAtFit);
      return LineMeasure{Fit, false};
    }
    return LineMeasure{At + Length, false};  // one character wider than the line
  };
  // Takes a character of Advance at I, Length bytes long.
  const auto Fits = [&](std::uint64_t Advance, std::size_t I, std::size_t Length) {
    if (X + Advance > Room) return false;
    X += Advance;
    Fit = I + Length;
    TabsAtFit = Tabs.size();
    return true;
  };

  // A fixed-pitch line is counted a run of ASCII at a time: only where a
  // byte that is not a column of its own stands matters.
  const bool ColumnRuns = Metrics.FixedPitch;
  const char* const F = Setup.MarkFirsts;
  const std::size_t End = Room == NoLimit ? Size : std::min(Size, MaxLineBytes);
  std::size_t I = 0;
  while (I < Size) {
    if (I >= End) return Full(I, 1);
    const unsigned char C = Bytes[I];
    const auto Kind = static_cast<ByteKind>(Setup.Kinds[C]);
    if (Kind <= BreakAfter) {
      // A run of characters of their own widths in the face and size in
      // force, summed in thousandths of an em against what is left of the
      // room (in those units, so that no character needs a product).
      std::size_t J = I;
      if (ColumnRuns) {
        // A column a byte: the run ends at the next byte that is none (a
        // line end cannot stand in a wrapped line, a line feed left by a
        // directive only in one that is not).
        J = text::FindAnyOf3(Text.data(), I, End, '\t', '\f', Room == NoLimit ? '\n' : '\r');
        if (Setup.MarkFirstCount != 0) J = text::FindAnyOf3(Text.data(), I, J, F[0], F[1], F[2]);
        if (Setup.Utf8Kept) J = text::FindNonAsciiOr(Text.data(), I, J, '\t');  // a character beyond ASCII
        const std::uint64_t Column = ColumnAdvance * Style.FontSize;
        bool Over = false;
        if (Room != NoLimit && Column != 0 && X + (J - I) * Column > Room) {
          J = I + (Room - std::min(X, Room)) / Column;
          Over = true;
        }
        X += (J - I) * Column;
        if (J > I) {
          Fit = J;
          TabsAtFit = Tabs.size();
          // The last blank or parenthesis of the run (none matters without a limit).
          if (const std::size_t After = Room == NoLimit ? 0 : text::LastAnyOf3(Text.data() + I, J - I, ' ', '(', ')');
              After != 0) {
            Break = I + After;
            TabsAtBreak = Tabs.size();
          }
        }
        if (Over) return Full(J, 1);
        I = J;
        continue;
      }
      const CodeWidths& Face = *Metrics.Faces[Style.Face & 3];
      const std::uint64_t Left =
          Room == NoLimit || Style.FontSize == 0 ? NoLimit : (Room - std::min(X, Room)) / Style.FontSize;
      std::uint64_t Sum = 0;
      std::size_t RunBreak = 0;
      bool Over = false;
      for (; J < End; ++J) {
        const unsigned char D = Bytes[J];
        const std::uint8_t K = Setup.Kinds[D];
        if (K > BreakAfter) break;
        const std::uint64_t Next = Sum + Face[D];
        if (Next > Left) {
          Over = true;
          break;
        }
        Sum = Next;
        RunBreak = K == BreakAfter ? J + 1 : RunBreak;
      }
      X += Sum * Style.FontSize;
      if (J > I) {
        Fit = J;
        TabsAtFit = Tabs.size();
      }
      if (RunBreak != 0) {
        Break = RunBreak;
        TabsAtBreak = Tabs.size();
      }
      if (Over) return Full(J, 1);
      I = J;
      continue;
    }
    switch (Kind) {
      case Plain:
      case BreakAfter: break;
      case Tab: {
        const std::uint64_t Blank = (*Metrics.Faces[Style.Face & 3])[' '];
        const std::uint64_t Stop = std::uint64_t{std::max<std::uint16_t>(Start.TabSize, 1)} * Blank * Style.FontSize;
        std::uint64_t To = Stop == 0 ? X : Origin + ((X - Origin) / Stop + 1) * Stop;
        if (Room != NoLimit) To = std::max(X, std::min(To, Room));  // a tab never runs past the line
        Tabs.push_back(TabFor(To - X, Blank, Style.FontSize));
        X = To;
        ++I;
        Fit = Break = I;
        TabsAtFit = TabsAtBreak = Tabs.size();
        continue;
      }
      case Return: return {I + 1, false};
      case FormFeed:
        if (Start.HonourFormFeed) return {I + 1, false};
        ++I;  // dropped
        continue;
      case LineFeed: ++I; continue;
      case Utf8Lead: {
        const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + I, Size - I);
        std::size_t Length = Char.Length != 0 ? Char.Length : 1;
        std::uint64_t Advance = 0;
        const std::uint8_t Class = Runs != nullptr && Char.Length != 0 ? text::ClassOf(Char.Code) : 0;
        if (Class & text::MarkClass) {
          Advance = 0;  // drawn over the character before it
        } else if (Class & text::ComplexClass) {
          const auto [Columns, RunEnd] = (*Runs)(Text, I);
          Advance = std::uint64_t{Columns} * ColumnAdvance * Style.FontSize;
          Length = std::max<std::size_t>(Length, RunEnd - I);
        } else if (Char.Length == 0) {
          Advance = Width('?');
        } else if (Metrics.FixedPitch) {
          Advance = (Setup.WideColumns && text::IsWideCharacter(Char.Code) ? 2 : 1) * ColumnAdvance * Style.FontSize;
        } else if (Fonts.Embedded != nullptr) {
          const unsigned Face = Style.FontStyle <= 3 ? Style.FontStyle : 0;
          const EmbeddedGlyph& Glyph = Fonts.Embedded->Find(Face, Char.Code);
          if (Glyph.Font != 0) {
            Advance = std::uint64_t{Glyph.Width} * Style.FontSize;
            Style.Face = static_cast<std::uint16_t>(Face);  // a run changes back to the style's font
          } else {
            Advance = Width(Glyph.Byte != 0 ? Glyph.Byte : '?');
          }
        } else {
          Advance = Width(static_cast<unsigned char>(text::EncodeCodePoint(Char.Code, Metrics.Encoding)));
        }
        if (!Fits(Advance, I, Length)) return Full(I, Length);
        I += Length;
        continue;
      }
      case MarkFirst: break;
    }

    // The first character of an open mark: a style tag (with the styler on)
    // or a directive that the line begins with takes no width, a doubled
    // first character stands once, anything else is text.
    if (FirstMark || Setup.StyleTags) {
      // The mark is read within MarkReach of its start, with all of that at hand.
      if (GoesOn && Size - I < MarkReach) return {0, true};
      const std::string_view Window = Text.substr(0, std::min(Size, I + MarkReach));
      StrNum::MarkResult Mark;
      if (ReadMarkAt(Setup, Window, I, nullptr, Mark) && Mark.MarkStart == I + 1) {
        if (Mark.MarkEscaped) {
          FirstMark = false;
          if (Setup.StyleTags) {
            ++I;  // the doubled character is dropped
            continue;
          }
        } else {
          const bool Directive = FirstMark && IsDirective(Mark.MarkContent);
          FirstMark = false;
          const std::size_t Length = std::max<std::size_t>(1, std::min(Mark.MarkLength, Window.size() - I));
          // A mark that runs to the end of what was read, before the line's
          // end, is longer than MarkReach: it is measured as text.
          const bool Whole = I + Length < Window.size() || Window.size() == Size;
          int Symbol = -1;
          if (Whole &&
              (Directive || (Setup.StyleTags && FollowStyleTag(Style, Setup.FontTags, Mark.MarkContent, Symbol)))) {
            if (Symbol >= 0) {
              const std::uint64_t Advance = std::uint64_t{(*Metrics.Symbols)[Symbol]} * Style.FontSize;
              if (!Fits(Advance, I, Length)) return Full(I, Length);
            }
            I += Length;
            continue;
          }
        }
      }
    }
    if (!Fits(Width(C), I, 1)) return Full(I, 1);
    ++I;
    if (IsBreakCharacter(static_cast<char>(C))) {
      Break = I;
      TabsAtBreak = Tabs.size();
    }
  }
  return {Size, GoesOn};
}

}  // namespace writer
