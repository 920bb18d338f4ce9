// The mark scanner: the three sets of marks (mark-up, Pascal, C family), the
// choice of a set from the input file's extension, the search for a mark in a
// line and the reading of an attribute from a mark's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/search.h"

namespace StrNum {

/// One syntax of marks. An empty mark does not exist in the set.
struct MarkSet {
  std::string_view LineCommentMark;
  std::string_view ElementOpenMark;
  std::string_view ElementCloseMark;
  std::string_view ExclusionMark;
  std::string_view CommentOpenMark;
  std::string_view CommentCloseMark;
  /// The lines are UTF-8 kept as such: the content of a mark left unclosed
  /// loses characters at its end, not bytes, so that no character is cut.
  bool Utf8 = false;
};

/// The first characters of a set's open marks, each once, in the order
/// comment, element, line comment: only where one of them stands can a mark
/// begin.
struct OpenFirsts {
  char Chars[3] = {0, 0, 0};  // 0 past Count
  std::size_t Count = 0;
};
OpenFirsts FirstsOf(const MarkSet& Set);

/// Angle-bracket elements and "<!" "->" comments, for text files.
MarkSet UseMarkupMarks();
/// "{" "}" elements (not "{$"), "(*" "*)" comments and "//" line comments.
MarkSet UsePascalMarks();
/// "/*" "*/" comments and "//" line comments.
MarkSet UseCMarks();

/// The set for an input file name, chosen by its extension in any letter case:
/// .PAS .DPR .DPK .INC are Pascal; .CPP .C .H .PRG .CH are C family; anything
/// else (or no extension) is mark-up.
MarkSet SelectMarkSet(std::string_view FileName);

/// Results of one FindMark call. MarkContent is a view into the searched line
/// and stays valid only while that line is unchanged.
struct MarkResult {
  std::string_view FoundOpenMark;
  std::string_view FoundCloseMark;
  std::size_t MarkLength = 0;
  std::size_t MarkStart = 0;  // 1-based; 0 when nothing was found
  bool MarkEscaped = false;
  std::string_view MarkContent;
};

/// The run of equal characters that ends a piece of one line: every character
/// from Begin up to End (0-based, End excluded) belongs to the run.
struct RunCache {
  std::size_t End = 0;
  std::size_t Begin = 0;
  bool Valid = false;
};

/// One remembered search for a close mark in a line.
struct CloseSearch {
  std::string_view Close;
  std::size_t From = 0;   // first position the search covered
  std::size_t Found = 0;  // position of the close mark found, 0 when none to the end
  bool Valid = false;
  RunCache Run;  // run of Close's first character at the end of a content
};

/// Remembers what was found in one line, so that a line with very many open
/// marks is scanned in linear time: a close-mark search for elements and one
/// for comments (both kinds may alternate in one line), the runs of characters
/// cut from the ends of contents, and the first mark of a whole-line search.
/// It also serves later searches in any view of the same text that ends at the
/// same place (the rest of a line after a form feed): what lies between the
/// view's start and the end did not change. Reset it when the text changes.
struct CloseCache {
  const char* Line = nullptr;  // start of the view the positions below count from
  const char* End = nullptr;   // end of the text; another end means another text
  CloseSearch Element;
  CloseSearch Comment;
  RunCache Blanks;  // blanks that end the line, cut from line-comment contents
  // A whole-line search from position ScanFrom found its first mark at
  // ScanMark (0: none up to the end). With ScanResume, no mark starts before
  // ScanMark and the search goes on from there (see Rewritten).
  std::size_t ScanFrom = 0;
  std::size_t ScanMark = 0;
  bool ScanValid = false;
  bool ScanResume = false;
  bool ScanLastEscaped = false;  // MarkEscaped of that search
  void Reset() { *this = CloseCache{}; }
};

/// The view Cache last served (the one starting at Cache.Line) was rewritten
/// in place at [From, To) (0-based): no mark starts before From, and the text
/// from To on is as it was. What was learnt about the text from To on is kept,
/// the rest forgotten, and the next whole-line search goes on from From, so
/// that removing a line's first mark does not cost a search over the text
/// before it again.
void Rewritten(CloseCache& Cache, std::size_t From, std::size_t To);

/// Looks for a mark in Line. Start 0 searches the whole line and reports the
/// first mark; Start >= 1 (1-based) tests that one position only. Fills Result
/// and returns Result.MarkStart.
std::size_t FindMark(const MarkSet& Set, std::string_view Line, std::size_t Start, MarkResult& Result,
                     CloseCache* Cache = nullptr);

/// What it takes to read a mark set's short elements, worked out once: an
/// element whose open and close marks are one character each ('<B>', '{B}')
/// and whose close mark is near, the usual tag. Not Usable for sets whose
/// elements are not like that.
struct ShortElements {
  std::string_view OpenMark, CloseMark;  // the set's own marks, for the results
  char Open = 0, Close = 0;
  char CommentSecond = 0;  // Open and this character start a comment (when HasComment)
  char Exclusion = 0;      // Open and this character are plain text (when HasExclusion)
  bool HasComment = false;
  bool HasExclusion = false;
  bool Usable = false;
};

ShortElements MakeShortElements(const MarkSet& Set);

/// How far FindShortElement looks for a close mark.
inline constexpr std::size_t ShortElementReach = 64;

/// FindMark(Set, Line, Start, Result) for the set S was made from, when Start
/// holds a short element: true with Result filled as FindMark fills it; false
/// when FindMark is needed (Result then means nothing): another kind of mark,
/// or an element that is long or not closed. Inline: it runs for every tag.
[[gnu::always_inline]] inline bool FindShortElement(const ShortElements& S, std::string_view Line, std::size_t Start,
                                                    MarkResult& Result) {
  const std::size_t Size = Line.size(), P = Start;
  if (!S.Usable || P == 0 || P > Size || Line[P - 1] != S.Open) return false;
  if (S.HasComment && P < Size && Line[P] == S.CommentSecond) return false;
  Result = MarkResult{};
  if (P > 1 && Line[P - 2] == S.Open) {
    Result.MarkEscaped = true;  // a doubled open mark
    return true;
  }
  if (S.HasExclusion && P < Size && Line[P] == S.Exclusion) return true;  // plain text, not escaped
  // The close mark may not follow the open mark directly, and one followed by
  // another close mark does not count.
  const char C = S.Close;
  const char* const Data = Line.data();
  std::size_t J = Size;  // the close mark that ends the element
  // Mostly the close mark is among the next 32 characters: the mark ends
  // with the last close mark of the first run of them. Near the line's end
  // the 32 are the line's last ones, and the answer is final.
  constexpr std::size_t Window = 32;
  if (Size >= Window) {
    const std::size_t Block = P + 1 + Window <= Size ? P + 1 : Size - Window;
    const std::uint64_t Closes = std::uint64_t{text::MatchMask32(Data + Block, C)} >> (P + 1 - Block);
    if (Closes != 0) {
      const unsigned First = static_cast<unsigned>(__builtin_ctzll(Closes));
      const unsigned Run = static_cast<unsigned>(__builtin_ctzll(~(Closes >> First)));
      // A run that reaches the window's end may go on past it.
      if (Block != P + 1 || First + Run < Window) J = P + First + Run;
    } else if (Block != P + 1) {
      return false;
    }
  }
  if (J == Size) {
    const std::size_t Last = Size < P + 1 + ShortElementReach ? Size : P + 1 + ShortElementReach;
    J = text::FindByte(Data, P + 1, Last, C);
    while (J < Last && J + 1 < Size && Data[J + 1] == C) J = text::FindByte(Data, J + 1, Last, C);
    if (J >= Last) return false;
  }
  const std::size_t End = Data[J - 1] == C ? J - 1 : J;  // '<x>>': the first '>' is no content
  Result.FoundOpenMark = S.OpenMark;
  Result.FoundCloseMark = S.CloseMark;
  Result.MarkLength = J - P + 2;
  Result.MarkStart = P;
  Result.MarkContent = Line.substr(P, End - P);
  return true;
}

/// Value of the attribute Name in a mark's content ("COLOR" in 'FONT COLOR=RED'
/// gives 'RED'), or the empty text. Letter case of the value is kept.
std::string_view GetAttribute(std::string_view Name, std::string_view Text);

}  // namespace StrNum
