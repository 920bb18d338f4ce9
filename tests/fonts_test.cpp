// The font layer: glyphs, widths and metrics, subsets (HarfBuzz), and the
// East Asian width table.
// Uses the fonts scripts/setup installs: DejaVu Sans, Sans Mono and Serif, and
// Droid Sans Fallback for CJK.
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

namespace {

using fonts::FontError;
using fonts::FontFile;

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
    EXPECT_TRUE(M.Symbolic) << C.File;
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
    const fonts::HbBlob Blob(hb_blob_create(Bytes.data(), static_cast<unsigned>(Bytes.size()),
                                            HB_MEMORY_MODE_READONLY, nullptr, nullptr));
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

TEST(EastAsianWidth, WideAndFullwidthCharacters) {
  const std::pair<char32_t, bool> Cases[] = {
      {U'A', false},     {0x00E9, false},   {0x0416, false},   {0x2500, false},  // Latin, Cyrillic, box drawing
      {0x10FF, false},   {0x1100, true},    {0x115F, true},    {0x1160, false},  // Hangul leading jamo
      {0x231A, true},    {0x231C, false},   {0x2E7F, false},   {0x2E80, true},   // watch; CJK radicals
      {0x3000, true},    {0x303E, true},    {0x303F, false},   {0x3041, true},   // ideographic space, kana
      {0x30FF, true},    {0x3400, true},    {0x4DBF, true},    {0x4DC0, false},  // ext. A, hexagrams
      {0x4E00, true},    {0x9FFF, true},    {0xA48C, true},    {0xA4D0, false},  // unified ideographs, Yi
      {0xABFF, false},   {0xAC00, true},    {0xD7A3, true},    {0xD7A4, false},  // Hangul syllables
      {0xF900, true},    {0xFAFF, true},    {0xFF00, false},   {0xFF01, true},   // compatibility, fullwidth
      {0xFF60, true},    {0xFF61, false},   {0xFFE0, true},    {0xFFE6, true},   // halfwidth forms are not wide
      {0xFFE7, false},   {0x1F600, true},   {0x1F6FF, false},  {0x1F90C, true},  // emoji
      {0x20000, true},   {0x2FFFD, true},   {0x2FFFE, false},  {0x30000, true},  // planes 2 and 3
      {0x3FFFD, true},   {0x3FFFE, false},  {0xE0001, false},  {0x10FFFF, false},
  };
  for (const auto& [Code, Wide] : Cases) EXPECT_EQ(fonts::IsWideCharacter(Code), Wide) << Hex(Code);
}

}  // namespace
