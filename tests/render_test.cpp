// Line rendering: the content-stream text written for a line, with the
// styler off and on, in the three mark syntaxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "strnum/marks.h"
#include "strnum/strnum.h"
#include "test_util.h"
#include "writer/directives.h"
#include "writer/render.h"
#include "writer/state.h"
#include "writer/wrap.h"

namespace {

using writer::Writer;

using testutil::MarksFor;
using testutil::Render;
using testutil::Syntax;

// One row of the tables below. Written has one string for each output line the input yields, and a
// trailing " |" shows where a form feed or a page break directive cut it. An empty list means the
// line was consumed whole, as for "<OUTLINE>"; that differs from {""}, a line written with nothing
// on it.
struct RenderCase {
  // Becomes part of the gtest name through CaseName, so it must be unique within its table and
  // hold no blanks or punctuation.
  const char* Name;
  Syntax Marks;
  bool Styler;
  std::string Input;
  std::vector<std::string> Written;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of RenderCase.
// Going through PrintToString shows tabs and form feeds in the input as escapes in a failure
// message.
void PrintTo(const RenderCase& C, std::ostream* Os) { *Os << testing::PrintToString(C.Input); }

class RenderLines : public testing::TestWithParam<RenderCase> {};

// Each row gets a fresh Writer, so a font left on or a FONT left open in one row (as in "TagOnly")
// cannot change the next.
TEST_P(RenderLines, WriteTheExpectedOperators) {
  const RenderCase& C = GetParam();
  Writer W;
  W.Settings.StylerEnabled = C.Styler;
  W.Settings.SymbolFontEnabled = C.Styler;
  // This number is what makes symbols come out as "/F5" in the styled rows.
  W.Style.SymbolFontNumber = 5;
  EXPECT_EQ(Render(W, C.Marks, C.Input), C.Written);
}

using S = Syntax;
// The tab rows count columns from 0: after "a" a tab adds 7 blanks to reach column 8, while after
// the eight characters "abcdefgh" it stands on a stop already and adds a full 8. A line without
// text is written as "()'", not as an empty string with "T*" and "Tj".
const RenderCase kPlain[] = {
    {"Text", S::Markup, false, "Hello world", {"T* (Hello world) Tj"}},
    {"Escapes", S::Markup, false, "f(a) = \\x", {"T* (f\\(a\\) = \\\\x) Tj"}},
    // A tab goes to the next multiple of eight columns.
    {"Tab", S::Markup, false, "a\tb", {"T* (a       b) Tj"}},
    {"TabFromAStop", S::Markup, false, "abcdefgh\tb", {"T* (abcdefgh        b) Tj"}},
    {"Empty", S::Markup, false, "", {"()'"}},
    {"Blanks", S::Markup, false, "   ", {"T* (   ) Tj"}},
    {"OpenParenthesisAtEnd", S::Markup, false, "f(", {"T* (f\\() Tj"}},
    {"BackslashAtEnd", S::Markup, false, "dir\\", {"T* (dir\\\\) Tj"}},
    {"LineFeedRemoved", S::Markup, false, "a\nb", {"T* (ab) Tj"}},
    {"CarriageReturnSplits", S::Markup, false, "line one\rline two", {"T* (line one) Tj", "T* (line two) Tj"}},
    {"FormFeedBreaks", S::Markup, false, "end of part\fNext part", {"T* (end of part) Tj |", "T* (Next part) Tj"}},
    {"LeadingFormFeed", S::Markup, false, "\fabc", {"()' |", "T* (abc) Tj"}},
    {"TwoFormFeeds", S::Markup, false, "\f\f", {"()' |", "()' |"}},
    {"TagsAreTextWithoutStyler", S::Markup, false, "Hello <B>World</B>!", {"T* (Hello <B>World</B>!) Tj"}},
    // Directives work with the styler off.
    {"PageBreakAlone", S::Markup, false, "<PAGEBREAK>", {"()' |"}},
    {"PageBreakInside", S::Markup, false, "Intro<PAGEBREAK>Body", {"T* (Intro) Tj |", "T* (Body) Tj"}},
    {"PageBreakWithBlanks", S::Markup, false, "  <pagebreak>  ", {"()' |"}},
    {"BlankInsideIsNoDirective", S::Markup, false, "< PAGEBREAK>", {"T* (< PAGEBREAK>) Tj"}},
    {"OutlineConsumed", S::Markup, false, "<OUTLINE=\"Chapter 1\">", {}},
    {"OutlineWithoutValueConsumed", S::Markup, false, "<OUTLINE>", {}},
    {"OutlineInMixedCase", S::Markup, false, "<oUtLiNe=Mixed>", {}},
    {"PageBreakInMixedCaseAtTheEnd", S::Markup, false, "Text<pAgEbReAk>", {"T* (Text) Tj |"}},
    {"OutlineBeforeText", S::Markup, false, "<OUTLINE=Intro>Text (1)", {"T* (Text \\(1\\)) Tj"}},
    {"CLineCommentOutline", S::C, false, "int x; // OUTLINE=Setup", {"T* (int x; ) Tj"}},
    {"CHasNoElements", S::C, false, "<PAGEBREAK>", {"T* (<PAGEBREAK>) Tj"}},
    {"CCommentPageBreak", S::C, false, "a/*PAGEBREAK*/b", {"T* (a) Tj |", "T* (b) Tj"}},
    {"PascalElementPageBreak", S::Pascal, false, "{PAGEBREAK}", {"()' |"}},
};

const RenderCase kStyled[] = {
    {"Bold", S::Markup, true, "Hello <B>World</B>!", {"T* (Hello ) Tj /F2 10 Tf (World) Tj /F1 10 Tf (!) Tj"}},
    {"TagOnly", S::Markup, true, "<B>", {"/F2 10 Tf"}},
    {"TagFirst", S::Markup, true, "<B>Hello", {"T* /F2 10 Tf (Hello) Tj"}},
    {"TagLast", S::Markup, true, "Hello<B>", {"T* (Hello) Tj /F2 10 Tf"}},
    {"UnknownTag", S::Markup, true, "a<X>b", {"T* (a<X>b) Tj"}},
    {"EscapedMark", S::Markup, true, "<<B>", {"T* (<B>) Tj"}},
    {"TagWithBlankIsText", S::Markup, true, "<B >", {"T* (<B >) Tj"}},
    {"LowerCase", S::Markup, true, "<b>x</b>", {"T* /F2 10 Tf (x) Tj /F1 10 Tf"}},
    {"Merged", S::Markup, true, "<B><I>x</I></B>", {"T* /F2 10 Tf /F4 10 Tf (x) Tj /F2 10 Tf /F1 10 Tf"}},
    {"BackslashBeforeTag", S::Markup, true, "dir\\<B>x</B>", {"T* (dir\\\\) Tj /F2 10 Tf (x) Tj /F1 10 Tf"}},
    {"UnclosedFontTag", S::Markup, true, "x <FONT COLOR=RED", {"T* (x ) Tj 0 0 0 rg /F1 10 Tf 12 TL"}},
    {"UnclosedNoTag", S::Markup, true, "x <B y", {"T* (x <B y) Tj"}},
    {"LaterDirectiveIsText", S::Markup, true, "<B>text <PAGEBREAK>", {"T* /F2 10 Tf (text <PAGEBREAK>) Tj"}},
    {"ItalicBold",
     S::Markup,
     true,
     "<I>x <B>y</B></I>z",
     {"T* /F3 10 Tf (x ) Tj /F4 10 Tf (y) Tj /F3 10 Tf /F1 10 Tf (z) Tj"}},
    {"OffWhatIsNotOn", S::Markup, true, "<I>a</B>b", {"T* /F3 10 Tf (a) Tj /F2 10 Tf (b) Tj"}},
    {"FontColourAndSize",
     S::Markup,
     true,
     "<FONT COLOR=RED POINTSIZE=+2>Big red</FONT> back",
     {"T* 1 0 0 rg /F1 12 Tf 14 TL (Big red) Tj /F1 10 Tf 12 TL 0 0 0 rg ( back) Tj"}},
    {"NestedFonts",
     S::Markup,
     true,
     "<FONT COLOR=BLUE>a<FONT POINTSIZE=14>b</FONT>c</FONT>d",
     {"T* 0 0 1 rg /F1 10 Tf 12 TL (a) Tj 0 0 1 rg /F1 14 Tf 17 TL (b) Tj /F1 10 Tf 12 TL 0 0 1 rg (c) Tj "
      "/F1 10 Tf 12 TL 0 0 0 rg (d) Tj"}},
    {"HexColour",
     S::Markup,
     true,
     "<FONT COLOR=#FF8000>o</FONT>",
     {"T* 1 .5 0 rg /F1 10 Tf 12 TL (o) Tj /F1 10 Tf 12 TL 0 0 0 rg"}},
    {"LowerCaseAttributes", S::Markup, true, "<FONT color=green pointsize=8>g", {"T* 0 1 0 rg /F1 8 Tf 10 TL (g) Tj"}},
    {"FontWithoutAttributes",
     S::Markup,
     true,
     "<FONT>x</FONT>",
     {"T* 0 0 0 rg /F1 10 Tf 12 TL (x) Tj /F1 10 Tf 12 TL 0 0 0 rg"}},
    {"RestoreWithNothingSaved", S::Markup, true, "</FONT>x", {"T*   (x) Tj"}},
    {"SymbolByName", S::Markup, true, "<S.Yes> done", {"T* /F5 10 Tf (3) Tj /F1 10 Tf ( done) Tj"}},
    {"SymbolParenthesis", S::Markup, true, "<S.Airplane>", {"T* /F5 10 Tf (\\() Tj /F1 10 Tf"}},
    {"SymbolByCode", S::Markup, true, "<S.#41>", {"T* /F5 10 Tf (A) Tj /F1 10 Tf"}},
    {"SymbolLowerCase", S::Markup, true, "<s.yes>", {"T* /F5 10 Tf (3) Tj /F1 10 Tf"}},
    {"SymbolBackslash", S::Markup, true, "<S.\\\\>x", {"T* /F5 10 Tf (\\\\) Tj /F1 10 Tf (x) Tj"}},
    // Tags whose operators are empty or blank: no empty operand is written,
    // and a line of tags alone shows nothing, so it has no "T*".
    {"SymbolWithoutName", S::Markup, true, "a<S.>b", {"T* (a) Tj  (b) Tj"}},
    {"SymbolWithoutNameAlone", S::Markup, true, "<S.>", {""}},
    {"RestoresWithNothingSavedAlone", S::Markup, true, "</FONT></FONT>", {"   "}},
    {"RestoreWithNothingSavedAtTheEnd", S::Markup, true, "a</FONT>", {"T* (a) Tj  "}},
    {"TrailingBlanksGoAfterTwoStrings", S::Markup, true, "a<B>b</FONT>", {"T* (a) Tj /F2 10 Tf (b) Tj"}},
    {"TrailingBlanksGoAfterASymbol", S::Markup, true, "<S.Yes></FONT>", {"T* /F5 10 Tf (3) Tj /F1 10 Tf"}},
    {"TagsInARowAfterText", S::Markup, true, "a<B><I></FONT>", {"T* (a) Tj /F2 10 Tf /F4 10 Tf  "}},
    {"CommentTag", S::Markup, true, "<!B->x", {"T* /F2 10 Tf (x) Tj"}},
    {"PascalBraces",
     S::Pascal,
     true,
     "x := f(y); {B}bold{/B}",
     {"T* (x := f\\(y\\); ) Tj /F2 10 Tf (bold) Tj /F1 10 Tf"}},
    {"PascalCommentIsText", S::Pascal, true, "x := f(y); (* note *)", {"T* (x := f\\(y\\); \\(* note *\\)) Tj"}},
    {"PascalDirectiveIsText", S::Pascal, true, "{$IFDEF X} (a)", {"T* ({$IFDEF X} \\(a\\)) Tj"}},
    {"PascalElements", S::Pascal, true, "{B}x{/B}", {"T* /F2 10 Tf (x) Tj /F1 10 Tf"}},
    {"PascalComments", S::Pascal, true, "(*I*)x(*/I*)", {"T* /F3 10 Tf (x) Tj /F1 10 Tf"}},
    // A comment mark right after a replaced one is a mark of its own.
    {"PascalConsecutiveComments", S::Pascal, true, "(*B*)(*I*)x", {"T* /F2 10 Tf /F4 10 Tf (x) Tj"}},
    {"PascalEscapedComment", S::Pascal, true, "a((*B*)", {"T* (a\\(*B*\\)) Tj"}},
    {"PascalLineComment", S::Pascal, true, "x; //B", {"T* (x; ) Tj /F2 10 Tf"}},
    {"CComments", S::C, true, "int x; /*B*/y/*/B*/", {"T* (int x; ) Tj /F2 10 Tf (y) Tj /F1 10 Tf"}},
    {"CFont", S::C, true, "/*FONT COLOR=RED*/x", {"T* 1 0 0 rg /F1 10 Tf 12 TL (x) Tj"}},
};

// Replaces gtest's running index by the row's name, giving for example
// "Plain/RenderLines.WriteTheExpectedOperators/Tab". The suite prefix keeps the two tables apart,
// so a name may occur in both.
auto CaseName = [](const testing::TestParamInfo<RenderCase>& Info) { return std::string(Info.param.Name); };
INSTANTIATE_TEST_SUITE_P(Plain, RenderLines, testing::ValuesIn(kPlain), CaseName);
INSTANTIATE_TEST_SUITE_P(Styled, RenderLines, testing::ValuesIn(kStyled), CaseName);

// With stops every 3 columns, "a" is followed by 2 blanks up to column 3, and "b" in column 3 by 2
// more up to column 6. With form feeds not honoured, the character is dropped and the text around
// it joined; the directive is still consumed but breaks no page, hence "()'" without " |".
TEST(RenderOptions, TabSizeAndIgnoredFormFeeds) {
  Writer W;
  W.ActiveOptions.TabSize = 3;
  W.ActiveOptions.HonourFormFeed = 0;
  EXPECT_EQ(Render(W, S::Markup, "a\tb\t"), std::vector<std::string>{"T* (a  b  ) Tj"});
  EXPECT_EQ(Render(W, S::Markup, "end of part\fNext part"), std::vector<std::string>{"T* (end of partNext part) Tj"});
  EXPECT_EQ(Render(W, S::Markup, "<PAGEBREAK>"), std::vector<std::string>{"()'"});
}

// Both calls must use the same Writer: the second line closes tags that the first one opened.
// "</B>" goes back to font 1 still at size 20, and only "</FONT>" brings back size 10 and leading
// 12.
TEST(RenderStyle, StateCarriesAcrossLines) {
  Writer W;
  W.Settings.StylerEnabled = 1;
  EXPECT_EQ(Render(W, S::Markup, "<FONT POINTSIZE=20><B>"),
            std::vector<std::string>{"0 0 0 rg /F1 20 Tf 24 TL /F2 20 Tf"});
  // The layout has to follow the "TL" operator that was written, here 24 for size 20.
  EXPECT_EQ(W.Layout.Leading, 24u);
  EXPECT_EQ(Render(W, S::Markup, "x</B></FONT>"),
            std::vector<std::string>{"T* (x) Tj /F1 20 Tf /F1 10 Tf 12 TL 0 0 0 rg"});
  EXPECT_EQ(W.Layout.Leading, 12u);
}

/// A content-stream line read back: what its string operands show, unescaped
/// and joined, and the operators outside them. Empty when the line is not
/// well formed: a string left open, a parenthesis not escaped, a string not
/// shown at once (" Tj", or "'" for an empty line).
struct ReadBack {
  // Stays false in a default-constructed value, so each "return {}" in ReadLine reports a
  // malformed line.
  bool Good = false;
  std::string Shown;
  // All blank-separated tokens outside strings, operands such as "/F1" and "10" included, in the
  // order written. Count compares whole tokens.
  std::vector<std::string> Operators;
  std::size_t Count(std::string_view Operator) const {
    return static_cast<std::size_t>(std::count(Operators.begin(), Operators.end(), Operator));
  }
};

// Splits the line at blanks into tokens and, at each "(", reads ahead to the closing parenthesis.
// It is stricter than PDF, which allows balanced bare parentheses in a string: here each one must
// be escaped. Escapes are taken as a backslash and one literal character, so octal codes are not
// decoded.
ReadBack ReadLine(std::string_view Line) {
  ReadBack Result;
  std::string Token;
  auto Flush = [&] {
    if (!Token.empty()) Result.Operators.push_back(std::move(Token));
    // A moved-from string has an unspecified value, so it is cleared before the next token is
    // built.
    Token.clear();
  };
  for (std::size_t I = 0; I < Line.size(); ++I) {
    const char C = Line[I];
    // The string loop below consumes its own closing parenthesis, so one met here has no opening
    // partner.
    if (C == ')') return {};
    if (C == ' ') {
      Flush();
      continue;
    }
    if (C != '(') {
      Token += C;
      continue;
    }
    Flush();
    std::size_t J = I + 1;
    for (; J < Line.size() && Line[J] != ')'; ++J) {
      if (Line[J] == '(') return {};
      // Steps onto the escaped character, which the next line adds whatever it is; that way "\)"
      // does not end the string. A backslash as the last character has nothing to escape.
      if (Line[J] == '\\' && ++J == Line.size()) return {};
      Result.Shown += Line[J];
    }
    if (J == Line.size()) return {};
    const std::string_view After = Line.substr(J + 1);
    if (!After.starts_with(" Tj") && After != "'") return {};
    // J is at the closing parenthesis and the loop's increment moves past it. The "Tj" or "'"
    // after it is then collected as an ordinary token, which lets Count("Tj") count the strings.
    I = J;
  }
  // The last token has no blank after it to flush it.
  Flush();
  Result.Good = true;
  return Result;
}

// Lines put together from pieces of text and tags: what the strings show is
// the text (a doubled "<" once, a symbol its character), every parenthesis
// and backslash escaped; each tag leaves its operators; a line moves down
// ("T*", first) exactly when it shows something. One setup serves all lines,
// so repeated FONT tags are read from what the renderer kept of them.
TEST(RenderInvariants, StringsShowTheTextAndTagsLeaveTheirOperators) {
  struct Piece {
    std::string_view Input;
    std::string_view Shows;
    int Fonts;   // "Tf" operators it writes
    int Colors;  // "rg" and "TL" operators it writes
    int Depth;   // FONT nesting it opens (1) or closes (-1)
  };
  // A symbol counts two "Tf", one to the symbol font and one back. No piece may end in "<": joined
  // to a following tag it would make a doubled "<", and the expected text and counts would no
  // longer add up.
  const Piece Pieces[] = {
      {"plain", "plain", 0, 0, 0},
      {" f(x) ", " f(x) ", 0, 0, 0},
      {"a\\b", "a\\b", 0, 0, 0},
      {"))((", "))((", 0, 0, 0},
      {"<<B>", "<B>", 0, 0, 0},
      {"<X>", "<X>", 0, 0, 0},
      {"\\", "\\", 0, 0, 0},
      {"<B>", "", 1, 0, 0},
      {"</B>", "", 1, 0, 0},
      {"<i>", "", 1, 0, 0},
      {"</I>", "", 1, 0, 0},
      {"<S.Yes>", "3", 2, 0, 0},
      {"<S.Airplane>", "(", 2, 0, 0},
      {"<FONT COLOR=RED>", "", 1, 1, 1},
      {"<FONT POINTSIZE=+2>", "", 1, 1, 1},
      {"</FONT>", "", 1, 1, -1},
  };
  constexpr std::size_t Count = sizeof Pieces / sizeof Pieces[0];
  Writer W;
  W.Settings.StylerEnabled = 1;
  W.Settings.SymbolFontEnabled = 1;
  W.Style.SymbolFontNumber = 5;
  // Made after the settings above, because it is handed the styler switch as it stands at this
  // moment.
  const writer::LineSetup Setup = writer::MakeLineSetup(MarksFor(S::Markup), W.Mode, W.Settings.StylerEnabled != 0);
  // A fixed seed, so each run draws the same lines and a failure can be repeated.
  std::uint32_t Random = 12345;
  auto Next = [&Random](std::uint32_t Below) {
    Random = Random * 1103515245u + 12345u;
    // The high half is used because the low bits of such a generator repeat after very few steps.
    // The unsigned multiplication wraps around by definition.
    return (Random >> 16) % Below;
  };
  // Kept outside the loop over lines, since a FONT opened on one line may be closed on a later
  // one; the other counts start afresh for each line.
  int Depth = 0;
  for (int LineNumber = 0; LineNumber < 300; ++LineNumber) {
    std::string Input, Shows;
    int Fonts = 0, Colors = 0;
    for (std::uint32_t N = 1 + Next(10); N > 0; --N) {
      const Piece& P = Pieces[Next(Count)];
      if (Depth + P.Depth < 0) continue;  // a /FONT with nothing saved writes no operators
      Depth += P.Depth;
      Input += P.Input;
      Shows += P.Shows;
      Fonts += P.Fonts;
      Colors += P.Colors;
    }
    // Happens when each piece drawn was a "</FONT>" that had to be skipped.
    if (Input.empty()) continue;
    SCOPED_TRACE(Input);
    std::string Out;
    const writer::RenderResult Result = testutil::RenderText(W, Setup, Input, Out);
    // No piece holds a form feed or a directive, so one call must take the whole input.
    EXPECT_FALSE(Result.Break);
    EXPECT_EQ(Result.Rest, Input.size());
    const ReadBack Back = ReadLine(Out);
    ASSERT_TRUE(Back.Good) << Out;
    EXPECT_EQ(Back.Shown, Shows) << Out;
    EXPECT_EQ(Back.Count("Tf"), static_cast<std::size_t>(Fonts)) << Out;
    EXPECT_EQ(Back.Count("rg"), static_cast<std::size_t>(Colors)) << Out;
    EXPECT_EQ(Back.Count("TL"), static_cast<std::size_t>(Colors)) << Out;
    EXPECT_EQ(Back.Count("T*"), Shows.empty() ? 0u : 1u) << Out;
    if (!Shows.empty()) {
      EXPECT_EQ(Back.Operators.front(), "T*") << Out;
    }
  }
}

// Many parentheses and many marks on one line still render; the result is
// checked, the time is left to the benchmark.
TEST(RenderLong, ManyTagsAndParenthesesOnOneLine) {
  Writer W;
  W.Settings.StylerEnabled = 1;
  std::string Line, Shows;
  for (int I = 0; I < 20000; ++I) {
    Line += "(<B>x</B>";
    Shows += "(x";
  }
  std::vector<std::string> Out = Render(W, S::Markup, Line);
  // Fatal, because the checks below index Out[0].
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_TRUE(Out[0].starts_with("T* (\\() Tj /F2 10 Tf (x) Tj /F1 10 Tf (\\() Tj /F2 10 Tf")) << Out[0].substr(0, 80);
  EXPECT_TRUE(Out[0].ends_with("/F1 10 Tf (\\() Tj /F2 10 Tf (x) Tj /F1 10 Tf"));
  const ReadBack Back = ReadLine(Out[0]);
  ASSERT_TRUE(Back.Good);
  EXPECT_EQ(Back.Shown, Shows);
  // Each round has two tags, so 2 * 20000 "Tf", and two strings, "(" and "x", so as many "Tj".
  EXPECT_EQ(Back.Count("Tf"), 40000u);
  EXPECT_EQ(Back.Count("Tj"), 40000u);
}

}  // namespace
