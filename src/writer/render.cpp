#include "writer/render.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "strnum/strnum.h"
#include "text/columns.h"
#include "text/search.h"
#include "writer/embedded_fonts.h"
#include "writer/header.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/styles.h"
#include "writer/trailer.h"

namespace writer {
namespace {

bool IsBlank(std::string_view Text) {
  for (char C : Text)
    if (!StrNum::IsTrimmed(C)) return false;
  return true;
}

bool StartsWith(std::string_view Text, std::size_t At, std::string_view Mark) {
  // Marks are one or two characters: compared directly, without a call.
  if (Mark.empty() || Text.size() - At < Mark.size()) return false;
  for (std::size_t K = 0; K < Mark.size(); ++K)
    if (Text[At + K] != Mark[K]) return false;
  return true;
}

/// The first place at or after From where PAGEBREAK or OUTLINE stands in Text
/// in any letter case, or Text.size(); Length is set to that name's length.
/// Both names are looked for at once, by the letter pairs at their third
/// character ("GE", "TL").
std::size_t FindDirectiveName(std::string_view Text, std::size_t From, std::size_t& Length) {
  constexpr std::size_t Pair = 2;
  const std::size_t Size = Text.size();
  for (std::size_t At = text::FindLetterPairs(Text.data(), From + Pair, Size, 'G', 'E', 'T', 'L'); At + 2 <= Size;
       At = text::FindLetterPairs(Text.data(), At + 1, Size, 'G', 'E', 'T', 'L')) {
    for (std::string_view Name : {std::string_view("PAGEBREAK"), std::string_view("OUTLINE")}) {
      if (StrNum::StartsWithUpper(Text.substr(At - Pair), Name)) {
        Length = Name.size();
        return At - Pair;
      }
    }
  }
  return Size;
}

/// Where Hint says the next find stands, searching again only when Begin has
/// passed it (or comes before the search that found it).
template <typename Find>
std::size_t NextFrom(DirectiveHints::Next& Hint, std::size_t Begin, Find Search) {
  if (!Hint.Known || Begin < Hint.From || Begin > Hint.At) {
    Hint.At = Search(Begin);
    Hint.From = Begin;
    Hint.Known = true;
  }
  return Hint.At;
}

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
};

/// Acts on a mark that may open at Line[I], whose first character is the first
/// character of an open mark, and returns how many characters it took. A
/// doubled first character stands once, as text: the first is dropped (1). A
/// style tag closes the open operand, is replaced by its operators and opens
/// the next operand; the characters of the mark are taken. 0 means no mark or
/// no style tag: the character is plain text.
std::size_t ReplaceMark(Writer& W, const RenderSetup& Setup, std::string_view Line, std::size_t I, ByteBuffer& Out,
                        StrNum::CloseCache& Cache, Operands& Ops) {
  StrNum::MarkResult Mark;
  if (!StrNum::FindShortElement(Setup.Short, Line, I + 1, Mark)) {
    const StrNum::MarkSet& Marks = Setup.Marks;
    if (!StartsWith(Line, I, Marks.CommentOpenMark) && !StartsWith(Line, I, Marks.ElementOpenMark) &&
        !StartsWith(Line, I, Marks.LineCommentMark)) {
      return 0;
    }
    StrNum::FindMark(Marks, Line, I + 1, Mark, &Cache);
  }
  if (Mark.MarkEscaped) return 1;
  if (Mark.MarkStart == 0) return 0;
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
  if (!ApplyStyleTag(W, Setup.FontTags, Mark.MarkContent, Tag)) return 0;
  const bool Strings = Tag.HoldsString();
  Ops.OpenBefore = Ops.OpenBefore | (!Empty & Ops.Replaced) | Strings;
  Ops.Shown = Ops.Shown | !Empty | Strings;
  To += Tag.Length();
  PutFixed(To, " (");
  To += 2;
  Out.Size = static_cast<std::size_t>(To - Out.Data.get());
  Ops.RunStart = Out.Size;
  Ops.Replaced = true;
  return std::max<std::size_t>(1, std::min(Mark.MarkLength, Line.size() - I));
}

/// Shows the UTF-8 character that begins at Line[I] (a byte above 127) and
/// returns where the text after it begins. A character the encoding has goes
/// into the open string as its byte. The others are drawn from the embedded
/// fonts: a run of them from one font is spliced in as a style tag's
/// operators are. A character no font has (or any, with embedding off)
/// shows as "?".
std::size_t ShowCharacter(Writer& W, std::string_view Line, std::size_t I, ByteBuffer& Out, Operands& Ops) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Line.data());
  const text::Utf8Sequence Char = text::DecodeUtf8Fast(Bytes + I, Line.size() - I);
  if (Char.Length == 0) {  // not UTF-8 after all (an edited line): one byte, as "?"
    Out.Push('?');
    return I + 1;
  }
  if (W.Embedded == nullptr) {
    Out.Push(text::EncodeCodePoint(Char.Code, W.Mode.Encoding));
    return I + Char.Length;
  }
  const unsigned Style = W.FontStyle <= 3 ? W.FontStyle : 0;
  EmbeddedFonts& Fonts = *W.Embedded;
  const EmbeddedGlyph& First = LookUpCharacter(Fonts, Style, Char.Code);
  if (First.Font == 0) {
    Out.Push(First.Byte != 0 ? static_cast<char>(First.Byte) : '?');
    return I + Char.Length;
  }
  // After the run, the text font in force again, and its string reopened.
  if (!RunFrameFits(Fonts, First.Font, W.Layout.FontSize, W.FontStyle)) {
    char Back[32];
    char* End = PutFontSelection(W, Back);
    PutFixed(End, " (");
    SetRunFrame(Fonts, First.Font, W.Layout.FontSize, W.FontStyle,
                std::string_view(Back, static_cast<std::size_t>(End + 2 - Back)));
  }
  // ") Tj " closes the text before the run; without any, the "(" that opened
  // the empty operand goes.
  const bool Empty = Out.Size == Ops.RunStart;
  PutFixed(Out.Room(5), ") Tj ");
  Out.Size += Empty ? -1 : 5;
  const std::size_t End = WriteGlyphRun(Fonts, Style, Line, I, Out);
  Ops.OpenBefore = true;
  Ops.Shown = true;
  Ops.RunStart = Out.Size;
  Ops.Replaced = true;
  return End;
}

/// Text copied by one call of CopyEscapedText, at most.
constexpr std::size_t CopyPiece = 1 << 16;

/// A content line longer than this is handed on in parts as it is written.
constexpr std::size_t LinePart = std::size_t{1} << 20;

}  // namespace

std::size_t WrapLine(std::string_view Pending, std::size_t Width) {
  if (Width == 0) Width = 1;
  if (Pending.size() <= Width) return Pending.size();
  const std::size_t Cut = text::LastAnyOf3(Pending.data(), Width, ' ', '(', ')');
  return Cut != 0 ? Cut : Width;
}

std::size_t WrapUtf8Line(std::string_view Pending, std::size_t Width, bool WideColumns) {
  if (Width == 0) Width = 1;
  // Fit: the bytes of the characters that fit in Width columns.
  std::size_t Fit = 0, Columns = 0;
  while (Fit < Pending.size()) {
    const auto [Wide, Length] = text::Utf8Column(Pending, Fit, WideColumns);
    if (Columns + Wide > Width) break;
    Columns += Wide;
    Fit += Length;
  }
  if (Fit == Pending.size()) return Fit;
  if (Fit == 0) return text::Utf8Column(Pending, 0, WideColumns).second;  // one character wider than the line
  const std::size_t Cut = text::LastAnyOf3(Pending.data(), Fit, ' ', '(', ')');
  return Cut != 0 ? Cut : Fit;
}

namespace {

bool IsDirective(std::string_view Content) {
  return StrNum::StartsWithUpper(Content, "PAGEBREAK") || StrNum::StartsWithUpper(Content, "OUTLINE");
}

}  // namespace

std::size_t KeepMarksWhole(const RenderSetup& Setup, std::string_view Pending, std::size_t Cut) {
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

namespace {

/// A PAGEBREAK or OUTLINE directive that is the first mark of a line.
struct Directive {
  bool PageBreak = false;
  std::size_t At = 0;      // where its mark starts in the line
  std::size_t Length = 0;  // of the mark, within the line
};

/// Acts on the first mark of Line when it is a directive: an OUTLINE with a
/// title adds an outline entry here, at the page and place of this moment.
bool TakeDirective(Writer& W, const StrNum::MarkSet& Marks, std::string_view Line, StrNum::CloseCache* Cache,
                   Directive& D) {
  StrNum::MarkResult Mark;
  const std::size_t P = StrNum::FindMark(Marks, Line, 0, Mark, Cache);
  if (P == 0) return false;
  D.PageBreak = StrNum::StartsWithUpper(Mark.MarkContent, "PAGEBREAK");
  const bool Outline = !D.PageBreak && StrNum::StartsWithUpper(Mark.MarkContent, "OUTLINE");
  if (!D.PageBreak && !Outline) return false;
  if (Outline) {
    std::string_view Title = StrNum::GetAttribute("OUTLINE", Mark.MarkContent);
    if (!Title.empty()) AddOutline(W, Title);
  }
  // The mark may be reported longer than what is left of the line.
  D.At = P - 1;
  D.Length = std::min(Mark.MarkLength, Line.size() - D.At);
  return true;
}

/// The character just before Text[At] once the '\n' left by removed marks
/// are taken out, or -1 when the pending text Text[Begin, ...) has none there.
int CharacterBefore(const char* Text, std::size_t Begin, std::size_t At, const DirectiveHints& Hints) {
  if (At > Begin && Text[At - 1] != '\n') return static_cast<unsigned char>(Text[At - 1]);
  if (At == Hints.GapEnd && Hints.GapStart < At) At = Hints.GapStart;  // the usual case, in one step
  while (At > Begin && Text[At - 1] == '\n') --At;                     // the text holds no other line feed
  return At > Begin ? static_cast<unsigned char>(Text[At - 1]) : -1;
}

/// Whether Before and the text After read differently as marks when they
/// stand side by side (as the removal of a mark between them leaves them)
/// than with '\n' between them: Before may start an open mark with After's
/// first character, or escape one that After starts. Only an open mark's
/// first character can do either.
bool JoinChangesMarks(const StrNum::MarkSet& Marks, int Before, std::string_view After) {
  if (Before < 0 || After.empty()) return false;
  for (std::string_view Open : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
    if (Open.empty() || static_cast<unsigned char>(Open.front()) != Before) continue;
    if (Open.size() == 1 || After.front() == Open[1] || StartsWith(After, 0, Open)) return true;
  }
  return false;
}

/// The search a hint stands for after Text[From, To) was rewritten: a find
/// there or later is looked for again from From. Finds are never further than
/// the rewritten mark, so this reads only what a later search would.
template <typename Find>
void Refind(DirectiveHints::Next& Hint, std::size_t From, Find Search) {
  if (Hint.Known && Hint.At >= From) Hint.At = Search(std::max(From, Hint.From));
}

std::size_t FindNonBlank(std::string_view Text, std::size_t From) {
  while (From < Text.size() && StrNum::IsTrimmed(Text[From])) ++From;
  return From;
}

std::size_t FindOpener(const RenderSetup& Setup, std::string_view Text, std::size_t From) {
  if (Setup.MarkFirstCount > 1) {
    const char* F = Setup.MarkFirsts;
    return text::FindAnyOf3(Text.data(), From, Text.size(), F[0], F[1], F[2]);
  }
  return text::FindByte(Text.data(), From, Text.size(), Setup.MarkFirsts[0]);
}

}  // namespace

bool HandleDirective(Writer& W, const StrNum::MarkSet& Marks, char* Text, std::size_t& Begin, std::size_t End,
                     StrNum::CloseCache* Cache) {
  std::string_view Line(Text + Begin, End - Begin);
  Directive D;
  if (!TakeDirective(W, Marks, Line, Cache, D)) return false;
  const std::size_t At = D.At, Length = D.Length;
  const bool Blank = IsBlank(Line.substr(0, At)) && IsBlank(Line.substr(At + Length));
  if (Cache != nullptr) Cache->Reset();  // the line is edited below

  // Remove the mark by moving the text before it to the right: that text is
  // short (the search just passed over it), the rest of the line may be huge.
  if (D.PageBreak) {
    if (Blank) {
      Text[End - 1] = '\f';
      Begin = End - 1;
    } else {
      Text[Begin + At + Length - 1] = '\f';
      std::memmove(Text + Begin + Length - 1, Text + Begin, At);
      Begin += Length - 1;
    }
    return false;
  }
  std::memmove(Text + Begin + Length, Text + Begin, At);
  Begin += Length;
  return Blank;
}

bool HandleDirectiveInPlace(Writer& W, const RenderSetup& Setup, char* Text, std::size_t& Begin, std::size_t& Size,
                            StrNum::CloseCache& Cache, DirectiveHints& Hints) {
  Directive D;
  if (!TakeDirective(W, Setup.Marks, std::string_view(Text + Begin, Size - Begin), &Cache, D)) return false;
  const std::size_t A = Begin + D.At, B = A + D.Length;
  const std::string_view Whole(Text, Size);
  // The text before the mark was looked at already: only from where the last
  // look stopped is it read again.
  const std::size_t NonBlank =
      NextFrom(Hints.NonBlank, Begin, [&](std::size_t From) { return FindNonBlank(Whole, From); });
  if (NonBlank >= A && IsBlank(Whole.substr(B))) {
    // The whole rest of the line goes: nothing of it is searched again.
    Cache.Reset();
    if (!D.PageBreak) return true;
    Text[Size - 1] = '\f';
    Begin = Size - 1;
    return false;
  }
  if (!D.PageBreak && B == Size) {
    // Nothing follows the mark: the line ends before it, and before the
    // '\n' of marks removed just before it, which a removal would not leave.
    Size = A;
    while (Size > Begin && Text[Size - 1] == '\n') --Size;
    for (DirectiveHints::Next* Hint : {&Hints.Opener, &Hints.Name, &Hints.NonBlank})
      Hint->At = std::min(Hint->At, Size);
    return false;
  }

  // Where the mark stood, '\n' (and a page break's form feed last, so that
  // what follows it is the rest of the line as before). A removal would join
  // the characters on either side of an OUTLINE: where that makes or unmakes
  // a mark, the open marks' first characters before the mark move right
  // against the text after it, the '\n' go before them.
  std::size_t From = A, GapEnd = B;
  if (D.PageBreak) {
    std::memset(Text + A, '\n', B - 1 - A);
    Text[B - 1] = '\f';
    GapEnd = B - 1;
  } else if (!JoinChangesMarks(Setup.Marks, CharacterBefore(Text, Begin, A, Hints), Whole.substr(B))) {
    std::memset(Text + A, '\n', B - A);
  } else {
    auto Moves = [&](char C) { return C == '\n' || std::memchr(Setup.MarkFirsts, C, Setup.MarkFirstCount) != nullptr; };
    while (From > Begin && Moves(Text[From - 1])) --From;
    for (std::size_t I = A; I-- > From;)
      if (Text[I] != '\n') Text[--GapEnd] = Text[I];
    std::memset(Text + From, '\n', GapEnd - From);
  }
  if (Hints.GapEnd != From || Hints.GapStart >= From) Hints.GapStart = From;
  Hints.GapEnd = GapEnd;

  StrNum::Rewritten(Cache, From - Begin, B - Begin);
  Refind(Hints.Opener, From, [&](std::size_t F) { return FindOpener(Setup, Whole, F); });
  Refind(Hints.Name, From, [&](std::size_t F) { return FindDirectiveName(Whole, F, Hints.NameLength); });
  Refind(Hints.NonBlank, From, [&](std::size_t F) { return FindNonBlank(Whole, F); });
  return false;
}

RenderSetup MakeRenderSetup(const Writer& W, const StrNum::MarkSet& Marks) {
  RenderSetup Setup;
  Setup.Marks = Marks;
  Setup.Short = StrNum::MakeShortElements(Marks);
  for (std::string_view Open : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
    if (Open.empty() || std::memchr(Setup.MarkFirsts, Open.front(), Setup.MarkFirstCount) != nullptr) continue;
    Setup.MarkFirsts[Setup.MarkFirstCount++] = Open.front();
  }
  for (std::size_t K = Setup.MarkFirstCount; K < 3; ++K) Setup.MarkFirsts[K] = Setup.MarkFirsts[0];
  Setup.StyleTags = W.StylerEnabled != 0;
  Setup.Utf8Kept = W.Mode.Body == Text::Utf8Kept;
  if (W.StylerEnabled) {
    std::size_t Count = 0;
    for (std::string_view Mark : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
      if (Mark.empty() || Setup.MayOpen[static_cast<unsigned char>(Mark[0])]) continue;
      Setup.MayOpen[static_cast<unsigned char>(Mark[0])] = true;
      Setup.Openers[Count++] = Mark[0];
    }
  }
  return Setup;
}

bool MayHoldDirective(const RenderSetup& Setup, std::string_view Text, std::size_t Begin, std::size_t End,
                      DirectiveHints& Hints) {
  if (Setup.MarkFirstCount == 0) return false;
  const std::size_t Opener =
      NextFrom(Hints.Opener, Begin, [&](std::size_t From) { return FindOpener(Setup, Text, From); });
  if (Opener >= End) return false;
  // Mostly the first opener starts a short tag, which is then the piece's
  // first mark: its content alone tells.
  StrNum::MarkResult First;
  if (StrNum::FindShortElement(Setup.Short, Text.substr(Begin, End - Begin), Opener - Begin + 1, First) &&
      First.MarkStart != 0) {
    return StrNum::StartsWithUpper(First.MarkContent, "PAGEBREAK") ||
           StrNum::StartsWithUpper(First.MarkContent, "OUTLINE");
  }
  // A directive's content starts with its name, so a piece without either
  // name holds none; looking for the names costs less than finding the first
  // mark. Of two names, the one that starts first also ends first (they
  // cannot overlap), so only the first name from Begin on matters.
  const std::size_t Name =
      NextFrom(Hints.Name, Begin, [&](std::size_t From) { return FindDirectiveName(Text, From, Hints.NameLength); });
  return Name < Text.size() && Name + Hints.NameLength <= End;
}

RenderResult RenderLine(Writer& W, const RenderSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache, LineInPlace* Content, std::string_view Prefix) {
  if (Cache == nullptr) {
    StrNum::CloseCache Local;
    return RenderLine(W, Setup, Line, Out, &Local, Content, Prefix);
  }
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
  Out.Append(Prefix);     // text of the first operand
  bool HandedOn = false;  // the line's start went on already

  std::size_t I = 0;
  while (I < Size) {
    // Once the open operand holds text, nothing written so far changes: the
    // line's end only closes that operand or edits what comes after it. All
    // but its last byte (which keeps the operand from looking empty) go on.
    if (Content != nullptr && Out.Size - Content->Start >= LinePart && Out.Size > Ops.RunStart &&
        HandOnContentPart(W, *Content, 1)) {
      Base = 0;
      Ops.RunStart = 0;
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
      I = ShowCharacter(W, Line, I, Out, Ops);
      continue;
    }
    switch (C) {
      case '\r':
        Result.Rest = I + 1;
        I = Size;
        continue;
      case '\n': ++I; continue;
      case '\t': {
        const std::size_t TabSize = W.ActiveOptions.TabSize ? W.ActiveOptions.TabSize : 1;
        std::memset(Out.Room(TabSize), ' ', TabSize);
        Out.Size += TabSize;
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
      const std::size_t Taken = ReplaceMark(W, Setup, Line, I, Out, *Cache, Ops);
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
