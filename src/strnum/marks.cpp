// The mark scanner. Positions are 1-based at the interface, as the callers
// count them; inside the helpers below indices into the line are 0-based
// wherever a name says "Index", "Begin" or "End".
#include "strnum/marks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "strnum/strnum.h"
#include "text/utf8.h"

namespace StrNum {
namespace {

// Attribute values may be quoted with these.
constexpr char QuoteOpenMark = '"';
constexpr char QuoteCloseMark = '"';

constexpr MarkSet MarkupMarks{"", "<", ">", "", "<!", "->"};
constexpr MarkSet PascalMarks{"//", "{", "}", "$", "(*", "*)"};
constexpr MarkSet CMarks{"//", "", "", "", "/*", "*/"};

// Extensions are matched whole: "/" + extension + "/" must occur in the list.
constexpr std::string_view PascalExtensions = "/.PAS/.DPR/.DPK/.INC/";
constexpr std::string_view CExtensions = "/.CPP/.C/.H/.PRG/.CH/";

/// True when Text holds Mark at Index (0-based). Marks are one or two
/// characters, so a direct comparison beats a call to memcmp.
bool HoldsAt(std::string_view Text, std::size_t Index, std::string_view Mark) {
  if (Text.size() - Index < Mark.size()) return false;
  for (std::size_t I = 0; I < Mark.size(); ++I) {
    if (Text[Index + I] != Mark[I]) return false;
  }
  return true;
}

/// True when the non-empty Mark stands in Line at position P (1-based).
bool MarkAt(std::string_view Line, std::size_t P, std::string_view Mark) {
  if (Mark.empty() || P == 0 || P > Line.size()) return false;
  return HoldsAt(Line, P - 1, Mark);
}

/// An open mark is escaped by a doubled first character just before it.
bool EscapedAt(std::string_view Line, std::size_t P, std::string_view Open) {
  return P > 1 && Line[P - 2] == Open.front();
}

/// 1-based position of the first close mark at or after position From, or 0.
/// A close mark directly followed by its own last character does not count, so
/// that '}}' closes at the second brace.
std::size_t SearchClose(std::string_view Line, std::size_t From, std::string_view Close) {
  const char First = Close.front();
  const char Last = Close.back();
  const char* const Data = Line.data();
  std::size_t Index = From - 1;
  while (Index < Line.size()) {
    // Every place that holds the first character, in order: the same places
    // Line.find(Close) would report, without its setup on every call.
    const void* Hit = std::memchr(Data + Index, First, Line.size() - Index);
    if (Hit == nullptr) return 0;
    const std::size_t At = static_cast<std::size_t>(static_cast<const char*>(Hit) - Data);
    if (Line.size() - At < Close.size()) return 0;  // no room for it here or later
    if (HoldsAt(Line, At, Close)) {
      const std::size_t After = At + Close.size();
      if (After >= Line.size() || Line[After] != Last) return At + 1;
    }
    Index = At + 1;
  }
  return 0;
}

/// SearchClose through the remembered search of Slot. The answer depends only on
/// the line and the close mark, so a search that covered From already knows it.
std::size_t FindClose(std::string_view Line, std::size_t From, std::string_view Close, CloseSearch* Slot) {
  if (Slot != nullptr && Slot->Valid && From >= Slot->From) {
    if (Slot->Found == 0) return 0;
    if (From <= Slot->Found) return Slot->Found;
  }
  const std::size_t Found = SearchClose(Line, From, Close);
  if (Slot != nullptr) {
    Slot->From = From;
    Slot->Found = Found;
    Slot->Valid = true;
  }
  return Found;
}

/// Start of the run of characters accepted by InRun that ends the piece
/// [Begin, End) of Line; Begin when the whole piece is such a run. Many marks of
/// one line share the same end (every unclosed mark ends at the end of the
/// line), so the run is remembered in Run and only ever extended.
template <typename Pred>
std::size_t TrailingRunBegin(std::string_view Line, std::size_t Begin, std::size_t End, Pred InRun, RunCache* Run) {
  std::size_t R = End;
  if (Run != nullptr && Run->Valid && Run->End == End) {
    if (Run->Begin <= Begin) return Begin;
    R = Run->Begin;
  }
  while (R > Begin && InRun(Line[R - 1])) --R;
  if (Run != nullptr) *Run = RunCache{End, R, true};
  return R;
}

/// Measures the element or comment whose Open mark stands at P and fills the
/// results. A mark without its close mark still counts: it runs to the end of
/// the line, and its content loses as many characters at its end as Close
/// has (characters of UTF-8 with Utf8).
void FindCloseMark(std::string_view Line, std::size_t P, std::string_view Open, std::string_view Close, bool Utf8,
                   MarkResult& Result, CloseSearch* Slot) {
  const std::size_t LineLength = Line.size();
  // The sets' marks are constants, so the same mark is nearly always the same
  // view; comparing the texts is left for the rest.
  const bool SameClose = Slot != nullptr && Slot->Close.size() == Close.size() &&
                         (Slot->Close.data() == Close.data() || Slot->Close == Close);
  if (Slot != nullptr && !SameClose) {
    *Slot = CloseSearch{};
    Slot->Close = Close;
  }
  // The first place tried is P + 2: the close mark may not overlap the open mark.
  const std::size_t Found = Close.empty() ? 0 : FindClose(Line, P + 2, Close, Slot);
  const bool Closed = Found != 0;
  if (Closed) {
    Result.MarkLength = (Found - P) + Close.size();
  } else {
    // The search ends on the last character, or just past the open mark when the
    // line ends sooner; a mark on the last character thus measures 2.
    Result.MarkLength = (std::max(P + 1, LineLength) - P) + 1;
  }
  Result.FoundOpenMark = Open;
  Result.FoundCloseMark = Close;

  std::size_t Begin = P - 1 + Open.size();
  std::size_t End = Begin;
  if (Result.MarkLength > Open.size() + Close.size()) {
    End = Begin + (Result.MarkLength - Open.size() - Close.size());
  }
  Begin = std::min(Begin, LineLength);
  End = std::clamp(End, Begin, LineLength);
  if (!Closed && Utf8 && End > Begin) {
    // Back from the line's end by whole characters: a continuation byte is
    // part of the character before it. A character has at most three, so a
    // long run of stray ones (invalid text read with /U8) is not walked over
    // again for every unclosed mark of the line.
    End = LineLength;
    for (std::size_t K = 0; K < Close.size() && End > Begin; ++K) {
      --End;
      for (int Back = 0; Back < 3 && End > Begin && text::IsContinuationByte(Line[End]); ++Back) --End;
    }
  }

  // A close mark passed over because another one follows ('{x}}') is no content.
  if (Closed && End - Begin >= Close.size() && HoldsAt(Line, End - Close.size(), Close)) {
    End -= Close.size();
  }
  // Decorations such as '(**' and '**)' or '<!' and '-->' are no content either.
  if (Open.size() == 2) {
    while (Begin < End && Line[Begin] == Open[1]) ++Begin;
  }
  if (Close.size() == 2) {
    const char First = Close[0];
    End = TrailingRunBegin(
        Line, Begin, End, [First](char C) { return C == First; }, Slot != nullptr ? &Slot->Run : nullptr);
  }
  Result.MarkContent = Line.substr(Begin, End - Begin);
}

/// Tests the one position P for a mark: comment first, then element, then line
/// comment. Sets MarkEscaped for P and returns whether a mark was found.
bool TestPosition(const MarkSet& Set, std::string_view Line, std::size_t P, MarkResult& Result, CloseCache* Cache) {
  bool Escaped = false;
  bool Found = false;
  if (MarkAt(Line, P, Set.CommentOpenMark)) {
    Escaped = EscapedAt(Line, P, Set.CommentOpenMark);
    if (!Escaped) {
      FindCloseMark(Line, P, Set.CommentOpenMark, Set.CommentCloseMark, Set.Utf8, Result,
                    Cache != nullptr ? &Cache->Comment : nullptr);
      Found = true;
    }
  }
  if (!Found && MarkAt(Line, P, Set.ElementOpenMark)) {
    Escaped = EscapedAt(Line, P, Set.ElementOpenMark);
    if (!Escaped) {
      if (MarkAt(Line, P + Set.ElementOpenMark.size(), Set.ExclusionMark)) {
        Escaped = false;  // a Pascal compiler directive: plain text, not escaped
      } else {
        FindCloseMark(Line, P, Set.ElementOpenMark, Set.ElementCloseMark, Set.Utf8, Result,
                      Cache != nullptr ? &Cache->Element : nullptr);
        Found = true;
      }
    }
  }
  if (!Found && MarkAt(Line, P, Set.LineCommentMark)) {
    Found = true;
    Result.FoundOpenMark = Set.LineCommentMark;
    Result.FoundCloseMark = {};
    Result.MarkLength = Line.size() - P + 1;
    std::size_t Begin = P - 1 + Set.LineCommentMark.size();
    const std::size_t End =
        TrailingRunBegin(Line, Begin, Line.size(), IsTrimmed, Cache != nullptr ? &Cache->Blanks : nullptr);
    while (Begin < End && IsTrimmed(Line[Begin])) ++Begin;
    Result.MarkContent = Line.substr(Begin, End - Begin);
  }
  Result.MarkEscaped = Escaped;
  return Found;
}

}  // namespace

OpenFirsts FirstsOf(const MarkSet& Set) {
  OpenFirsts Firsts;
  for (std::string_view Open : {Set.CommentOpenMark, Set.ElementOpenMark, Set.LineCommentMark}) {
    if (Open.empty() || std::memchr(Firsts.Chars, Open.front(), Firsts.Count) != nullptr) continue;
    Firsts.Chars[Firsts.Count++] = Open.front();
  }
  return Firsts;
}

MarkSet UseMarkupMarks() { return MarkupMarks; }
MarkSet UsePascalMarks() { return PascalMarks; }
MarkSet UseCMarks() { return CMarks; }

MarkSet SelectMarkSet(std::string_view FileName) {
  const std::string Upper = UpperCase(FileName);
  const std::size_t Dot = LastPos(".", Upper);
  // No extension, or a name such as '.PAS' that is all extension.
  if (Dot <= 1) return UseMarkupMarks();
  std::string Key = "/";
  Key.append(Upper, Dot - 1);
  Key.push_back('/');
  if (PascalExtensions.find(Key) != std::string_view::npos) return UsePascalMarks();
  if (CExtensions.find(Key) != std::string_view::npos) return UseCMarks();
  return UseMarkupMarks();
}

namespace {

/// Moves the remembered positions of Cache to a view that starts Delta
/// characters later (earlier when negative) and ends at the same place.
/// Whatever now lies before the view's start is forgotten or clipped.
void Rebase(CloseCache& Cache, std::ptrdiff_t Delta) {
  auto MoveSearch = [Delta](CloseSearch& Search) {
    if (Search.Valid) {
      Search.From =
          static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(Search.From) - Delta));
      if (Search.Found != 0) {
        const std::ptrdiff_t Found = static_cast<std::ptrdiff_t>(Search.Found) - Delta;
        if (Found < 1)
          Search.Valid = false;
        else
          Search.Found = static_cast<std::size_t>(Found);
      }
    }
    if (!Search.Valid) {
      const std::string_view Close = Search.Close;
      const RunCache Run = Search.Run;
      Search = CloseSearch{};
      Search.Close = Close;
      Search.Run = Run;
    }
  };
  auto MoveRun = [Delta](RunCache& Run) {
    if (!Run.Valid) return;
    const std::ptrdiff_t End = static_cast<std::ptrdiff_t>(Run.End) - Delta;
    if (End < 0) {
      Run = RunCache{};
      return;
    }
    Run.End = static_cast<std::size_t>(End);
    Run.Begin = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(Run.Begin) - Delta));
  };
  MoveSearch(Cache.Element);
  MoveSearch(Cache.Comment);
  MoveRun(Cache.Element.Run);
  MoveRun(Cache.Comment.Run);
  MoveRun(Cache.Blanks);
  if (Cache.ScanValid) {
    Cache.ScanFrom =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(Cache.ScanFrom) - Delta));
    if (Cache.ScanMark != 0) {
      const std::ptrdiff_t Mark = static_cast<std::ptrdiff_t>(Cache.ScanMark) - Delta;
      if (Mark < 1)
        Cache.ScanValid = false;
      else
        Cache.ScanMark = static_cast<std::size_t>(Mark);
    }
  }
}

}  // namespace

void Rewritten(CloseCache& Cache, std::size_t From, std::size_t To) {
  if (Cache.Line == nullptr) return;
  // A close mark's standing depends on the characters from it on: searches
  // are kept for the text from To on (positions are 1-based there).
  auto KeepFrom = [To](CloseSearch& Search) {
    if (!Search.Valid) return;
    if (Search.Found != 0 && Search.Found <= To) {
      Search.Valid = false;
      return;
    }
    Search.From = std::max(Search.From, To + 1);
  };
  // Runs of characters are 0-based; a run may go on to the left of To, which
  // a later look finds again.
  auto KeepRun = [To](RunCache& Run) {
    if (!Run.Valid) return;
    if (Run.End <= To)
      Run = RunCache{};
    else
      Run.Begin = std::max(Run.Begin, To);
  };
  KeepFrom(Cache.Element);
  KeepFrom(Cache.Comment);
  KeepRun(Cache.Element.Run);
  KeepRun(Cache.Comment.Run);
  KeepRun(Cache.Blanks);
  Cache.ScanFrom = 1;
  Cache.ScanMark = From + 1;
  Cache.ScanValid = true;
  Cache.ScanResume = true;
}

ShortElements MakeShortElements(const MarkSet& Set) {
  ShortElements S;
  const std::string_view Open = Set.ElementOpenMark, Close = Set.ElementCloseMark;
  const std::string_view Comment = Set.CommentOpenMark, Exclusion = Set.ExclusionMark;
  if (Open.size() != 1 || Close.size() != 1) return S;
  // A line comment that starts like an element is tested after it; a comment
  // that does comes first, which only a two-character one leaves room for.
  if (!Set.LineCommentMark.empty() && Set.LineCommentMark.front() == Open[0]) return S;
  if (!Comment.empty() && Comment.front() == Open[0]) {
    if (Comment.size() != 2) return S;
    S.CommentSecond = Comment[1];
    S.HasComment = true;
  }
  if (Exclusion.size() > 1) return S;
  if (Exclusion.size() == 1) {
    S.Exclusion = Exclusion[0];
    S.HasExclusion = true;
  }
  S.OpenMark = Open;
  S.CloseMark = Close;
  S.Open = Open[0];
  S.Close = Close[0];
  S.Usable = true;
  return S;
}

std::size_t FindMark(const MarkSet& Set, std::string_view Line, std::size_t Start, MarkResult& Result,
                     CloseCache* Cache) {
  Result = MarkResult{};
  if (Start >= 1 && FindShortElement(MakeShortElements(Set), Line, Start, Result)) return Result.MarkStart;
  if (Cache != nullptr) {
    const char* End = Line.data() + Line.size();
    if (Cache->End != End || Cache->Line == nullptr) {
      Cache->Reset();
      Cache->End = End;
      Cache->Line = Line.data();
    } else if (Cache->Line != Line.data()) {
      Rebase(*Cache, Line.data() - Cache->Line);
      Cache->Line = Line.data();
    }
  }

  if (Start >= 1) {
    if (TestPosition(Set, Line, Start, Result, Cache)) Result.MarkStart = Start;
    return Result.MarkStart;
  }

  // Only a position holding the first character of an open mark can start a
  // mark; every other position would test to nothing, so skip straight past it.
  const OpenFirsts Open = FirstsOf(Set);
  const char* const Firsts = Open.Chars;
  const std::size_t FirstCount = Open.Count;
  // One candidate (the mark-up and C sets) is a memchr over the line; two or
  // three are compared directly, since find_first_of would search the
  // candidate list once for every character of the line.
  auto NextCandidate = [&](std::size_t From) -> std::size_t {
    if (FirstCount == 0) return std::string_view::npos;
    if (FirstCount == 1) return Line.find(Firsts[0], From);
    for (std::size_t I = From; I < Line.size(); ++I) {
      const char C = Line[I];
      if (C == Firsts[0] || C == Firsts[1] || (FirstCount > 2 && C == Firsts[2])) return I;
    }
    return std::string_view::npos;
  };

  std::size_t LastTested = 0;
  bool LastEscaped = false;
  std::size_t Index = 0;  // where the search goes on
  // A whole-line search made before from an earlier start of this text: the
  // positions after this view's first one have the same neighbours as then, so
  // only the first position (which now has none before it) is tested again.
  if (Cache != nullptr && Cache->ScanValid && Cache->ScanFrom <= 1 && Cache->ScanResume) {
    // The mark it found was since rewritten: what lies before the rewritten
    // text holds no mark, the search goes on from there.
    Index = Cache->ScanMark - 1;
    if (Index > 0 && !Line.empty()) {
      if (TestPosition(Set, Line, 1, Result, Cache)) {
        Result.MarkStart = 1;
        Cache->ScanFrom = 1, Cache->ScanMark = 1, Cache->ScanResume = false;
        return 1;
      }
      LastTested = 1;
      LastEscaped = Result.MarkEscaped;
    }
  } else if (Cache != nullptr && Cache->ScanValid && Cache->ScanFrom <= 1 && Cache->ScanMark != 1) {
    if (!Line.empty() && TestPosition(Set, Line, 1, Result, Cache)) {
      Result.MarkStart = 1;
    } else if (Cache->ScanMark != 0) {
      Result = MarkResult{};
      TestPosition(Set, Line, Cache->ScanMark, Result, Cache);
      Result.MarkStart = Cache->ScanMark;
    } else {
      // Nothing found; MarkEscaped tells about the last position, as below.
      const bool FirstIsLast = Line.size() == 1;
      const bool Escaped = FirstIsLast ? Result.MarkEscaped : Cache->ScanLastEscaped;
      Result = MarkResult{};
      Result.MarkEscaped = Escaped;
    }
    Cache->ScanFrom = 1;
    Cache->ScanMark = Result.MarkStart;
    return Result.MarkStart;
  }

  Index = NextCandidate(Index);
  while (Index != std::string_view::npos) {
    const std::size_t P = Index + 1;
    if (TestPosition(Set, Line, P, Result, Cache)) {
      Result.MarkStart = P;
      if (Cache != nullptr)
        Cache->ScanFrom = 1, Cache->ScanMark = P, Cache->ScanValid = true, Cache->ScanResume = false;
      return P;
    }
    LastTested = P;
    LastEscaped = Result.MarkEscaped;
    Index = NextCandidate(Index + 1);
  }
  // MarkEscaped tells about the last position of the line, as if every
  // position had been tested.
  Result.MarkEscaped = LastTested == Line.size() && LastEscaped;
  if (Cache != nullptr) {
    Cache->ScanFrom = 1, Cache->ScanMark = 0, Cache->ScanValid = true, Cache->ScanResume = false;
    Cache->ScanLastEscaped = Result.MarkEscaped;
  }
  return 0;
}

std::string_view GetAttribute(std::string_view Name, std::string_view Text) {
  // Names and contents seldom have blanks at their ends: no call then.
  auto TrimEnds = [](std::string_view T) {
    return T.empty() || IsTrimmed(T.front()) || IsTrimmed(T.back()) ? Trim(T) : T;
  };
  const std::string_view Key = TrimEnds(Name);
  const std::string_view Body = TrimEnds(Text);
  const std::size_t KeySize = Key.size(), Size = Body.size();
  if (KeySize > Size) return {};
  const char* const B = Body.data();
  auto KeyMatchesAt = [Key, B](std::size_t From) {
    for (std::size_t M = 0; M < Key.size(); ++M) {
      const char Have = B[From + M], Want = Key[M];
      if (Have != Want && UpperChar(Have) != UpperChar(Want)) return false;
    }
    return true;
  };

  // The name matches only at the start of a word, 'XCOLOR' is no COLOR: at
  // the start of the text or after a blank (not a tab). K is where a word
  // starts; the name must fit between it and the end.
  const std::size_t LastStart = Size - KeySize;
  std::size_t K = 0;
  while (!KeyMatchesAt(K)) {
    while (K < LastStart && B[K] != ' ') ++K;  // a blank from LastStart on starts no room
    if (K >= LastStart) return {};
    ++K;
  }

  auto IsSpace = [](char C) { return C == ' ' || C == '\t'; };
  std::size_t I = K + KeySize;
  while (I < Size && IsSpace(B[I])) ++I;
  while (I < Size && B[I] == '=') ++I;
  while (I < Size && IsSpace(B[I])) ++I;
  if (I >= Size) return {};

  std::string_view Rest = Body.substr(I);
  if (Rest.front() == QuoteOpenMark) {
    Rest.remove_prefix(1);
    return Rest.substr(0, Rest.find(QuoteCloseMark));
  }
  std::size_t End = 0;
  while (End < Rest.size() && !IsSpace(Rest[End])) ++End;
  return Rest.substr(0, End);
}

}  // namespace StrNum
