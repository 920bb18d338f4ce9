// Layout options seen from a reader: where the words stand on the page
// (pdftotext -bbox), for margins.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace testutil;

struct WordBox {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;
};

/// The words of every page with their boxes (points, y from the top).
std::vector<WordBox> WordBoxes(const ProgramDir& F, const std::string& Pdf) {
  const RunResult R = RunProcess({"pdftotext", "-bbox", Pdf, "-"}, F.Dir, F.Tmp.Path, 60);
  EXPECT_EQ(R.ExitCode, 0) << R.Err;
  static const std::regex Word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> Boxes;
  for (auto It = std::sregex_iterator(R.Out.begin(), R.Out.end(), Word); It != std::sregex_iterator(); ++It) {
    const std::smatch& M = *It;
    Boxes.push_back({std::stod(M[1]), std::stod(M[2]), std::stod(M[3]), std::stod(M[4]), M[5]});
  }
  return Boxes;
}

// /M<n> sets the four margins: the first word starts n points from the left
// edge and its line n points and one line below the top; margins that leave
// no room are clamped, and the text stays on the page.
TEST(LayoutOptions, MarginsMoveTheText) {
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    double Left, BaselineFromTop;
  };
  const Case Cases[] = {
      {"Default", {}, 18, 36 + 12},
      {"M72", {"/M72"}, 72, 72 + 12},
      {"M0", {"/M0"}, 0, 12},
      {"M0ThenA4", {"/M0", "/A4"}, 0, 12},
      // The last 7 points of the page across, the first line down.
      {"TooWideClampedOnThePage", {"/M65000"}, 612 - 7, 792},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "in.txt", "hello world\n");
    std::vector<std::string> Args{"in.txt", "out.pdf"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const RunResult R = F.Run(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Out;
    ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 1);
    const std::vector<WordBox> Boxes = WordBoxes(F, (F.Dir / "out.pdf").string());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_NEAR(Boxes[0].XMin, C.Left, 0.01);
    // Courier's box reaches about 2.3 points below the baseline at 10 points.
    EXPECT_NEAR(Boxes[0].YMax, C.BaselineFromTop + 1.57, 0.05) << Boxes[0].YMax;
  }
}

}  // namespace
