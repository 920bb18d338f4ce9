// Word wrap and the measure of a line: where a long line is cut, in columns
// of a fixed-pitch font or in the advances of a proportional one, with tags
// that take no width and tabs that go to their stops.
#include "writer/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "test_util.h"
#include "writer/header.h"
#include "writer/line_setup.h"
#include "writer/measure.h"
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

/// A document begun with the options of a command line (after "in.txt"),
/// its first page open, ready to measure lines as the line loop does.
struct Measuring {
  writer::Writer W;
  std::string Pdf;
  writer::LineSetup Setup;
  explicit Measuring(const std::vector<std::string>& Options, bool Utf8Kept = false) {
    std::vector<std::string> Args{"in.txt"};
    Args.insert(Args.end(), Options.begin(), Options.end());
    (void)app::ParseArguments(Args, W.Settings);
    writer::ByteSink Sink;
    writer::OpenMemorySink(Sink, Pdf);
    writer::BeginDocument(W, std::move(Sink), {Utf8Kept, Utf8Kept});
    Setup = writer::MakeLineSetup(testutil::MarksFor(testutil::Syntax::Markup), W.Mode, W.Settings.StylerEnabled);
  }
  /// The pieces Text is cut into in a line Room points wide (0: the cell's).
  std::vector<std::string> Pieces(std::string_view Text, std::uint64_t Room = 0) {
    std::vector<std::string> Out;
    std::vector<writer::TabAdvance> Tabs;
    while (!Text.empty()) {
      const writer::LineMeasure M = writer::MeasureLine(
          Setup, W.Fonts, writer::LineStartOf(W, {}), Text,
          Room != 0 ? Room * 1000 : writer::LineRoom(W.Fonts.Metrics, W.Layout.Cells[0][0]), false, Tabs);
      EXPECT_FALSE(M.NeedsMore);
      EXPECT_GE(M.Cut, 1u);
      if (M.Cut == 0) break;
      Out.emplace_back(Text.substr(0, M.Cut));
      Text.remove_prefix(M.Cut);
    }
    return Out;
  }
  /// How the tabs of Text are drawn on one line.
  std::vector<writer::TabAdvance> Tabs(std::string_view Text, std::string_view Prefix = {}) {
    std::vector<writer::TabAdvance> Tabs;
    writer::MeasureLine(Setup, W.Fonts, writer::LineStartOf(W, Prefix), Text, writer::NoLimit, false, Tabs);
    return Tabs;
  }
};

// The published widths, in thousandths of an em at 10 points: Helvetica's
// "i" is 222 and "W" 944, Times-Roman's "W" 944 and "i" 278, Helvetica-Bold's
// "x" 556 against Helvetica's 500; Courier's every character 600.
TEST(MeasureLine, CutsWhereTheAdvancesNoLongerFit) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    std::string Text;
    std::uint64_t Room;  // points
    std::vector<std::string> Pieces;
  };
  const Case Cases[] = {
      // 30 points hold 13 "i" (28.86) or 3 "W" (28.32) of Helvetica.
      {"NarrowLetters", {"/FHelvetica"}, std::string(20, 'i'), 30, {std::string(13, 'i'), std::string(7, 'i')}},
      {"WideLetters", {"/FHelvetica"}, "WWWWWWW", 30, {"WWW", "WWW", "W"}},
      {"Times", {"/FTimes-Roman"}, std::string(12, 'i'), 30, {std::string(10, 'i'), "ii"}},
      // At the last blank that fits; a word wider than the line is cut hard.
      {"AtTheLastBlank", {"/FHelvetica"}, "iii WWW ii", 30, {"iii ", "WWW", " ii"}},
      // Courier: 5 characters of 6 points in 30.
      {"Courier", {}, "abcdefghij", 30, {"abcde", "fghij"}},
      // Tags take no width; their face and size count from where they stand.
      {"TagsTakeNoWidth",
       {"/S", "/FHelvetica"},
       "<B>x</B><B>x</B><B>x</B><B>x</B><B>x</B><B>x</B>",
       30,
       {"<B>x</B><B>x</B><B>x</B><B>x</B><B>x", "</B><B>x</B>"}},
      {"BoldIsWider", {"/S", "/FHelvetica"}, "xxxxxx<B>xxxxxx", 30, {"xxxxxx", "<B>xxxxx", "x"}},
      {"SizeFromTheTag",
       {"/S", "/FHelvetica"},
       "iiii<FONT POINTSIZE=20>iiiiii",
       30,
       {"iiii<FONT POINTSIZE=20>iiii", "ii"}},
      // A pictogram takes the width of its ZapfDingbats character (974).
      {"Pictogram", {"/S", "/FHelvetica"}, "<S.#21><S.#21><S.#21><S.#21>", 30, {"<S.#21><S.#21><S.#21>", "<S.#21>"}},
      // A directive that begins the line takes no width, with the styler off too.
      {"Directive", {"/FHelvetica"}, "<OUTLINE=x>WWWW", 30, {"<OUTLINE=x>WWW", "W"}},
      // A carriage return ends the line after it.
      {"CarriageReturn", {"/FHelvetica"}, "ii\rii", 30, {"ii\r", "ii"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Measuring M(C.Options);
    EXPECT_EQ(M.Pieces(C.Text, C.Room), C.Pieces);
  }
}

TEST(MeasureLine, CountsCharactersOfUtf8) {
  // Courier: a column each, an East Asian wide character two; Helvetica:
  // the WinAnsi "é" at its width (556), the others from embedded fonts.
  Measuring Courier({"/UF"}, true);
  Courier.Setup.WideColumns = true;
  EXPECT_EQ(Courier.Pieces("ab\xE4\xB8\x80\xE4\xB8\x80", 30),
            (std::vector<std::string>{"ab\xE4\xB8\x80", "\xE4\xB8\x80"}));
  Measuring Helvetica({"/FHelvetica", "/UF"}, true);
  EXPECT_EQ(Helvetica.Pieces("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 30),
            (std::vector<std::string>{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
}

TEST(MeasureLine, TabsGoToTheirStops) {
  using Tabs = std::vector<std::pair<std::uint32_t, std::int64_t>>;  // blanks, shift
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    std::string Text, Prefix;
    Tabs Drawn;
  };
  const Case Cases[] = {
      {"ToTheNextMultipleOfEight", {}, "a\tbcdefghijk\tl\t", "", {{7, 0}, {6, 0}, {7, 0}}},
      {"FromAFullStop", {}, "abcdefgh\tx", "", {{8, 0}}},
      {"TabSize", {"/T3"}, "a\tbc\t\t", "", {{2, 0}, {1, 0}, {3, 0}}},
      // The number column is not counted.
      {"AfterTheNumbers", {}, "a\tb", "   1 ", {{7, 0}}},
      // Tags take no columns.
      {"TagsTakeNoColumns", {"/S"}, "<B>a</B>\tb", "", {{7, 0}}},
      // Helvetica: stops every 8 blanks of 278; from "W" (944) the text
      // moves 1280 thousandths of the size, a whole number of blanks from
      // the start of the line.
      {"Helvetica", {"/FHelvetica"}, "W\tW\t", "", {{0, -1280000}, {0, -1280000}}},
      {"HelveticaFromTheStart", {"/FHelvetica"}, "\tb", "", {{8, 0}}},
      // A size tag changes the stops and what a blank is.
      {"SizeTag", {"/S", "/FHelvetica"}, "<FONT POINTSIZE=20>W\t", "", {{0, -1280000}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Measuring M(C.Options);
    Tabs Drawn;
    for (const writer::TabAdvance& T : M.Tabs(C.Text, C.Prefix)) Drawn.emplace_back(T.Blanks, T.Shift);
    EXPECT_EQ(Drawn, C.Drawn);
  }
}

// The quick measure of a fixed-pitch line's tabs gives what MeasureLine
// gives, and leaves to it every line it cannot measure.
TEST(MeasureLine, ColumnTabsAgreeWithTheLongWay) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    std::string Text, Prefix;
    bool Quick;
  };
  const Case Cases[] = {
      {"Log", {}, "2026-12-15 04:00:00.000 [WARN] f(x\tcache\t\tid", "", true},
      {"FullStops", {"/T4"}, "abcd\tefgh\t\ti", "", true},
      {"TabSizeZero", {"/T0"}, "a\tbc\t", "", true},
      {"AfterTheNumbers", {"/N"}, "ab\tc", "  12 ", true},
      {"LargeSize", {"/S30"}, "ab\tc\t", "", true},
      {"Tags", {"/S"}, "<B>a</B>\tb", "", false},
      {"Helvetica", {"/FHelvetica"}, "a\tb", "", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Measuring M(C.Options);
    std::vector<writer::TabAdvance> Quick;
    const bool Taken =
        writer::MeasureColumnTabs(M.Setup, M.W.Fonts.Metrics, writer::LineStartOf(M.W, C.Prefix), C.Text, Quick);
    EXPECT_EQ(Taken, C.Quick);
    if (!Taken) continue;
    const std::vector<writer::TabAdvance> Long = M.Tabs(C.Text, C.Prefix);
    ASSERT_EQ(Quick.size(), Long.size());
    for (std::size_t K = 0; K < Quick.size(); ++K) {
      EXPECT_EQ(Quick[K].Blanks, Long[K].Blanks) << K;
      EXPECT_EQ(Quick[K].Shift, Long[K].Shift) << K;
    }
  }
}

// Word wrap takes a short fixed-pitch line of characters and tabs whole when
// its columns fit, and cuts it as MeasureLine does when they do not.
TEST(MeasureLine, WrapCountsTheColumnsOfShortLinesWithTabs) {
  Measuring M({"/X120", "/WW"});  // 84 points: 13 columns
  const std::uint64_t Room = writer::LineRoom(M.W.Fonts.Metrics, M.W.Layout.Cells[0][0]);
  for (const std::string Text : {"ab\tc", "abcd\te", "abcdefgh\tx", "a\tb\t", "a\tbcdef"}) {
    SCOPED_TRACE(testutil::Escaped(Text));
    std::vector<writer::TabAdvance> Quick, Long;
    const writer::LineMeasure Wrapped =
        writer::NextWrapCut(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), Text, Room, false, Quick);
    const writer::LineMeasure Measured =
        writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), Text, Room, false, Long);
    EXPECT_EQ(Wrapped.Cut, Measured.Cut);
    ASSERT_EQ(Quick.size(), Long.size());
    for (std::size_t K = 0; K < Quick.size(); ++K) EXPECT_EQ(Quick[K].Blanks, Long[K].Blanks) << K;
  }
}

// Word wrap takes a proportional line too short to reach the cell's end in
// its widest characters whole without measuring it: the cuts are
// MeasureLine's, for lines on either side of that bound and lines with
// what changes them.
TEST(MeasureLine, WrapTakesShortProportionalLinesWhole) {
  for (const bool Styler : {false, true}) {
    Measuring M(Styler ? std::vector<std::string>{"/X120", "/WW", "/FHelvetica", "/S"}
                       : std::vector<std::string>{"/X120", "/WW", "/FHelvetica"});  // 84 points
    const std::uint64_t Room = writer::LineRoom(M.W.Fonts.Metrics, M.W.Layout.Cells[0][0]);
    for (const std::string Text : {"WWW", "iii iii", "WWWWWWWW", "WWWWWWWWW", "WW WW WW WW", "a\tbcdefgh", "<B>WW</B>",
                                   "<FONT POINTSIZE=40>W</FONT>"}) {
      SCOPED_TRACE(testutil::Escaped(Text) + (Styler ? " /S" : ""));
      std::vector<writer::TabAdvance> Quick, Long;
      const writer::LineMeasure Wrapped =
          writer::NextWrapCut(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), Text, Room, false, Quick);
      const writer::LineMeasure Measured =
          writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), Text, Room, false, Long);
      EXPECT_EQ(Wrapped.Cut, Measured.Cut);
      EXPECT_EQ(Quick.size(), Long.size());
    }
  }
}

TEST(MeasureLine, TabsAreWhereALineMayBeCut) {
  // Lines of "word" and a tab: 30 Courier columns hold three stops; the
  // line is cut after a tab, never inside a word, and a tab at the end of a
  // line takes what is left of it.
  Measuring M({"/X120", "/WW"});  // 84 points: 13 columns
  std::string Text;
  for (int K = 0; K < 5; ++K) Text += "word\t";
  EXPECT_EQ(M.Pieces(Text), (std::vector<std::string>{"word\tword\t", "word\tword\t", "word\t"}));
  std::vector<writer::TabAdvance> Tabs;
  writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), "word\tword\t",
                      writer::LineRoom(M.W.Fonts.Metrics, M.W.Layout.Cells[0][0]), false, Tabs);
  ASSERT_EQ(Tabs.size(), 2u);
  EXPECT_EQ(Tabs[1].Blanks, 1u);  // to the 13th column, not the 16th
}

TEST(MeasureLine, WaitsForTheRestOfALongLine) {
  Measuring M({"/FHelvetica", "/S"});
  std::vector<writer::TabAdvance> Tabs;
  const std::uint64_t Room = 30'000;
  // All of it fits: more may follow.
  EXPECT_TRUE(writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), "iii", Room, true, Tabs).NeedsMore);
  // A mark whose end may come later.
  EXPECT_TRUE(writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), "i<B", Room, true, Tabs).NeedsMore);
  // Full before the end: the cut is known.
  const writer::LineMeasure Full =
      writer::MeasureLine(M.Setup, M.W.Fonts, writer::LineStartOf(M.W, {}), "WWWW", Room, true, Tabs);
  EXPECT_FALSE(Full.NeedsMore);
  EXPECT_EQ(Full.Cut, 3u);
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
