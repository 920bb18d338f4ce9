#include "writer/directives.h"

#include <cstring>

#include "strnum/strnum.h"
#include "text/search.h"
#include "writer/trailer.h"

namespace writer {
namespace {

bool IsBlank(std::string_view Text) {
  for (char C : Text)
    if (!StrNum::IsTrimmed(C)) return false;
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

std::size_t FindOpener(const LineSetup& Setup, std::string_view Text, std::size_t From) {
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

bool HandleDirectiveInPlace(Writer& W, const LineSetup& Setup, char* Text, std::size_t& Begin, std::size_t& Size,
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
bool MayHoldDirective(const LineSetup& Setup, std::string_view Text, std::size_t Begin, std::size_t End,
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
bool TakeDirectives(Writer& W, const LineSetup& Setup, bool WordWrap, char* Text, std::size_t& Begin, std::size_t& End,
                    std::size_t& Size, LineMarks& Marks) {
  if (!MayHoldDirective(Setup, std::string_view(Text, Size), Begin, End, Marks.Hints)) return true;
  if (!WordWrap) {
    const bool Consumed = HandleDirectiveInPlace(W, Setup, Text, Begin, Size, Marks.Searches, Marks.Hints);
    End = Size;
    return !Consumed;
  }
  // Pieces are at most a cell wide: moving the text before a mark is cheap.
  const std::size_t Was = Begin;
  const bool Consumed = HandleDirective(W, Setup.Marks, Text, Begin, End, &Marks.Searches);
  if (Consumed || Begin != Was) Marks.Hints.Reset();  // the text was edited
  return !Consumed;
}

}  // namespace writer
