// The run writer of the embedded fonts: the operators that the body and the
// page title write around runs of glyphs, exactly, in process. The glyph ids
// are read from the font itself (DejaVu Sans Mono, which scripts/setup
// installs), so the test holds whatever version of it is installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "convert/convert.h"
#include "fonts/font_file.h"
#include "test_util.h"
#include "text/character_classes.h"
#include "text/encoding.h"
#include "writer/embedded_fonts.h"
#include "writer/pdf_strings.h"
#include "writer/state.h"

namespace {

const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

/// The glyph id of Code in the font, as the text writes it: two bytes, high
/// first, escaped as a literal string needs.
std::string Id(char32_t Code) {
  const fonts::FontFile Font = fonts::FontFile::Open(kMono, 0);
  char Bytes[4];
  return std::string(Bytes, writer::PutTwoByteCode(static_cast<std::uint16_t>(Font.Glyph(Code)), Bytes));
}

std::string Convert(writer::Writer& W, std::string_view Text) {
  W.Settings.UnicodeFont = kMono;
  W.Settings.CreationTime = 0;
  return convert::ConvertText(W, Text, "in.txt");
}

TEST(GlyphRuns, BodyRunsChangeFontAndBackAroundOneString) {
  const std::string Zhe = Id(U'Ж'), U = Id(U'у'), K = Id(U'к');
  struct Case {
    const char* Text;
    std::string Line;
  };
  const Case Cases[] = {
      // A run alone on its line: no empty string before or after it.
      {"Жук\n", "T* /U1 10 Tf (" + Zhe + U + K + ") Tj /F1 10 Tf"},
      {"a Жук b\n", "T* (a ) Tj /U1 10 Tf (" + Zhe + U + K + ") Tj /F1 10 Tf ( b) Tj"},
      // A word that holds a character the encoding lacks is drawn whole from
      // the font: the part of it written before is taken back, escaped
      // characters too; the words beside it stay in the text font.
      {"Жé Ж\n", "T* /U1 10 Tf (" + Zhe + Id(U'é') + ") Tj /F1 10 Tf ( ) Tj /U1 10 Tf (" + Zhe + ") Tj /F1 10 Tf"},
      {"x éaЖb, é\n",
       "T* (x ) Tj /U1 10 Tf (" + Id(U'é') + Id(U'a') + Zhe + Id(U'b') + Id(U',') + ") Tj /F1 10 Tf ( \xE9) Tj"},
      // The tab goes to the stop after the word's six columns: two blanks.
      {"\\(Жук)\ta\n", "T* /U1 10 Tf (" + Id(U'\\') + Id(U'(') + Zhe + U + K + Id(U')') + ") Tj /F1 10 Tf (  a) Tj"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    writer::Writer W;
    const std::string Pdf = Convert(W, C.Text);
    EXPECT_NE(Pdf.find("\r" + C.Line + "\r"), std::string::npos) << Pdf.substr(Pdf.find("BT\r"), 200);
  }
}

TEST(GlyphRuns, StyledRunsChangeBackToTheStyleFontAtTheSizeInForce) {
  writer::Writer W;
  W.Settings.StylerEnabled = 1;
  const std::string Pdf = Convert(W, "<B>Ж</B><FONT POINTSIZE=14>Ж</FONT>\n");
  const std::string Zhe = Id(U'Ж');
  EXPECT_NE(
      Pdf.find("\rT* /F2 10 Tf /U1 10 Tf (" + Zhe + ") Tj /F2 10 Tf /F1 10 Tf 0 0 0 rg /F1 14 Tf 17 TL /U1 14 Tf (" +
               Zhe + ") Tj /F1 14 Tf /F1 10 Tf 12 TL 0 0 0 rg\r"),
      std::string::npos)
      << Pdf.substr(Pdf.find("BT\r"), 300);
}

TEST(GlyphRuns, PageTitleRunsShareTheWriterOfTheBody) {
  writer::Writer W;
  W.Settings.PageTitle = "x (éЖук), é";
  const std::string Pdf = Convert(W, "x\n");
  const std::string Ids = Id(U'(') + Id(U'é') + Id(U'Ж') + Id(U'у') + Id(U'к') + Id(U')') + Id(U',');
  // Centred in the title's columns: the blanks before it and the first
  // word, then the second word as one run, then the third word.
  EXPECT_NE(Pdf.find(" x ) Tj /U1 10 Tf (" + Ids + ") Tj /F1 10 Tf ( \xE9) Tj"), std::string::npos)
      << Pdf.substr(Pdf.find("BT\r"), 300);
}

// Glyph ids are written as bytes: one whose byte is a string delimiter, a
// backslash or a line end must still reach the reader as that id.
TEST(GlyphRuns, IdsWithBytesThatNeedEscapesReadBack) {
  const fonts::FontFile Font = fonts::FontFile::Open(kMono, 0);
  std::string Word;
  int Found = 0;
  for (char32_t Code = 0x100; Code < 0x2400; ++Code) {
    const unsigned Glyph = Font.Glyph(Code);
    if (Glyph == 0 || text::EncodeCodePoint(Code, text::SingleByte::WinAnsi) != '?' ||
        (text::ClassOf(Code) & text::NotPlainClasses) != 0)
      continue;
    bool Escaped = false;
    for (const unsigned Byte : {Glyph >> 8, Glyph & 0xFF})
      Escaped = Escaped || Byte == '(' || Byte == ')' || Byte == '\\' || Byte == '\r' || Byte == '\n';
    if (!Escaped) continue;
    // Two or three bytes of UTF-8: the range holds no code point above U+FFFF.
    if (Code < 0x800) {
      Word += static_cast<char>(0xC0 | Code >> 6);
    } else {
      Word += static_cast<char>(0xE0 | Code >> 12);
      Word += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    }
    Word += static_cast<char>(0x80 | (Code & 0x3F));
    ++Found;
  }
  ASSERT_GE(Found, 5) << "the font has few such glyphs";
  const std::string Pdf = testutil::ConvertInProcess({"/UF" + kMono}, "a " + Word + " b\n");
  EXPECT_EQ(testutil::ExpectSoundPdf(Pdf, 1, true).Text, "a " + Word + " b\n\f");
  // Ghostscript reads a bare CR in a string as LF, as the format says to.
  const testutil::TempDir Tmp;
  testutil::WriteFile(Tmp.Path / "out.pdf", Pdf);
  const testutil::RunResult Read = testutil::RunProcess(
      {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", "out.pdf"}, Tmp.Path,
      Tmp.Path, 60);
  EXPECT_NE(Read.Out.find("a " + Word + " b"), std::string::npos) << Read.Out << Read.Err;
}

TEST(GlyphRuns, CharactersWithoutAFontAreCountedOnceEach) {
  writer::Writer Body;
  // U+FFFE, a noncharacter no font has, beside one that has a font.
  const std::string Pdf = Convert(Body, "a \xEF\xBF\xBE \xEF\xBF\xBE\n");
  EXPECT_NE(Pdf.find("T* (a ? ?) Tj"), std::string::npos);
  ASSERT_NE(Body.Fonts.Embedded, nullptr);
  EXPECT_EQ(Body.Fonts.Embedded->Missing, 2u);
}

}  // namespace
