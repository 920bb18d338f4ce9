// The mark scanner: the three sets of marks (mark-up, Pascal, C family), the
// choice of a set from the input file's extension, the search for a mark in a
// line and the reading of an attribute from a mark's content.
#pragma once

#include <cstddef>
#include <string_view>

namespace StrNum {

/// One syntax of marks. An empty mark does not exist in the set.
struct MarkSet {
  std::string_view LineCommentMark;
  std::string_view ElementOpenMark;
  std::string_view ElementCloseMark;
  std::string_view ExclusionMark;
  std::string_view CommentOpenMark;
  std::string_view CommentCloseMark;
};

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
  RunCache Run;           // run of Close's first character at the end of a content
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
  // ScanMark (0: none up to the end).
  std::size_t ScanFrom = 0;
  std::size_t ScanMark = 0;
  bool ScanValid = false;
  bool ScanLastEscaped = false;  // MarkEscaped of that search
  void Reset() { *this = CloseCache{}; }
};

/// Looks for a mark in Line. Start 0 searches the whole line and reports the
/// first mark; Start >= 1 (1-based) tests that one position only. Fills Result
/// and returns Result.MarkStart.
std::size_t FindMark(const MarkSet& Set, std::string_view Line, std::size_t Start,
                     MarkResult& Result, CloseCache* Cache = nullptr);

/// FindMark(Set, Line, Start, Result) for a position that holds a short
/// element, the usual tag: one whose open and close marks are one character
/// each ('<B>', '{B}') and whose close mark is near. True when Start was such
/// a case (Result then tells what FindMark tells); false when FindMark is
/// needed.
bool FindShortElement(const MarkSet& Set, std::string_view Line, std::size_t Start, MarkResult& Result);

/// Value of the attribute Name in a mark's content ("COLOR" in 'FONT COLOR=RED'
/// gives 'RED'), or the empty text. Letter case of the value is kept.
std::string_view GetAttribute(std::string_view Name, std::string_view Text);

}  // namespace StrNum
