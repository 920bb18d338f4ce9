#include "writer/shaped_line.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "text/bidi.h"
#include "text/character_classes.h"
#include "text/columns.h"
#include "text/utf8.h"
#include "writer/embedded_fonts.h"
#include "writer/geometry.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/styles.h"

namespace writer {

namespace {

/// How a character of the line is shown, before clusters are formed.
enum class UnitKind : std::uint8_t {
  Character,  // a character of the text: its font is found when atoms are formed
  Tab,        // blanks to the next tab stop
  Symbol,     // a pictogram of the symbol font (a style tag's)
  Hidden,     // drawn as nothing: a bidirectional control, or a mark composed into its base
};

/// One character of the line, in the order typed.
struct Unit {
  char32_t Code = 0;        // the character (U+0009 for a tab, U+FFFC for a pictogram)
  std::uint16_t Style = 0;  // index of the style it is shown in
  UnitKind Kind = UnitKind::Character;
  std::uint8_t Class = 0;  // text::ClassOf(Code)
  std::uint8_t Byte = 0;   // its byte in the text font, or the pictogram's in the symbol font
  std::uint16_t Font = 0;  // k of /Uk it is drawn from; 0 for the text font
  bool Whole = false;      // a character of the encoding drawn from Font with the rest of its word
};

/// The style in force at a character: its text font, size and colour.
struct StyleSnapshot {
  std::uint16_t FontStyle = 0;  // 0 to 3
  std::uint16_t Size = 0;
  pdf_colorType Color;
};

enum class AtomKind : std::uint8_t {
  Text,    // characters of the text font (and "?" for those no font has)
  Glyphs,  // characters of one embedded font, a glyph each
  Shaped,  // a cluster of a base and its marks, or a run of a script shaped as a run
  Symbol,  // a pictogram
  Tab,     // the room to the next tab stop
};

/// Characters [First, Last) of the line shown together at one level.
struct Atom {
  std::uint32_t First = 0, Last = 0;
  AtomKind Kind = AtomKind::Text;
  std::uint8_t Level = 0;
  std::uint16_t Style = 0;
  std::uint16_t Font = 0;     // k of /Uk for glyphs
  bool Cluster = false;       // a shaped base and marks: takes its base's columns
  std::uint16_t Columns = 0;  // of a cluster's base
};

}  // namespace

/// What shaping keeps from line to line: the runs shaped lately, and room
/// for the layout of a line.
struct ShapingState {
  RunCache Runs;
  std::vector<Unit> Units;
  std::vector<char32_t> Codes;
  std::vector<std::uint8_t> Levels;
  std::vector<StyleSnapshot> Styles;
  std::vector<Atom> Atoms;
  std::vector<std::uint32_t> Order;     // the atoms in the order of display
  std::vector<std::int64_t> Rooms, Xs;  // what each atom takes and where it stands, thousandths of a point
  // What a shaped atom leaves of its last column on a fixed-pitch grid, and
  // the slack a text atom moves by where its first word ends (see
  // AtomWriter::WordSlack), thousandths of a point.
  std::vector<std::int64_t> Slacks, Released;
  std::vector<const ShapedRun*> Shaped;  // each shaped atom's run, when measured
  text::BidiScratch Bidi;
  ByteBuffer Body;
  bool RightToLeft = false;  // the paragraph of the line being drawn is right to left
};

void ShapingStateDeleter::operator()(ShapingState* State) const { delete State; }

namespace {

/// A line is laid out at most this many characters at a time: memory stays
/// small on a huge line (which runs off the page anyway).
constexpr std::size_t ChunkUnits = 1 << 16;

/// The most marks shaped with one base. No text needs more (Unicode's
/// stream-safe text has at most 30 in a row); a hostile line of a million
/// marks on one base is then shaped in time that grows with its length.
constexpr std::size_t MostMarks = 32;

/// The advance of a column on the grid of a fixed-pitch text font.
constexpr std::int32_t ColumnAdvance = 600;

/// How far a glyph may stand from where the shaper put it, in thousandths of
/// the em (0.05 points at 10 points), to save a number in the array.
constexpr std::int64_t DriftTolerance = 5;

ShapingState& StateOf(EmbeddedFonts& Fonts) {
  if (!Fonts.Shaping) Fonts.Shaping.reset(new ShapingState);
  return *Fonts.Shaping;
}

std::uint16_t StyleIndexOf(std::uint16_t FontStyle) { return FontStyle <= 3 ? FontStyle : 0; }

StyleSnapshot SnapshotOf(const StyleState& Style, const pdf_layoutType& Layout) {
  return {StyleIndexOf(Style.FontStyle), Layout.FontSize, Style.CurrentColor};
}

/// The pictogram's byte in the operators of a symbol tag ("/Fz s Tf (c) Tj ...").
std::uint8_t SymbolByte(std::string_view Operators) {
  const std::size_t Open = Operators.find(" Tf (");
  if (Open == std::string_view::npos || Open + 5 >= Operators.size()) return ' ';
  std::size_t At = Open + 5;
  if (Operators[At] == '\\' && At + 1 < Operators.size()) ++At;
  return static_cast<std::uint8_t>(Operators[At]);
}

/// Where the reading of a line stopped.
struct ReadResult {
  std::size_t Next = 0;      // where reading goes on (the line's size at its end)
  bool Done = false;         // the line (or its text before a carriage return or form feed) is read
  std::uint8_t Classes = 0;  // the classes of the characters read, together
};

/// Reads Line[I, ...) into State's units (and their characters into
/// S.Codes), applying the style tags as they come (as the renderer does);
/// stops at the end of the line, at a carriage return or an honoured form
/// feed (noted in Result), or after ChunkUnits characters at a blank.
ReadResult ReadUnits(Writer& W, const LineSetup& Setup, std::string_view Line, std::size_t I, StrNum::CloseCache& Cache,
                     ShapingState& S, RenderResult& Result) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Line.data());
  const std::size_t Size = Line.size();
  std::uint8_t Classes = 0;
  auto Add = [&S, &Classes](char32_t Code, UnitKind Kind, std::uint8_t Byte = 0) {
    Unit U;
    U.Code = Code;
    U.Style = static_cast<std::uint16_t>(S.Styles.size() - 1);
    U.Kind = Kind;
    U.Class = Code < 0x80 ? 0 : text::ClassOf(Code);
    U.Byte = Byte;
    Classes |= U.Class;
    S.Units.push_back(U);
    S.Codes.push_back(Code);
  };
  while (I < Size) {
    if (S.Units.size() >= ChunkUnits && (S.Units.back().Code == ' ' || S.Units.size() >= 2 * ChunkUnits))
      return {I, false, Classes};
    const unsigned char C = Bytes[I];
    if (C >= 0x80) {
      const text::Utf8Sequence Char = text::DecodeUtf8Fast(Bytes + I, Size - I);
      if (Char.Length == 0) {  // not UTF-8 after all: one byte, as "?"
        Add('?', UnitKind::Character);
        ++I;
      } else {
        Add(Char.Code, UnitKind::Character);
        I += Char.Length;
      }
      continue;
    }
    switch (C) {
      case '\r': Result.Rest = I + 1; return {Size, true, Classes};
      case '\n': ++I; continue;
      case '\t':
        Add('\t', UnitKind::Tab);
        ++I;
        continue;
      case '\f':
        if (W.ActiveOptions.HonourFormFeed) {
          Result.Rest = I + 1;
          Result.Break = true;
          return {Size, true, Classes};
        }
        ++I;
        continue;
      default: break;
    }
    if (Setup.MayOpen[C]) {
      StrNum::MarkResult Mark;
      if (ReadMarkAt(Setup, Line, I, &Cache, Mark)) {
        if (Mark.MarkEscaped) {
          ++I;
          continue;
        }
        if (Mark.MarkStart != 0) {
          char Operators[StyleOperators::Capacity];
          StyleOperators Tag(Operators);
          if (ApplyStyleTag(W.Style, W.Layout, Setup.FontTags, Mark.MarkContent, Tag)) {
            if (Tag.HoldsString()) {
              Add(0xFFFC, UnitKind::Symbol, SymbolByte(std::string_view(Operators, Tag.Length())));
              S.Units.back().Style = static_cast<std::uint16_t>(S.Styles.size() - 1);
            }
            S.Styles.push_back(SnapshotOf(W.Style, W.Layout));
            I += std::max<std::size_t>(1, std::min(Mark.MarkLength, Size - I));
            continue;
          }
        }
      }
    }
    Add(C, UnitKind::Character, C);
    ++I;
  }
  return {Size, true, Classes};
}

/// The byte of a character in the text font, or 0 when it has none.
std::uint8_t TextByte(const TextMode& Mode, char32_t Code) {
  if (Code < 0x80) return static_cast<std::uint8_t>(Code);
  const char Byte = text::EncodeCodePoint(Code, Mode.Encoding);
  return Byte != '?' ? static_cast<std::uint8_t>(Byte) : 0;
}

/// True when the embedded font /Uk has a glyph for Code.
bool HasGlyph(const EmbeddedFonts& Fonts, std::uint16_t Font, char32_t Code) {
  return Font != 0 && Fonts.FileOf(Font).Glyph(Code) != 0;
}

/// Looks up how Unit U is shown, alone: a byte of the text font, a glyph of
/// /Uk, or "?" (counted as missing).
void LookUp(Writer& W, const std::vector<StyleSnapshot>& Styles, Unit& U) {
  if (U.Code < 0x80) {
    U.Byte = static_cast<std::uint8_t>(U.Code);
    return;
  }
  const EmbeddedGlyph& Glyph = LookUpCharacter(*W.Fonts.Embedded, Styles[U.Style].FontStyle, U.Code);
  U.Font = Glyph.Font;
  U.Byte = Glyph.Font != 0 ? 0 : Glyph.Byte != 0 ? Glyph.Byte : static_cast<std::uint8_t>('?');
}

/// The font of Code in style Style without counting it missing; 0 for the
/// text font or none.
std::uint16_t FontOf(EmbeddedFonts& Fonts, unsigned Style, char32_t Code) { return Fonts.Find(Style, Code).Font; }

bool IsMark(const Unit& U) { return U.Kind == UnitKind::Character && (U.Class & text::MarkClass) != 0; }

/// True for the units a word is made of: characters but blanks and control
/// characters, and what is drawn as nothing.
bool InWord(const Unit& U) {
  return (U.Kind == UnitKind::Character && U.Code > ' ' && U.Code != 0x7F) || U.Kind == UnitKind::Hidden;
}

/// The unit at At's left or right edge as displayed (a right-to-left atom
/// shows its units in reverse).
const Unit& EdgeUnit(const std::vector<Unit>& Units, const Atom& At, bool LeftEdge) {
  const bool Odd = (At.Level & 1) != 0;
  return Units[Odd == LeftEdge ? At.Last - 1 : At.First];
}

/// Calls Visit for each unit of At that is drawn, in the order displayed.
template <typename Function>
void ForEachShown(const std::vector<Unit>& Units, const Atom& At, Function Visit) {
  const auto One = [&](const Unit& U) {
    if (U.Kind != UnitKind::Hidden) Visit(U);
  };
  if ((At.Level & 1) != 0) {
    for (std::uint32_t K = At.Last; K > At.First; --K) One(Units[K - 1]);
  } else {
    for (std::uint32_t K = At.First; K < At.Last; ++K) One(Units[K]);
  }
}

/// One look per word, as on lines that need no shaping: in a word (in one
/// style) that holds a character the encoding lacks drawn from a font, the
/// encoding's own characters are drawn from the fonts too (as FindInWord
/// finds them), each marked Whole. Marks and the letters of shaped scripts
/// keep their own ways.
void MarkWholeWords(Writer& W, ShapingState& S) {
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  std::vector<Unit>& Units = S.Units;
  const std::size_t N = Units.size();
  const auto Plain = [](const Unit& U) {
    return U.Kind == UnitKind::Character && (U.Class & (text::MarkClass | text::ComplexClass)) == 0;
  };
  std::size_t I = 0;
  while (I < N) {
    if (!InWord(Units[I])) {
      ++I;
      continue;
    }
    const std::uint16_t Style = Units[I].Style;
    const unsigned FontStyle = S.Styles[Style].FontStyle;
    bool Beyond = false;
    std::size_t End = I;
    for (; End < N && InWord(Units[End]) && Units[End].Style == Style; ++End) {
      const Unit& U = Units[End];
      Beyond = Beyond ||
               (Plain(U) && U.Code >= 0x80 && TextByte(W.Mode, U.Code) == 0 && Fonts.Find(FontStyle, U.Code).Font != 0);
    }
    for (std::size_t K = I; Beyond && K < End; ++K) {
      Unit& U = Units[K];
      if (!Plain(U) || TextByte(W.Mode, U.Code) == 0) continue;
      const std::uint16_t Font = Fonts.FindInWord(FontStyle, U.Code).Font;
      if (Font == 0) continue;
      U.Whole = true;
      U.Font = Font;
      U.Byte = 0;
    }
    I = End;
  }
}

/// Forms the atoms of the units, in the order typed: each at one level, in
/// one style and one font.
void FormAtoms(Writer& W, ShapingState& S) {
  MarkWholeWords(W, S);
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  std::vector<Unit>& Units = S.Units;
  const std::size_t N = Units.size();
  S.Atoms.clear();
  auto Level = [&S](std::size_t I) { return S.Levels.empty() ? std::uint8_t{0} : S.Levels[I]; };
  // Adds units [First, Last) as an atom, joined to the last one when it
  // continues it (the same kind, font, style and level).
  auto Put = [&](std::size_t First, std::size_t Last, AtomKind Kind, std::uint16_t Font, bool Cluster = false,
                 std::uint16_t Columns = 0) {
    const std::uint8_t L = Level(First);
    const std::uint16_t Style = Units[First].Style;
    if (!Cluster && Kind != AtomKind::Shaped && Kind != AtomKind::Symbol && Kind != AtomKind::Tab && !S.Atoms.empty()) {
      Atom& Last0 = S.Atoms.back();
      if (Last0.Kind == Kind && Last0.Font == Font && Last0.Style == Style && Last0.Level == L && Last0.Last == First) {
        Last0.Last = static_cast<std::uint32_t>(Last);
        return;
      }
    }
    S.Atoms.push_back(
        {static_cast<std::uint32_t>(First), static_cast<std::uint32_t>(Last), Kind, L, Style, Font, Cluster, Columns});
  };
  std::size_t I = 0;
  while (I < N) {
    Unit& U = Units[I];
    if (U.Kind == UnitKind::Hidden) {
      // Drawn as nothing: it goes with the atom before it, whatever its level.
      if (!S.Atoms.empty() && S.Atoms.back().Last == I) ++S.Atoms.back().Last;
      ++I;
      continue;
    }
    if (U.Kind == UnitKind::Tab) {
      Put(I, I + 1, AtomKind::Tab, 0);
      ++I;
      continue;
    }
    if (U.Code < 0x80 && U.Kind == UnitKind::Character && !U.Whole) {
      // ASCII, the bulk of most lines: a run of it in one style and level,
      // its last character kept back when marks follow it.
      std::size_t Run = I + 1;
      while (Run < N && Units[Run].Code < 0x80 && Units[Run].Kind == UnitKind::Character && !Units[Run].Whole &&
             Units[Run].Style == U.Style && Level(Run) == Level(I))
        ++Run;
      if (Run < N && IsMark(Units[Run])) --Run;
      if (Run > I) {
        for (std::size_t K = I; K < Run; ++K) Units[K].Byte = static_cast<std::uint8_t>(Units[K].Code);
        Put(I, Run, AtomKind::Text, 0);
        I = Run;
        continue;
      }
    }
    if (U.Kind == UnitKind::Symbol) {
      Put(I, I + 1, AtomKind::Symbol, 0);
      ++I;
      continue;
    }
    const unsigned Style = S.Styles[U.Style].FontStyle;
    // The marks after it (which its cluster takes), at most MostMarks: the
    // marks after those go on in clusters of their own over the same place.
    std::size_t End = I + 1;
    while (End < N && End <= I + MostMarks && IsMark(Units[End]) && Level(End) == Level(I)) ++End;
    if ((U.Class & text::ComplexClass) != 0 && (U.Class & text::MarkClass) == 0) {
      LookUp(W, S.Styles, U);
      if (U.Font != 0) {
        // A run of the script: its letters and marks, in one font, style,
        // level and script.
        std::uint32_t Script = fonts::ScriptOf(U.Code);
        std::size_t RunEnd = I + 1;
        while (RunEnd < N) {
          Unit& Next = Units[RunEnd];
          if (Next.Kind == UnitKind::Hidden) {
            ++RunEnd;
            continue;
          }
          if (Next.Kind != UnitKind::Character || (Next.Class & (text::ComplexClass | text::MarkClass)) == 0 ||
              Next.Style != U.Style || Level(RunEnd) != Level(I))
            break;
          const std::uint32_t NextScript = fonts::ScriptOf(Next.Code);
          if (NextScript != 0 && Script != 0 && NextScript != Script) break;
          if (FontOf(Fonts, Style, Next.Code) != U.Font && !HasGlyph(Fonts, U.Font, Next.Code)) break;
          if (Script == 0) Script = NextScript;
          ++RunEnd;
        }
        Put(I, RunEnd, AtomKind::Shaped, U.Font);
        I = RunEnd;
        continue;
      }
      // No font has it: "?" and its marks with it.
      Put(I, I + 1, AtomKind::Text, 0);
      for (std::size_t K = I + 1; K < End; ++K) Units[K].Kind = UnitKind::Hidden;
      if (End > I + 1) S.Atoms.back().Last = static_cast<std::uint32_t>(End);
      I = End;
      continue;
    }
    if (End == I + 1 && !IsMark(U)) {
      if (!U.Whole) LookUp(W, S.Styles, U);
      Put(I, I + 1, U.Font != 0 ? AtomKind::Glyphs : AtomKind::Text, U.Font);
      ++I;
      continue;
    }
    // A base and its marks (or marks with no base before them: the first is
    // their base). Composed into one character where the text font has it.
    if (End == I + 2) {
      const char32_t Composed = text::ComposeWithMark(U.Code, Units[I + 1].Code);
      if (const std::uint8_t Byte = Composed != 0 ? TextByte(W.Mode, Composed) : 0; Byte != 0) {
        U.Code = Composed;
        U.Byte = Byte;
        U.Font = 0;
        Units[I + 1].Kind = UnitKind::Hidden;
        Put(I, I + 2, AtomKind::Text, 0);
        I = End;
        continue;
      }
    }
    // Drawn as one cluster from the font of its first mark, or of its base
    // when that one has every mark.
    std::uint16_t Font = 0;
    const std::uint16_t BaseFont = U.Code < 0x80 ? 0 : FontOf(Fonts, Style, U.Code);
    bool BaseHasAll = BaseFont != 0;
    for (std::size_t K = I + 1; K < End && BaseHasAll; ++K) BaseHasAll = HasGlyph(Fonts, BaseFont, Units[K].Code);
    if (BaseHasAll) {
      Font = BaseFont;
    } else {
      const std::uint16_t MarkFont = FontOf(Fonts, Style, Units[End > I + 1 ? I + 1 : I].Code);
      if (HasGlyph(Fonts, MarkFont, U.Code)) Font = MarkFont;
    }
    if (Font == 0 && End > I + 1) {
      // No font has the base with its marks: the base alone, then the marks
      // as a cluster of their own.
      LookUp(W, S.Styles, U);
      Put(I, I + 1, U.Font != 0 ? AtomKind::Glyphs : AtomKind::Text, U.Font);
      ++I;
      continue;
    }
    if (Font == 0) {  // a mark alone that no font has
      LookUp(W, S.Styles, U);
      Put(I, I + 1, AtomKind::Text, 0);
      ++I;
      continue;
    }
    // Each character of the cluster is found as the fast path would find it,
    // so that their own glyphs keep the widths it gives them.
    for (std::size_t K = I; K < End; ++K)
      if (Units[K].Code >= 0x80) (void)Fonts.Find(Style, Units[K].Code);
    // Marks with no base before them stand on a column of their own, unless
    // they go on from the cluster just before them.
    const bool GoesOn = IsMark(U) && !S.Atoms.empty() && S.Atoms.back().Cluster && S.Atoms.back().Last == I;
    const std::uint16_t Columns = GoesOn                                                              ? 0
                                  : !IsMark(U) && W.Mode.WideColumns && text::IsWideCharacter(U.Code) ? 2
                                                                                                      : 1;
    Put(I, End, AtomKind::Shaped, Font, true, Columns);
    I = End;
  }
}

/// Puts the atoms in the order of display (rule L2): from the highest level
/// down to the lowest odd one, every sequence of atoms at that level or above
/// is reversed.
bool OrderAtoms(ShapingState& S) {
  const std::size_t N = S.Atoms.size();
  S.Order.resize(N);
  for (std::size_t K = 0; K < N; ++K) S.Order[K] = static_cast<std::uint32_t>(K);
  std::uint8_t Highest = 0, LowestOdd = 0xFF;
  for (const Atom& A : S.Atoms) {
    Highest = std::max(Highest, A.Level);
    if (A.Level & 1) LowestOdd = std::min(LowestOdd, A.Level);
  }
  if (Highest == 0) return false;
  if (LowestOdd == 0xFF) LowestOdd = 1;  // levels of 2 and more only
  for (unsigned Level = Highest; Level >= LowestOdd && Level > 0; --Level) {
    std::size_t K = 0;
    while (K < N) {
      if (S.Atoms[S.Order[K]].Level < Level) {
        ++K;
        continue;
      }
      std::size_t End = K + 1;
      while (End < N && S.Atoms[S.Order[End]].Level >= Level) ++End;
      std::reverse(S.Order.begin() + static_cast<std::ptrdiff_t>(K),
                   S.Order.begin() + static_cast<std::ptrdiff_t>(End));
      K = End;
    }
  }
  return true;
}

/// Writes Value thousandths as a decimal number ("-1.5", "12").
void PutThousandths(ByteBuffer& Out, std::int64_t Value) {
  char* To = Out.Room(24);
  char* const Start = To;
  if (Value < 0) {
    *To++ = '-';
    Value = -Value;
  }
  To = std::to_chars(To, To + 20, Value / 1000).ptr;
  if (std::int64_t Fraction = Value % 1000; Fraction != 0) {
    *To++ = '.';
    char Digits[3] = {static_cast<char>('0' + Fraction / 100), static_cast<char>('0' + Fraction / 10 % 10),
                      static_cast<char>('0' + Fraction % 10)};
    int Count = 3;
    while (Digits[Count - 1] == '0') --Count;
    std::memcpy(To, Digits, static_cast<std::size_t>(Count));
    To += Count;
  }
  Out.Size += static_cast<std::size_t>(To - Start);
}

void PutInteger(ByteBuffer& Out, std::int64_t Value) {
  char* To = Out.Room(24);
  Out.Size += static_cast<std::size_t>(std::to_chars(To, To + 24, Value).ptr - To);
}

/// The writer of a line's atoms in the order of display, which keeps the
/// font, colour and rise in force and the string or array open.
struct AtomWriter {
  AtomWriter(ByteBuffer& Into, std::uint16_t Symbols, const StyleSnapshot& Start)
      : Out(Into), SymbolFont(Symbols), Font(Start.FontStyle), Size(Start.Size), Color(Start.Color) {}

  ByteBuffer& Out;
  std::uint16_t SymbolFont;
  // What is in force: the font (0 to 3: the text fonts, 100 + k: /Uk, 99:
  // the symbol font) at Size, the colour, the rise.
  int Font = 0;
  std::uint16_t Size = 0;
  pdf_colorType Color;
  std::int64_t Rise = 0;  // thousandths of a point
  enum class Open : std::uint8_t { Nothing, String, Array } Opened = Open::Nothing;
  std::size_t ArrayStart = 0;  // where "[" was written
  bool ArrayHasNumbers = false;
  bool InGlyphs = false;     // a string of glyph codes is open in the array
  std::int64_t Pending = 0;  // movement right, thousandths of the em, not yet written
  // On the grid of a fixed-pitch font, what a shaped run leaves of its last
  // column, in thousandths of a point: kept until the word ends, so that the
  // rest of the word (a colon, a comma) follows the run closely and the gap
  // falls before the blank, where readers see a word end anyway. Only when
  // the atoms are drawn one after the other (DeferSlack).
  std::int64_t WordSlack = 0;
  bool DeferSlack = false;
  // Where the pen and the start of the text line (moved by Td) stand from the
  // line's start, in thousandths of a point; PenX is -1 when not known.
  std::int64_t PenX = 0, LineX = 0;

  void Space() {
    if (Out.Size > 0 && Out.Data.get()[Out.Size - 1] != ' ') Out.Push(' ');
  }
  void Put(std::string_view Text) {
    Space();
    Out.Append(Text);
  }
  /// Ends the open string or array; the movement pending goes at its end.
  void Close() {
    if (Opened == Open::String) {
      Out.Append(") Tj");
    } else if (Opened == Open::Array) {
      if (InGlyphs) Out.Push(')');
      InGlyphs = false;
      if (Pending != 0) {
        if (Out.Data.get()[Out.Size - 1] != '[') Out.Push(' ');
        PutInteger(Out, -Pending);
        ArrayHasNumbers = true;
        Pending = 0;
      }
      if (ArrayHasNumbers) {
        Out.Append("] TJ");
      } else if (Out.Size == ArrayStart + 1) {
        Out.Size = ArrayStart;  // nothing was drawn
      } else {
        // A single string: shown with Tj, as the runs of the fast path are.
        char* Data = Out.Data.get();
        std::memmove(Data + ArrayStart, Data + ArrayStart + 1, Out.Size - ArrayStart - 1);
        --Out.Size;
        Out.Append(" Tj");
      }
    }
    Opened = Open::Nothing;
  }
  /// Moves by the slack of the word that ends here, in the font in force.
  void EndWord() {
    if (WordSlack == 0) return;
    const bool WasString = Opened == Open::String;
    const std::int64_t Move = WordSlack / std::max<std::int64_t>(1, Size);
    WordSlack = 0;
    if (Opened != Open::Array) {
      Close();
      OpenArray();
    }
    Pending += Move;
    if (WasString || Opened == Open::Array) Close();
    if (WasString) OpenString();
  }
  /// Ends the open string or array with the movement pending kept for what
  /// comes next (an operator between two parts of a run).
  void Pause() {
    const std::int64_t Carried = Pending;
    Pending = 0;
    Close();
    Pending = Carried;
  }
  void SetFont(int NewFont, std::uint16_t NewSize) {
    if (Font == NewFont && Size == NewSize) return;
    Close();
    Space();
    char Text[32];
    char* To = Text;
    if (NewFont >= 100) {
      std::memcpy(To, "/U", 2);
      To = std::to_chars(To + 2, To + 10, NewFont - 100).ptr;
      *To++ = ' ';
      To = std::to_chars(To, To + 10, NewSize).ptr;
    } else if (NewFont == 99) {
      std::memcpy(To, "/F", 2);
      To = std::to_chars(To + 2, To + 10, SymbolFont).ptr;
      *To++ = ' ';
      To = std::to_chars(To, To + 10, NewSize).ptr;
    } else {
      StyleState Style;
      Style.FontStyle = static_cast<std::uint16_t>(NewFont);
      To = PutFontSelection(Style, NewSize, To) - 3;  // without " Tf", written below
    }
    Out.Append(std::string_view(Text, static_cast<std::size_t>(To - Text)));
    Out.Append(" Tf");
    Font = NewFont;
    Size = NewSize;
  }
  void SetColor(pdf_colorType NewColor) {
    if (NewColor == Color) return;
    Close();
    Space();
    char Text[StyleOperators::Capacity];
    StyleOperators Operators(Text);
    PutColorOperator(NewColor, Operators);
    Out.Append(std::string_view(Text, Operators.Length()));
    Color = NewColor;
  }
  /// The rise of the glyphs that follow (a mark above or below its place).
  void SetRise(std::int64_t NewRise) {
    if (NewRise == Rise) return;
    const bool WasArray = Opened == Open::Array;
    Pause();
    Space();
    PutThousandths(Out, NewRise);
    Out.Append(" Ts");
    Rise = NewRise;
    if (WasArray) OpenArray();
  }
  /// Moves the pen to X (thousandths of a point from the line's start).
  void MoveTo(std::int64_t X) {
    if (X == PenX) return;
    Close();
    Pending = 0;  // the place is set anew
    Space();
    PutThousandths(Out, X - LineX);
    Out.Append(" 0 Td");
    LineX = PenX = X;
  }
  /// The start of the text line back where the line began.
  void MoveBack() {
    if (LineX == 0) return;
    Close();
    Space();
    PutThousandths(Out, -LineX);
    Out.Append(" 0 Td");
    LineX = 0;
  }
  /// Marks the glyphs that follow as showing Text (until EndSpan).
  void BeginSpan(std::span<const char32_t> Text) {
    const bool WasArray = Opened == Open::Array;
    Pause();
    Space();
    Out.Append("/Span <</ActualText <FEFF");
    for (char32_t Code : Text) {
      char* To = Out.Room(8);
      auto Unit = [&To](std::uint32_t Value) {
        for (int K = 0; K < 4; ++K) *To++ = text::HexDigits[(Value >> (12 - 4 * K)) & 15];
      };
      if (Code >= 0x10000) {  // a surrogate pair
        Code -= 0x10000;
        Unit(0xD800 + (Code >> 10));
        Unit(0xDC00 + (Code & 0x3FF));
      } else {
        Unit(Code);
      }
      Out.Size = static_cast<std::size_t>(To - Out.Data.get());
    }
    Out.Append(">>> BDC");
    if (WasArray) OpenArray();
  }
  void EndSpan() {
    const bool WasArray = Opened == Open::Array;
    Pause();
    Put("EMC");
    if (WasArray) OpenArray();
  }
  void OpenString() {
    if (Opened == Open::String) return;
    Close();
    Space();
    Out.Push('(');
    Opened = Open::String;
  }
  /// Opens an array, which takes the movement pending before its first glyph.
  void OpenArray() {
    if (Opened == Open::Array) return;
    Close();
    Space();
    ArrayStart = Out.Size;
    Out.Push('[');
    ArrayHasNumbers = false;
    InGlyphs = false;
    Opened = Open::Array;
  }
  /// One glyph into the open array, after the movement pending: a movement
  /// of a few thousandths of the em (the rounding of a width) waits until it
  /// adds up to more, or until the array ends.
  void PutGlyph(std::uint16_t Glyph) {
    if (Pending > DriftTolerance || Pending < -DriftTolerance) {
      if (InGlyphs) Out.Push(')');
      InGlyphs = false;
      if (Out.Data.get()[Out.Size - 1] != '[') Out.Push(' ');
      PutInteger(Out, -Pending);
      ArrayHasNumbers = true;
      Pending = 0;
    }
    if (!InGlyphs) {
      if (Out.Data.get()[Out.Size - 1] != '[') Out.Push(' ');
      Out.Push('(');
      InGlyphs = true;
    }
    Out.Size += PutTwoByteCode(Glyph, Out.Room(4));
  }
  void PutTextByte(char C) {
    if (NeedsEscape(C)) Out.Push('\\');
    Out.Push(C);
  }
};

/// The advance of Byte in the text font of Style, in thousandths of the em:
/// a column on the grid of a fixed-pitch base font.
std::int64_t TextAdvance(const TextMetrics& Metrics, std::uint16_t Style, std::uint8_t Byte) {
  return Metrics.FixedPitch ? ColumnAdvance : (*Metrics.Faces[Style & 3])[Byte];
}

/// The byte a unit of a text atom shows in the text font.
std::uint8_t ShownByte(const Unit& U) {
  return U.Code < 0x80 ? static_cast<std::uint8_t>(U.Code) : U.Byte != 0 ? U.Byte : static_cast<std::uint8_t>('?');
}

/// The distance between two tab stops in Style, thousandths of a point: the
/// tab size in blanks of its text font.
std::int64_t TabStop(const Writer& W, const StyleSnapshot& Style) {
  const std::int64_t Blanks = W.ActiveOptions.TabSize ? W.ActiveOptions.TabSize : 1;
  return std::max<std::int64_t>(1, Blanks * TextAdvance(W.Fonts.Metrics, Style.FontStyle, ' ') * Style.Size);
}

/// The characters of a shaped atom, in S.Codes.
void GatherCodes(ShapingState& S, const Atom& At) {
  S.Codes.clear();
  for (std::uint32_t K = At.First; K < At.Last; ++K)
    if (S.Units[K].Kind != UnitKind::Hidden) S.Codes.push_back(S.Units[K].Code);
}

/// The room a shaped atom takes, in thousandths of the em: on the grid of a
/// fixed-pitch text font its base's columns for a cluster, else its advance
/// rounded up to whole columns; its advance otherwise.
std::int64_t RoomOf(bool Fixed, const Atom& At, const ShapedRun& Run) {
  if (!Fixed) return Run.Advance;
  if (At.Cluster) return std::int64_t{At.Columns} * ColumnAdvance;
  return std::max<std::int64_t>(1, (Run.Advance + ColumnAdvance - 1) / ColumnAdvance) * ColumnAdvance;
}

/// The room an atom takes in thousandths of a point; a tab's depends on
/// where it stands, and is found as the line is placed.
std::int64_t MeasureAtom(Writer& W, ShapingState& S, const Atom& At) {
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  const StyleSnapshot& Style = S.Styles[At.Style];
  switch (At.Kind) {
    case AtomKind::Text: {
      std::int64_t Room = 0;
      for (std::uint32_t K = At.First; K < At.Last; ++K)
        if (S.Units[K].Kind != UnitKind::Hidden)
          Room += TextAdvance(W.Fonts.Metrics, Style.FontStyle, ShownByte(S.Units[K]));
      return Room * Style.Size;
    }
    case AtomKind::Glyphs: {
      std::int64_t Room = 0;
      for (std::uint32_t K = At.First; K < At.Last; ++K)
        if (S.Units[K].Kind != UnitKind::Hidden) Room += Fonts.FindInWord(Style.FontStyle, S.Units[K].Code).Width;
      return Room * Style.Size;
    }
    case AtomKind::Shaped: {
      GatherCodes(S, At);
      const ShapedRun& Run = ShapeRun(Fonts, S.Runs, At.Font, S.Codes, (At.Level & 1) != 0);
      // Kept runs stay where they are for the line (see ShapeRun); the one
      // long run shaped last is shaped again when drawn.
      const std::size_t K = static_cast<std::size_t>(&At - S.Atoms.data());
      S.Shaped[K] = &Run == &S.Runs.Scratch ? nullptr : &Run;
      const std::int64_t Room = RoomOf(Fonts.FixedPitch(), At, Run);
      S.Slacks[K] = (Room - Run.Advance) * Style.Size;
      return Room * Style.Size;
    }
    case AtomKind::Symbol: return std::int64_t{(*W.Fonts.Metrics.Symbols)[S.Units[At.First].Byte]} * Style.Size;
    case AtomKind::Tab: return 0;
  }
  return 0;
}

/// Where each atom of S stands (S.Xs) and what it takes (S.Rooms), from the
/// rooms MeasureAtom gives, in thousandths of a point from the line's start:
/// from Origin on in a left-to-right paragraph, else flush with Right (but
/// not left of Origin). Tabs move to the next stop counted from the line's
/// start in the paragraph's direction, so that the tabs of a right-to-left
/// paragraph line up from the right edge as those of a left-to-right one
/// do from the left; as word wrap measures them, a tab goes no further than
/// the cell's edge.
void PlaceAtoms(Writer& W, ShapingState& S, std::int64_t Origin, std::int64_t Right) {
  const auto TabRoom = [&](const Atom& At, std::int64_t Reached, std::int64_t Left) {
    const std::int64_t Stop = TabStop(W, S.Styles[At.Style]);
    return std::min(Stop - Reached % Stop, std::max<std::int64_t>(0, Left));
  };
  // The slack of shaped runs (see AtomWriter::WordSlack) goes at the end of
  // their word: the rest of the word moves up to the run's glyphs.
  // Whether the word goes on across the atom's left or right edge, as
  // displayed, and whether it ends inside the atom.
  const auto WordAtEdge = [&S](const Atom& At, bool LeftEdge) {
    return At.Kind != AtomKind::Tab && InWord(EdgeUnit(S.Units, At, LeftEdge));
  };
  const auto EndsWord = [&S](const Atom& At) {
    return At.Kind == AtomKind::Tab ||
           std::any_of(S.Units.begin() + At.First, S.Units.begin() + At.Last, [](const Unit& U) { return !InWord(U); });
  };
  S.Xs.resize(S.Atoms.size());
  S.Released.assign(S.Atoms.size(), 0);
  if (!S.RightToLeft) {
    std::int64_t X = Origin, Slack = 0;
    for (const std::uint32_t K : S.Order) {
      const Atom& At = S.Atoms[K];
      if (!WordAtEdge(At, true)) {
        X += Slack;
        Slack = 0;
      }
      if (At.Kind == AtomKind::Tab) S.Rooms[K] = TabRoom(At, X - Origin, Right - X);
      S.Xs[K] = X;
      X += S.Rooms[K];
      // In a text atom the slack is moved by where the word ends (a blank).
      if (Slack != 0 && At.Kind == AtomKind::Text && EndsWord(At)) {
        S.Released[K] = Slack;
        X += Slack;
        Slack = 0;
      }
      X -= S.Slacks[K];
      Slack += S.Slacks[K];
    }
    return;
  }
  // Right to left, a shaped run's slack is on its left: the atoms of its
  // word to the left of it move right by it, and it stays left of the atom
  // where the word ends.
  std::int64_t X = Right, Slack = 0;
  for (auto K = S.Order.rbegin(); K != S.Order.rend(); ++K) {
    const Atom& At = S.Atoms[*K];
    if (!WordAtEdge(At, false)) Slack = 0;
    if (At.Kind == AtomKind::Tab) S.Rooms[*K] = TabRoom(At, Right - X, X - Origin);
    X -= S.Rooms[*K];
    S.Xs[*K] = X + Slack;
    if (EndsWord(At)) Slack = 0;
    Slack += S.Slacks[*K];
  }
  // Wider than the cell: from its left edge, as a left-to-right line.
  if (X < Origin)
    for (std::int64_t& At : S.Xs) At += Origin - X;
}

/// Writes one atom (its characters in the order of display) with A.
void DrawAtom(Writer& W, ShapingState& S, const Atom& At, AtomWriter& A) {
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  const std::size_t TabSize = W.ActiveOptions.TabSize ? W.ActiveOptions.TabSize : 1;
  const StyleSnapshot& Style = S.Styles[At.Style];
  const bool Odd = (At.Level & 1) != 0;
  A.SetColor(Style.Color);
  switch (At.Kind) {
    case AtomKind::Text: {
      // A word that ends where the atom begins moves by its slack in the
      // array it was drawn in, before the change of font.
      if (!InWord(EdgeUnit(S.Units, At, true))) A.EndWord();
      A.SetFont(Style.FontStyle, Style.Size);
      A.OpenString();
      ForEachShown(S.Units, At, [&](const Unit& U) {
        if (!InWord(U)) A.EndWord();
        std::uint8_t Byte = ShownByte(U);
        if (Odd) {
          // Brackets and the like show mirrored in right-to-left text.
          const char32_t Mirrored = text::MirroredCharacter(U.Code);
          if (Mirrored != U.Code) {
            if (const std::uint8_t M = TextByte(W.Mode, Mirrored); M != 0) Byte = M;
          }
        }
        A.PutTextByte(static_cast<char>(Byte));
      });
      break;
    }
    case AtomKind::Glyphs: {
      A.SetFont(100 + At.Font, Style.Size);
      A.OpenArray();
      ForEachShown(S.Units, At, [&](const Unit& U) {
        // Mirrored in right-to-left text, where the font has the mirror image.
        char32_t Code = U.Code;
        if (Odd && text::MirroredCharacter(Code) != Code &&
            Fonts.FindInWord(Style.FontStyle, text::MirroredCharacter(Code)).Font == At.Font)
          Code = text::MirroredCharacter(Code);
        A.PutGlyph(Fonts.FindInWord(Style.FontStyle, Code).Glyph);
      });
      break;
    }
    case AtomKind::Shaped: {
      GatherCodes(S, At);
      const ShapedRun* Measured = S.Shaped.empty() ? nullptr : S.Shaped[&At - S.Atoms.data()];
      const ShapedRun& Run = Measured != nullptr ? *Measured : ShapeRun(Fonts, S.Runs, At.Font, S.Codes, Odd);
      const std::int64_t Room = RoomOf(Fonts.FixedPitch(), At, Run);
      A.SetFont(100 + At.Font, Style.Size);
      A.OpenArray();
      // What is left over goes at the end of the run on the side the
      // paragraph runs to: the left in a right-to-left paragraph.
      if (S.RightToLeft) A.Pending += Room - Run.Advance;
      for (const RunGlyph& G : Run.Glyphs) {
        if (G.SpanFirst) A.BeginSpan(std::span<const char32_t>(S.Codes).subspan(G.Cluster, G.ClusterEnd - G.Cluster));
        A.SetRise(std::int64_t{G.YOffset} * Style.Size);
        A.Pending += G.XOffset;
        A.PutGlyph(static_cast<std::uint16_t>(G.Glyph));
        A.Pending += std::int64_t{G.Advance} - G.XOffset - G.Width;
        if (G.SpanLast) A.EndSpan();
      }
      A.SetRise(0);
      if (!S.RightToLeft && A.DeferSlack)
        A.WordSlack += (Room - Run.Advance) * Style.Size;
      else if (!S.RightToLeft)
        A.Pending += Room - Run.Advance;
      break;
    }
    case AtomKind::Symbol: {
      A.SetFont(99, Style.Size);
      A.OpenString();
      A.PutTextByte(static_cast<char>(S.Units[At.First].Byte));
      break;
    }
    case AtomKind::Tab: {
      // Placed, the next atom moves to its stop; in a huge line laid out in
      // parts, which runs off the page anyway, the tab's blanks.
      A.EndWord();
      A.SetFont(Style.FontStyle, Style.Size);
      A.OpenString();
      for (std::size_t K = 0; K < TabSize; ++K) A.PutTextByte(' ');
      break;
    }
  }
}

}  // namespace

RenderResult RenderShapedLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                              StrNum::CloseCache& Cache, LineInPlace* Content, std::string_view Prefix,
                              ParagraphState& Paragraph) {
  RenderResult Result;
  Result.Rest = Line.size();
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  ShapingState& S = StateOf(Fonts);
  ForgetOldRuns(S.Runs);
  const std::uint32_t LeadingBefore = W.Layout.Leading;
  const StyleSnapshot First = SnapshotOf(W.Style, W.Layout);
  S.Body.Size = 0;
  AtomWriter A(S.Body, W.Style.SymbolFontNumber, First);
  A.Put("T*");
  if (!Prefix.empty()) {
    A.OpenString();
    for (const char C : Prefix) A.PutTextByte(C);
    A.Close();
    A.PenX = 0;
    for (const char C : Prefix)
      A.PenX += TextAdvance(W.Fonts.Metrics, First.FontStyle, static_cast<std::uint8_t>(C)) * First.Size;
  }
  std::size_t I = 0;
  bool Whole = true;  // the line is laid out in one piece
  for (;;) {
    S.Units.clear();
    S.Codes.clear();
    S.Styles.clear();
    S.Styles.push_back(SnapshotOf(W.Style, W.Layout));
    const ReadResult Read = ReadUnits(W, Setup, Line, I, Cache, S, Result);
    I = Read.Next;
    Whole = Whole && Read.Done;
    const bool Reorder = (Read.Classes & (text::RightToLeftClass | text::BidiControlClass)) != 0;
    // The direction: the input line's, from its first strong character.
    if (!Paragraph.Direction) Paragraph.Direction = text::FirstStrongDirection(std::span<const char32_t>(S.Codes));
    const bool RightToLeft = Paragraph.Direction == text::Direction::RightToLeft;
    S.RightToLeft = RightToLeft;
    S.Levels.clear();
    if (Reorder || RightToLeft) {
      S.Levels.resize(S.Units.size());
      text::ResolveLevels(S.Codes, RightToLeft ? text::Direction::RightToLeft : text::Direction::LeftToRight, S.Levels,
                          S.Bidi);
      if (Read.Classes & text::BidiControlClass) {
        for (Unit& U : S.Units)
          if (U.Class & text::BidiControlClass) U.Kind = UnitKind::Hidden;
      }
    }
    FormAtoms(W, S);
    const bool Reordered = OrderAtoms(S);
    // Where each atom stands, when the line is reordered or set flush right:
    // the atoms are then written in the order typed, each where it stands,
    // which is the order readers copy the text in.
    bool Placed = false;
    const bool HasTab =
        std::any_of(S.Atoms.begin(), S.Atoms.end(), [](const Atom& At) { return At.Kind == AtomKind::Tab; });
    if (Whole && (Reordered || RightToLeft || HasTab) && A.PenX >= 0) {
      Placed = true;
      S.Rooms.resize(S.Atoms.size());
      S.Shaped.assign(S.Atoms.size(), nullptr);
      S.Slacks.assign(S.Atoms.size(), 0);
      for (std::size_t K = 0; K < S.Atoms.size(); ++K) S.Rooms[K] = MeasureAtom(W, S, S.Atoms[K]);
      pdf_layoutType& L = W.Layout;
      const pdf_cellType& Cell = CellAt(L, L.CurrentColumn, L.CurrentRow);
      PlaceAtoms(W, S, A.PenX, (std::int64_t{Cell.Right} - Cell.Left) * 1000);
      for (std::size_t K = 0; K < S.Atoms.size(); ++K) {
        // A tab shows nothing: the atom after it moves to its place.
        if (S.Atoms[K].Kind == AtomKind::Tab) continue;
        A.MoveTo(S.Xs[K]);
        A.WordSlack = S.Released[K];
        DrawAtom(W, S, S.Atoms[K], A);
        A.PenX += S.Rooms[K] + S.Released[K];
      }
    }
    if (!Placed) {
      S.Shaped.clear();
      A.DeferSlack = true;
      for (const std::uint32_t K : S.Order) DrawAtom(W, S, S.Atoms[K], A);
      A.DeferSlack = false;
      A.PenX = -1;
    }
    if (Read.Done) break;
    // A huge line: what is written so far goes on, and its room is used again.
    A.Close();
    Out.Append(S.Body.View());
    S.Body.Size = 0;
    S.Body.Push(' ');
    if (Content != nullptr && Out.Size - Content->Start >= LinePart) HandOnContentPart(W.Objects, *Content, 0);
  }
  // Back to what the line's end has in force: the text font of its style,
  // its colour, its leading, and the line's start. The next line starts
  // where T* puts it: the slack of a last word needs no moving.
  A.WordSlack = 0;
  const StyleSnapshot End = SnapshotOf(W.Style, W.Layout);
  A.SetFont(End.FontStyle, End.Size);
  A.SetColor(End.Color);
  A.Close();
  if (W.Layout.Leading != LeadingBefore) {
    A.Space();
    PutInteger(S.Body, W.Layout.Leading);
    S.Body.Append(" TL");
  }
  A.MoveBack();
  std::string_view Rest = S.Body.View();
  if (Rest == " ") Rest = {};
  Out.Append(Rest);
  return Result;
}

std::pair<std::size_t, std::size_t> ShapedRunColumns(Writer& W, std::string_view Text, std::size_t I) {
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  ShapingState& S = StateOf(Fonts);
  const unsigned Style = StyleIndexOf(W.Style.FontStyle);
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  S.Codes.clear();
  std::size_t End = I;
  std::uint16_t Font = 0;
  std::uint32_t Script = 0;
  bool RightToLeft = false;
  while (End < Text.size() && Bytes[End] >= 0x80 && S.Codes.size() < ChunkUnits) {
    const text::Utf8Sequence Char = text::DecodeUtf8Fast(Bytes + End, Text.size() - End);
    if (Char.Length == 0) break;
    const std::uint8_t Class = text::ClassOf(Char.Code);
    if ((Class & (text::ComplexClass | text::MarkClass)) == 0) break;
    const std::uint16_t Its = Fonts.Find(Style, Char.Code).Font;
    if (S.Codes.empty()) {
      if (Its == 0) break;
      Font = Its;
      RightToLeft = (Class & text::RightToLeftClass) != 0;
    } else if (Its != Font && !HasGlyph(Fonts, Font, Char.Code)) {
      break;
    }
    const std::uint32_t ItsScript = fonts::ScriptOf(Char.Code);
    if (ItsScript != 0 && Script != 0 && ItsScript != Script) break;
    if (Script == 0) Script = ItsScript;
    S.Codes.push_back(Char.Code);
    End += Char.Length;
  }
  if (S.Codes.empty()) return {1, text::NextCharacter(Text, I)};
  const ShapedRun& Run = ShapeRun(Fonts, S.Runs, Font, S.Codes, RightToLeft);
  const std::size_t Columns =
      static_cast<std::size_t>(std::max<std::int64_t>(1, (Run.Advance + ColumnAdvance - 1) / ColumnAdvance));
  return {Columns, End};
}

}  // namespace writer
