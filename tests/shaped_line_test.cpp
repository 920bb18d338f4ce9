// Lines that need shaping or reordering: the glyphs the shaper gives, where
// they stand on the grid of a fixed-pitch text font, marks composed or
// shaped over their base, right-to-left lines set flush right and put in
// order, word wrap, and what the readers copy back.
//
// Every case draws from a font file named with /UF (fonts-noto-core, which
// scripts/setup installs), so that it does not hang on fontconfig's choice.
// Where the glyphs stand is read back with `pdftotext -bbox`; the glyphs the
// shaper should give come from `hb-shape`, HarfBuzz's own tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace testutil;

const std::string kNoto = "/usr/share/fonts/truetype/noto/";
const std::string kArabic = kNoto + "NotoSansArabic-Regular.ttf";
const std::string kHebrew = kNoto + "NotoSansHebrew-Regular.ttf";
const std::string kDevanagari = kNoto + "NotoSansDevanagari-Regular.ttf";
const std::string kThai = kNoto + "NotoSansThai-Regular.ttf";
const std::string kLatin = kNoto + "NotoSans-Regular.ttf";

/// Runs a program on Pdf in a folder of its own and returns its standard output.
std::string ReadWith(const std::vector<std::string>& Argv, const std::string& Pdf) {
  TempDir Tmp;
  WriteFile(Tmp.Path / "in.pdf", Pdf);
  std::vector<std::string> Args = Argv;
  Args.push_back((Tmp.Path / "in.pdf").string());
  if (Argv.front() == "pdftotext") Args.push_back("-");
  const RunResult Run = RunProcess(Args, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  return Run.Out;
}

/// A word as `pdftotext -bbox` places it, in points from the page's top left.
struct Word {
  std::string Text;
  double XMin = 0, XMax = 0, YMin = 0;
};

std::vector<Word> WordsOf(const std::string& Pdf) {
  const std::string Html = ReadWith({"pdftotext", "-bbox"}, Pdf);
  std::vector<Word> Words;
  std::size_t Pos = 0;
  auto Attribute = [&Html](std::size_t At, const std::string& Name) {
    const std::size_t Value = Html.find(Name + "=\"", At) + Name.size() + 2;
    return std::stod(Html.substr(Value, Html.find('"', Value) - Value));
  };
  while ((Pos = Html.find("<word ", Pos)) != std::string::npos) {
    Word W;
    W.XMin = Attribute(Pos, "xMin");
    W.XMax = Attribute(Pos, "xMax");
    W.YMin = Attribute(Pos, "yMin");
    const std::size_t Open = Html.find('>', Pos) + 1;
    W.Text = Html.substr(Open, Html.find("</word>", Open) - Open);
    Words.push_back(W);
    Pos = Open;
  }
  return Words;
}

/// Text with its characters in the opposite order.
std::string Reversed(const std::string& Text) {
  std::string Out;
  for (std::size_t End = Text.size(); End > 0;) {
    std::size_t Start = End - 1;
    while (Start > 0 && (static_cast<unsigned char>(Text[Start]) & 0xC0) == 0x80) --Start;
    Out += Text.substr(Start, End - Start);
    End = Start;
  }
  return Out;
}

/// The word Text, found as typed or, for a right-to-left word, in the order
/// of display that `pdftotext -bbox` gives.
const Word* Find(const std::vector<Word>& Words, const std::string& Text) {
  for (const Word& W : Words)
    if (W.Text == Text || W.Text == Reversed(Text)) return &W;
  return nullptr;
}

/// The glyph ids HarfBuzz's own tool gives Text in Font, left to right.
std::vector<unsigned> HbShapeGlyphs(const std::string& Font, const std::string& Text) {
  TempDir Tmp;
  const RunResult Run =
      RunProcess({"hb-shape", "--no-glyph-names", "--no-positions", "--no-clusters", Font, Text}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  std::vector<unsigned> Glyphs;
  std::string Out = Run.Out;
  for (char& C : Out)
    if (C == '[' || C == ']' || C == '|') C = ' ';
  std::istringstream In(Out);
  for (unsigned G; In >> G;) Glyphs.push_back(G);
  return Glyphs;
}

/// The glyph ids a shown line draws from its embedded fonts (/Uk), in the
/// order drawn: the strings shown while such a font is in force, two bytes a
/// glyph. Dictionaries (with their hexadecimal text strings) are passed over.
std::vector<unsigned> DrawnGlyphs(std::string_view Line) {
  std::vector<unsigned> Glyphs;
  bool Embedded = false;
  for (std::size_t At = 0; At < Line.size(); ++At) {
    if (Line.substr(At, 2) == "<<") {
      At = Line.find(">>", At) + 1;
    } else if (Line[At] == '/' && At + 1 < Line.size() && (Line[At + 1] == 'U' || Line[At + 1] == 'F') &&
               Line.find(" Tf", At) < Line.find_first_of("([", At)) {
      Embedded = Line[At + 1] == 'U';
    } else if (Line[At] == '(') {
      std::string Bytes;
      for (++At; At < Line.size() && Line[At] != ')'; ++At) {
        if (Line[At] == '\\') {
          ++At;
          Bytes += Line[At] == 'r' ? '\r' : Line[At] == 'n' ? '\n' : Line[At];
        } else {
          Bytes += Line[At];
        }
      }
      for (std::size_t K = 0; Embedded && K + 1 < Bytes.size(); K += 2)
        Glyphs.push_back(static_cast<unsigned char>(Bytes[K]) << 8 | static_cast<unsigned char>(Bytes[K + 1]));
    }
  }
  return Glyphs;
}

std::vector<std::string> Options(const std::string& Font, std::vector<std::string> More = {}) {
  More.insert(More.begin(), "/UF" + Font);
  return More;
}

TEST(ShapedLines, GlyphsAreTheShapersInTheOrderOfDisplay) {
  struct Case {
    const char* Name;
    std::string Font, Text;
  };
  const Case Cases[] = {
      // Joining forms, drawn right to left.
      {"Arabic", kArabic, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
      // The vowel sign i goes before its consonant; the conjunct kssa is one glyph.
      {"Devanagari", kDevanagari, "\xE0\xA4\x95\xE0\xA4\xBF\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"},
      // Thai marks over their consonants.
      {"Thai", kThai, "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"},
      {"Hebrew", kHebrew, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(C.Font), C.Text + "\n");
    ExpectSoundPdf(Pdf, 1);
    const auto Shown = AllShownLines(Pdf);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(DrawnGlyphs(Shown[0]), HbShapeGlyphs(C.Font, C.Text)) << Shown[0];
  }
}

TEST(ShapedLines, RunsTakeWholeColumnsOnTheGridOfCourier) {
  // "a" + the run + "b": on Courier's grid (6 points a column at 10 points,
  // from x = 18) "b" starts on a column, past the run's ink, and as many
  // columns after "a" as the run's advance needs.
  struct Case {
    const char* Name;
    std::string Font, Run;
    int Columns;  // the columns the run takes
  };
  const Case Cases[] = {
      // A base and its marks take the base's column.
      {"LatinBaseAndMark", kLatin, "q\xCC\x81", 1},
      {"TwoMarks", kLatin, "o\xCC\x88\xCC\x81", 1},
      {"JoinerTakesNone", kLatin, "x\xE2\x80\x8D", 1},
      // Shaped runs: their advance rounded up to whole columns (Noto's
      // advances at 10 points; hb-shape gives the same).
      {"Devanagari", kDevanagari, "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", 4},
      {"Thai", kThai, "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 4},
      {"HebrewInALeftToRightLine", kHebrew, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 4},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(C.Font), "a " + C.Run + " b\n");
    ExpectSoundPdf(Pdf, 1);
    const std::vector<Word> Words = WordsOf(Pdf);
    const Word* A = Find(Words, "a");
    const Word* B = Find(Words, "b");
    ASSERT_TRUE(A != nullptr && B != nullptr) << Words.size();
    EXPECT_NEAR(A->XMin, 18, 0.01);
    EXPECT_NEAR(B->XMin, 18 + 6.0 * (2 + C.Columns + 1), 0.01);
    for (const Word& W : Words) {
      if (&W == A || &W == B) continue;
      EXPECT_LE(W.XMax, B->XMin + 0.01) << W.Text;
    }
  }
}

TEST(ShapedLines, ProportionalTextTakesTheShapersAdvance) {
  // In Helvetica the run is followed at once by what comes after it: "b"
  // stands the run's advance and Helvetica's blank (0.278 em) after "a ".
  const std::string Run = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";
  const std::string Pdf = ConvertInProcess(Options(kDevanagari, {"/FHelvetica"}), "a " + Run + " b\n");
  ExpectSoundPdf(Pdf, 1);
  TempDir Tmp;
  const RunResult Shape =
      RunProcess({"hb-shape", "--no-glyph-names", "--no-clusters", kDevanagari, Run}, Tmp.Path, Tmp.Path);
  // "[g=0+adv|...]": the advances in font units (Noto: 1000 an em).
  double Advance = 0;
  for (std::size_t At = 0; (At = Shape.Out.find('+', At)) != std::string::npos; ++At)
    Advance += std::stod(Shape.Out.substr(At + 1));
  const std::vector<Word> Words = WordsOf(Pdf);
  const Word* B = Find(Words, "b");
  ASSERT_NE(B, nullptr);
  EXPECT_NEAR(B->XMin, 18 + 5.56 + 2.78 + Advance / 100 + 2.78, 0.05);  // Helvetica's "a" is 0.556 em
}

TEST(ShapedLines, MarksComposeWhereTheEncodingHasTheLetter) {
  const std::string Pdf = ConvertInProcess(Options(kLatin), "cafe\xCC\x81 A\xCC\x8A q\xCC\x81\n");
  ExpectSoundPdf(Pdf, 1);
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 1u);
  // é and Å are bytes of the text font; q with its accent is one cluster
  // drawn from the embedded font.
  EXPECT_EQ(Shown[0].substr(0, 20), "T* (caf\xE9 \xC5 ) Tj /U1 ") << Visible(Shown[0]);
}

TEST(ShapedLines, RightToLeftLinesAreSetFlushRightInOrder) {
  // Letter paper with 18-point margins: the cell runs from x = 18 to 594.
  struct Case {
    const char* Name;
    std::string Font, Text;
    std::vector<std::string> Words;  // from right to left as displayed
    std::vector<std::string> More = {};
  };
  const Case Cases[] = {
      {"Hebrew",
       kHebrew,
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
       {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"}},
      // Numbers and a Latin word keep their own order inside Arabic.
      {"ArabicWithNumbers",
       kArabic,
       "\xD8\xB3\xD8\xB9\xD8\xB1 123 abc \xD9\x87\xD9\x86\xD8\xA7",
       {"\xD8\xB3\xD8\xB9\xD8\xB1", "123", "abc", "\xD9\x87\xD9\x86\xD8\xA7"}},
      // In a proportional base font, its Latin measured at the font's widths.
      {"ArabicWithNumbersInTimes",
       kArabic,
       "\xD8\xB3\xD8\xB9\xD8\xB1 123 abc \xD9\x87\xD9\x86\xD8\xA7",
       {"\xD8\xB3\xD8\xB9\xD8\xB1", "123", "abc", "\xD9\x87\xD9\x86\xD8\xA7"},
       {"/FTimes-Roman"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(C.Font, C.More), "left\n" + C.Text + "\n");
    ExpectSoundPdf(Pdf, 1);
    const std::vector<Word> Words = WordsOf(Pdf);
    EXPECT_NEAR(Find(Words, "left")->XMin, 18, 0.01);
    double Right = 1e9;
    double Rightmost = 0;
    for (const std::string& Text : C.Words) {
      const Word* W = Find(Words, Text);
      ASSERT_NE(W, nullptr) << Text;
      EXPECT_LT(W->XMax, Right + 0.01) << Text;  // each left of the one before
      Right = W->XMin;
      Rightmost = std::max(Rightmost, W->XMax);
    }
    EXPECT_NEAR(Rightmost, 594, 3.0);
  }
}

TEST(ShapedLines, TabsGoToStopsFromTheParagraphsStart) {
  // Two lines whose first fields differ in width: the field after the second
  // tab starts at the same stop, counted from the left edge (x = 18) in a
  // left-to-right paragraph and from the right edge (x = 594) in a
  // right-to-left one. A stop is n blanks: 8 of 6 points in Courier, 12 of
  // 2.78 points in Helvetica (278 thousandths of an em at 10 points).
  const std::string Shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", Shin = "\xD7\xA9";
  const std::string Olam = "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", Sof = "\xD7\xA1\xD7\x95\xD7\xA3";
  const std::string Hebrew = Shalom + "\t" + Olam + "\t" + Sof + "\n" + Shin + "\t" + Olam + "\t" + Sof + "\n";
  struct Case {
    const char* Name;
    std::vector<std::string> More;
    std::string Text, Field;  // two lines, and the word after their second tab
    bool RightToLeft;
    double Edge;  // where Field begins (its left edge), or ends (its right edge) right to left
  };
  const Case Cases[] = {
      {"LeftToRightCourier", {"/FCourier"}, "a\t" + Shalom + "\tX\nabc\t" + Shin + "\tX\n", "X", false, 18 + 2 * 48},
      {"LeftToRightHelvetica",
       {"/FHelvetica", "/T12"},
       "ab\t" + Shalom + "\tX\na\t" + Shin + "\tX\n",
       "X",
       false,
       18 + 2 * 33.36},
      {"RightToLeftCourier", {"/FCourier"}, Hebrew, Sof, true, 594 - 2 * 48},
      {"RightToLeftHelvetica", {"/FHelvetica", "/T12"}, Hebrew, Sof, true, 594 - 2 * 33.36},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(kHebrew, C.More), C.Text);
    ExpectSoundPdf(Pdf, 1);
    std::vector<double> Edges;
    for (const Word& W : WordsOf(Pdf))
      if (W.Text == C.Field || W.Text == Reversed(C.Field)) Edges.push_back(C.RightToLeft ? W.XMax : W.XMin);
    ASSERT_EQ(Edges.size(), 2u);
    EXPECT_NEAR(Edges[0], C.Edge, 0.05);
    EXPECT_NEAR(Edges[1], C.Edge, 0.05);
  }
}

TEST(ShapedLines, WrappedLinesWithTabsStayInTheCell) {
  // Right-to-left paragraphs of words of many widths between blanks and
  // tabs, wrapped: word wrap measures the tabs in the order typed, the
  // layout from the right edge; no word may stand outside the cell.
  const std::string Words[] = {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9", "x",
                               "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"};
  const std::string Gaps[] = {" ", "\t", "  "};
  std::string Text;
  std::uint32_t Seed = 3;
  const auto Next = [&Seed](std::uint32_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) % Below;
  };
  for (int Line = 0; Line < 20; ++Line) {
    for (std::uint32_t K = 5 + Next(40); K > 0; --K) Text += Words[Next(4)] + Gaps[Next(3)];
    Text += "\n";
  }
  for (const char* Base : {"/FCourier", "/FHelvetica", "/FTimes-Roman"}) {
    SCOPED_TRACE(Base);
    const std::string Pdf = ConvertInProcess(Options(kHebrew, {Base, "/WW"}), Text);
    ExpectSoundPdf(Pdf, 1);
    for (const Word& W : WordsOf(Pdf)) {
      EXPECT_GE(W.XMin, 18 - 0.05) << W.Text;
      EXPECT_LE(W.XMax, 594 + 0.05) << W.Text;
    }
  }
}

TEST(ShapedLines, WordWrapCutsTheTypedTextThenEachLineIsOrdered) {
  // Forty Arabic words of three to five letters, wrapped at the cell: every
  // line holds whole words, stays inside the cell, and is set flush right; the
  // first word of the text stands at the right of the first line.
  const std::string Words[] = {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",
                               "\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9", "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8"};
  std::string Text;
  for (int K = 0; K < 40; ++K) Text += Words[K % 4] + (K == 39 ? "\n" : " ");
  const std::string Pdf = ConvertInProcess(Options(kArabic, {"/WW"}), "\xD8\xA3\xD9\x88\xD9\x84 " + Text);
  ExpectSoundPdf(Pdf, 1);
  const auto Shown = AllShownLines(Pdf);
  EXPECT_GE(Shown.size(), 3u);
  std::map<long, double> RightOfLine;
  const std::vector<Word> Found = WordsOf(Pdf);
  for (const Word& W : Found) {
    EXPECT_GE(W.XMin, 18 - 0.5) << W.Text;
    EXPECT_LE(W.XMax, 594 + 0.5) << W.Text;
    double& Right = RightOfLine[std::lround(W.YMin)];
    Right = std::max(Right, W.XMax);
  }
  for (const auto& [Y, Right] : RightOfLine) EXPECT_NEAR(Right, 594, 3.0) << Y;
  // The first word typed is the rightmost of the first line.
  const Word* First = Find(Found, "\xD8\xA3\xD9\x88\xD9\x84");
  ASSERT_NE(First, nullptr);
  EXPECT_NEAR(First->XMax, RightOfLine.begin()->second, 0.01);
}

/// Text with the bidirectional controls poppler puts around right-to-left
/// words taken out, and every run of white space made one blank.
std::string Plainly(std::string_view Text) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text.substr(I, 2) == "\xE2\x80" && I + 2 < Text.size() && static_cast<unsigned char>(Text[I + 2]) >= 0xAA &&
        static_cast<unsigned char>(Text[I + 2]) <= 0xAE) {
      I += 2;
      continue;
    }
    const bool Blank = Text[I] == ' ' || Text[I] == '\n' || Text[I] == '\f';
    if (Blank) {
      if (!Out.empty() && Out.back() != ' ') Out += ' ';
    } else {
      Out += Text[I];
    }
  }
  while (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

/// The characters of Text but blanks, sorted: what a reader gives back when
/// it keeps the order the glyphs are drawn in.
std::string Sorted(const std::string& Text) {
  std::vector<std::string> Characters;
  for (std::size_t I = 0; I < Text.size();) {
    std::size_t End = I + 1;
    while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) ++End;
    if (Text[I] != ' ') Characters.push_back(Text.substr(I, End - I));
    I = End;
  }
  std::sort(Characters.begin(), Characters.end());
  std::string Out;
  for (const std::string& C : Characters) Out += C;
  return Out;
}

TEST(ShapedLines, ReadersCopyTheTextBack) {
  // pdftotext -raw gives each line's characters in the order typed (poppler
  // puts right-to-left words drawn in the order of display back in order,
  // and starts a new line at each word that lies left of the one before:
  // blanks are compared as one). MuPDF gives the same characters, in the
  // order they are drawn.
  struct Case {
    const char* Name;
    std::string Font, Text;
    std::string Back;  // what pdftotext gives, where it is a canonical equivalent
  };
  const Case Cases[] = {
      {"Arabic", kArabic,
       "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 2024 ok", ""},
      {"Hebrew", kHebrew, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", ""},
      {"Devanagari", kDevanagari,
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
       "\xE0\xA4\xA6\xE0\xA5\x81\xE0\xA4\xA8\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE",
       ""},
      {"Thai", kThai,
       "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1"
       "\xE0\xB8\x9A",
       ""},
      {"Combining", kLatin, "cafe\xCC\x81 q\xCC\x81 n\xCC\x83o", "caf\xC3\xA9 q\xCC\x81 \xC3\xB1o"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(C.Font), C.Text + "\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1, true);
    const std::string Expected = C.Back.empty() ? C.Text : C.Back;
    EXPECT_EQ(Plainly(Back.Text), Expected);
    const std::string MuPdf = ReadWith({"mutool", "draw", "-q", "-N", "-F", "txt", "-o", "-"}, Pdf);
    EXPECT_EQ(Sorted(Plainly(MuPdf)), Sorted(Expected));
  }
}

TEST(ShapedLines, ThePunctuationOfAWordFollowsItsRunOnTheGrid) {
  // A shaped run leaves part of its last column free: that gap goes at the
  // end of the word, so that readers see no word end between a word and its
  // colon or comma, and the next word still starts on its column. With a tab
  // the atoms are placed one by one, and so are those of a line with a
  // right-to-left word (whose colon, drawn from the same font, pdftotext
  // -bbox gives in one word with it, in the order of display). A
  // right-to-left paragraph ends its words on their left, and its columns
  // count from the right edge (poppler -raw breaks its lines apart: its text
  // is checked elsewhere).
  const std::string Mool = "\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xB2";  // Devanagari
  const std::string Sawasdee = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5";
  const std::string Mila = "\xD7\x9E\xD7\x9C\xD7\x94";  // Hebrew
  struct Case {
    const char* Name;
    std::string Font, Line, Run, Punctuation, Next;
    bool RightToLeft = false;
  };
  const Case Cases[] = {
      {"Colon", kDevanagari, Mool + ": abc", Mool, ":", "abc"},
      {"CommaInTheLine", kThai, "ab " + Sawasdee + ", cd", Sawasdee, ",", "cd"},
      {"BeforeATab", kDevanagari, Mool + ",\tabc", Mool, ",", "abc"},
      {"RightToLeftWord", kHebrew, "note " + Mila + ": ok", Reversed(Mila) + ":", "", "ok"},
      {"RightToLeftParagraph", kHebrew, Mila + ", " + Mila + ": abc", Mila, ",", Mila, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(Options(C.Font), C.Line + "\n");
    std::string Typed = C.Line;
    std::replace(Typed.begin(), Typed.end(), '\t', ' ');
    const ReadBack Back = ExpectSoundPdf(Pdf, 1, true);
    if (!C.RightToLeft) {
      EXPECT_EQ(Plainly(Back.Text), Typed);
    }
    std::vector<Word> Words = WordsOf(Pdf);
    if (C.RightToLeft) {
      // From the right: the run, its comma, the next word (the same word).
      std::sort(Words.begin(), Words.end(), [](const Word& A, const Word& B) { return A.XMax > B.XMax; });
      ASSERT_GE(Words.size(), 3u);
      const Word* Run = &Words[0];
      const Word* Punctuation = &Words[1];
      const Word* Next = &Words[2];
      ASSERT_EQ(Run->Text, Reversed(C.Run));
      ASSERT_EQ(Punctuation->Text, C.Punctuation);
      ASSERT_EQ(Next->Text, Reversed(C.Next));
      EXPECT_NEAR(Punctuation->XMax, Run->XMin, 0.5);
      const double Column = (594 - Next->XMax) / 6;
      EXPECT_NEAR(Column, std::round(Column), 0.001);
      EXPECT_LT(Next->XMax, Punctuation->XMin - 0.01);
      continue;
    }
    const Word* Run = Find(Words, C.Run);
    const Word* Punctuation = C.Punctuation.empty() ? Run : Find(Words, C.Punctuation);
    const Word* Next = Find(Words, C.Next);
    ASSERT_TRUE(Run != nullptr && Punctuation != nullptr && Next != nullptr);
    if (Punctuation != Run) {
      EXPECT_NEAR(Punctuation->XMin, Run->XMax, 0.5);
    }
    const double Column = (Next->XMin - 18) / 6;
    EXPECT_NEAR(Column, std::round(Column), 0.001);
    EXPECT_GT(Next->XMin, Punctuation->XMax + 0.01);
  }
}

TEST(ShapedLines, StylesApplyInTheOrderTypedAndLastPastTheLine) {
  // A bold Hebrew word: drawn in its place from the bold face's font (the
  // preferred font has none, so the same), the line after it in bold
  // still, and the colour back where the tag left it.
  const std::string Pdf = ConvertInProcess(
      Options(kHebrew, {"/S"}),
      "<B>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</B> <FONT COLOR=RED>\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D<B>\nnext</B>\n");
  const ReadBack Back = ExpectSoundPdf(Pdf, 1, true);
  EXPECT_EQ(Plainly(Back.Text), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D next");
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 2u);
  // The first line ends in the bold text font and red, as the tags left them.
  EXPECT_NE(Shown[0].find("/F2 10 Tf"), std::string::npos) << Shown[0];
  EXPECT_EQ(Shown[1], "T* (next) Tj /F1 10 Tf") << Shown[1];
}

TEST(ShapedLines, OnlyShapedDocumentsRiseToVersionOneFive) {
  const std::string Plain = ConvertInProcess(Options(kLatin), "caf\xC3\xA9 \xD0\x96\xD1\x83\xD0\xBA\n");
  EXPECT_EQ(Plain.substr(0, 9), "%PDF-1.2\r");
  const std::string Shaped = ConvertInProcess(Options(kDevanagari), "\xE0\xA4\x95\xE0\xA4\xBF\n");
  EXPECT_EQ(Shaped.substr(0, 9), "%PDF-1.5\r");
  // The cluster whose vowel sign is drawn first is spelt out for copying.
  EXPECT_NE(Shaped.find("/Span <</ActualText <FEFF0915093F>>> BDC"), std::string::npos);
}

}  // namespace
