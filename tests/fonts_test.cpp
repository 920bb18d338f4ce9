// The font layer: finding installed fonts for characters (fontconfig), glyphs,
// widths and metrics and subsets (HarfBuzz).
// Uses the fonts scripts/setup installs: DejaVu Sans, Sans Mono and Serif in
// all their faces, Droid Sans Fallback for CJK and ghostscript's URW fonts
// (PostScript outlines), found through the tests' own font configuration,
// tests/fonts.conf, which has these alone.
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fonts/font_file.h"
#include "fonts/font_finder.h"
#include "test_util.h"

namespace {

using fonts::FontError;
using fonts::FontFile;
using fonts::FontFinder;
using fonts::FontRequest;
using fonts::Style;

const std::string DejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string Mono = DejaVu + "DejaVuSansMono.ttf";
const std::string Droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

std::string Hex(char32_t Code) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "U+%04X", static_cast<unsigned>(Code));
  return Text;
}

/// The message of the FontError that Action throws; fails when it throws none.
template <typename F>
std::string ErrorOf(F Action) {
  try {
    Action();
  } catch (const FontError& E) {
    return E.Message;
  }
  ADD_FAILURE() << "no FontError";
  return {};
}

/// The installed fonts of a format ("CFF", "TrueType"), and of a family unless it is empty.
fonts::FcFontSetPtr InstalledFonts(FcConfig* Config, const char* Format, const char* Family = "") {
  const fonts::FcPatternPtr Pattern(FcPatternCreate());
  FcPatternAddString(Pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(Format));
  if (*Family != '\0') FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family));
  FcObjectSet* Objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
  fonts::FcFontSetPtr Set(FcFontList(Config, Pattern.get(), Objects));
  FcObjectSetDestroy(Objects);
  return Set;
}

/// The file and family of an installed font with PostScript (CFF) outlines
/// whose family has no TrueType font; empty strings when there is none.
std::pair<std::string, std::string> InstalledCffFont() {
  const fonts::FcConfigPtr Config(FcInitLoadConfigAndFonts());
  const fonts::FcFontSetPtr Cff = InstalledFonts(Config.get(), "CFF");
  for (int I = 0; Cff && I < Cff->nfont; ++I) {
    FcChar8* File = nullptr;
    FcChar8* Family = nullptr;
    if (FcPatternGetString(Cff->fonts[I], FC_FILE, 0, &File) != FcResultMatch ||
        FcPatternGetString(Cff->fonts[I], FC_FAMILY, 0, &Family) != FcResultMatch)
      continue;
    const char* Name = reinterpret_cast<const char*>(Family);
    if (const fonts::FcFontSetPtr TrueType = InstalledFonts(Config.get(), "TrueType", Name); TrueType->nfont == 0)
      return {reinterpret_cast<const char*>(File), Name};
  }
  return {};
}

TEST(FontFinder, FindsEachCharacterInTheFamilyOrAFallback) {
  FontFinder Finder;
  struct Case {
    std::string Family;
    Style FontStyle;
    char32_t Code;
    std::string File;  // under DejaVu's folder
  };
  const Case Cases[] = {
      {"DejaVu Sans Mono", Style::Regular, U'Ж', "DejaVuSansMono.ttf"},
      {"DejaVu Sans Mono", Style::Regular, U'α', "DejaVuSansMono.ttf"},
      {"DejaVu Sans Mono", Style::Regular, U'─', "DejaVuSansMono.ttf"},
      {"DejaVu Sans Mono", Style::Regular, U'→', "DejaVuSansMono.ttf"},
      {"DejaVu Sans Mono", Style::Bold, U'Ж', "DejaVuSansMono-Bold.ttf"},
      {"DejaVu Sans Mono", Style::Italic, U'Ж', "DejaVuSansMono-Oblique.ttf"},
      {"DejaVu Sans Mono", Style::BoldItalic, U'Ж', "DejaVuSansMono-BoldOblique.ttf"},
      {"DejaVu Serif", Style::Italic, U'Ω', "DejaVuSerif-Italic.ttf"},
      {"DejaVu Serif", Style::Bold, U'Ω', "DejaVuSerif-Bold.ttf"},
      {"DejaVu Sans", Style::Regular, U'Ω', "DejaVuSans.ttf"},
  };
  for (const Case& C : Cases) {
    const fonts::FoundFont* Found = Finder.Find({C.Family, C.FontStyle, ""}, C.Code);
    ASSERT_NE(Found, nullptr) << C.Family << " " << Hex(C.Code);
    EXPECT_EQ(Found->Path, DejaVu + C.File) << C.Family << " " << Hex(C.Code);
    EXPECT_EQ(Found->Index, 0u);
  }

  // CJK is in none of DejaVu: it comes from a font that has it, in any style
  // asked for.
  for (const Style S : {Style::Regular, Style::BoldItalic}) {
    const fonts::FoundFont* Found = Finder.Find({"DejaVu Sans Mono", S, ""}, U'漢');
    ASSERT_NE(Found, nullptr);
    EXPECT_NE(Found->Path.find("/truetype/"), std::string::npos) << Found->Path;
    EXPECT_NE(FontFile::Open(Found->Path, Found->Index).Glyph(U'漢'), 0u) << Found->Path;
  }
}

TEST(FontFinder, GenericFamiliesGiveTrueTypeFontsWithTheCharacter) {
  FontFinder Finder;
  for (const std::string Family : {"monospace", "sans-serif", "serif"}) {
    for (const char32_t Code : {U'Ж', U'─', U'漢', U'€'}) {
      const fonts::FoundFont* Found = Finder.Find({Family, Style::Regular, ""}, Code);
      ASSERT_NE(Found, nullptr) << Family << " " << Hex(Code);
      EXPECT_NE(FontFile::Open(Found->Path, Found->Index).Glyph(Code), 0u) << Family << " " << Found->Path;
    }
  }
}

TEST(FontFinder, NoFontForAnUnassignedCharacterAndAnswersAreKept) {
  FontFinder Finder;
  const FontRequest Request{"DejaVu Sans Mono", Style::Regular, ""};
  for (const char32_t Code : {char32_t{0x0378}, char32_t{0x2FFFE}, char32_t{0x10FFFF}})
    EXPECT_EQ(Finder.Find(Request, Code), nullptr) << Hex(Code);

  const fonts::FoundFont* First = Finder.Find(Request, U'Ж');
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Finder.Find(Request, U'Ж'), First);
  EXPECT_EQ(Finder.Find(Request, U'α'), First);  // the same font for another character it has
  EXPECT_EQ(Finder.Find(Request, 0x0378), nullptr);
}

TEST(FontFinder, PreferredFontComesFirstThenTheFamily) {
  FontFinder Finder;
  // A file: DejaVu Serif for what it has, even though the family is monospace.
  const FontRequest ByFile{"DejaVu Sans Mono", Style::Regular, DejaVu + "DejaVuSerif.ttf"};
  ASSERT_NE(Finder.Find(ByFile, U'Ж'), nullptr);
  EXPECT_EQ(Finder.Find(ByFile, U'Ж')->Path, DejaVu + "DejaVuSerif.ttf");
  EXPECT_EQ(Finder.Find(ByFile, U'Ж')->Family, "DejaVu Serif");
  // ... and the family's font for what the file lacks (DejaVu Serif has no
  // Arabic, DejaVu Sans Mono has).
  ASSERT_EQ(FontFile::Open(DejaVu + "DejaVuSerif.ttf").Glyph(0x0627), 0u);
  ASSERT_NE(Finder.Find(ByFile, 0x0627), nullptr);
  EXPECT_EQ(Finder.Find(ByFile, 0x0627)->Path, Mono);

  // A pattern, with the style asked for unless it names its own.
  struct Case {
    std::string Pattern;
    Style FontStyle;
    std::string File;
  };
  const Case Cases[] = {
      {"DejaVu Serif", Style::Regular, "DejaVuSerif.ttf"},
      {"DejaVu Serif", Style::Bold, "DejaVuSerif-Bold.ttf"},
      {"dejavu serif:italic", Style::Regular, "DejaVuSerif-Italic.ttf"},
      {"DejaVu Sans Mono:bold", Style::Italic, "DejaVuSansMono-BoldOblique.ttf"},
  };
  for (const Case& C : Cases) {
    const fonts::FoundFont* Found = Finder.Find({"monospace", C.FontStyle, C.Pattern}, U'Ж');
    ASSERT_NE(Found, nullptr) << C.Pattern;
    EXPECT_EQ(Found->Path, DejaVu + C.File) << C.Pattern;
  }
}

TEST(FontFinder, PreferredFontThatCannotBeUsedIsAnError) {
  testutil::TempDir Tmp;
  const std::string Text = (Tmp.Path / "notes.ttf").string();
  testutil::WriteFile(Text, "not a font at all\n");
  const std::string Cut = (Tmp.Path / "cut.ttf").string();
  testutil::WriteFile(Cut, testutil::ReadFile(Mono).substr(0, 200));

  struct Case {
    std::string Preferred;
    std::vector<std::string> Says;
  };
  std::vector<Case> Cases = {
      {(Tmp.Path / "missing.ttf").string(), {"cannot read the font file", "missing.ttf", "No such file"}},
      {Tmp.Path.string() + "/", {"cannot read the font file", "Is a directory"}},
      {Text, {"notes.ttf\" is not a font file"}},
      {Cut, {"cut.ttf\" is not a font file"}},
      {"No Such Family Xq", {"no installed font matches \"No Such Family Xq\""}},
  };
  if (const auto [File, Family] = InstalledCffFont(); !File.empty()) {
    Cases.push_back({File, {"has PostScript (CFF) outlines", "only TrueType fonts"}});
    Cases.push_back({Family, {"the font \"" + Family + "\"", "has no TrueType outlines"}});
  } else {
    std::puts("no CFF font installed: that case is not checked");
  }
  for (const Case& C : Cases) {
    FontFinder Finder;
    const std::string Message = ErrorOf([&] { Finder.Find({"monospace", Style::Regular, C.Preferred}, U'Ж'); });
    for (const std::string& Part : C.Says) EXPECT_NE(Message.find(Part), std::string::npos) << Message;
  }
}

TEST(FontFile, OpeningAFileThatIsNoTrueTypeFontIsAnError) {
  EXPECT_NE(ErrorOf([] { FontFile::Open("/nonexistent/x.ttf"); }).find("No such file"), std::string::npos);
  EXPECT_NE(ErrorOf([] { FontFile::Open(Mono, 1); }).find("there is none numbered 1"), std::string::npos);
  const std::string Junk("\0\1\0\0 junk", 9);  // begins as a TrueType font does
  EXPECT_NE(ErrorOf([&] { FontFile::FromBytes(Junk, "junk"); }).find("\"junk\" is not a font file"), std::string::npos);
}

TEST(FontFile, GlyphsAndAdvancesInThousandthsOfTheEm) {
  // DejaVu Sans Mono: every glyph 1233 units of a 2048-unit em wide, 602.05.
  const FontFile Font = FontFile::Open(Mono);
  EXPECT_EQ(Font.UnitsPerEm(), 2048u);
  std::vector<std::uint32_t> Seen;
  for (const char32_t Code : {U'A', U'm', U' ', U'Ж', U'α', U'─', U'╬', U'→', U'€'}) {
    const std::uint32_t Glyph = Font.Glyph(Code);
    EXPECT_NE(Glyph, 0u) << Hex(Code);
    EXPECT_LT(Glyph, Font.GlyphCount());
    EXPECT_EQ(Font.Advance(Glyph), 602) << Hex(Code);
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), Glyph), 0) << Hex(Code) << " has another's glyph";
    Seen.push_back(Glyph);
  }
  EXPECT_EQ(Font.Glyph(U'漢'), 0u);
  EXPECT_EQ(Font.Glyph(0x0378), 0u);

  // Proportional: DejaVu Sans W is 2025 units (988.8), i 569 (277.8).
  const FontFile Sans = FontFile::Open(DejaVu + "DejaVuSans.ttf");
  EXPECT_EQ(Sans.Advance(Sans.Glyph(U'W')), 989);
  EXPECT_EQ(Sans.Advance(Sans.Glyph(U'i')), 278);
  // A 256-unit em: CJK ideographs a full em wide.
  const FontFile Cjk = FontFile::Open(Droid);
  EXPECT_EQ(Cjk.UnitsPerEm(), 256u);
  EXPECT_EQ(Cjk.Advance(Cjk.Glyph(U'漢')), 1000);
}

TEST(FontFile, NamesAndMetricsForTheFontDescription) {
  struct Case {
    std::string File;
    std::string PostScriptName;
    bool FixedPitch, Serif, Italic;
  };
  const Case Cases[] = {
      {Mono, "DejaVuSansMono", true, false, false},
      {DejaVu + "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Oblique", true, false, true},
      {DejaVu + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold", false, false, false},
      {DejaVu + "DejaVuSerif-Italic.ttf", "DejaVuSerif-Italic", false, true, true},
      {Droid, "DroidSansFallback", false, false, false},
  };
  for (const Case& C : Cases) {
    const FontFile Font = FontFile::Open(C.File);
    const fonts::FontMetrics M = Font.Metrics();
    EXPECT_EQ(Font.PostScriptName(), C.PostScriptName);
    EXPECT_EQ(M.FixedPitch, C.FixedPitch) << C.File;
    EXPECT_EQ(M.Serif, C.Serif) << C.File;
    EXPECT_EQ(M.Italic, C.Italic) << C.File;
    EXPECT_EQ(M.ItalicAngle < -5, C.Italic) << C.File << " " << M.ItalicAngle;
    EXPECT_TRUE(M.Descent < 0 && M.CapHeight > 0 && M.CapHeight < M.Ascent) << C.File;
    EXPECT_TRUE(M.XMin < M.XMax && M.YMin < M.Descent / 2 && M.YMax > M.CapHeight) << C.File;
  }
  // DejaVu's ascender and descender are 1901 and -483 of 2048; capitals 1493 high.
  const fonts::FontMetrics M = FontFile::Open(Mono).Metrics();
  EXPECT_EQ(M.Ascent, 928);
  EXPECT_EQ(M.Descent, -236);
  EXPECT_EQ(M.CapHeight, 729);
  EXPECT_LT(M.StemV, FontFile::Open(DejaVu + "DejaVuSansMono-Bold.ttf").Metrics().StemV);
}

TEST(FontFile, SubsetKeepsTheGlyphsUsedUnderTheirIds) {
  struct Case {
    std::string File;
    std::u32string Text;
  };
  const Case Cases[] = {
      {Mono, U"Жα─→"},
      {Droid, U"漢字かな"},
  };
  for (const Case& C : Cases) {
    const FontFile Font = FontFile::Open(C.File);
    fonts::UsedGlyphs Used;
    for (const char32_t Code : C.Text) Used.emplace(Font.Glyph(Code), Code);
    const std::string Bytes = Font.Subset(Used);
    const std::uintmax_t Whole = std::filesystem::file_size(C.File);
    EXPECT_LT(Bytes.size() * 10, Whole) << C.File << ": " << Bytes.size() << " of " << Whole;

    // Read back with HarfBuzz alone: the same characters give the same
    // glyphs, as wide and as tall as in the whole font; others are gone.
    const fonts::HbBlob Blob(
        hb_blob_create(Bytes.data(), static_cast<unsigned>(Bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const fonts::HbFace Face(hb_face_create(Blob.get(), 0));
    const fonts::HbFont Small(hb_font_create(Face.get()));
    const fonts::HbBlob WholeBlob(hb_blob_create_from_file(C.File.c_str()));
    const fonts::HbFace WholeFace(hb_face_create(WholeBlob.get(), 0));
    const fonts::HbFont Big(hb_font_create(WholeFace.get()));
    EXPECT_GT(hb_face_get_glyph_count(Face.get()), Used.rbegin()->first);
    const fonts::HbBlob Glyf(hb_face_reference_table(Face.get(), HB_TAG('g', 'l', 'y', 'f')));
    EXPECT_GT(hb_blob_get_length(Glyf.get()), 0u);
    for (const auto& [Glyph, Code] : Used) {
      hb_codepoint_t Again = 0;
      EXPECT_TRUE(hb_font_get_nominal_glyph(Small.get(), Code, &Again)) << Hex(Code);
      EXPECT_EQ(Again, Glyph) << Hex(Code);
      EXPECT_EQ(hb_font_get_glyph_h_advance(Small.get(), Glyph), hb_font_get_glyph_h_advance(Big.get(), Glyph));
      hb_glyph_extents_t Kept{}, Original{};
      EXPECT_TRUE(hb_font_get_glyph_extents(Small.get(), Glyph, &Kept));
      hb_font_get_glyph_extents(Big.get(), Glyph, &Original);
      EXPECT_LT(Kept.height, 0) << Hex(Code) << " has no outline";
      EXPECT_TRUE(Kept.x_bearing == Original.x_bearing && Kept.y_bearing == Original.y_bearing &&
                  Kept.width == Original.width && Kept.height == Original.height)
          << Hex(Code);
    }
    hb_codepoint_t Dropped = 0;
    const char32_t Other = C.File == Mono ? U'Z' : U'国';
    EXPECT_FALSE(hb_font_get_nominal_glyph(Small.get(), Other, &Dropped));
    hb_glyph_extents_t Empty{};
    hb_font_get_glyph_extents(Small.get(), Font.Glyph(Other), &Empty);
    EXPECT_TRUE(Empty.width == 0 && Empty.height == 0) << "the outline of a glyph not used is left out";

    // The subset is a TrueType font for this layer too, and made again from a
    // font opened anew it is the same to the byte.
    EXPECT_EQ(FontFile::FromBytes(Bytes, "subset").Glyph(C.Text[0]), Font.Glyph(C.Text[0]));
    EXPECT_EQ(FontFile::Open(C.File).Subset(Used), Bytes) << C.File;
  }
}

TEST(FontFile, SubsetTagIsSixCapitalsThatFollowTheGlyphs) {
  const fonts::UsedGlyphs Few = {{36, U'A'}, {853, U'Ж'}};
  const std::string Tag = fonts::SubsetTag(Few);
  ASSERT_EQ(Tag.size(), 6u);
  for (const char C : Tag) EXPECT_TRUE(C >= 'A' && C <= 'Z') << Tag;
  EXPECT_EQ(fonts::SubsetTag({{36, U'B'}, {853, U'Ж'}}), Tag) << "the glyphs make the tag, not the characters";

  const fonts::UsedGlyphs Others[] = {
      {}, {{36, U'A'}}, {{36, U'A'}, {853, U'Ж'}, {854, U'З'}}, {{37, U'A'}, {853, U'Ж'}}, {{853, U'Ж'}}};
  std::vector<std::string> Tags = {Tag};
  for (const fonts::UsedGlyphs& Used : Others) {
    const std::string Other = fonts::SubsetTag(Used);
    EXPECT_EQ(std::count(Tags.begin(), Tags.end(), Other), 0) << Other;
    Tags.push_back(Other);
  }
}

}  // namespace
