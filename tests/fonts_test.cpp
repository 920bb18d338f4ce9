// The font layer: finding installed fonts for characters (fontconfig), glyphs,
// widths and metrics and subsets (HarfBuzz), of TrueType and PostScript (CFF)
// outlines. Uses the fonts scripts/setup installs: DejaVu Sans, Sans Mono and
// Serif in all their faces, Droid Sans Fallback (TrueType CJK), Liberation,
// Noto (Noto Sans CJK: CID-keyed CFF in a collection) and ghostscript's URW
// fonts (name-keyed CFF), found through the tests' own font configuration,
// tests/fonts.conf, which has these alone.
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fonts/cff.h"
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
const std::string Liberation = "/usr/share/fonts/truetype/liberation/";
// CID-keyed PostScript outlines; face 1 of the collection is Korean.
const std::string NotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Name-keyed PostScript outlines.
const std::string NimbusMono = "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf";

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

  // CJK and Hangul are in none of DejaVu: they come from a font that has
  // them, in any style asked for, PostScript outlines too.
  for (const Style S : {Style::Regular, Style::BoldItalic}) {
    for (const char32_t Code : {U'漢', U'한'}) {
      const fonts::FoundFont* Found = Finder.Find({"DejaVu Sans Mono", S, ""}, Code);
      ASSERT_NE(Found, nullptr) << Hex(Code);
      const FontFile Font = FontFile::Open(Found->Path, Found->Index);
      EXPECT_NE(Font.Glyph(Code), 0u) << Found->Path;
      EXPECT_EQ(Font.Kind(), Found->Kind) << Found->Path;
    }
  }
}

// Courier, Helvetica and Times ask for the installed faces drawn to their
// metrics first (Liberation, here), in the weight and slant asked for.
TEST(FontFinder, StandardFamiliesComeFromMetricCompatibleFacesFirst) {
  FontFinder Finder;
  const std::string Faces[] = {"Regular", "Bold", "Italic", "BoldItalic"};
  const std::pair<std::string, std::string> Families[] = {
      {"Courier", "LiberationMono"}, {"Helvetica", "LiberationSans"}, {"Times", "LiberationSerif"}};
  for (const auto& [Standard, File] : Families) {
    for (std::size_t K = 0; K < 4; ++K) {
      for (const char32_t Code : {U'Ж', U'ł', U'Ω'}) {
        const fonts::FoundFont* Found = Finder.Find({Standard, static_cast<Style>(K), ""}, Code);
        ASSERT_NE(Found, nullptr) << Standard << " " << Hex(Code);
        EXPECT_EQ(Found->Path, Liberation + File + "-" + Faces[K] + ".ttf") << Standard << " " << Hex(Code);
      }
    }
  }
  // What none of them has comes from the fonts of the kind, then any font.
  const fonts::FoundFont* Arrow = Finder.Find({"Courier", Style::Regular, ""}, U'➔');
  ASSERT_NE(Arrow, nullptr);
  EXPECT_EQ(Arrow->Path, Mono);
}

// A character comes from a face of the weight and slant asked for whenever
// an installed face of them has it, however fontconfig ranks the faces of
// other weights and slants of the family: of DejaVu Sans Mono, only the
// oblique face has U+1D3D and only the bold one U+27BF.
TEST(FontFinder, OtherWeightsAndSlantsOnlyWhenNoRightFaceHasTheCharacter) {
  const fonts::FcConfigPtr Config(FcInitLoadConfigAndFonts());
  /// The weight and slant of a font file's face: bold, slanted.
  const auto FaceOf = [](const std::string& File, unsigned Index) {
    const fonts::FcPatternPtr Query(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(File.c_str()), Index, nullptr, nullptr));
    int Weight = 0, Slant = 0;
    if (Query) {
      FcPatternGetInteger(Query.get(), FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Query.get(), FC_SLANT, 0, &Slant);
    }
    return std::make_pair(Weight >= FC_WEIGHT_DEMIBOLD, Slant != FC_SLANT_ROMAN);
  };
  /// Whether an installed face of that weight and slant has Code.
  const auto FaceHas = [&](bool Bold, bool Slanted, char32_t Code) {
    const fonts::FcPatternPtr Pattern(FcPatternCreate());
    const fonts::FcCharSetPtr Chars(FcCharSetCreate());
    FcCharSetAddChar(Chars.get(), Code);
    FcPatternAddCharSet(Pattern.get(), FC_CHARSET, Chars.get());
    FcObjectSet* Objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    const fonts::FcFontSetPtr Set(FcFontList(Config.get(), Pattern.get(), Objects));
    FcObjectSetDestroy(Objects);
    for (int I = 0; Set && I < Set->nfont; ++I) {
      FcChar8* File = nullptr;
      int Index = 0;
      FcPatternGetString(Set->fonts[I], FC_FILE, 0, &File);
      FcPatternGetInteger(Set->fonts[I], FC_INDEX, 0, &Index);
      if (FaceOf(reinterpret_cast<const char*>(File), static_cast<unsigned>(Index)) == std::make_pair(Bold, Slanted))
        return true;
    }
    return false;
  };
  struct Case {
    Style Asked;
    char32_t Code;
    bool RightFaceExists;  // else the family's face of another style is the one
  };
  const Case Cases[] = {
      {Style::Regular, 0x1D3D, true},
      {Style::Bold, 0x1D3D, true},
      {Style::Regular, 0x27BF, false},
  };
  FontFinder Finder;
  for (const Case& C : Cases) {
    SCOPED_TRACE(Hex(C.Code));
    const bool Bold = C.Asked == Style::Bold;
    ASSERT_EQ(FaceHas(Bold, false, C.Code), C.RightFaceExists);
    const fonts::FoundFont* Found = Finder.Find({"Courier", C.Asked, ""}, C.Code);
    ASSERT_NE(Found, nullptr);
    if (C.RightFaceExists)
      EXPECT_EQ(FaceOf(Found->Path, Found->Index), std::make_pair(Bold, false)) << Found->Path;
    else
      EXPECT_EQ(Found->Path, DejaVu + "DejaVuSansMono-Bold.ttf");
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
  // Opening a named pipe for reading would wait for a writer for ever.
  const std::string Pipe = (Tmp.Path / "pipe.ttf").string();
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  const std::string TypeOne = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
  ASSERT_TRUE(std::filesystem::exists(TypeOne));

  struct Case {
    std::string Preferred;
    std::vector<std::string> Says;
  };
  const Case Cases[] = {
      {(Tmp.Path / "missing.ttf").string(), {"cannot read the font file", "missing.ttf", "No such file"}},
      {Tmp.Path.string() + "/", {"cannot read the font file", "Is a directory"}},
      {Pipe, {"cannot read the font file", "pipe.ttf", "not a regular file"}},
      {"/dev/zero", {"cannot read the font file \"/dev/zero\": not a regular file"}},
      {Text, {"notes.ttf\" is not a TrueType or OpenType font"}},
      {Cut, {"cut.ttf\" is not a TrueType or OpenType font"}},
      {TypeOne, {"NimbusSans-Regular.pfb\" is not a TrueType or OpenType font"}},
      {"No Such Family Xq", {"no installed font matches \"No Such Family Xq\""}},
      {"No Such Family Xq,Other Nonexistent", {"no installed font matches"}},
      // Fontconfig parses these as patterns of nothing, which any font matches.
      {":", {"\":\" names no font"}},
      {",", {"\",\" names no font"}},
      {"DejaVu Sans:weight=heavyish", {"\"DejaVu Sans:weight=heavyish\" is not a font name or fontconfig pattern"}},
      {std::string(fonts::MaxPatternLength + 1, 'a'), {"4097 bytes is too long (at most 4096)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Preferred.substr(0, 60));
    FontFinder Finder;
    const std::string Message = ErrorOf([&] { Finder.Find({"Courier", Style::Regular, C.Preferred}, U'Ж'); });
    for (const std::string& Part : C.Says) EXPECT_NE(Message.find(Part), std::string::npos) << Message;
  }
}

TEST(FontFile, OpeningAFileThatIsNoTrueTypeFontIsAnError) {
  EXPECT_NE(ErrorOf([] { FontFile::Open("/nonexistent/x.ttf"); }).find("No such file"), std::string::npos);
  EXPECT_NE(ErrorOf([] { FontFile::Open(Mono, 1); }).find("there is none numbered 1"), std::string::npos);
  EXPECT_NE(ErrorOf([] { FontFile::Open(NotoCjk, 10); }).find("has 10 fonts; there is none numbered 10"),
            std::string::npos);
  const std::string Junk("\0\1\0\0 junk", 9);  // begins as a TrueType font does
  EXPECT_NE(ErrorOf([&] { FontFile::FromBytes(Junk, "junk"); }).find("\"junk\" is not a TrueType or OpenType font"),
            std::string::npos);
}

// TrueType and PostScript outlines, name-keyed and CID-keyed (a face of a
// collection): the glyph of each character and the code a document draws it
// by, which is its glyph id but in a CID-keyed font, where it is its CID.
TEST(FontFile, OutlinesOfEveryKindAndTheCodesOfTheirGlyphs) {
  struct Case {
    std::string File;
    unsigned Index;
    fonts::Outlines Kind;
    std::string PostScriptName;
  };
  const Case Cases[] = {
      {Mono, 0, fonts::Outlines::TrueType, "DejaVuSansMono"},
      {NimbusMono, 0, fonts::Outlines::Cff, "NimbusMonoPS-Regular"},
      {NotoCjk, 1, fonts::Outlines::Cff, "NotoSansCJKkr-Regular"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const FontFile Font = FontFile::Open(C.File, C.Index);
    EXPECT_EQ(Font.Kind(), C.Kind);
    EXPECT_EQ(Font.PostScriptName(), C.PostScriptName);
    // Read back with HarfBuzz alone: the CFF charset (CIDs) of a CID-keyed
    // font, else the glyph ids themselves.
    const fonts::HbBlob Blob(hb_blob_create_from_file(C.File.c_str()));
    const fonts::HbFace Face(hb_face_create(Blob.get(), C.Index));
    const fonts::HbBlob Cff(hb_face_reference_table(Face.get(), HB_TAG('C', 'F', 'F', ' ')));
    unsigned Length = 0;
    const char* Data = hb_blob_get_data(Cff.get(), &Length);
    const fonts::CffCharset Charset = fonts::ReadCffCharset(std::string_view(Data, Length));
    EXPECT_EQ(Charset.Read, C.Kind == fonts::Outlines::Cff);
    EXPECT_EQ(Charset.CidKeyed, C.Index == 1);
    for (const char32_t Code : {U'A', U'Ж', U'Ω'}) {
      const std::uint32_t Glyph = Font.Glyph(Code);
      ASSERT_NE(Glyph, 0u) << Hex(Code);
      EXPECT_EQ(Font.GlyphCode(Glyph), Charset.CidKeyed ? Charset.Cids.at(Glyph) : Glyph) << Hex(Code);
    }
  }
  EXPECT_NE(FontFile::Open(NotoCjk, 1).Glyph(U'한'), 0u);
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
    unsigned Index;
    std::string PostScriptName;
    bool FixedPitch, Serif, Italic;
  };
  const Case Cases[] = {
      {Mono, 0, "DejaVuSansMono", true, false, false},
      {DejaVu + "DejaVuSansMono-Oblique.ttf", 0, "DejaVuSansMono-Oblique", true, false, true},
      {DejaVu + "DejaVuSans-Bold.ttf", 0, "DejaVuSans-Bold", false, false, false},
      {DejaVu + "DejaVuSerif-Italic.ttf", 0, "DejaVuSerif-Italic", false, true, true},
      {Droid, 0, "DroidSansFallback", false, false, false},
      {"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Italic.otf", 0, "NimbusMonoPS-Italic", true, false, true},
      {NotoCjk, 1, "NotoSansCJKkr-Regular", false, false, false},
  };
  for (const Case& C : Cases) {
    const FontFile Font = FontFile::Open(C.File, C.Index);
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

/// A CFF table made by hand: one font of Glyphs empty glyphs, CID-keyed
/// when Charset is not empty (its bytes: format, then the ranges or CIDs).
std::string HandMadeCff(unsigned Glyphs, const std::string& Charset) {
  const auto Int = [](std::uint32_t Value) {  // operand 29: a 32-bit number
    return std::string{'\x1D', static_cast<char>(Value >> 24), static_cast<char>(Value >> 16),
                       static_cast<char>(Value >> 8), static_cast<char>(Value)};
  };
  // Header, the Name INDEX of "A", then the Top DICT INDEX of one DICT of
  // known size: ROS (CID-keyed), charset and CharStrings offsets.
  const std::string Head = std::string("\x01\x00\x04\x01") + std::string(
                                                                 "\x00\x01\x01\x01\x02"
                                                                 "A",
                                                                 6);
  const bool Cid = !Charset.empty();
  const std::size_t DictSize = (Cid ? 3 * 5 + 2 : 0) + 2 * 6;
  const std::size_t CharStrings = Head.size() + 5 + DictSize + 4;  // after the String and Subr INDEXes
  const std::size_t CharsetAt = CharStrings + 3 + (Glyphs + 1) + Glyphs;
  std::string Dict;
  if (Cid) Dict += Int(391) + Int(392) + Int(0) + "\x0C\x1E";
  Dict += Int(static_cast<std::uint32_t>(CharsetAt)) + "\x0F" + Int(static_cast<std::uint32_t>(CharStrings)) + "\x11";
  std::string Table = Head + std::string("\x00\x01\x01\x01", 4) + static_cast<char>(1 + Dict.size()) + Dict;
  Table += std::string(4, '\0');  // no strings, no global subroutines
  Table += std::string{'\0', static_cast<char>(Glyphs), '\x01'};
  for (unsigned K = 0; K <= Glyphs; ++K) Table += static_cast<char>(1 + K);
  Table += std::string(Glyphs, '\x0E');  // endchar
  return Table + Charset;
}

TEST(Cff, CharsetsOfEveryFormatAndTablesCutShort) {
  struct Case {
    const char* Name;
    unsigned Glyphs;
    std::string Charset;
    bool Read;
    std::vector<std::uint16_t> Cids;
  };
  const Case Cases[] = {
      {"NameKeyed", 3, "", true, {}},
      {"Format0", 4, std::string("\x00\x00\x07\x01\x00\x00\x05", 7), true, {0, 7, 256, 5}},
      // Ranges: a first CID and how many more follow it.
      {"Format1", 5, std::string("\x01\x00\x0A\x01\x00\x02\x01", 7), true, {0, 10, 11, 2, 3}},
      {"Format2", 4, std::string("\x02\x01\x00\x00\x02", 5), true, {0, 256, 257, 258}},
      {"Format0CutShort", 4, std::string("\x00\x00\x07\x01", 4), false, {}},
      {"Format2CutShort", 4, std::string("\x02\x01", 2), false, {}},
      {"UnknownFormat", 4, std::string("\x03\x00\x00", 3), false, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Table = HandMadeCff(C.Glyphs, C.Charset);
    const fonts::CffCharset Read = fonts::ReadCffCharset(Table);
    EXPECT_EQ(Read.Read, C.Read);
    EXPECT_EQ(Read.CidKeyed, !C.Charset.empty());
    EXPECT_EQ(Read.GlyphCount, C.Glyphs);
    if (C.Read) {
      EXPECT_EQ(Read.Cids, C.Cids);
    }
    // Cut anywhere, the table is read only as far as it goes (never past its
    // end): the charset of a CID-keyed font, at its end, is then not read.
    for (std::size_t Size = 0; Size < Table.size(); ++Size) {
      const fonts::CffCharset Cut = fonts::ReadCffCharset(std::string_view(Table).substr(0, Size));
      EXPECT_TRUE(C.Charset.empty() || !Cut.Read) << Size;
      EXPECT_TRUE(!Cut.Read || Cut.Cids == Read.Cids) << Size;
    }
  }
  EXPECT_FALSE(fonts::ReadCffCharset("\x02\x00\x05\x00").Read) << "CFF2";
}

// PostScript outlines are cut down to the CFF table alone. A CID-keyed font
// (a face of the Noto Sans CJK collection) keeps only the glyphs used, under
// their CIDs; a name-keyed one (Nimbus Mono PS) keeps every glyph id, the
// glyphs not used empty, as the codes drawn are glyph ids.
TEST(FontFile, SubsetOfPostScriptOutlinesIsTheirCffTable) {
  struct Case {
    std::string File;
    unsigned Index;
    std::u32string Text;
  };
  const Case Cases[] = {
      {NotoCjk, 1, U"한국어 텍스트 A"},
      {NimbusMono, 0, U"ЖΩ─A"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    const FontFile Font = FontFile::Open(C.File, C.Index);
    fonts::UsedGlyphs Used;
    for (const char32_t Code : C.Text) {
      ASSERT_NE(Font.Glyph(Code), 0u) << Hex(Code);
      Used.emplace(Font.GlyphCode(Font.Glyph(Code)), Code);
    }
    const std::string Bytes = Font.Subset(Used);
    EXPECT_LT(Bytes.size(), 20'000u);
    const fonts::CffCharset Charset = fonts::ReadCffCharset(Bytes);
    ASSERT_TRUE(Charset.Read);
    if (C.Index == 1) {
      ASSERT_TRUE(Charset.CidKeyed);
      std::set<std::uint32_t> Cids(Charset.Cids.begin(), Charset.Cids.end()), Codes = {0};
      for (const auto& Entry : Used) Codes.insert(Entry.first);
      EXPECT_EQ(Cids, Codes);
      EXPECT_EQ(Charset.GlyphCount, Used.size() + 1);
    } else {
      EXPECT_FALSE(Charset.CidKeyed);
      EXPECT_EQ(Charset.GlyphCount, Used.rbegin()->first + 1);
    }
    EXPECT_EQ(FontFile::Open(C.File, C.Index).Subset(Used), Bytes);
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
