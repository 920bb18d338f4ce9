#include "writer/render.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "strnum/strnum.h"
#include "text/bidi.h"
#include "text/character_classes.h"
#include "text/search.h"
#include "text/utf8.h"
#include "writer/embedded_fonts.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/shaped_line.h"
#include "writer/styles.h"

namespace writer {
namespace {

/// Copies a short fixed text (its size known when compiling, so no call).
template <std::size_t N>
void PutFixed(char* To, const char (&Text)[N]) {
  std::memcpy(To, Text, N - 1);
}

/// The string operands of the line being rendered. The line is written in its
/// final form as it goes: text runs become "(...) Tj" operands around the
/// operators of the style tags between them.
struct Operands {
  std::size_t RunStart = 0;  // where the text of the open operand begins in the output
  bool Replaced = false;     // a mark was replaced by its operators
  bool Shown = false;        // a string was shown (the line moves down, "T* ")
  bool OpenBefore = false;   // a string began before the open operand
  std::size_t Floor = 0;     // the open operand's text may be taken back to here, no further
};

/// How the tabs of the line being rendered are drawn, and the next one.
struct LineTabs {
  const LineStart& Start;
  std::vector<TabAdvance>& Measured;
  bool Known = false;  // Measured covers the line's tabs
  std::size_t Next = 0;
};

/// Measures Line from its start up to its last tab, for how its tabs are drawn.
void MeasureTabs(Writer& W, const LineSetup& Setup, std::string_view Line, LineTabs& Tabs) {
  const void* Last = ::memrchr(Line.data(), '\t', Line.size());
  const std::size_t Size =
      Last != nullptr ? static_cast<std::size_t>(static_cast<const char*>(Last) - Line.data()) + 1 : 0;
  const std::string_view Text = Line.substr(0, Size);
  if (!MeasureColumnTabs(Setup, W.Fonts.Metrics, Tabs.Start, Text, Tabs.Measured))
    MeasureLine(Setup, W.Fonts, Tabs.Start, Text, NoLimit, false, Tabs.Measured);
  Tabs.Known = true;
}

/// Acts on a mark that may open at Line[I], whose first character is the first
/// character of an open mark, and returns how many characters it took. A
/// doubled first character stands once, as text: the first is dropped (1). A
/// style tag closes the open operand, is replaced by its operators and opens
/// the next operand; the characters of the mark are taken. 0 means no mark or
/// no style tag: the character is plain text.
std::size_t ReplaceMark(Writer& W, const LineSetup& Setup, std::string_view Line, std::size_t I, ByteBuffer& Out,
                        StrNum::CloseCache& Cache, Operands& Ops, LineTabs& Tabs) {
  StrNum::MarkResult Mark;
  if (!ReadMarkAt(Setup, Line, I, &Cache, Mark)) return 0;
  if (Mark.MarkEscaped) return 1;
  if (Mark.MarkStart == 0) return 0;
  // Measuring the line from its start needs the sizes saved before it, which
  // this tag would give back: the tabs after it are measured first.
  if (!Tabs.Known && Mark.MarkContent.size() == 5 && Mark.MarkContent[0] == '/' && RestoresSize(Mark.MarkContent) &&
      std::memchr(Line.data() + I, '\t', Line.size() - I) != nullptr)
    MeasureTabs(W, Setup, Line, Tabs);
  // The operators are written in place, after ") Tj " closing the text
  // before them; without text since the line began or since the last tag no
  // empty operand is written, and the "(" that opened it goes ("T* (" and
  // " (" keep their blank). Nothing counts until Out.Size moves: when the
  // mark is no style tag, what was written past the output's end means nothing.
  // Tags and the runs between them come in no foreseeable order, so this is
  // done without branches: ") Tj " is written either way, and the operators
  // write over it when there is nothing to close.
  const bool Empty = Out.Size == Ops.RunStart;
  char* To = Out.Room(5 + StyleOperators::Capacity + 2);
  PutFixed(To, ") Tj ");
  To += Empty ? -1 : 5;
  // A symbol's character is shown as a string of its own.
  StyleOperators Tag(To);
  if (!ApplyStyleTag(W.Style, W.Layout, Setup.FontTags, Mark.MarkContent, Tag)) return 0;
  const bool Strings = Tag.HoldsString();
  Ops.OpenBefore = Ops.OpenBefore | (!Empty & Ops.Replaced) | Strings;
  Ops.Shown = Ops.Shown | !Empty | Strings;
  To += Tag.Length();
  PutFixed(To, " (");
  To += 2;
  Out.Size = static_cast<std::size_t>(To - Out.Data.get());
  Ops.RunStart = Out.Size;
  Ops.Floor = Out.Size;
  Ops.Replaced = true;
  return std::max<std::size_t>(1, std::min(Mark.MarkLength, Line.size() - I));
}

/// Moves the text position by Shift thousandths of a TJ unit, "[-1234.5] TJ",
/// between the open operand and the next, as a tag's operators are put.
void ShiftText(ByteBuffer& Out, Operands& Ops, std::int64_t Shift) {
  const bool Empty = Out.Size == Ops.RunStart;
  char* To = Out.Room(5 + 32 + 2);
  PutFixed(To, ") Tj ");
  To += Empty ? -1 : 5;
  *To++ = '[';
  if (Shift < 0) *To++ = '-';
  const std::uint64_t Magnitude = Shift < 0 ? 0 - static_cast<std::uint64_t>(Shift) : static_cast<std::uint64_t>(Shift);
  To = std::to_chars(To, To + 20, Magnitude / 1000).ptr;
  if (std::uint64_t Fraction = Magnitude % 1000; Fraction != 0) {
    *To++ = '.';
    for (std::uint64_t Digit = 100; Fraction != 0; Digit /= 10) {
      *To++ = static_cast<char>('0' + Fraction / Digit);
      Fraction %= Digit;
    }
  }
  PutFixed(To, "] TJ (");
  To += 6;
  // TJ shows (nothing): the line moves down like one that shows a string.
  Ops.OpenBefore = true;
  Ops.Shown = true;
  Out.Size = static_cast<std::size_t>(To - Out.Data.get());
  Ops.RunStart = Out.Size;
  Ops.Floor = Out.Size;
  Ops.Replaced = true;
}

/// Shows the UTF-8 character that begins at Line[I] (a byte above 127) and
/// returns where the text after it begins. A character the encoding has goes
/// into the open string as its byte. One it lacks is drawn from the embedded
/// fonts with the whole word it stands in: the part of the word already
/// written to the open string is taken back, and the word is written as runs
/// of glyphs, each from one font, spliced in as a style tag's operators are.
/// A character no font has (or any, with embedding off) shows as "?".
std::size_t ShowCharacter(Writer& W, const LineSetup& Setup, std::string_view Line, std::size_t I, ByteBuffer& Out,
                          Operands& Ops) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Line.data());
  const text::Utf8Sequence Char = text::DecodeUtf8Fast(Bytes + I, Line.size() - I);
  if (Char.Length == 0) {  // not UTF-8 (forced, or an edited line): "?" for the part that is not
    Out.Push('?');
    return I + text::InvalidSequenceLength(Bytes + I, Line.size() - I);
  }
  if (W.Fonts.Embedded == nullptr) {
    Out.Push(text::EncodeCodePoint(Char.Code, W.Mode.Encoding));
    return I + Char.Length;
  }
  const unsigned Style = W.Style.FontStyle <= 3 ? W.Style.FontStyle : 0;
  EmbeddedFonts& Fonts = *W.Fonts.Embedded;
  const EmbeddedGlyph& First = LookUpCharacter(Fonts, Style, Char.Code);
  if (First.Font == 0) {
    Out.Push(First.Byte != 0 ? static_cast<char>(First.Byte) : '?');
    return I + Char.Length;
  }
  std::size_t Kept = 0;
  const std::string_view Open(Out.Data.get() + Ops.Floor, Out.Size - Ops.Floor);
  std::size_t At = WordStartIn(Fonts, Style, Line, I, Open, /*Escaped=*/true, Setup.EndsWord, Kept);
  Out.Size = Ops.Floor + Kept;
  for (;;) {
    const text::Utf8Sequence Next = text::DecodeUtf8Fast(Bytes + At, Line.size() - At);
    const EmbeddedGlyph& Glyph = Next.Length != 0 ? Fonts.FindInWord(Style, Next.Code) : EmbeddedGlyph{};
    if (Glyph.Font == 0) break;  // shown by the caller, as a character alone
    // After the run, the text font in force again, and its string reopened.
    if (!RunFrameFits(Fonts, Glyph.Font, W.Layout.FontSize, W.Style.FontStyle)) {
      char Back[32];
      char* End = PutFontSelection(W.Style, W.Layout.FontSize, Back);
      PutFixed(End, " (");
      SetRunFrame(Fonts, Glyph.Font, W.Layout.FontSize, W.Style.FontStyle,
                  std::string_view(Back, static_cast<std::size_t>(End + 2 - Back)));
    }
    // ") Tj " closes the text before the run; without any, the "(" that
    // opened the empty operand goes.
    const bool Empty = Out.Size == Ops.RunStart;
    PutFixed(Out.Room(5), ") Tj ");
    Out.Size += Empty ? -1 : 5;
    At = WriteGlyphRun(Fonts, Style, Line, At, Setup.EndsWord, Out);
    W.Style.FaceShown = W.Style.FontStyle;  // the run changes back to the style's font
    Ops.OpenBefore = true;
    Ops.Shown = true;
    Ops.RunStart = Out.Size;
    Ops.Floor = Out.Size;
    Ops.Replaced = true;
    if (At >= Line.size() || Setup.EndsWord[Bytes[At]]) break;
  }
  return At;
}

/// Text copied by one call of CopyEscapedText, at most.
constexpr std::size_t CopyPiece = 1 << 16;

}  // namespace

RenderResult RenderLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache) {
  std::vector<TabAdvance> Tabs;
  StrNum::CloseCache Local;
  return RenderLine(W, Setup, Line, Out, Cache != nullptr ? Cache : &Local, nullptr, LineStartOf(W, {}), Tabs, false,
                    nullptr);
}

RenderResult RenderLine(Writer& W, const LineSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache, LineInPlace* Content, const LineStart& Start,
                        std::vector<TabAdvance>& Measured, bool TabsKnown, ParagraphState* Paragraph) {
  const std::string_view Prefix = Start.Prefix;
  if (W.Mode.Shapes && W.Fonts.Embedded != nullptr) {
    ParagraphState Own;
    ParagraphState& Para = Paragraph != nullptr ? *Paragraph : Own;
    if (text::NeedsOfLine(Line).Any() || Para.Direction == text::Direction::RightToLeft)
      return RenderShapedLine(W, Setup, Line, Out, *Cache, Content, Prefix, Para);
    if (!Para.Direction) Para.Direction = text::FirstStrongDirection(Line);
  }
  LineTabs Tabs{Start, Measured, TabsKnown};
  RenderResult Result;
  const std::size_t Size = Line.size();
  Result.Rest = Size;
  std::size_t Base = Out.Size;
  // Room for the usual case at once: a huge line then grows its buffer once,
  // not by doubling (which would hold two copies of it for a moment); a line
  // handed on in parts needs room for one part.
  const std::size_t Expected = Content != nullptr ? std::min(Size, LinePart) : Size;
  PutFixed(Out.Room(Expected + Expected / 8 + 64), "T* (");
  Out.Size += 4;
  Operands Ops;
  Ops.RunStart = Out.Size;
  Ops.Floor = Out.Size;
  Out.Append(Prefix);     // text of the first operand
  bool HandedOn = false;  // the line's start went on already

  std::size_t I = 0;
  while (I < Size) {
    // Once the open operand holds text, nothing written so far changes: the
    // line's end only closes that operand or edits what comes after it. All
    // but its last byte (which keeps the operand from looking empty) go on.
    if (Content != nullptr && Out.Size - Content->Start >= LinePart && Out.Size > Ops.RunStart &&
        HandOnContentPart(W.Objects, *Content, 1)) {
      Base = 0;
      Ops.RunStart = 0;
      Ops.Floor = 1;  // the byte kept, which the part handed on needs
      HandedOn = true;
    }
    // In pieces, so that the room made ahead stays small on a huge line.
    const std::size_t Piece = std::min(Size, I + CopyPiece);
    char* Write = Out.Room(2 * (Piece - I) + 16);
    char* const Start = Write;
    I = text::CopyEscapedText(Line.data(), I, Piece, Write, Setup.Openers, true, Setup.Utf8Kept);
    Out.Size += static_cast<std::size_t>(Write - Start);
    if (I == Piece) continue;
    const char C = Line[I];
    if (Setup.Utf8Kept && static_cast<unsigned char>(C) >= 0x80) {
      I = ShowCharacter(W, Setup, Line, I, Out, Ops);
      continue;
    }
    switch (C) {
      case '\r':
        Result.Rest = I + 1;
        I = Size;
        continue;
      case '\n': ++I; continue;
      case '\t': {
        if (!Tabs.Known) MeasureTabs(W, Setup, Line, Tabs);
        const TabAdvance Tab =
            Tabs.Next < Tabs.Measured.size() ? Tabs.Measured[Tabs.Next++] : TabAdvance{W.ActiveOptions.TabSize, 0};
        if (Tab.Shift != 0) {
          ShiftText(Out, Ops, Tab.Shift);
        } else {
          std::memset(Out.Room(Tab.Blanks), ' ', Tab.Blanks);
          Out.Size += Tab.Blanks;
        }
        ++I;
        continue;
      }
      case '\f':
        if (W.ActiveOptions.HonourFormFeed) {
          Result.Rest = I + 1;
          Result.Break = true;
          I = Size;
        } else {
          ++I;
        }
        continue;
      default: break;
    }
    if (Setup.MayOpen[static_cast<unsigned char>(C)]) {
      const std::size_t Taken = ReplaceMark(W, Setup, Line, I, Out, *Cache, Ops, Tabs);
      if (Taken != 0) {
        I += Taken;
        continue;
      }
    }
    if (NeedsEscape(C)) Out.Push('\\');
    Out.Push(C);
    ++I;
  }

  if (!Ops.Replaced) {
    // The whole line is one string operand.
    if (!HandedOn && Out.Size == Base + 4) {
      Out.Size = Base;
      PutFixed(Out.Room(4), "()'");
      Out.Size += 3;
    } else {
      PutFixed(Out.Room(4), ") Tj");
      Out.Size += 4;
    }
    return Result;
  }
  if (Out.Size != Ops.RunStart) {
    PutFixed(Out.Room(4), ") Tj");
    Out.Size += 4;
    return Result;
  }
  // The line ends with the operators of a tag: the operand opened after them
  // stays empty and goes with its blank. Where a string began before it, the
  // blanks that end the line go too.
  Out.Size -= 2;
  char* const Data = Out.Data.get();
  if (Ops.OpenBefore) {
    while (Out.Size > Base && StrNum::IsTrimmed(Data[Out.Size - 1])) --Out.Size;
  }
  if (!Ops.Shown) {
    // Only operators: the line does not move down.
    std::memmove(Data + Base, Data + Base + 3, Out.Size - (Base + 3));
    Out.Size -= 3;
  }
  return Result;
}

}  // namespace writer
