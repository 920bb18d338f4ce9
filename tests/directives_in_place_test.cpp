// Directives handled in place, as the line loop does without word wrap: the
// same lines written as when each directive's mark is removed from the text.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "strnum/marks.h"
#include "test_util.h"
#include "writer/render.h"
#include "writer/state.h"

namespace {

using writer::Writer;

using testutil::MarksFor;
using testutil::Render;
using testutil::Syntax;

/// Render's loop as the line loop runs it without word wrap: directives are
/// handled in place, with the searches and hints kept over the whole line.
std::vector<std::string> RenderInPlace(Writer& W, Syntax S, std::string Line) {
  const writer::RenderSetup Setup = writer::MakeRenderSetup(W, MarksFor(S));
  StrNum::CloseCache Searches;
  writer::DirectiveHints Hints;
  std::vector<std::string> Written;
  std::size_t Pos = 0, Size = Line.size();
  do {
    std::size_t Begin = Pos;
    Pos = Size;
    if (writer::MayHoldDirective(Setup, std::string_view(Line.data(), Size), Begin, Size, Hints) &&
        writer::HandleDirectiveInPlace(W, Setup, Line.data(), Begin, Size, Searches, Hints)) {
      continue;
    }
    std::string Out;
    writer::ByteBuffer Built;
    const writer::RenderResult Result =
        writer::RenderLine(W, Setup, std::string_view(Line.data() + Begin, Size - Begin), Built, &Searches);
    Out.assign(Built.View());
    Pos = Begin + Result.Rest;
    Written.push_back(Result.Break ? Out + " |" : Out);
  } while (Pos < Size);
  return Written;
}

// Directives handled where they stand (the mark overwritten, the searches
// kept) give what removing them gives, line after line of random pieces:
// marks of every syntax, directives, escapes, characters that join into
// marks once the directive between them is gone, and form feeds.
TEST(HandleDirectiveInPlace, RendersWhatRemovingTheMarkRenders) {
  const char* const Pieces[] = {
      "\f",
      "\f\f",
      " ",
      "a",
      "(",
      ")",
      "*",
      "/",
      "{",
      "}",
      "<",
      ">",
      "$",
      "!",
      "-",
      "((",
      "<<",
      "//",
      "<B>",
      "{B}",
      "(*B*)",
      "<!c->",
      "(*c*)",
      "/*c*/",
      "{$x}",
      "<PAGEBREAK>",
      "{PAGEBREAK}",
      "(*PAGEBREAK*)",
      "/*PAGEBREAK*/",
      "//PAGEBREAK",
      "<OUTLINE t>",
      "{OUTLINE u}",
      "(*OUTLINE v*)",
      "/*OUTLINE w*/",
      "<PAGEBREAK",
  };
  // First the lines that take each way: an outline that ends the line after
  // others, "(" and "*" joined, "(" kept apart, page breaks after blanks.
  const std::string Fixed[] = {
      "\fa\f<OUTLINE t><OUTLINE t>",     "\fa\f{OUTLINE u}(*OUTLINE v*)", "\f(\f{OUTLINE u}*)", "\f((({OUTLINE u}*",
      "\f({OUTLINE u}({OUTLINE u}(*x*)", "\f\f<PAGEBREAK> <PAGEBREAK>",   "a\fb<PAGEBREAK>c\f", "/{OUTLINE u}/x",
  };
  std::mt19937 Random(7);
  for (Syntax S : {Syntax::Markup, Syntax::Pascal, Syntax::C}) {
    for (bool Styler : {false, true}) {
      for (std::size_t N = 0; N < 3000; ++N) {
        std::string Line = N < std::size(Fixed) ? Fixed[N] : "";
        const std::size_t Count = Line.empty() ? 1 + Random() % 24 : 0;
        for (std::size_t K = 0; K < Count; ++K) Line += Pieces[Random() % std::size(Pieces)];
        SCOPED_TRACE(testing::PrintToString(Line));
        Writer Removed, InPlace;
        for (Writer* W : {&Removed, &InPlace}) {
          W->StylerEnabled = Styler;
          // An outline entry records the cell it is on: one is open.
          W->Layout.CurrentColumn = W->Layout.CurrentRow = 1;
        }
        ASSERT_EQ(RenderInPlace(InPlace, S, Line), Render(Removed, S, Line));
        ASSERT_EQ(InPlace.OutlineEntries.size(), Removed.OutlineEntries.size());
        for (std::size_t E = 0; E < InPlace.OutlineEntries.size(); ++E)
          EXPECT_EQ(InPlace.OutlineEntries[E].OutlineTitle, Removed.OutlineEntries[E].OutlineTitle);
      }
    }
  }
}

}  // namespace
