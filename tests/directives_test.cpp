// The PAGEBREAK and OUTLINE directives: the outline entries they record, the
// quick test that rules pieces out, and directives handled in place (as the
// line loop does without word wrap) writing the same lines as when each
// directive's mark is removed from the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "strnum/marks.h"
#include "strnum/strnum.h"
#include "test_util.h"
#include "writer/directives.h"
#include "writer/render.h"
#include "writer/state.h"

namespace {

using writer::Writer;

using testutil::MarksFor;
using testutil::Render;
using testutil::Syntax;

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
          W->Settings.StylerEnabled = Styler;
          // An outline entry records the cell it is on: one is open.
          W->Layout.CurrentColumn = W->Layout.CurrentRow = 1;
        }
        ASSERT_EQ(Render(InPlace, S, Line, testutil::DirectiveWay::InPlace), Render(Removed, S, Line));
        ASSERT_EQ(InPlace.OutlineEntries.size(), Removed.OutlineEntries.size());
        for (std::size_t E = 0; E < InPlace.OutlineEntries.size(); ++E)
          EXPECT_EQ(InPlace.OutlineEntries[E].OutlineTitle, Removed.OutlineEntries[E].OutlineTitle);
      }
    }
  }
}

TEST(Directives, OutlineTitlesAreRecorded) {
  const std::pair<std::string, std::string> Cases[] = {
      {"<OUTLINE=\"Chapter 1\">", "Chapter 1"},
      {"<OUTLINE=Chapter 1>", "Chapter"},
      {"<outline intro>", "intro"},
      {"<OUTLINE=\"  padded  \">", "padded"},
  };
  for (const auto& [Line, Title] : Cases) {
    SCOPED_TRACE(Line);
    Writer W;
    Render(W, Syntax::Markup, Line);
    ASSERT_EQ(W.OutlineEntries.size(), 1u);
    EXPECT_EQ(W.OutlineEntries[0].OutlineTitle, Title);
  }
  Writer W;
  Render(W, Syntax::Markup, "<OUTLINE>");
  Render(W, Syntax::Markup, "text <OUTLINE=Late>");  // text before the first mark is no mark
  Render(W, Syntax::Markup, "<B>x<OUTLINE=NotFirst>");
  ASSERT_EQ(W.OutlineEntries.size(), 1u);
  EXPECT_EQ(W.OutlineEntries[0].OutlineTitle, "Late");
}

// The remembered answers serve later pieces of the same text exactly as a
// fresh look at each piece would: a piece may hold a directive when it holds
// an open mark's first character and a whole directive name in any case.
// The quick check says no only where the piece holds no directive, says yes
// wherever one is, and gives the same answers with the hints kept from piece
// to piece as with fresh ones.
TEST(DirectiveHints, LaterPiecesGetTheAnswerOfAFreshLook) {
  const std::string Texts[] = {
      "ab <x> cd oUtLiNe ef \f gh PAGEBREAK <",
      "outline<pagebreak>OUTLINE",
      "no openers here, just PAGEBREAK and outline",
      "<<<<<<<< no names",
      "tl ak TL AK <OUTLIN> <PAGEBREA>",
      "<B> <PAGEBREAK> {B} {OUTLINE=x}",
      "<<PAGEBREAK> <outline=y",
      "{$PAGEBREAK} (*OUTLINE=z*) // PAGEBREAK",
  };
  for (Syntax Marks : {Syntax::Markup, Syntax::Pascal}) {
    Writer W;
    const writer::LineSetup Setup = writer::MakeLineSetup(MarksFor(Marks), W.Mode, W.Settings.StylerEnabled != 0);
    for (const std::string& Text : Texts) {
      for (std::size_t Width : {1u, 3u, 7u, 9u, 12u, 13u, 100u}) {
        SCOPED_TRACE(testing::Message() << Text << " width " << Width);
        writer::DirectiveHints Kept;
        for (std::size_t Begin = 0; Begin < Text.size(); ++Begin) {
          const std::size_t End = std::min(Text.size(), Begin + Width);
          auto Holds = [&](std::string_view Word) {
            for (std::size_t At = Begin; At + Word.size() <= End; ++At)
              if (StrNum::StartsWithUpper(std::string_view(Text).substr(At, Word.size()), Word)) return true;
            return false;
          };
          bool Opener = false;
          for (std::size_t At = Begin; At < End; ++At)
            Opener = Opener || std::memchr(Setup.MarkFirsts, Text[At], Setup.MarkFirstCount) != nullptr;
          const bool Possible = Opener && (Holds("PAGEBREAK") || Holds("OUTLINE"));
          Writer Scratch;
          std::string Edited = Text;
          std::size_t EditedBegin = Begin;
          const bool Acts = writer::HandleDirective(Scratch, MarksFor(Marks), Edited.data(), EditedBegin, End) ||
                            EditedBegin != Begin;
          writer::DirectiveHints Fresh;
          const bool Answer = writer::MayHoldDirective(Setup, Text, Begin, End, Fresh);
          EXPECT_EQ(writer::MayHoldDirective(Setup, Text, Begin, End, Kept), Answer) << "from " << Begin;
          if (Acts) {
            EXPECT_TRUE(Answer) << "from " << Begin;
          }
          if (!Possible) {
            EXPECT_FALSE(Answer) << "from " << Begin;
          }
        }
      }
    }
  }
}

}  // namespace
