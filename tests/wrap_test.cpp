// Word wrap: where a long line is cut, counted in bytes or, for UTF-8 kept,
// in characters and columns, and never inside a mark that is replaced.
#include "writer/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "writer/line_setup.h"
#include "writer/state.h"

namespace {

TEST(RenderWrap, CutsAtBlanksAndParentheses) {
  struct Case {
    std::string Text;
    std::size_t Width;
    std::vector<std::string> Pieces;
  };
  const Case Cases[] = {
      {"The quick brown fox jumps over the lazy dog", 20, {"The quick brown fox ", "jumps over the lazy ", "dog"}},
      {"Supercalifragilisticexpialidocious!", 20, {"Supercalifragilistic", "expialidocious!"}},
      {"call(alpha,beta)+gamma(delta)", 12, {"call(", "alpha,beta)", "+gamma(", "delta)"}},
      {"abc", 3, {"abc"}},
      {"", 5, {}},
      {"abc", 0, {"a", "b", "c"}},  // a width of 0 counts as 1
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    std::vector<std::string> Pieces;
    std::string_view Pending = C.Text;
    while (!Pending.empty()) {
      std::size_t K = writer::WrapLine(Pending, C.Width);
      ASSERT_GE(K, 1u);
      Pieces.emplace_back(Pending.substr(0, K));
      Pending.remove_prefix(K);
    }
    EXPECT_EQ(Pieces, C.Pieces);
  }
}

TEST(NextWrapCut, KeepsMarksWholeAndCountsCharacters) {
  struct Case {
    const char* Name;
    bool Styler, Utf8Kept, WideColumns;
    std::string Text;
    std::size_t Width, Cut;
  };
  const Case Cases[] = {
      {"PlainText", false, false, false, "abcdef ghij", 8, 7},
      // A tag the styler replaces is never cut in two: the line ends before it.
      {"TagAfterText", true, false, false, "abc<FONT COLOR=RED>x", 8, 3},
      // A tag that starts the line is taken whole.
      {"TagFirst", true, false, false, "<FONT COLOR=RED>x", 8, 16},
      // Without the styler a tag is text, cut like any other.
      {"TagAsText", false, false, false, "abc<FONT COLOR=RED>x", 8, 8},
      {"DirectiveAfterText", false, false, false, "abc <OUTLINE=x>", 8, 4},
      // Two bytes a character: eight columns hold eight characters.
      {"TwoByteCharacters", false, true, false, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, 6},
      // A wide character that does not fit goes to the next line.
      {"WideOnTheGrid", false, true, true, "ab\xE4\xB8\x80", 3, 2},
      {"WideOffTheGrid", false, true, false, "ab\xE4\xB8\x80", 3, 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    writer::Writer W;
    W.Settings.StylerEnabled = C.Styler;
    writer::LineSetup Setup =
        writer::MakeLineSetup(testutil::MarksFor(testutil::Syntax::Markup), W.Mode, W.Settings.StylerEnabled != 0);
    Setup.Utf8Kept = C.Utf8Kept;
    Setup.WideColumns = C.WideColumns;
    EXPECT_EQ(writer::NextWrapCut(Setup, C.Text, C.Width), C.Cut);
  }
}

TEST(WrapUtf8Line, MarksTakeNoColumnAndShapedRunsTheirMeasure) {
  // The measure of a shaped run: two columns a letter, to the run's end.
  const writer::RunColumns Runs = [](std::string_view Text, std::size_t I) {
    std::size_t End = I, Letters = 0;
    while (End < Text.size() && static_cast<unsigned char>(Text[End]) >= 0x80) {
      End += 2;
      ++Letters;
    }
    return std::pair<std::size_t, std::size_t>{2 * Letters, End};
  };
  const std::string Acute = "\xCC\x81", Shin = "\xD7\xA9";
  struct Case {
    const char* Name;
    std::string Text;
    std::size_t Width, Cut;
  };
  const Case Cases[] = {
      // Four bases with their marks fit four columns, however many marks.
      {"MarksOnBases", "a" + Acute + Acute + "b" + Acute + "cd" + Acute + " e", 4, 12},
      // A run of two letters takes four columns; one that does not fit goes
      // whole to the next line.
      {"RunThatFits", "ab " + Shin + Shin + " c", 8, 8},
      {"RunThatDoesNot", "ab " + Shin + Shin + Shin + " c", 7, 3},
      // A run wider than the line at its start is taken whole.
      {"RunWiderThanTheLine", Shin + Shin + Shin + " c", 4, 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(writer::WrapUtf8Line(C.Text, C.Width, false, &Runs), C.Cut);
  }
}

}  // namespace
