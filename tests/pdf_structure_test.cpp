#include "pdf_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// A small sound file, written out by hand: a catalog, a page tree, one page
// whose content stream draws a line between two text objects, a length
// object, resources and a font. The offsets in the xref were counted once
// and checked with qpdf --check.
const std::string GoodPdf =
    "%PDF-1.2\r"
    "1 0 obj <<\r"
    "/Type/Catalog\r"
    "/Pages 2 0 R\r"
    ">> endobj\r"
    "2 0 obj <<\r"
    "/Type/Pages\r"
    "/Count 1\r"
    "/MediaBox [ 0 0 200 100 ]\r"
    "/Kids [ 3 0 R ]\r"
    ">> endobj\r"
    "3 0 obj <<\r"
    "/Type/Page\r"
    "/Parent 2 0 R\r"
    "/Resources 6 0 R\r"
    "/Contents 4 0 R\r"
    ">> endobj\r"
    "4 0 obj <<\r"
    "/Length 5 0 R\r"
    ">>\r"
    "stream\r\n"
    "BT\r"
    "/F1 10 Tf\r"
    "1 0 0 1 10 80 Tm\r"
    "12 TL\r"
    "T* (Hi) Tj\r"
    "ET\r"
    "10 10 m 190 10 l S\r"
    "BT\r"
    "1 0 0 1 10 40 Tm\r"
    "T* (Yo) Tj\r"
    "ET\r"
    "endstream\r"
    "endobj\r"
    "5 0 obj\r"
    "103\r"
    "endobj\r"
    "6 0 obj <<\r"
    "/Font << /F1 7 0 R >>\r"
    ">> endobj\r"
    "7 0 obj <<\r"
    "/Type/Font/Subtype/Type1/Name/F1/BaseFont/Courier\r"
    ">> endobj\r"
    "xref\r"
    "0 8\r"
    "0000000000 65535 f \r"
    "0000000009 00000 n \r"
    "0000000057 00000 n \r"
    "0000000141 00000 n \r"
    "0000000220 00000 n \r"
    "0000000376 00000 n \r"
    "0000000395 00000 n \r"
    "0000000438 00000 n \r"
    "trailer\r"
    "<<\r"
    "/Size 8\r"
    "/Root 1 0 R\r"
    ">>\r"
    "startxref\r"
    "509\r"
    "%%EOF\r";

/// GoodPdf with the first occurrence of From replaced by To (of the same
/// length, so that every other offset stays right).
std::string Edited(std::string_view From, std::string_view To) {
  std::string Pdf = GoodPdf;
  const size_t At = Pdf.find(From);
  EXPECT_NE(At, std::string::npos) << "no " << From;
  EXPECT_EQ(From.size(), To.size()) << From;
  if (At != std::string::npos) Pdf.replace(At, From.size(), To);
  return Pdf;
}

TEST(PdfStructure, HandMadeFileIsSound) { EXPECT_EQ(CheckPdfStructure(GoodPdf), ""); }

TEST(PdfStructure, DirectLengthIsAcceptedWhenRight) {
  EXPECT_EQ(CheckPdfStructure(Edited("/Length 5 0 R", "/Length 103  ")), "");
  EXPECT_EQ(CheckPdfStructure(Edited("/Length 5 0 R", "/Length 104  ")),
            "stream of object 4: /Length 104 but 103 bytes before endstream");
}

TEST(PdfStructure, CarriageReturnInsideAStringBelongsToTheString) {
  // What looks like keywords at a line start is string content here; an
  // escaped parenthesis does not end the string, nor does a backslash-CR.
  EXPECT_EQ(CheckPdfStructure(Edited("/Type/Catalog", "/T(\rstream)  ")), "");
  EXPECT_EQ(CheckPdfStructure(Edited("/Type/Catalog", "/T(/Length x)")), "");
  EXPECT_EQ(CheckPdfStructure(Edited("%PDF-1.2", "%PDF-1.3")), "");
  // A PDF 1.2 file may show the name of a newer font program as text.
  EXPECT_EQ(CheckPdfStructure(Edited("/Type/Catalog\r/Pages 2 0 R", "/T(/Subtype/CIDFontType0C)")), "");
  std::string Shown = "(/Subtype/CIDFontType0C) Tj";
  const std::string_view Drawn = "/F1 10 Tf\r1 0 0 1 10 80 Tm\r12 TL";
  Shown.resize(Drawn.size(), ' ');
  EXPECT_EQ(CheckPdfStructure(Edited(Drawn, Shown)), "");
  EXPECT_EQ(CheckPdfStructure(Edited("T* (Hi) Tj", "T* (\rET)Tj")), "");
  EXPECT_EQ(CheckPdfStructure(Edited("T* (Hi) Tj", "T* (\\\r0 m)")), "");
  EXPECT_EQ(CheckPdfStructure(Edited("T* (Yo) Tj", "(\\))\r0 0 m")),
            "content stream of object 4: path operator line inside BT..ET: \"0 0 m\"");
}

TEST(PdfStructure, ReportsEachCorruption) {
  struct Case {
    const char* Name;
    std::string_view From, To;
    const char* Expected;  // the start of the message
  };
  const Case Cases[] = {
      {"other version", "%PDF-1.2", "%PDF-1.4",
       "does not start with \"%PDF-1.2\\r\", \"%PDF-1.3\\r\" or \"%PDF-1.5\\r\""},
      {"PostScript outlines in PDF 1.2", "/Type/Catalog\r/Pages 2 0 R", "/Subtype/CIDFontType0C    ",
       "holds a CIDFontType0C font program, which PDF 1.3 brought, but says \"%PDF-1.2\""},
      {"no %%EOF", "%%EOF\r", "%%EOF ", "does not end with \"%%EOF\\r\""},
      {"startxref one off", "509\r%%EOF", "508\r%%EOF", "startxref 508 does not point at an \"xref\" line"},
      {"subsection not at 0", "xref\r0 8", "xref\r1 8", "xref subsection does not start at object 0"},
      {"free entry wrong", "0000000000 65535 f", "0000000000 65535 n", "xref entry 0 is not"},
      {"entry of 19 bytes", " n \r0000000057", " n\r\r0000000057", "xref entry 1 is not a 20-byte entry"},
      {"offset one off", "0000000220 00000 n", "0000000221 00000 n",
       "xref entry 4: offset 221 does not point at \"4 0 obj\" at a line start"},
      {"offset of another object", "0000000057 00000 n", "0000000009 00000 n",
       "xref entry 2: offset 9 does not point at \"2 0 obj\""},
      {"N smaller than the entries", "xref\r0 8", "xref\r0 7", "xref subsection 0 7 is followed by more entries"},
      {"N larger than the entries", "xref\r0 8", "xref\r0 9", "xref entry 8 is not a 20-byte entry"},
      {"wrong /Size", "/Size 8", "/Size 9", "trailer /Size 9 but the xref has 8 entries"},
      {"/Root out of the table", "/Root 1 0 R", "/Root 9 0 R", "trailer /Root does not name an object"},
      {"wrong length value", "\r103\r", "\r102\r",
       "stream of object 4: /Length 5 0 R = 102 but 103 bytes before endstream"},
      {"length names a dictionary", "/Length 5 0 R", "/Length 6 0 R",
       "stream of object 4: /Length 6 0 R is no integer object"},
      {"lone CR after stream", "stream\r\nBT", "stream\r BT",
       "stream of object 4: \"stream\" is not followed by CR LF"},
      {"no endstream", "endstream\r", "endstreaX\r", "stream of object 4: no endstream"},
      {"path line inside BT..ET", "T* (Hi) Tj\rET\r", "T* (Hi) Tj\r  \r",
       "content stream of object 4: path operator line inside BT..ET: \"10 10 m 190 10 l S\""},
      {"dash operator inside BT..ET", "/F1 10 Tf", "[2 3] 1 d",
       "content stream of object 4: path operator line inside BT..ET: \"[2 3] 1 d\""},
      {"BT without ET", "ET\rendstream", "  \rendstream", "content stream of object 4: BT without ET"},
      {"ET without BT", "\nBT\r", "\nET\r", "content stream of object 4: ET without BT"},
      {"BT inside BT", "(Hi) Tj\rET", "(Hi) Tj\rBT", "content stream of object 4: BT inside BT..ET"},
      {"text outside BT..ET", "S\rBT\r1 0 0 1 10 40", "S\r  \r1 0 0 1 10 40",
       "content stream of object 4: text operator line outside BT..ET: \"1 0 0 1 10 40 Tm\""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Problem = CheckPdfStructure(Edited(C.From, C.To));
    EXPECT_EQ(Problem.rfind(C.Expected, 0), 0u) << "got: " << Problem;
  }
}

TEST(PdfStructure, EveryTruncationIsReported) {
  for (size_t Length = 0; Length < GoodPdf.size(); ++Length) {
    SCOPED_TRACE(Length);
    EXPECT_NE(CheckPdfStructure(std::string_view(GoodPdf).substr(0, Length)), "");
  }
}

// The checker also runs on arbitrary bytes (the fuzzer feeds it); under the
// sanitizers this shows that no corruption makes it read out of bounds, and
// whatever it finds it tells in one line.
TEST(PdfStructure, AnyOneByteChangeGivesOneLineAnswer) {
  const char Bytes[] = {'\0', '\r', '\n', '0', '9', ' ', 'R', 'x'};
  for (size_t At = 0; At < GoodPdf.size(); ++At) {
    for (const char B : Bytes) {
      std::string Pdf = GoodPdf;
      Pdf[At] = B;
      const std::string Problem = CheckPdfStructure(Pdf);
      ASSERT_EQ(Problem.find_first_of("\r\n"), std::string::npos) << "at " << At << ": " << Problem;
    }
  }
  EXPECT_NE(CheckPdfStructure(std::string(4096, '\r')), "");
  EXPECT_NE(CheckPdfStructure("%PDF-1.2\rstartxref\r9\r%%EOF\r"), "");
  EXPECT_NE(CheckPdfStructure("%PDF-1.2\rxref\r0 99999999999999999\rstartxref\r9\r%%EOF\r"), "");
}

}  // namespace
