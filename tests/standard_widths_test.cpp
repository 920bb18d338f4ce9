// The standard fonts' widths: the checked-in table is what its generator
// makes of the metric files, and it holds the published widths in each
// encoding the text fonts declare.
#include "writer/standard_widths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_util.h"

namespace {

using namespace testutil;
using writer::EncodingType;
using writer::StandardWidths;

// Widths of Adobe's font metrics, in thousandths of an em, by the code each
// encoding gives the glyph.
TEST(StandardWidths, HoldThePublishedWidths) {
  struct Case {
    const char* Font;
    EncodingType Encoding;
    unsigned char Code;
    std::uint16_t Width;
  };
  const Case Cases[] = {
      {"Courier", EncodingType::WinAnsi, 'W', 600},
      {"Courier-BoldOblique", EncodingType::MacRoman, 0xE9, 600},
      {"Helvetica", EncodingType::WinAnsi, 'W', 944},
      {"Helvetica", EncodingType::WinAnsi, 'i', 222},
      {"Helvetica", EncodingType::WinAnsi, ' ', 278},
      {"Helvetica-Bold", EncodingType::WinAnsi, 'x', 556},
      {"Helvetica-Oblique", EncodingType::WinAnsi, 'x', 500},
      {"Times-Roman", EncodingType::WinAnsi, ' ', 250},
      {"Times-Italic", EncodingType::WinAnsi, 'A', 611},
      {"Times-BoldItalic", EncodingType::WinAnsi, 'm', 778},
      // The same glyph at another code in each encoding: the apostrophe is
      // quotesingle (191) in WinAnsi, quoteright (222) in the standard one;
      // the euro sign is 0x80 in WinAnsi, 0xDB in MacRoman.
      {"Helvetica", EncodingType::WinAnsi, '\'', 191},
      {"Helvetica", EncodingType::None, '\'', 222},
      {"Helvetica", EncodingType::WinAnsi, 0x80, 556},
      {"Helvetica", EncodingType::MacRoman, 0xDB, 556},
      {"Times-Roman", EncodingType::MacRoman, 0x8E, 444},  // eacute
      // The symbol fonts have their own encoding whatever is declared.
      {"Symbol", EncodingType::WinAnsi, 'a', 631},  // alpha
      {"Symbol", EncodingType::None, 'W', 768},     // Omega
      {"ZapfDingbats", EncodingType::WinAnsi, 0x21, 974},
      {"ZapfDingbats", EncodingType::MacRoman, 0x6E, 761},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Font) + " " + std::to_string(C.Code));
    EXPECT_EQ(StandardWidths(writer::StandardFontIndex(C.Font), C.Encoding)[C.Code], C.Width);
  }
}

// The table is generated, never edited by hand: the generator run again
// gives the same file.
TEST(StandardWidths, TableIsWhatTheGeneratorWrites) {
  const std::filesystem::path Source = VELLUMET_SOURCE_DIR;
  if (!std::filesystem::exists("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"))
    GTEST_SKIP() << "fonts-urw-base35 is not installed (scripts/setup installs it)";
  ProgramDir F;
  const std::filesystem::path Out = F.Dir / "standard_widths.cpp";
  const RunResult Made =
      RunProcess({(Source / "scripts" / "make-font-widths").string(), Out.string()}, F.Dir, F.Tmp.Path, 120);
  ASSERT_EQ(Made.ExitCode, 0) << Made.Out << Made.Err;
  EXPECT_TRUE(ReadFile(Out) == ReadFile(Source / "src" / "writer" / "standard_widths.cpp"))
      << "run scripts/make-font-widths";
}

}  // namespace
