// What the reader sees: a line of each shaped script, rendered from our PDF
// with pdftoppm, against HarfBuzz's own rendering of the same text in the
// same font at the same size (hb-view, written as a PDF and rendered the
// same way).
//
// The measure: both pictures at 150 dpi in grey, ink where a pixel is darker
// than half; each cut to the box around its ink. The boxes must be the same
// size within a pixel, and with their top left corners laid on each other,
// at least 99% of the ink pixels of each picture must have an ink pixel of
// the other within one pixel. Glyphs drawn one by one in the order typed
// (letters unjoined, reversed, vowel signs after their consonant, marks
// beside their base) score between 28% and 79% on these lines; the shaped
// lines score 100%.
//
// Every PDF must also leave qpdf, MuPDF and Ghostscript without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace testutil;

/// A grey picture, one byte a pixel.
struct Picture {
  int Width = 0, Height = 0;
  std::string Pixels;
};

/// A binary PGM file (P5, 255 levels), as pdftoppm -gray writes it.
Picture ReadPgm(const std::string& Bytes) {
  Picture P;
  std::size_t At = 2;  // past "P5"
  auto Number = [&Bytes, &At] {
    while (At < Bytes.size() && std::isspace(static_cast<unsigned char>(Bytes[At]))) ++At;
    int Value = 0;
    while (At < Bytes.size() && std::isdigit(static_cast<unsigned char>(Bytes[At])))
      Value = Value * 10 + (Bytes[At++] - '0');
    return Value;
  };
  P.Width = Number();
  P.Height = Number();
  Number();  // the largest value
  ++At;      // the one blank after it
  P.Pixels = Bytes.substr(At);
  return P;
}

/// The ink of a picture, in the box around it: Ink[y * Width + x].
struct Ink {
  int Width = 0, Height = 0;
  std::vector<bool> At;
  std::size_t Count = 0;
  bool Has(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height && At[Y * Width + X]; }
};

Ink InkOf(const Picture& P) {
  int X0 = P.Width, Y0 = P.Height, X1 = -1, Y1 = -1;
  auto Dark = [&P](int X, int Y) { return static_cast<unsigned char>(P.Pixels[Y * P.Width + X]) < 128; };
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X)
      if (Dark(X, Y)) {
        X0 = std::min(X0, X), X1 = std::max(X1, X), Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
      }
  Ink I;
  if (X1 < 0) return I;
  I.Width = X1 - X0 + 1;
  I.Height = Y1 - Y0 + 1;
  I.At.resize(static_cast<std::size_t>(I.Width * I.Height));
  for (int Y = Y0; Y <= Y1; ++Y)
    for (int X = X0; X <= X1; ++X)
      if (Dark(X, Y)) {
        I.At[(Y - Y0) * I.Width + (X - X0)] = true;
        ++I.Count;
      }
  return I;
}

/// The share of A's ink that has ink of B within a pixel.
double Covered(const Ink& A, const Ink& B) {
  std::size_t Near = 0;
  for (int Y = 0; Y < A.Height; ++Y)
    for (int X = 0; X < A.Width; ++X) {
      if (!A.Has(X, Y)) continue;
      bool Found = false;
      for (int DY = -1; DY <= 1 && !Found; ++DY)
        for (int DX = -1; DX <= 1 && !Found; ++DX) Found = B.Has(X + DX, Y + DY);
      Near += Found ? 1 : 0;
    }
  return A.Count == 0 ? 0 : static_cast<double>(Near) / static_cast<double>(A.Count);
}

Ink Rendered(const TempDir& Tmp, const std::string& Pdf, const std::string& Name) {
  const RunResult Run = RunProcess({"pdftoppm", "-gray", "-r", "150", "-singlefile", Pdf, (Tmp.Path / Name).string()},
                                   Tmp.Path, Tmp.Path);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  return InkOf(ReadPgm(ReadFile(Tmp.Path / (Name + ".pgm"))));
}

TEST(Ink, ShapedLinesLookAsHarfBuzzDrawsThem) {
  const std::string Noto = "/usr/share/fonts/truetype/noto/";
  struct Case {
    const char* Name;
    std::string Font, Text;
  };
  const Case Cases[] = {
      {"Arabic", "NotoSansArabic-Regular.ttf", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
      {"Hebrew", "NotoSansHebrew-Regular.ttf", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"Devanagari", "NotoSansDevanagari-Regular.ttf",
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"},
      {"Thai", "NotoSansThai-Regular.ttf",
       "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1"
       "\xE0\xB8\x9A"},
      // A base with a mark above and one below.
      {"Combining", "NotoSans-Regular.ttf", "q\xCC\x81\xCC\xA3"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TempDir Tmp;
    const std::string Font = Noto + C.Font;
    const std::string Ours = (Tmp.Path / "ours.pdf").string(), Theirs = (Tmp.Path / "theirs.pdf").string();
    const std::string Pdf = ConvertInProcess({"/UF" + Font, "/S24"}, C.Text + "\n");
    ExpectSoundPdf(Pdf, 1);
    WriteFile(Ours, Pdf);
    ExpectDrawnSilently(Tmp.Path, Ours);
    const RunResult View = RunProcess({"hb-view", "--font-size=24", "--output-format=pdf", "-o", Theirs, Font, C.Text},
                                      Tmp.Path, Tmp.Path);
    ASSERT_EQ(View.ExitCode, 0) << View.Err;
    const Ink A = Rendered(Tmp, Ours, "ours"), B = Rendered(Tmp, Theirs, "theirs");
    ASSERT_GT(A.Count, 0u);
    EXPECT_NEAR(A.Width, B.Width, 1);
    EXPECT_NEAR(A.Height, B.Height, 1);
    EXPECT_GE(Covered(A, B), 0.99);
    EXPECT_GE(Covered(B, A), 0.99);
  }
}

}  // namespace
