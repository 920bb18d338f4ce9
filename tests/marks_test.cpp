// Tests of the mark scanner: the three mark sets, the choice of a set by file
// extension, FindMark with and without its close-mark cache, and GetAttribute.
#include "strnum/marks.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using StrNum::CloseCache;
using StrNum::FindMark;
using StrNum::MarkResult;
using StrNum::MarkSet;

namespace {

enum class Kind { Markup, Pascal, C };

MarkSet SetOf(Kind K) {
  switch (K) {
    case Kind::Pascal: return StrNum::UsePascalMarks();
    case Kind::C: return StrNum::UseCMarks();
    case Kind::Markup: break;
  }
  return StrNum::UseMarkupMarks();
}

const char* NameOf(Kind K) {
  switch (K) {
    case Kind::Pascal: return "Pascal";
    case Kind::C: return "C";
    case Kind::Markup: break;
  }
  return "Markup";
}

bool SameSet(const MarkSet& A, const MarkSet& B) {
  return A.LineCommentMark == B.LineCommentMark && A.ElementOpenMark == B.ElementOpenMark &&
         A.ElementCloseMark == B.ElementCloseMark && A.ExclusionMark == B.ExclusionMark &&
         A.CommentOpenMark == B.CommentOpenMark && A.CommentCloseMark == B.CommentCloseMark;
}

void ExpectSameResult(const MarkResult& Got, const MarkResult& Want) {
  EXPECT_EQ(Got.MarkStart, Want.MarkStart);
  EXPECT_EQ(Got.MarkLength, Want.MarkLength);
  EXPECT_EQ(Got.MarkEscaped, Want.MarkEscaped);
  EXPECT_EQ(Got.MarkContent, Want.MarkContent);
  EXPECT_EQ(Got.FoundOpenMark, Want.FoundOpenMark);
  EXPECT_EQ(Got.FoundCloseMark, Want.FoundCloseMark);
}

// ------------------------------------------------------------------ mark sets

TEST(MarksSets, EachSetHoldsItsMarks) {
  struct Case {
    Kind Set;
    MarkSet Want;
  };
  const Case Cases[] = {
      {Kind::Markup, {"", "<", ">", "", "<!", "->"}},
      {Kind::Pascal, {"//", "{", "}", "$", "(*", "*)"}},
      {Kind::C, {"//", "", "", "", "/*", "*/"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(NameOf(C.Set));
    EXPECT_TRUE(SameSet(SetOf(C.Set), C.Want));
  }
}

// -------------------------------------------------------------- SelectMarkSet

struct SelectCase {
  std::string_view FileName;
  Kind Want;
};

std::ostream& operator<<(std::ostream& Out, const SelectCase& C) {
  return Out << "'" << C.FileName << "' -> " << NameOf(C.Want);
}

class MarksSelectMarkSet : public testing::TestWithParam<SelectCase> {};

TEST_P(MarksSelectMarkSet, ChoosesByExtension) {
  const SelectCase& C = GetParam();
  EXPECT_TRUE(SameSet(StrNum::SelectMarkSet(C.FileName), SetOf(C.Want)));
}

const SelectCase SelectCases[] = {
    // Pascal extensions, in any letter case and with directories.
    {"A.PAS", Kind::Pascal},
    {"unit1.pas", Kind::Pascal},
    {"C:\\SRC\\MAIN.DPR", Kind::Pascal},
    {"x.Dpr", Kind::Pascal},
    {"pkg.dpk", Kind::Pascal},
    {"defs.INC", Kind::Pascal},
    // C-family extensions.
    {"x.h", Kind::C},
    {"PROG.PRG", Kind::C},
    {"a.b.cpp", Kind::C},
    {"main.C", Kind::C},
    {"clip.ch", Kind::C},
    {"src/x.Cpp", Kind::C},
    // Everything else is mark-up: no extension, a name that is all extension,
    // a bare dot, unlisted or merely similar extensions, a dot in a directory.
    {"README", Kind::Markup},
    {"", Kind::Markup},
    {".PAS", Kind::Markup},
    {"FILE.", Kind::Markup},
    {"x.txt", Kind::Markup},
    {"x.hpp", Kind::Markup},
    {"x.CP", Kind::Markup},
    {"x.PA", Kind::Markup},
    {"x.PASX", Kind::Markup},
    {"unit.pas.txt", Kind::Markup},
    {"DIR.PAS\\FILE", Kind::Markup},
    {"dir.c/readme", Kind::Markup},
};

INSTANTIATE_TEST_SUITE_P(Marks, MarksSelectMarkSet, testing::ValuesIn(SelectCases),
                         [](const testing::TestParamInfo<SelectCase>& Info) {
                           const std::string Name = testutil::PascalName(Info.param.FileName);
                           return (Name.empty() ? std::string("NoName") : Name) + std::to_string(Info.index);
                         });

// ------------------------------------------------------------------- FindMark

struct FindCase {
  std::string_view Label;
  Kind Set;
  std::string Line;
  std::size_t Start;
  // Expected results; a mark that is not found has length 0, no content, no marks.
  std::size_t MarkStart;
  std::size_t MarkLength;
  std::string_view Content;
  bool Escaped;
  std::string_view Open;
  std::string_view Close;
};

std::ostream& operator<<(std::ostream& Out, const FindCase& C) {
  return Out << C.Label << " (" << NameOf(C.Set) << ", start " << C.Start << ")";
}

std::vector<FindCase> FindCases() {
  const std::string LongText(70000, 'a');
  return {
      // Mark-up set.
      {"element at its position", Kind::Markup, "x <B>bold</B>", 3, 3, 3, "B", false, "<", ">"},
      {"closing element", Kind::Markup, "x <B>bold</B>", 10, 10, 4, "/B", false, "<", ">"},
      {"no open mark at the position", Kind::Markup, "x <B>bold</B>", 1, 0, 0, "", false, "", ""},
      {"inside an element", Kind::Markup, "x <B>bold</B>", 4, 0, 0, "", false, "", ""},
      {"whole line finds the first", Kind::Markup, "x <B>bold</B>", 0, 3, 3, "B", false, "<", ">"},
      {"element with attributes", Kind::Markup, "<FONT COLOR=RED POINTSIZE=+2>", 0, 1, 29,
       "FONT COLOR=RED POINTSIZE=+2", false, "<", ">"},
      {"comment keeps inner dashes", Kind::Markup, "<!-- note -->", 0, 1, 13, "-- note ", false, "<!", "->"},
      {"short comment", Kind::Markup, "<!B->", 0, 1, 5, "B", false, "<!", "->"},
      {"comment is tried before element", Kind::Markup, "<!x>", 0, 1, 4, "", false, "<!", "->"},
      {"doubled open mark at line start", Kind::Markup, "<<B>", 1, 1, 4, "<B", false, "<", ">"},
      {"escaped element", Kind::Markup, "<<B>", 2, 0, 0, "", true, "", ""},
      {"escaped comment and element", Kind::Markup, "a<<!b->", 3, 0, 0, "", true, "", ""},
      {"whole line takes first unescaped", Kind::Markup, "a<<!b->", 0, 2, 6, "<!b-", false, "<", ">"},
      {"close not looked for next to open", Kind::Markup, "<>", 1, 1, 2, "", false, "<", ">"},
      {"unclosed element", Kind::Markup, "x <Bold", 3, 3, 5, "Bol", false, "<", ">"},
      {"unclosed element with attribute", Kind::Markup, "x <FONT COLOR=RED", 3, 3, 15, "FONT COLOR=RE", false, "<",
       ">"},
      {"unclosed element keeps blank", Kind::Markup, "x <B y", 3, 3, 4, "B ", false, "<", ">"},
      {"open mark on last character", Kind::Markup, "x <", 3, 3, 2, "", false, "<", ">"},
      {"comment open on last characters", Kind::Markup, "ab<!", 3, 3, 2, "", false, "<!", "->"},
      {"empty line", Kind::Markup, "", 0, 0, 0, "", false, "", ""},
      {"empty line at a position", Kind::Markup, "", 1, 0, 0, "", false, "", ""},
      {"start past the end", Kind::Markup, "<B>", 4, 0, 0, "", false, "", ""},
      {"start far past the end", Kind::Markup, "<B>", 99, 0, 0, "", false, "", ""},
      {"line without marks", Kind::Markup, "plain text", 0, 0, 0, "", false, "", ""},
      {"blank after open mark is content", Kind::Markup, "< PAGEBREAK>", 0, 1, 12, " PAGEBREAK", false, "<", ">"},
      {"quoted outline", Kind::Markup, "<OUTLINE=\"Chapter 1\">", 0, 1, 21, "OUTLINE=\"Chapter 1\"", false, "<", ">"},
      {"angle brackets in C are text", Kind::C, "<PAGEBREAK>", 0, 0, 0, "", false, "", ""},
      {"line longer than 16 bits", Kind::Markup, LongText + "<B>", 0, 70001, 3, "B", false, "<", ">"},
      {"position beyond 16 bits", Kind::Markup, LongText + "<B>", 70001, 70001, 3, "B", false, "<", ">"},

      // Pascal set.
      {"close mark followed by its own character", Kind::Pascal, "{x}}", 1, 1, 4, "x", false, "{", "}"},
      {"element in a statement", Kind::Pascal, "x := 1; { comment } (* y *) // rest", 0, 9, 11, " comment ", false, "{",
       "}"},
      {"comment in a statement", Kind::Pascal, "x := 1; { comment } (* y *) // rest", 21, 21, 7, " y ", false, "(*",
       "*)"},
      {"line comment in a statement", Kind::Pascal, "x := 1; { comment } (* y *) // rest", 29, 29, 7, "rest", false,
       "//", ""},
      {"compiler directive at its position", Kind::Pascal, "{$IFDEF DEBUG}", 1, 0, 0, "", false, "", ""},
      {"compiler directive in whole line", Kind::Pascal, "{$IFDEF DEBUG}", 0, 0, 0, "", false, "", ""},
      {"directive skipped, element found", Kind::Pascal, "{$I x.inc} {B}", 0, 12, 3, "B", false, "{", "}"},
      {"search goes on inside a directive", Kind::Pascal, "{${B}}", 0, 3, 4, "B", false, "{", "}"},
      {"directive then parentheses", Kind::Pascal, "{$IFDEF X} (a)", 0, 0, 0, "", false, "", ""},
      {"parenthesis is no comment", Kind::Pascal, "{$IFDEF X} (a)", 12, 0, 0, "", false, "", ""},
      {"stars around comment removed", Kind::Pascal, "(** doc **)", 1, 1, 11, " doc ", false, "(*", "*)"},
      {"short comment", Kind::Pascal, "(*B*)", 0, 1, 5, "B", false, "(*", "*)"},
      {"escaped comment", Kind::Pascal, "a((*b*)", 3, 0, 0, "", true, "", ""},
      {"whole line passes escaped comment", Kind::Pascal, "a((*b*) {C}", 0, 9, 3, "C", false, "{", "}"},
      {"escaped element", Kind::Pascal, "{{B}", 2, 0, 0, "", true, "", ""},
      {"whole line reports last position only", Kind::Pascal, "x((*", 0, 0, 0, "", false, "", ""},
      {"comment close passed over stays open", Kind::Pascal, "(*a*))", 1, 1, 6, "a", false, "(*", "*)"},
      // The close mark's first character alone ends nothing.
      {"stars and parentheses before the close", Kind::Pascal, "(*a*b) *)", 1, 1, 9, "a*b) ", false, "(*", "*)"},
      {"unclosed comment ending in a star", Kind::Pascal, "(*a*", 1, 1, 4, "", false, "(*", "*)"},
      {"two-character open mark cut by line end", Kind::Pascal, "a(", 2, 0, 0, "", false, "", ""},
      {"line comment wins at first position", Kind::Pascal, "//{B}", 0, 1, 5, "{B}", false, "//", ""},
      {"element inside line comment", Kind::Pascal, "//{B}", 3, 3, 3, "B", false, "{", "}"},
      {"line comment trimmed", Kind::Pascal, "x // a b  \t ", 0, 3, 10, "a b", false, "//", ""},
      {"empty line comment", Kind::Pascal, "//", 0, 1, 2, "", false, "//", ""},
      {"style tag after call", Kind::Pascal, "x := f(y); {B}bold{/B}", 0, 12, 3, "B", false, "{", "}"},
      {"closing style tag", Kind::Pascal, "x := f(y); {B}bold{/B}", 19, 19, 4, "/B", false, "{", "}"},
      {"comment after call", Kind::Pascal, "x := f(y); (* note *)", 12, 12, 10, " note ", false, "(*", "*)"},

      // C-family set.
      {"empty comment", Kind::C, "/**/", 1, 1, 4, "", false, "/*", "*/"},
      {"comment with text after", Kind::C, "/*B*/ x", 1, 1, 5, "B", false, "/*", "*/"},
      {"close followed by slash passed over", Kind::C, "/* x *//y", 1, 1, 9, " x */", false, "/*", "*/"},
      {"close followed by star counts", Kind::C, "/*x*/*/", 1, 1, 5, "x", false, "/*", "*/"},
      {"only stars", Kind::C, "/***/", 1, 1, 5, "", false, "/*", "*/"},
      {"lone open mark", Kind::C, "/*", 1, 1, 2, "", false, "/*", "*/"},
      {"first tag in code", Kind::C, "int x; /*B*/y/*/B*/", 0, 8, 5, "B", false, "/*", "*/"},
      {"second tag in code", Kind::C, "int x; /*B*/y/*/B*/", 14, 14, 6, "/B", false, "/*", "*/"},
      {"outline after line comment", Kind::C, "int x; // OUTLINE=Setup", 0, 8, 16, "OUTLINE=Setup", false, "//", ""},
      {"page break as comment", Kind::C, "/*PAGEBREAK*/", 0, 1, 13, "PAGEBREAK", false, "/*", "*/"},
      {"comment escaped by slash", Kind::C, "a//*b*/", 3, 0, 0, "", true, "", ""},
      {"line comment before escaped comment", Kind::C, "a//*b*/", 0, 2, 6, "*b*/", false, "//", ""},
  };
}

class MarksFindMark : public testing::TestWithParam<FindCase> {};

TEST_P(MarksFindMark, Results) {
  const FindCase& C = GetParam();
  // Left-over values of an earlier search must all be overwritten.
  MarkResult R{"(*", "*)", 77, 55, !C.Escaped, "stale"};
  const std::size_t Returned = FindMark(SetOf(C.Set), C.Line, C.Start, R);
  EXPECT_EQ(Returned, C.MarkStart);
  EXPECT_EQ(R.MarkStart, C.MarkStart);
  EXPECT_EQ(R.MarkLength, C.MarkLength);
  EXPECT_EQ(R.MarkContent, C.Content);
  EXPECT_EQ(R.MarkEscaped, C.Escaped);
  EXPECT_EQ(R.FoundOpenMark, C.Open);
  EXPECT_EQ(R.FoundCloseMark, C.Close);
  if (!R.MarkContent.empty()) {
    // The content is a piece of the line itself, not a copy.
    const std::string_view Line = C.Line;
    EXPECT_GE(R.MarkContent.data(), Line.data());
    EXPECT_LE(R.MarkContent.data() + R.MarkContent.size(), Line.data() + Line.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, MarksFindMark, testing::ValuesIn(FindCases()),
                         [](const testing::TestParamInfo<FindCase>& Info) {
                           return testutil::PascalName(Info.param.Label) + std::to_string(Info.index);
                         });

// ---------------------------------------------------------------- CloseCache

// Every order in which a caller may test positions, including the whole-line
// search, must give what a search without the cache gives.
TEST(MarksCloseCache, AgreesWithUncachedSearchOnRandomLines) {
  struct Alphabet {
    Kind Set;
    std::string_view Chars;
  };
  const Alphabet Alphabets[] = {
      {Kind::Markup, "<<>!-a "},
      {Kind::Pascal, "{{}$((*))/ a"},
      {Kind::C, "//**a \t"},
  };
  std::mt19937 Random(20240611u);
  for (const Alphabet& A : Alphabets) {
    const MarkSet Set = SetOf(A.Set);
    for (int LineNo = 0; LineNo < 300; ++LineNo) {
      std::string Line(Random() % 40, ' ');
      for (char& Ch : Line) Ch = A.Chars[Random() % A.Chars.size()];
      std::vector<std::size_t> Order;
      for (std::size_t P = 0; P <= Line.size() + 1; ++P) Order.push_back(P);
      const int Pass = LineNo % 3;
      if (Pass == 1) std::reverse(Order.begin(), Order.end());
      if (Pass == 2) std::shuffle(Order.begin(), Order.end(), Random);

      CloseCache Cache;
      for (std::size_t P : Order) {
        SCOPED_TRACE(std::string(NameOf(A.Set)) + " '" + Line + "' at " + std::to_string(P));
        MarkResult Cached;
        MarkResult Plain;
        EXPECT_EQ(FindMark(Set, Line, P, Cached, &Cache), FindMark(Set, Line, P, Plain));
        ExpectSameResult(Cached, Plain);
      }
    }
  }
}

// A tag tested at its own position is read the short way when its close mark
// is near and the long way otherwise; the whole-line search from the start of
// the line always goes the long way. Both must agree for tags of every length
// around the reach of the short way, with doubled close marks and unclosed,
// at the line's end and with text after them (a run of close marks may then
// cross the end of the first block looked at).
TEST(MarksFindMark, TagAtItsPositionAgreesWithTheWholeLineSearch) {
  const std::string_view Tails[] = {">", ">>", ">>>", "> x", ">>y>", " ", "x>>", "$>"};
  for (Kind K : {Kind::Markup, Kind::Pascal}) {
    const MarkSet Set = SetOf(K);
    const char Open = Set.ElementOpenMark[0], Close = Set.ElementCloseMark[0];
    for (std::string_view Before : {"", "ab "}) {
      for (std::size_t Length = 0; Length <= 80; ++Length) {
        for (std::string_view Tail : Tails) {
          for (std::string_view After : {"", " and text after the tag, long enough to pass"}) {
            std::string Line(Before);
            Line += Open;
            Line.append(Length, 'F');
            for (char C : Tail) Line += C == '>' ? Close : C;
            Line += After;
            SCOPED_TRACE(std::string(NameOf(K)) + " '" + Line + "'");
            MarkResult Whole, AtTag;
            const std::size_t P = Before.size() + 1;
            // A Pascal compiler directive ('{$}') is no mark at all.
            const bool Directive = K == Kind::Pascal && Length == 0 && Tail.front() == '$';
            ASSERT_EQ(FindMark(Set, Line, 0, Whole), Directive ? 0 : P);
            EXPECT_EQ(FindMark(Set, Line, P, AtTag), Whole.MarkStart);
            ExpectSameResult(AtTag, Whole);
            // The renderer's own way in: the short way or none.
            MarkResult Short;
            const bool Known = StrNum::FindShortElement(StrNum::MakeShortElements(Set), Line, P, Short);
            const bool Closed = Tail.find('>') != std::string_view::npos;
            if (Directive || (Closed && Length >= 1 && Length < 60)) {  // "<>" is not closed
              EXPECT_TRUE(Known);
            }
            if (!Directive && (!Closed || Length > 64)) {
              EXPECT_FALSE(Known);
            }
            if (Known) ExpectSameResult(Short, Whole);
          }
        }
      }
    }
  }
}

// One cache serving the views of a line that share its end, as the rest of a
// line after each form feed is searched again: whole-line searches and
// single-position tests in views that start further and further on must agree
// with fresh searches of the same views.
TEST(MarksCloseCache, ServesLaterViewsOfTheSameText) {
  struct Alphabet {
    Kind Set;
    std::string_view Chars;
  };
  const Alphabet Alphabets[] = {
      {Kind::Markup, "<<>!-a \f"},
      {Kind::Pascal, "{{}$((*))/ a\f"},
      {Kind::C, "//**a \t\f"},
  };
  std::mt19937 Random(20261215u);
  for (const Alphabet& A : Alphabets) {
    const MarkSet Set = SetOf(A.Set);
    for (int LineNo = 0; LineNo < 400; ++LineNo) {
      std::string Line(Random() % 48, ' ');
      for (char& Ch : Line) Ch = A.Chars[Random() % A.Chars.size()];
      CloseCache Cache;
      std::size_t Start = 0;
      while (Start <= Line.size()) {
        const std::string_view View = std::string_view(Line).substr(Start);
        SCOPED_TRACE(std::string(NameOf(A.Set)) + " '" + Line + "' from " + std::to_string(Start));
        MarkResult Cached, Plain;
        EXPECT_EQ(FindMark(Set, View, 0, Cached, &Cache), FindMark(Set, View, 0, Plain));
        ExpectSameResult(Cached, Plain);
        for (std::size_t P = 1; P <= View.size(); P += 1 + Random() % 3) {
          MarkResult CachedAt, PlainAt;
          EXPECT_EQ(FindMark(Set, View, P, CachedAt, &Cache), FindMark(Set, View, P, PlainAt)) << "at " << P;
          ExpectSameResult(CachedAt, PlainAt);
        }
        Start += 1 + Random() % 4;
      }
    }
  }
}

// Long lines with very many open marks, searched position by position through
// the cache as the renderer does, checked against uncached searches at the
// ends and at spread-out positions.
TEST(MarksCloseCache, AgreesWithUncachedSearchOnLongLines) {
  struct Case {
    std::string_view Label;
    Kind Set;
    std::string_view Unit;
    std::size_t Count;
    std::string Tail;
  };
  const Case Cases[] = {
      {"open marks only", Kind::Markup, "<", 200000, ""},
      {"unclosed elements", Kind::Markup, "a<", 100000, ""},
      {"elements closed at the end", Kind::Markup, "a<", 100000, ">"},
      {"comments and elements alternate", Kind::Markup, "x<!y<z", 30000, ""},
      {"unclosed comments before stars", Kind::Pascal, "(*", 100000, std::string(1000, '*')},
      {"braces closed at the end", Kind::Pascal, "a{", 100000, "}}}"},
      {"line comments before blanks", Kind::C, "// ", 60000, std::string(1000, ' ')},
      {"stars before one close", Kind::C, "a/**", 50000, "*/"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Label);
    std::string Line;
    Line.reserve(C.Unit.size() * C.Count + C.Tail.size());
    for (std::size_t K = 0; K < C.Count; ++K) Line.append(C.Unit);
    Line.append(C.Tail);
    const MarkSet Set = SetOf(C.Set);
    const std::size_t L = Line.size();

    CloseCache Cache;
    for (std::size_t P = 1; P <= L + 1; ++P) {
      MarkResult Cached;
      const std::size_t Got = FindMark(Set, Line, P, Cached, &Cache);
      if (P <= 40 || P + 40 > L || P % 4099 == 0) {
        SCOPED_TRACE("position " + std::to_string(P));
        MarkResult Plain;
        EXPECT_EQ(Got, FindMark(Set, Line, P, Plain));
        ExpectSameResult(Cached, Plain);
      }
    }
    MarkResult Cached;
    MarkResult Plain;
    EXPECT_EQ(FindMark(Set, Line, 0, Cached, &Cache), FindMark(Set, Line, 0, Plain));
    ExpectSameResult(Cached, Plain);
  }
}

// 200,000 "<" and no ">": the first is an element running to the end of the
// line, every later one is escaped by the one before it, exactly as on a short
// line of the same kind searched without the cache.
TEST(MarksCloseCache, RunOfOpenMarksMatchesShortLine) {
  const MarkSet Set = StrNum::UseMarkupMarks();
  const std::string Short(5, '<');
  const std::string Long(200000, '<');

  MarkResult ShortFirst;
  FindMark(Set, Short, 1, ShortFirst);
  MarkResult ShortLater;
  FindMark(Set, Short, 2, ShortLater);

  CloseCache Cache;
  for (std::size_t P = 1; P <= Long.size(); ++P) {
    MarkResult R;
    FindMark(Set, Long, P, R, &Cache);
    const MarkResult& Want = P == 1 ? ShortFirst : ShortLater;
    ASSERT_EQ(R.MarkStart, Want.MarkStart) << "position " << P;
    ASSERT_EQ(R.MarkEscaped, Want.MarkEscaped) << "position " << P;
    ASSERT_EQ(R.FoundOpenMark, Want.FoundOpenMark) << "position " << P;
    ASSERT_EQ(R.FoundCloseMark, Want.FoundCloseMark) << "position " << P;
    if (P == 1) {
      // The element covers the whole line, as on the short line.
      ASSERT_EQ(Long.size() - R.MarkLength, Short.size() - Want.MarkLength);
      ASSERT_EQ(R.MarkContent, std::string_view(Long).substr(1, Long.size() - 2));
    } else {
      ASSERT_EQ(R.MarkLength, Want.MarkLength) << "position " << P;
      ASSERT_EQ(R.MarkContent, Want.MarkContent) << "position " << P;
    }
  }
  EXPECT_EQ(ShortFirst.MarkLength, Short.size());
  EXPECT_EQ(ShortFirst.MarkContent, std::string_view(Short).substr(1, Short.size() - 2));
}

// A line changed in place keeps its address and length; only Reset tells the
// cache, while a different line is noticed by the cache itself.
TEST(MarksCloseCache, ResetAndLineChange) {
  const MarkSet Set = StrNum::UseMarkupMarks();
  CloseCache Cache;
  std::string Buffer = "<a> <b";
  MarkResult R;
  ASSERT_EQ(FindMark(Set, Buffer, 1, R, &Cache), 1u);
  EXPECT_EQ(R.MarkLength, 3u);

  Buffer[2] = 'x';  // "<ax <b": the first element is now unclosed
  Cache.Reset();
  FindMark(Set, Buffer, 1, R, &Cache);
  EXPECT_EQ(R.MarkLength, Buffer.size());
  EXPECT_EQ(R.MarkContent, "ax <");

  const std::string Other = "<<c>>";  // closes at the second ">"
  FindMark(Set, Other, 1, R, &Cache);
  EXPECT_EQ(R.MarkLength, 5u);
  EXPECT_EQ(R.MarkContent, "<c");
}

// --------------------------------------------------------------- GetAttribute

struct AttributeCase {
  std::string_view Name;
  std::string Text;
  std::string_view Want;
};

std::ostream& operator<<(std::ostream& Out, const AttributeCase& C) {
  return Out << C.Name << " in '" << C.Text << "'";
}

class MarksGetAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(MarksGetAttribute, Value) {
  const AttributeCase& C = GetParam();
  const std::string_view Got = StrNum::GetAttribute(C.Name, C.Text);
  EXPECT_EQ(Got, C.Want);
  if (!Got.empty()) {
    // The value is a piece of Text, in its own letter case.
    const std::string_view Text = C.Text;
    EXPECT_GE(Got.data(), Text.data());
    EXPECT_LE(Got.data() + Got.size(), Text.data() + Text.size());
  }
}

const AttributeCase AttributeCases[] = {
    {"OUTLINE", "OUTLINE=\"Chapter 1\"", "Chapter 1"},
    {"OUTLINE", "OUTLINE=Intro text", "Intro"},
    {"OUTLINE", "OUTLINE=Chapter 1", "Chapter"},
    {"OUTLINE", "OUTLINE Intro", "Intro"},
    {"OUTLINE", "OUTLINE", ""},
    {"COLOR", "font color = \"#ff0000\" pointsize=2", "#ff0000"},
    {"COLOR", "FONT COLOR=\"red", "red"},
    {"COLOR", "FONT COLOR=\"", ""},
    {"COLOR", "FONT COLOR", ""},
    {"COLOR", "FONT COLOR=RED POINTSIZE=+2", "RED"},
    {"POINTSIZE", "FONT COLOR=RED POINTSIZE=+2", "+2"},
    {"OUTLINE", "FONT COLOR=RED POINTSIZE=+2", ""},
    {"POINTSIZE", "FONT POINTSIZE=+2", "+2"},
    // Only at the start of a word, and a blank (not a tab) starts a word.
    {"COLOR", "XCOLOR=RED", ""},
    {"COLOR", "COLORS=RED", "S=RED"},
    {"COLOR", "FONT\tCOLOR=Red", ""},
    // Name trimmed and matched in any letter case; Text trimmed at both ends.
    {" color\t", "Font Color=Navy", "Navy"},
    {"COLOR", "  COLOR=Red  ", "Red"},
    // Tabs and blanks around one run of any number of "=".
    {"COLOR", "FONT COLOR \t==\t Red\tX", "Red"},
    {"COLOR", "FONT COLOR==Red", "Red"},
    {"COLOR", "FONT COLOR= =Red", "=Red"},
    // The first occurrence counts; a quote inside an unquoted value is kept.
    {"COLOR", "A COLOR=x COLOR=y", "x"},
    {"COLOR", "FONT COLOR=a\"b c", "a\"b"},
    {"COLOR", "FONT COLOR=\"dark blue\"x", "dark blue"},
    // Every blank starts a word, a tab none; the name must fit before the end.
    {"COLOR", "FONT  COLOR=Red", "Red"},
    {"COLOR", "ABCDEFG COLOR=1", "1"},
    {"COLOR", "ABCDEFGH COLOR=2", "2"},
    {"COLOR", "ABCDEFGHIJKLMNOPQ  x\tCOLOR=3 COLOR=4", "4"},
    {"COLOR", "A\tCOLOR=x COLOR=y", "y"},
    {"COLOR", "FONT COLO", ""},
    {"COLOR", "COLOR", ""},
    {"A B", "X A B=1", "1"},
    // An empty name matches before the first word, which is then the value.
    {"", "FONT COLOR=Red", "FONT"},
};

INSTANTIATE_TEST_SUITE_P(Marks, MarksGetAttribute, testing::ValuesIn(AttributeCases),
                         [](const testing::TestParamInfo<AttributeCase>& Info) {
                           return testutil::PascalName(std::string(Info.param.Name) + " " + Info.param.Text) +
                                  std::to_string(Info.index);
                         });

}  // namespace
