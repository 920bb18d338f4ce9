// The first objects of a document: the header line, the document
// information, the catalog and its viewer settings, and the font objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "writer/dates.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"
#include "writer_test_util.h"

namespace {

using testutil::Between;
using testutil::ConvertAs;
using testutil::FreshWriter;
using testutil::Lines;
using writer::Writer;

// Compares the start of a converted one-character text with the expected bytes, from the header
// line to the end of object 8. It fixes the order of the objects as well as their contents: a new
// object or entry, or a changed number, shows up here first.
TEST(WriterHeader, DefaultDocumentBeginsAsDescribed) {
  Writer W = FreshWriter();
  std::string Pdf = ConvertAs(W, "x");
  // Object 3, the page tree, is referred to by the catalog and the page but is not among these
  // objects, which go from 2 straight to 4. The stream's length stands in object 8, after the
  // stream itself. It counts the bytes from BT to the line end after ET, each CR as one: 3 + 10 +
  // 18 + 6 + 10 + 3 = 50. Changing any operator in the expected stream means changing that number
  // too.
  const std::string Expected =
      "%PDF-1.2\r"
      "1 0 obj <<\r"
      "/CreationDate(D:20231114221320)\r"
      "/Title(in.txt)\r"
      "/Creator(Brevane v0.943 \\251 Marrowfield)\r"
      "/Producer(Vellumet v0.943)\r"
      ">> endobj\r"
      "2 0 obj <<\r"
      "/Type/Catalog\r/Pages 3 0 R\r"
      ">> endobj\r"
      "4 0 obj <<\r"
      "/Type/Font/Subtype/Type1/Name/F1/BaseFont/Courier\r/Encoding/WinAnsiEncoding\r"
      ">> endobj\r"
      "5 0 obj <<\r"
      "/Font << /F1 4 0 R >>\r/ProcSet [ /PDF/Text ]\r"
      ">> endobj\r"
      "6 0 obj <<\r"
      "/Type/Page\r/Parent 3 0 R\r/Resources 5 0 R\r/Contents 7 0 R\r"
      ">> endobj\r"
      "7 0 obj <<\r"
      "/Length 8 0 R\r"
      ">>\rstream\r\n"
      "BT\r/F1 10 Tf\r1 0 0 1 18 756 Tm\r12 TL\rT* (x) Tj\rET\r"
      "endstream\rendobj\r"
      "8 0 obj\r"
      "50\r"
      "endobj\r";
  // The fatal check comes first because substr gives a shorter string without complaint when the
  // document is too short; the comparison below would then report a difference instead of the
  // missing length.
  ASSERT_GE(Pdf.size(), Expected.size());
  EXPECT_EQ(Lines(Pdf.substr(0, Expected.size())), Lines(Expected));
  // Offsets is indexed by object number. Object 1 begins right after "%PDF-1.2" and its CR, 8 + 1
  // = 9 bytes into the file.
  EXPECT_EQ(W.Objects.Pdf.Offsets[1], 9u);
}

TEST(WriterHeader, CreationDateIsUtcDigits) {
  // The cases are the epoch itself, the leap day of a century year that has one, the time that the
  // expected document above shows, and the last second of 2099, which lies beyond a signed 32-bit
  // count of seconds.
  const std::pair<std::int64_t, std::string_view> Cases[] = {{0, "D:19700101000000"},
                                                             {951782400, "D:20000229000000"},
                                                             {1700000000, "D:20231114221320"},
                                                             {4102444799, "D:20991231235959"}};
  for (auto [Seconds, Text] : Cases) EXPECT_EQ(writer::FormatCreationDate(Seconds), Text);
}

TEST(WriterHeader, InformationIsEscapedAndCreatorCanBeGiven) {
  Writer W = FreshWriter();
  // The values go by position: title, subject, author, keywords, creator, producer. Each but the
  // author holds a character that a literal string must escape. The last ends in a backslash,
  // which unescaped would take the closing parenthesis into the string.
  W.Settings.CommandLineDocInfo = {"Notes (draft", "C:\\docs", "Ann", "a)b", "My Tool (1)", "Maker\\"};
  std::string Pdf = ConvertAs(W, "x");
  // The expected text shows that Between keeps both marks and gives the lines with \n for the CR
  // of the file.
  EXPECT_EQ(Between(Pdf, "1 0 obj <<", ">> endobj"),
            "1 0 obj <<\n/CreationDate(D:20231114221320)\n/Title(Notes \\(draft)\n/Subject(C:\\\\docs)\n"
            "/Author(Ann)\n/Keywords(a\\)b)\n/Creator(My Tool \\(1\\))\n/Producer(Maker\\\\)\n>> endobj\n");
}

// The outlines take object 4 right after the page tree, so everything behind them moves up by one.
// The five fonts are then 5 to 9, the resources 10 and the page 11, where the default document has
// its only font at 4, the resources at 5 and the page at 6.
TEST(WriterHeader, StylerAndOutlinesNumberTheObjects) {
  Writer W = FreshWriter();
  W.Settings.StylerEnabled = 1;
  W.Settings.SymbolFontEnabled = 1;
  W.Settings.PageModeKind = writer::PageModeType::UseOutlines;
  std::string Pdf = ConvertAs(W, "x");
  EXPECT_EQ(Between(Pdf, "2 0 obj <<", ">> endobj"),
            "2 0 obj <<\n/Type/Catalog\n/Pages 3 0 R\n/Outlines 4 0 R\n/PageMode/UseOutlines\n>> endobj\n");
  // The end mark is the font list of the resources, because ">> endobj" would stop at the first
  // font. The symbol font F5 has no encoding entry.
  EXPECT_EQ(
      Between(Pdf, "5 0 obj <<", "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >>"),
      "5 0 obj <<\n/Type/Font/Subtype/Type1/Name/F1/BaseFont/Courier\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "6 0 obj <<\n/Type/Font/Subtype/Type1/Name/F2/BaseFont/Courier-Bold\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "7 0 obj <<\n/Type/Font/Subtype/Type1/Name/F3/BaseFont/Courier-Oblique\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "8 0 obj <<\n/Type/Font/Subtype/Type1/Name/F4/BaseFont/Courier-BoldOblique\n/Encoding/WinAnsiEncoding\n>> "
      "endobj\n"
      "9 0 obj <<\n/Type/Font/Subtype/Type1/Name/F5/BaseFont/ZapfDingbats\n>> endobj\n"
      "10 0 obj <<\n/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >>\n");
  EXPECT_EQ(W.Objects.ResourcesObject, 10u);
  EXPECT_EQ(W.Style.SymbolFontNumber, 5);
  // The line end before the number keeps an object such as 111 from matching.
  EXPECT_NE(Lines(Pdf).find("\n11 0 obj <<\n/Type/Page\n"), std::string::npos);
}

// One base font and the names expected for the four style fonts: F1 plain, F2 bold, F3 slanted, F4
// both.
struct FontCase {
  const char* Name;
  writer::FontKindType Kind;
  // The name as the settings give it, before case, blanks, delimiters or an unknown name are dealt
  // with.
  const char* Base;
  const char* F1;
  const char* F2;
  const char* F3;
  const char* F4;
};

TEST(WriterHeader, StyleFontsFollowTheBaseFont) {
  using enum writer::FontKindType;
  const FontCase Cases[] = {
      // Every standard base: the faces of its family, with the base's own
      // weight and slant added to the style's; the symbol fonts have one face.
      {"Courier", Type1, "Courier", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"CourierBold", Type1, "Courier-Bold", "Courier-Bold", "Courier-Bold", "Courier-BoldOblique",
       "Courier-BoldOblique"},
      {"CourierOblique", Type1, "Courier-Oblique", "Courier-Oblique", "Courier-BoldOblique", "Courier-Oblique",
       "Courier-BoldOblique"},
      {"CourierBoldOblique", Type1, "Courier-BoldOblique", "Courier-BoldOblique", "Courier-BoldOblique",
       "Courier-BoldOblique", "Courier-BoldOblique"},
      {"Helvetica", Type1, "Helvetica", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"HelveticaBold", Type1, "Helvetica-Bold", "Helvetica-Bold", "Helvetica-Bold", "Helvetica-BoldOblique",
       "Helvetica-BoldOblique"},
      {"HelveticaObliqueAnyCase", Type1, "helvetica-oblique", "Helvetica-Oblique", "Helvetica-BoldOblique",
       "Helvetica-Oblique", "Helvetica-BoldOblique"},
      {"HelveticaBoldOblique", Type1, "Helvetica-BoldOblique", "Helvetica-BoldOblique", "Helvetica-BoldOblique",
       "Helvetica-BoldOblique", "Helvetica-BoldOblique"},
      {"Symbol", Type1, "symbol", "Symbol", "Symbol", "Symbol", "Symbol"},
      {"TimesRoman", Type1, "Times-Roman", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
      {"TimesBold", Type1, "Times-Bold", "Times-Bold", "Times-Bold", "Times-BoldItalic", "Times-BoldItalic"},
      {"TimesItalic", Type1, "Times-Italic", "Times-Italic", "Times-BoldItalic", "Times-Italic", "Times-BoldItalic"},
      {"TimesBoldItalic", Type1, "Times-BoldItalic", "Times-BoldItalic", "Times-BoldItalic", "Times-BoldItalic",
       "Times-BoldItalic"},
      {"ZapfDingbats", Type1, "ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"},
      {"UnknownIsCourier", Type1, "Arial", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      {"TrueType", TrueType, "Arial", "Arial", "Arial,Bold", "Arial,Italic", "Arial,BoldItalic"},
      {"TrueTypeBlanksDropped", TrueType, "Times New Roman", "TimesNewRoman", "TimesNewRoman,Bold",
       "TimesNewRoman,Italic", "TimesNewRoman,BoldItalic"},
      {"TrueTypeEmptyNameIsCourier", TrueType, "", "Courier", "Courier,Bold", "Courier,Italic", "Courier,BoldItalic"},
      {"TrueTypeDelimitersHexed", TrueType, "A(b)/c#\xE9", "A#28b#29#2Fc#23#E9", "A#28b#29#2Fc#23#E9,Bold",
       "A#28b#29#2Fc#23#E9,Italic", "A#28b#29#2Fc#23#E9,BoldItalic"},
  };
  for (const FontCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = FreshWriter();
    // Without the styler only F1 is written, so F2 to F4 could not be checked.
    W.Settings.StylerEnabled = 1;
    W.Settings.FontKind = C.Kind;
    W.Settings.BaseFontName = C.Base;
    std::string Text = Lines(ConvertAs(W, "x"));
    const std::string Type = C.Kind == Type1 ? "Type1" : "TrueType";
    const char* Expected[] = {C.F1, C.F2, C.F3, C.F4};
    for (int K = 0; K < 4; ++K) {
      // The line end after the name makes the match exact: "Courier" is not found in
      // "Courier-Bold".
      std::string Line =
          "\n/Type/Font/Subtype/" + Type + "/Name/F" + std::to_string(K + 1) + "/BaseFont/" + Expected[K] + "\n";
      EXPECT_NE(Text.find(Line), std::string::npos) << Line;
    }
  }
}

// A PDF name holds at most 127 bytes: a long TrueType name is cut so that the

// name with its longest style suffix fits, never inside a "#xx" escape.

TEST(WriterHeader, LongTrueTypeNamesAreCutToAPdfName) {
  struct Case {
    const char* Name;
    std::string Base;
    bool Styler;
    std::string F1;
  };
  // The longest suffix, ",BoldItalic", has 11 bytes, so with the styler 127 - 11 = 116 bytes are
  // left for the base. A parenthesis is written as "#28", three bytes: after 125 letters it would
  // end at 128 and is dropped whole, after 124 it ends at 127 and stays, while the second one is
  // dropped.
  const Case Cases[] = {
      {"FitsAsItIs", std::string(127, 'x'), false, std::string(127, 'x')},
      {"CutAt127", std::string(200, 'x'), false, std::string(127, 'x')},
      {"RoomForTheSuffix", std::string(200, 'x'), true, std::string(116, 'x')},
      {"NeverInsideAnEscape", std::string(125, 'x') + "((", false, std::string(125, 'x')},
      {"EscapeThatFits", std::string(124, 'x') + "((", false, std::string(124, 'x') + "#28"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = FreshWriter();
    W.Settings.FontKind = writer::FontKindType::TrueType;
    W.Settings.BaseFontName = C.Base;
    W.Settings.StylerEnabled = C.Styler;
    const std::string Text = Lines(ConvertAs(W, "x"));
    // The line end proves the cut: a name left too long would hold the expected one as its
    // beginning.
    EXPECT_NE(Text.find("/Name/F1/BaseFont/" + C.F1 + "\n"), std::string::npos);
    if (C.Styler) {
      // F4 has the longest suffix, so it fills the limit exactly, 116 + 11 = 127. F1 has no suffix
      // but is cut to the same base, which keeps the names of one family alike.
      EXPECT_NE(Text.find("/Name/F4/BaseFont/" + C.F1 + ",BoldItalic\n"), std::string::npos);
    }
  }
}

// Symbol and ZapfDingbats have encodings of their own, so they get no /Encoding entry even though
// WinAnsi is set.
TEST(WriterHeader, CharRangeAndEncodingButNoneForBuiltInEncodings) {
  Writer W = FreshWriter();
  W.Settings.StylerEnabled = 1;
  W.Settings.SymbolFontEnabled = 1;
  W.Settings.DeclareCharRange = 1;
  W.Settings.EncodingKind = writer::EncodingType::WinAnsi;
  W.Settings.BaseFontName = "Symbol";
  std::string Text = Lines(ConvertAs(W, "x"));
  // In the expected text ">> endobj" follows the range directly, so an encoding entry between them
  // would fail the match. F3 is the slanted style, which for Symbol is the same single face.
  EXPECT_NE(Text.find("/Name/F3/BaseFont/Symbol\n/FirstChar 0 /LastChar 255\n>> endobj"), std::string::npos);
  EXPECT_NE(Text.find("/Name/F5/BaseFont/ZapfDingbats\n/FirstChar 0 /LastChar 255\n>> endobj"), std::string::npos);

  // The same writer converts again with the range, encoding and styler settings from above; only
  // the base font differs, and now the encoding entry must appear after the range.
  W.Settings.BaseFontName = "Helvetica-Oblique";
  EXPECT_NE(Lines(ConvertAs(W, "x"))
                .find("/Name/F1/BaseFont/Helvetica-Oblique\n/FirstChar 0 /LastChar 255\n"
                      "/Encoding/WinAnsiEncoding\n>> endobj"),
            std::string::npos);

  // A new writer, since the range must be off here: the encoding has to follow the font name
  // directly.
  Writer Mac = FreshWriter();
  Mac.Settings.EncodingKind = writer::EncodingType::MacRoman;
  EXPECT_NE(Lines(ConvertAs(Mac, "x")).find("/BaseFont/Courier\n/Encoding/MacRomanEncoding\n>> endobj"),
            std::string::npos);
}

TEST(WriterHeader, CatalogPageModesAndViewerPreferences) {
  using Mode = writer::PageModeType;
  using Layout = writer::PageLayoutType;
  struct Case {
    Mode PageMode;
    // A set of bits: 8 is FitWindow and 16 is CenterWindow. The case with 31 sets 1, 2 and 4 as
    // well, which add the three Hide entries.
    std::uint16_t Flags;
    Layout PageLayout;
    // The mode a reader goes to on leaving full screen, written as /NonFullScreenPageMode. It
    // brings in the preferences dictionary even when no flag is set, and UseOutlines given here
    // adds no /Outlines entry, unlike the same value as the page mode.
    Mode ViewerMode;
    const char* Catalog;
  };
  const Case Cases[] = {
      {Mode::None, 0, Layout::None, Mode::None, "/Type/Catalog\n/Pages 3 0 R\n"},
      {Mode::UseThumbs, 0, Layout::None, Mode::None, "/Type/Catalog\n/Pages 3 0 R\n/PageMode/UseThumbs\n"},
      {Mode::FullScreen, 0, Layout::None, Mode::None, "/Type/Catalog\n/Pages 3 0 R\n/PageMode/FullScreen\n"},
      {Mode::None, 8, Layout::None, Mode::None,
       "/Type/Catalog\n/Pages 3 0 R\n/ViewerPreferences << /FitWindow true >>\n"},
      {Mode::None, 16, Layout::None, Mode::None,
       "/Type/Catalog\n/Pages 3 0 R\n/ViewerPreferences << /CenterWindow true >>\n"},
      {Mode::UseOutlines, 31, Layout::OneColumn, Mode::None,
       "/Type/Catalog\n/Pages 3 0 R\n/Outlines 4 0 R\n/PageMode/UseOutlines\n/ViewerPreferences << /HideToolbar true"
       " /HideMenubar true /HideWindowUI true /FitWindow true /CenterWindow true >>\n/PageLayout /OneColumn\n"},
      {Mode::FullScreen, 0, Layout::TwoColumnRight, Mode::UseOutlines,
       "/Type/Catalog\n/Pages 3 0 R\n/PageMode/FullScreen\n/ViewerPreferences << /NonFullScreenPageMode "
       "/UseOutlines >>\n/PageLayout /TwoColumnRight\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Catalog);
    Writer W = FreshWriter();
    W.Settings.PageModeKind = C.PageMode;
    W.Settings.ViewerFlags = C.Flags;
    W.Settings.PageLayoutKind = C.PageLayout;
    W.Settings.ViewerPageModeKind = C.ViewerMode;
    // The whole dictionary is compared, so an entry that should be absent fails the case too. The
    // ">>" that closes the viewer preferences does not end the search early, because a line end
    // follows it and not " endobj".
    EXPECT_EQ(Between(ConvertAs(W, "x"), "2 0 obj <<", ">> endobj"),
              "2 0 obj <<\n" + std::string(C.Catalog) + ">> endobj\n");
  }
}

/// The content stream of page N (1-based), from BT to ET, lines joined by \n.

}  // namespace
