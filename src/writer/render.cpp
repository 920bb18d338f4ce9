#include "writer/render.h"

#include <cstring>

#include "_StrNum_/scan.h"
#include "_StrNum_/strnum.h"
#include "writer/output.h"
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
  return !Mark.empty() && Text.size() - At >= Mark.size() && Text.compare(At, Mark.size(), Mark) == 0;
}

/// The string-operand clean-up after marks were replaced: empty operands
/// between and around the replaced marks are dropped and the text is closed
/// into operands. Only needed when a mark was replaced; otherwise the line is
/// one operand. Writes into Room (Pass.size() + 2 bytes) and returns the text.
std::string_view CloseOperands(std::string_view Pass, char* Room) {
  // Every " () " reduced to " ": drop " ()" wherever a blank follows, and look
  // for the next one from that blank on, so that " () () " becomes " ".
  // The text goes one byte in, leaving a place for a "(" in front.
  char* const Begin = Room + 1;
  char* End = Begin;
  auto Copy = [&End](std::string_view Piece) {
    if (!Piece.empty()) std::memcpy(End, Piece.data(), Piece.size());
    End += Piece.size();
  };
  // "(" is rare (only replaced marks leave one unescaped), so look for "() ".
  std::size_t From = 0, Look = 0;
  for (std::size_t Hit = Pass.find("() "); Hit != std::string_view::npos; Hit = Pass.find("() ", Look)) {
    if (Hit >= 1 && Pass[Hit - 1] == ' ' && Hit - 1 >= From) {
      Copy(Pass.substr(From, Hit - 1 - From));
      From = Hit + 2;
    }
    Look = Hit + 1;
  }
  Copy(Pass.substr(From));
  if (End == Begin) {
    std::memcpy(Room, "()", 2);
    return {Room, 2};
  }

  char* Text = Begin;
  if (End - Text >= 2 && Text[0] == ')' && Text[1] == ' ') {
    Text += 2;
  } else {
    *--Text = '(';
  }
  const std::string_view Closed(Text, static_cast<std::size_t>(End - Text));
  const std::size_t FirstOpen = Closed.find(" (");
  if (FirstOpen != std::string_view::npos && FirstOpen + 2 == Closed.size()) {
    End -= 2;
  } else {
    *End++ = ')';
  }
  const std::size_t N = static_cast<std::size_t>(End - Text);
  if (N >= 2 && Text[N - 2] == '(' && Text[N - 1] == ')' && !(N >= 3 && Text[N - 3] == '\\')) {
    return StrNum::TrimRight(std::string_view(Text, N - 2));
  }
  return {Text, N};
}

/// ShowOperators into Room (3 * Text.size() + 24 bytes); returns the length.
std::size_t ShowOperatorsInto(std::string_view Text, char* Room) {
  char* Out = Room;
  std::memcpy(Out, "T* ", 3);
  Out += 3;
  bool Inside = false, Found = false;
  std::size_t I = 0;
  const std::size_t Size = Text.size();
  while (I < Size) {
    // Only "(", ")" and "\\" change anything; the text between is copied whole.
    const std::size_t Next = StrNum::CopyUntilAnyOf3(Text.data(), I, Size, Out, '(', ')', '\\');
    if (Next == Size) break;
    const char C = Text[Next];
    *Out++ = C;
    I = Next + 1;
    if (!Inside) {
      if (C == '(') Inside = true;
    } else if (C == '\\') {
      if (I < Size) *Out++ = Text[I++];
    } else if (C == ')') {
      Inside = false;
      Found = true;
      std::memcpy(Out, " Tj", 3);
      Out += 3;
    }
  }
  if (!Found) {
    if (Size != 0) std::memcpy(Room, Text.data(), Size);
    return Size;
  }
  const std::size_t Length = static_cast<std::size_t>(Out - Room);
  if (std::string_view(Room, Length) == "T* () Tj") {
    std::memcpy(Room, "()'", 3);
    return 3;
  }
  return Length;
}

/// The first place at or after From where Word (upper case) stands in Text in
/// any letter case, or Text.size(). The search runs on the two letters at Pair
/// in Word, which are rarer in text than its start.
std::size_t FindWordUpper(std::string_view Text, std::size_t From, std::string_view Word, std::size_t Pair) {
  const std::size_t Size = Text.size();
  if (Size < Word.size() || From > Size - Word.size()) return Size;
  const std::size_t To = Size - (Word.size() - Pair) + 2;  // the pair stands before this
  for (std::size_t At = StrNum::FindLetterPair(Text.data(), From + Pair, To, Word[Pair], Word[Pair + 1]); At + 2 <= To;
       At = StrNum::FindLetterPair(Text.data(), At + 1, To, Word[Pair], Word[Pair + 1])) {
    if (StrNum::StartsWithUpper(Text.substr(At - Pair), Word)) return At - Pair;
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

/// Acts on a mark that may open at Line[I], whose first character is the first
/// character of an open mark, and returns how many characters it took. A
/// doubled first character stands once, as text: the first is dropped (1). A
/// style tag is replaced by its operators between string operands, Replaced
/// is set and the characters of the mark are taken. 0 means no mark or no
/// style tag: the character is plain text.
std::size_t ReplaceMark(Writer& W, const StrNum::MarkSet& Marks, std::string_view Line, std::size_t I,
                        ByteBuffer& Out, StrNum::CloseCache& Cache, bool& Replaced) {
  if (!StartsWith(Line, I, Marks.CommentOpenMark) && !StartsWith(Line, I, Marks.ElementOpenMark) &&
      !StartsWith(Line, I, Marks.LineCommentMark)) {
    return 0;
  }
  StrNum::MarkResult Mark;
  StrNum::FindMark(Marks, Line, I + 1, Mark, &Cache);
  if (Mark.MarkEscaped) return 1;
  if (Mark.MarkStart == 0) return 0;
  const std::size_t Before = Out.Size;
  PutFixed(Out.Room(2), ") ");
  Out.Size += 2;
  if (!ApplyStyleTag(W, Mark.MarkContent, Out)) {
    Out.Size = Before;
    return 0;
  }
  PutFixed(Out.Room(2), " (");
  Out.Size += 2;
  Replaced = true;
  return std::max<std::size_t>(1, std::min(Mark.MarkLength, Line.size() - I));
}

/// Text copied by one call of CopyEscapedText, at most.
constexpr std::size_t CopyPiece = 1 << 16;

}  // namespace

std::size_t WrapLine(std::string_view Pending, std::size_t Width) {
  if (Width == 0) Width = 1;
  if (Pending.size() <= Width) return Pending.size();
  const std::size_t Cut = StrNum::LastAnyOf3(Pending.data(), Width, ' ', '(', ')');
  return Cut != 0 ? Cut : Width;
}

bool HandleDirective(Writer& W, const StrNum::MarkSet& Marks, char* Text, std::size_t& Begin, std::size_t End,
                     StrNum::CloseCache* Cache) {
  std::string_view Line(Text + Begin, End - Begin);
  StrNum::MarkResult Mark;
  std::size_t P = StrNum::FindMark(Marks, Line, 0, Mark, Cache);
  if (P == 0) return false;

  const bool PageBreak = StrNum::StartsWithUpper(Mark.MarkContent, "PAGEBREAK");
  const bool Outline = !PageBreak && StrNum::StartsWithUpper(Mark.MarkContent, "OUTLINE");
  if (!PageBreak && !Outline) return false;
  if (Outline) {
    std::string_view Title = StrNum::GetAttribute("OUTLINE", Mark.MarkContent);
    if (!Title.empty()) AddOutline(W, 0, Title);
  }

  // The mark may be reported longer than what is left of the line.
  const std::size_t At = P - 1;
  const std::size_t Length = std::min(Mark.MarkLength, Line.size() - At);
  const bool Blank = IsBlank(Line.substr(0, At)) && IsBlank(Line.substr(At + Length));
  if (Cache != nullptr) Cache->Reset();  // the line is edited below

  // Remove the mark by moving the text before it to the right: that text is
  // short (the search just passed over it), the rest of the line may be huge.
  if (PageBreak) {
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

RenderSetup MakeRenderSetup(const Writer& W, const StrNum::MarkSet& Marks) {
  RenderSetup Setup;
  Setup.Marks = Marks;
  for (std::string_view Open : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
    if (Open.empty() || std::memchr(Setup.MarkFirsts, Open.front(), Setup.MarkFirstCount) != nullptr) continue;
    Setup.MarkFirsts[Setup.MarkFirstCount++] = Open.front();
  }
  for (std::size_t K = Setup.MarkFirstCount; K < 3; ++K) Setup.MarkFirsts[K] = Setup.MarkFirsts[0];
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
  const std::size_t Opener = NextFrom(Hints.Opener, Begin, [&](std::size_t From) {
    if (Setup.MarkFirstCount > 1) {
      const char* F = Setup.MarkFirsts;
      return StrNum::FindAnyOf3(Text.data(), From, Text.size(), F[0], F[1], F[2]);
    }
    const void* Hit = std::memchr(Text.data() + From, Setup.MarkFirsts[0], Text.size() - From);
    return Hit == nullptr ? Text.size() : static_cast<std::size_t>(static_cast<const char*>(Hit) - Text.data());
  });
  if (Opener >= End) return false;
  // A directive's content starts with its name, so a piece without either
  // name holds none; looking for the names costs less than finding the first
  // mark. The first name from Begin on is the one that could end soonest.
  constexpr std::string_view PageBreak = "PAGEBREAK", Outline = "OUTLINE";
  const std::size_t Break = NextFrom(Hints.PageBreak, Begin, [&](std::size_t From) {
    return FindWordUpper(Text, From, PageBreak, 7);  // "AK"
  });
  if (Break + PageBreak.size() <= End) return true;
  const std::size_t Title = NextFrom(Hints.Outline, Begin, [&](std::size_t From) {
    return FindWordUpper(Text, From, Outline, 2);  // "TL"
  });
  return Title + Outline.size() <= End;
}

RenderResult RenderLine(Writer& W, const StrNum::MarkSet& Marks, std::string_view Line, std::string& Out) {
  ByteBuffer Built;
  const RenderResult Result = RenderLine(W, MakeRenderSetup(W, Marks), Line, Built);
  Out.append(Built.View());
  return Result;
}

RenderResult RenderLine(Writer& W, const RenderSetup& Setup, std::string_view Line, ByteBuffer& Out,
                        StrNum::CloseCache* Cache) {
  if (Cache == nullptr) {
    StrNum::CloseCache Local;
    return RenderLine(W, Setup, Line, Out, &Local);
  }
  RenderResult Result;
  const std::size_t Size = Line.size();
  Result.Rest = Size;
  const std::size_t Base = Out.Size;
  // Room for the usual case at once: a huge line then grows its buffer once,
  // not by doubling (which would hold two copies of it for a moment).
  PutFixed(Out.Room(Size + Size / 8 + 64), "T* (");
  Out.Size += 4;
  bool Replaced = false;

  std::size_t I = 0;
  while (I < Size) {
    // In pieces, so that the room made ahead stays small on a huge line.
    const std::size_t Piece = std::min(Size, I + CopyPiece);
    char* Write = Out.Room(2 * (Piece - I) + 16);
    char* const Start = Write;
    I = StrNum::CopyEscapedText(Line.data(), I, Piece, Write, Setup.Openers);
    Out.Size += static_cast<std::size_t>(Write - Start);
    if (I == Piece) continue;
    const char C = Line[I];
    switch (C) {
      case '\r':
        Result.Rest = I + 1;
        I = Size;
        continue;
      case '\n':
        ++I;
        continue;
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
      default:
        break;
    }
    if (Setup.MayOpen[static_cast<unsigned char>(C)]) {
      const std::size_t Taken = ReplaceMark(W, Setup.Marks, Line, I, Out, *Cache, Replaced);
      if (Taken != 0) {
        I += Taken;
        continue;
      }
    }
    if (C == '(' || C == ')' || C == '\\') Out.Push('\\');
    Out.Push(C);
    ++I;
  }

  if (!Replaced) {
    // The whole line is one string operand.
    if (Out.Size == Base + 4) {
      Out.Size = Base;
      PutFixed(Out.Room(4), "()'");
      Out.Size += 3;
    } else {
      PutFixed(Out.Room(4), ") Tj");
      Out.Size += 4;
    }
    return Result;
  }
  // The clean-up and the operators are worked out in the room past the line,
  // then moved to where the line starts.
  const std::size_t PassSize = Out.Size - (Base + 4);
  char* const Closing = Out.Room((PassSize + 2) + 3 * (PassSize + 2) + 24);
  const std::string_view Pass(Out.Data.get() + Base + 4, PassSize);
  const std::string_view Closed = CloseOperands(Pass, Closing);
  char* const Shown = Closing + PassSize + 2;
  const std::size_t Length = ShowOperatorsInto(Closed, Shown);
  std::memmove(Out.Data.get() + Base, Shown, Length);
  Out.Size = Base + Length;
  return Result;
}

std::string ShowOperators(std::string_view Text) {
  std::string Out(3 * Text.size() + 24, '\0');
  Out.resize(ShowOperatorsInto(Text, Out.data()));
  return Out;
}

}  // namespace writer
