// The PDF writer: the byte sink, the object layer, header objects, pages and
// cells, outlines, page tree, cross-reference table and trailer.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"

namespace {

using writer::Writer;

/// The output with every carriage return shown as a line feed, for readable
/// comparisons of whole blocks of lines.
std::string Lines(std::string_view Pdf) {
  std::string Text(Pdf);
  // The pair "\r\n" after the stream keyword becomes two line feeds, so the expected text for
  // whole objects has to allow for that where a stream begins.
  for (char& C : Text)
    if (C == '\r') C = '\n';
  return Text;
}

/// The text between the first line equal to From and the next line equal to To,
/// both included, with carriage returns shown as line feeds.
std::string Between(std::string_view Pdf, std::string_view From, std::string_view To, std::size_t Skip = 0) {
  std::string Text = Lines(Pdf);
  std::size_t Start = 0;
  // The key has a line feed on both sides, so From must be a whole line and cannot match the very
  // first line of the output. Skip is the number of matches passed over: with 1 the second match
  // is taken, since each further search starts one byte after the last hit.
  for (std::size_t I = 0; I <= Skip; ++I) {
    std::string Key(1, '\n');
    Key.append(From).push_back('\n');
    Start = Text.find(Key, I == 0 ? 0 : Start + 1);
    // A missing line gives a short text instead of an exception, so a failed comparison shows
    // which of the two lines was not found.
    if (Start == std::string::npos) return "<no " + std::string(From) + ">";
  }
  // Start is the line feed before From, and the search begins one byte later. The line feed that
  // ends From can therefore also be the one before To, and To may follow directly.
  std::size_t End = Text.find("\n" + std::string(To) + "\n", Start + 1);
  if (End == std::string::npos) return "<no " + std::string(To) + ">";
  // End is the line feed before To, so the length reaches over To and the line feed after it. The
  // result starts with From and ends with a line feed.
  return Text.substr(Start + 1, End + To.size() + 1 - Start);
}

// Name, version and time are fixed here because they are written into the information dictionary.
// With the clock or a real version the byte-for-byte comparisons and the offsets would change
// between runs.
Writer Fresh() {
  Writer W;
  W.ProgramName = "Vellumet";
  W.ProgramVersion = "0.943";
  W.CreationTime = 1700000000;  // 2023-11-14 22:13:20 UTC
  W.CommandLineDocInfo.Title = "in.txt";
  return W;
}

// The writer is passed by reference, so a test can set options before the call and read what the
// conversion left in it afterwards, such as the page count, the outline entries and the object
// offsets.
std::string Convert(Writer& W, std::string_view Text, std::string_view Name = "in.txt") {
  return convert::ConvertText(W, Text, Name);
}

// WriteLine adds one carriage return to its text and Write adds nothing. "%PDF-1.2" counts 8 + 1 =
// 9, the empty line makes 10, the empty Write adds none and "ab" makes 12. The 14 bytes built in
// place and the carriage return from EndLine make 27.
TEST(WriterSink, CountsEveryByte) {
  std::string Out;
  writer::ByteSink Sink;
  writer::OpenMemorySink(Sink, Out);
  EXPECT_EQ(Sink.BytesWritten, 0u);
  writer::WriteLine(Sink, "%PDF-1.2");
  EXPECT_EQ(Sink.BytesWritten, 9u);
  writer::WriteLine(Sink, "");
  writer::Write(Sink, "");
  writer::Write(Sink, "ab");
  EXPECT_EQ(Sink.BytesWritten, 12u);
  const writer::LineInPlace Line = writer::BeginLine(Sink);
  Line.Buffer.Append("built in place");
  writer::EndLine(Sink, Line);
  EXPECT_EQ(Sink.BytesWritten, 27u);
  // The string is compared after the flush, while the count is already right before it.
  writer::Flush(Sink);
  EXPECT_EQ(Out, "%PDF-1.2\r\rabbuilt in place\r");
}

/// A small file of the object layer alone, with its objects written in the
/// order given by the test.
struct SmallFile {
  // Out is declared before Pdf so that it is destroyed after it: the sink inside Pdf writes into
  // this string.
  std::string Out;
  writer::PdfObjects Pdf;
  SmallFile() {
    writer::OpenMemorySink(Pdf.Sink, Out);
    writer::BeginObjects(Pdf);
    // The header line takes 9 bytes, so the first object a test writes is at offset 9.
    writer::WriteLine(Pdf.Sink, "%PDF-1.2");
  }
  // Root and Info are the numbers put into the trailer. The table is written last, when the
  // objects are complete, and the flush must come before Out is returned. A number that was
  // reserved but not written makes this throw.
  std::string Finish(writer::ObjectId Root, writer::ObjectId Info) {
    writer::WriteCrossReference(Pdf, Root, Info);
    writer::Flush(Pdf.Sink);
    return Out;
  }
};

// Object 2 is written before object 1, yet the table lists offset 44 and then 9, because its rows
// go by number and not by position. The number object takes 8 + 3 + 7 = 18 bytes, so the table
// starts at 44 + 18 = 62. /Size is 3 because the free entry 0 is counted too.
TEST(WriterObjects, ReservedObjectsMayBeWrittenLaterAndTheTableFollowsTheNumbers) {
  SmallFile F;
  const writer::ObjectId Info = writer::ReserveObject(F.Pdf);
  const writer::ObjectId Root = writer::ReserveObject(F.Pdf);
  EXPECT_EQ(writer::ObjectRef(Root), "2 0 R");
  writer::BeginDictionary(F.Pdf, Root);  // at 9
  writer::WriteLine(F.Pdf.Sink, "/Type/Catalog");
  writer::EndDictionary(F.Pdf);
  writer::WriteNumberObject(F.Pdf, Info, 42);  // at 9 + 11 + 14 + 10 = 44
  EXPECT_EQ(Lines(F.Finish(Root, Info)),
            "%PDF-1.2\n2 0 obj <<\n/Type/Catalog\n>> endobj\n1 0 obj\n42\nendobj\n"
            "xref\n0 3\n0000000000 65535 f \n0000000044 00000 n \n0000000009 00000 n \n"
            "trailer\n<<\n/Size 3\n/Root 2 0 R\n/Info 1 0 R\n>>\nstartxref\n62\n%%EOF\n");
}

// A stream written piece by piece does not know its length at the start, so the dictionary refers
// to a second object that EndStream writes once the bytes are counted. A stream handed over whole
// has its length in its own dictionary.
TEST(WriterObjects, StreamsWithIndirectAndDirectLengths) {
  SmallFile F;
  const writer::ObjectId Streamed = writer::ReserveObject(F.Pdf);
  const writer::OpenStream Stream = writer::BeginStream(F.Pdf, Streamed, "", writer::StreamFilter::None);
  EXPECT_EQ(Stream.Length, 2u);  // reserved when the stream begins
  // These are the 6 bytes that object 2 must report. The "\r\n" after the stream keyword is not
  // part of the length.
  writer::Write(F.Pdf.Sink, "BT\rET\r");
  writer::EndStream(F.Pdf, Stream);
  const writer::ObjectId Whole = writer::ReserveObject(F.Pdf);
  // The filter is named in the dictionary but the bytes go out unchanged, so the caller must pass
  // data that is already compressed. The length is 3: the carriage return before endstream is not
  // counted.
  writer::WriteStreamObject(F.Pdf, Whole, "/Type/XObject\r", writer::StreamFilter::Flate, "xyz");
  const std::string Pdf = F.Finish(Streamed, Whole);
  EXPECT_NE(Pdf.find("1 0 obj <<\r/Length 2 0 R\r>>\rstream\r\nBT\rET\rendstream\rendobj\r2 0 obj\r6\rendobj\r"),
            std::string::npos);
  EXPECT_NE(Pdf.find("3 0 obj <<\r/Type/XObject\r/Length 3/Filter/FlateDecode\r>>\rstream\r\nxyz\rendstream\rendobj\r"),
            std::string::npos);
}

TEST(WriterObjects, GapsAndDuplicatesAreRefused) {
  {
    // Object 2 is reserved and never written, so the table would have no offset for it. Finish
    // throws instead of producing a table with a hole.
    SmallFile F;
    const writer::ObjectId Info = writer::ReserveObject(F.Pdf);
    const writer::ObjectId Never = writer::ReserveObject(F.Pdf);
    writer::WriteNumberObject(F.Pdf, Info, 1);
    EXPECT_THROW(F.Finish(Never, Info), writer::InternalError);
  }
  {
    // One number may be written once. A second write, a number past the last reserved one and the
    // number 0, which belongs to the free entry at the head of the table, all throw.
    SmallFile F;
    const writer::ObjectId Once = writer::ReserveObject(F.Pdf);
    writer::WriteNumberObject(F.Pdf, Once, 1);
    EXPECT_THROW(writer::WriteNumberObject(F.Pdf, Once, 1), writer::InternalError);
    EXPECT_THROW(writer::BeginDictionary(F.Pdf, Once + 1), writer::InternalError);  // never reserved
    EXPECT_THROW(writer::BeginDictionary(F.Pdf, 0), writer::InternalError);
  }
}

TEST(WriterSink, ByteBuffersCopyAndMove) {
  writer::ByteBuffer Buffer;
  Buffer.Append("first ");
  // Room hands out space to write into but does not count it as used. The temporary string lives
  // until the end of this statement, so its data is still there for the copy.
  std::memcpy(Buffer.Room(5000), std::string(5000, 'x').data(), 5000);  // past the first growth
  // Without this step the 5000 bytes would lie behind the end of the buffer, and the next Append
  // would write over them.
  Buffer.Size += 5000;
  const writer::ByteBuffer Copy = Buffer;
  // The change comes after the copy was made: Copy must keep its 5006 bytes, which shows that the
  // two do not share storage.
  Buffer.Push('!');
  EXPECT_EQ(Copy.View(), "first " + std::string(5000, 'x'));
  writer::ByteBuffer Moved = std::move(Buffer);
  EXPECT_EQ(Moved.View(), "first " + std::string(5000, 'x') + "!");
  // A buffer moved from is empty and can be filled again.
  EXPECT_EQ(Buffer.Size, 0u);
  Buffer.Append("again");
  EXPECT_EQ(Buffer.View(), "again");
}

// Parentheses are escaped even when they are balanced, as in "f(a)". A backslash at the end must
// be doubled, or it would escape the closing parenthesis and the string would not end there.
TEST(WriterStrings, EscapesStringOperands) {
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"", "()"},         {"plain", "(plain)"},  {"f(a)", "(f\\(a\\))"}, {"C:\\docs\\a.txt", "(C:\\\\docs\\\\a.txt)"},
      {")(", "(\\)\\()"}, {"end\\", "(end\\\\)"}};
  for (auto [Text, Literal] : Cases) EXPECT_EQ(writer::LiteralString(Text), Literal) << Text;
}

// Object 3, the page tree, is referred to here but not yet written, since its count and its list
// of pages are known only at the end. The content stream is 3 + 10 + 18 + 6 + 10 + 3 = 50 bytes,
// the value of object 8. An unexpected byte in the stream changes that number as well.
TEST(WriterHeader, DefaultDocumentBeginsAsDescribed) {
  Writer W = Fresh();
  std::string Pdf = Convert(W, "x");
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
  // Only the beginning is compared. The page tree, the cross-reference table and the trailer that
  // follow are checked by the WriterTrailer tests.
  ASSERT_GE(Pdf.size(), Expected.size());
  EXPECT_EQ(Lines(Pdf.substr(0, Expected.size())), Lines(Expected));
  // Offsets is indexed by object number, and object 1 follows the 9 bytes of the header line.
  EXPECT_EQ(W.Pdf.Offsets[1], 9u);
}

// The cases are the epoch, the leap day of 2000 (a century year that is a leap year because 400
// divides it), the time used by Fresh and the last second of 2099. The text has no zone suffix.
TEST(WriterHeader, CreationDateIsUtcDigits) {
  const std::pair<std::int64_t, std::string_view> Cases[] = {{0, "D:19700101000000"},
                                                             {951782400, "D:20000229000000"},
                                                             {1700000000, "D:20231114221320"},
                                                             {4102444799, "D:20991231235959"}};
  for (auto [Seconds, Text] : Cases) EXPECT_EQ(writer::FormatCreationDate(Seconds), Text);
}

TEST(WriterHeader, InformationIsEscapedAndCreatorCanBeGiven) {
  Writer W = Fresh();
  // The values are filled in by position: title, subject, author, keywords, creator and producer.
  // The last two replace the default texts, and they are escaped like the others. A change in the
  // order of the members would silently move these values.
  W.CommandLineDocInfo = {"Notes (draft", "C:\\docs", "Ann", "a)b", "My Tool (1)", "Maker\\"};
  std::string Pdf = Convert(W, "x");
  EXPECT_EQ(Between(Pdf, "1 0 obj <<", ">> endobj"),
            "1 0 obj <<\n/CreationDate(D:20231114221320)\n/Title(Notes \\(draft)\n/Subject(C:\\\\docs)\n"
            "/Author(Ann)\n/Keywords(a\\)b)\n/Creator(My Tool \\(1\\))\n/Producer(Maker\\\\)\n>> endobj\n");
}

// The outline root takes number 4, so the fonts move from 4 to 5. Four style fonts and the symbol
// font fill 5 to 9, the resources get 10 and the first page gets 11. In the default document these
// are 4, 5 and 6.
TEST(WriterHeader, StylerAndOutlinesNumberTheObjects) {
  Writer W = Fresh();
  W.StylerEnabled = 1;
  W.SymbolFontEnabled = 1;
  W.PageModeKind = writer::PageModeType::UseOutlines;
  std::string Pdf = Convert(W, "x");
  EXPECT_EQ(Between(Pdf, "2 0 obj <<", ">> endobj"),
            "2 0 obj <<\n/Type/Catalog\n/Pages 3 0 R\n/Outlines 4 0 R\n/PageMode/UseOutlines\n>> endobj\n");
  // The closing line is the font list of the resources, so the block runs over all five fonts and
  // into object 10. ZapfDingbats has no /Encoding line, as it uses its own encoding.
  EXPECT_EQ(
      Between(Pdf, "5 0 obj <<", "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >>"),
      "5 0 obj <<\n/Type/Font/Subtype/Type1/Name/F1/BaseFont/Courier\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "6 0 obj <<\n/Type/Font/Subtype/Type1/Name/F2/BaseFont/Courier-Bold\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "7 0 obj <<\n/Type/Font/Subtype/Type1/Name/F3/BaseFont/Courier-Oblique\n/Encoding/WinAnsiEncoding\n>> endobj\n"
      "8 0 obj <<\n/Type/Font/Subtype/Type1/Name/F4/BaseFont/Courier-BoldOblique\n/Encoding/WinAnsiEncoding\n>> "
      "endobj\n"
      "9 0 obj <<\n/Type/Font/Subtype/Type1/Name/F5/BaseFont/ZapfDingbats\n>> endobj\n"
      "10 0 obj <<\n/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >>\n");
  EXPECT_EQ(W.ResourcesObject, 10u);
  EXPECT_EQ(W.SymbolFontNumber, 5);
  EXPECT_NE(Lines(Pdf).find("\n11 0 obj <<\n/Type/Page\n"), std::string::npos);
}

// Base is the name as it is given in the settings; F1 to F4 are the names expected in the file for
// the fonts /F1 to /F4.
struct FontCase {
  const char* Name;
  writer::FontKindType Kind;
  const char* Base;
  const char* F1;
  const char* F2;
  const char* F3;
  const char* F4;
};

// A Type 1 name is looked up without regard to case, and /F2 to /F4 are simply the three names
// after it in the table. They are bold, italic and bold italic when the base is the first of its
// family; after Helvetica-BoldOblique come Symbol, Times-Roman and Times-Bold. A TrueType name
// gets the style as a suffix after a comma.
TEST(WriterHeader, StyleFontsFollowTheBaseFont) {
  using enum writer::FontKindType;
  // In a PDF name, delimiters, "#" itself and bytes outside printable ASCII are written as "#" and
  // two hexadecimal digits: "(" becomes #28 and the byte E9 becomes #E9. The comma of the suffix
  // is written as it is.
  const FontCase Cases[] = {
      {"TimesRoman", Type1, "Times-Roman", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
      {"Symbol", Type1, "symbol", "Symbol", "Times-Roman", "Times-Bold", "Times-Italic"},
      {"CaseFromTable", Type1, "helvetica-boldoblique", "Helvetica-BoldOblique", "Symbol", "Times-Roman", "Times-Bold"},
      {"UnknownIsCourier", Type1, "Arial", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
      // Past the end of the table the names continue from its start.
      {"TimesItalicWraps", Type1, "Times-Italic", "Times-Italic", "Times-BoldItalic", "ZapfDingbats", "Courier"},
      {"ZapfDingbatsWraps", Type1, "ZapfDingbats", "ZapfDingbats", "Courier", "Courier-Bold", "Courier-Oblique"},
      {"TrueType", TrueType, "Arial", "Arial", "Arial,Bold", "Arial,Italic", "Arial,BoldItalic"},
      {"TrueTypeBlanksDropped", TrueType, "Times New Roman", "TimesNewRoman", "TimesNewRoman,Bold",
       "TimesNewRoman,Italic", "TimesNewRoman,BoldItalic"},
      {"TrueTypeEmptyNameIsCourier", TrueType, "", "Courier", "Courier,Bold", "Courier,Italic", "Courier,BoldItalic"},
      {"TrueTypeDelimitersHexed", TrueType, "A(b)/c#\xE9", "A#28b#29#2Fc#23#E9", "A#28b#29#2Fc#23#E9,Bold",
       "A#28b#29#2Fc#23#E9,Italic", "A#28b#29#2Fc#23#E9,BoldItalic"},
  };
  for (const FontCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = Fresh();
    // The styler must be on here, since a document without it has just /F1.
    W.StylerEnabled = 1;
    W.FontKind = C.Kind;
    W.BaseFontName = C.Base;
    std::string Text = Lines(Convert(W, "x"));
    const std::string Type = C.Kind == Type1 ? "Type1" : "TrueType";
    const char* Expected[] = {C.F1, C.F2, C.F3, C.F4};
    for (int K = 0; K < 4; ++K) {
      // The line feeds at both ends make the whole line match. Without the last one "Arial" would
      // also be found in "Arial,Bold".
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
    // Whether the styler is on, which means that room for a style suffix must be left in the name.
    bool Styler;
    std::string F1;
  };
  // The longest suffix, ",BoldItalic", has 11 bytes, which leaves 127 - 11 = 116 for the name. An
  // escaped "(" takes 3 bytes: after 125 letters it would reach 128 and is left out whole, after
  // 124 it ends exactly at 127 and the second one is dropped.
  const Case Cases[] = {
      {"FitsAsItIs", std::string(127, 'x'), false, std::string(127, 'x')},
      {"CutAt127", std::string(200, 'x'), false, std::string(127, 'x')},
      {"RoomForTheSuffix", std::string(200, 'x'), true, std::string(116, 'x')},
      {"NeverInsideAnEscape", std::string(125, 'x') + "((", false, std::string(125, 'x')},
      {"EscapeThatFits", std::string(124, 'x') + "((", false, std::string(124, 'x') + "#28"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = Fresh();
    W.FontKind = writer::FontKindType::TrueType;
    W.BaseFontName = C.Base;
    W.StylerEnabled = C.Styler;
    const std::string Text = Lines(Convert(W, "x"));
    EXPECT_NE(Text.find("/Name/F1/BaseFont/" + C.F1 + "\n"), std::string::npos);
    // /F4 has the longest suffix. It must start with the same cut name as /F1, so that the four
    // fonts still belong to one family.
    if (C.Styler) {
      EXPECT_NE(Text.find("/Name/F4/BaseFont/" + C.F1 + ",BoldItalic\n"), std::string::npos);
    }
  }
}

// Symbol and ZapfDingbats have encodings of their own, and naming WinAnsiEncoding for them would
// change which characters appear. The character range is declared for them all the same.
TEST(WriterHeader, CharRangeAndEncodingButNoneForBuiltInEncodings) {
  Writer W = Fresh();
  W.StylerEnabled = 1;
  W.SymbolFontEnabled = 1;
  W.DeclareCharRange = 1;
  W.EncodingKind = writer::EncodingType::WinAnsi;
  W.BaseFontName = "Helvetica-Oblique";  // /F3 is Symbol
  std::string Text = Lines(Convert(W, "x"));
  EXPECT_NE(Text.find("/Name/F1/BaseFont/Helvetica-Oblique\n/FirstChar 0 /LastChar 255\n"
                      "/Encoding/WinAnsiEncoding\n>> endobj"),
            std::string::npos);
  EXPECT_NE(Text.find("/Name/F3/BaseFont/Symbol\n/FirstChar 0 /LastChar 255\n>> endobj"), std::string::npos);
  EXPECT_NE(Text.find("/Name/F5/BaseFont/ZapfDingbats\n/FirstChar 0 /LastChar 255\n>> endobj"), std::string::npos);

  // This writer does not ask for the character range, so the encoding line follows the font name
  // directly.
  Writer Mac = Fresh();
  Mac.EncodingKind = writer::EncodingType::MacRoman;
  EXPECT_NE(Lines(Convert(Mac, "x")).find("/BaseFont/Courier\n/Encoding/MacRomanEncoding\n>> endobj"),
            std::string::npos);
}

// An entry that is not set leaves no trace in the catalog. Of the flags, 8 is FitWindow and 16 is
// CenterWindow, and 31 sets these two together with the three Hide entries. A viewer page mode
// opens the preferences dictionary even with flags of 0, but naming UseOutlines there does not
// create an outline root; the page mode itself does.
TEST(WriterHeader, CatalogPageModesAndViewerPreferences) {
  using Mode = writer::PageModeType;
  using Layout = writer::PageLayoutType;
  struct Case {
    Mode PageMode;
    std::uint16_t Flags;
    Layout PageLayout;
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
    Writer W = Fresh();
    W.PageModeKind = C.PageMode;
    W.ViewerFlags = C.Flags;
    W.PageLayoutKind = C.PageLayout;
    W.ViewerPageModeKind = C.ViewerMode;
    EXPECT_EQ(Between(Convert(W, "x"), "2 0 obj <<", ">> endobj"),
              "2 0 obj <<\n" + std::string(C.Catalog) + ">> endobj\n");
  }
}

/// The content stream of page N (1-based), from BT to ET, lines joined by \n.
std::string Stream(std::string_view Pdf, int Page = 1) {
  std::string Text(Pdf);
  std::size_t At = 0;
  // This counts streams, not page objects, so it relies on the page contents being the first
  // streams of the file and in page order. The "\r\n" keeps "endstream\r" from matching, and 8 is
  // the length of "stream\r\n".
  for (int I = 0; I < Page; ++I) {
    At = Text.find("stream\r\n", At);
    if (At == std::string::npos) return "<no stream>";
    At += 8;
  }
  std::size_t End = Text.find("endstream", At);
  return Lines(Text.substr(At, End - At));
}

// A path may not be drawn inside a text object, so the text object is closed with ET before the
// borders and a new one is opened for the lines. The new one sets font, position and leading
// again. The operator ' moves down one leading before it shows the title, so its baseline is 781 -
// 12 = 769, inside the box from 764 to 780. "Report" gets (92 - 6) / 2 = 43 blanks.
TEST(WriterPages, TitleAndBorderLinesStandOutsideTheTextObject) {
  Writer W = Fresh();
  W.PageTitle = "Report";
  W.Layout.PageBorder = 1;
  EXPECT_EQ(Stream(Convert(W, "x")),
            "BT\n/F1 10 Tf\n1 0 0 1 18 781 Tm\n12 TL\n("
            "                                           Report)'\n"
            "ET\n16 764 m 596 764 l 596 780 l 16 780 l 16 764 l S\n"
            "16 758 m 596 758 l 596 52 l 16 52 l 16 758 l S\nBT\n"
            "/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (x) Tj\nET\n");
}

// Without a title the first text object holds just its position. The border now ends at 34 and not
// at 52, as the 18 points taken by the title are free again. Dash pattern 3 puts "[2] 0 d" before
// the path.
TEST(WriterPages, PageBorderAloneKeepsItsPositionLine) {
  Writer W = Fresh();
  W.Layout.PageBorder = 1;
  W.Layout.DashPattern = 3;
  EXPECT_EQ(Stream(Convert(W, "x")),
            "BT\n1 0 0 1 18 781 Tm\nET\n[2] 0 d 16 758 m 596 758 l 596 34 l 16 34 l 16 758 l S\nBT\n"
            "/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (x) Tj\nET\n");
}

// The title is cut to 92 characters before it is escaped. The parenthesis at position 101 is
// therefore gone, and in the second title the added backslash does not count towards the width.
TEST(WriterPages, TitleIsCentredCutAndEscaped) {
  Writer W = Fresh();
  W.PageTitle = std::string(100, 'a') + "(";
  std::string Page = Stream(Convert(W, "x"));
  EXPECT_NE(Page.find("\n(" + std::string(92, 'a') + ")'\n"), std::string::npos);
  Writer Short = Fresh();
  Short.PageTitle = "a(b";
  // 92 - 3 = 89 blanks, the odd one on the left: 45 before, 44 after (trimmed).
  EXPECT_NE(Stream(Convert(Short, "x")).find("\n(" + std::string(45, ' ') + "a\\(b)'\n"), std::string::npos);
}

TEST(WriterPages, PageBorderIsNotDrawnWithCellBorders) {
  // With either kind of cell border the page border must be left out although it is asked for. The
  // search is for the point where its path would start.
  for (writer::BorderType Kind : {writer::BorderType::Splitters, writer::BorderType::EveryCell}) {
    Writer W = Fresh();
    W.Layout.PageBorder = 1;
    W.Layout.BorderKind = Kind;
    std::string Page = Stream(Convert(W, "x"));
    EXPECT_EQ(Page.find("16 758 m"), std::string::npos) << Page;
  }
}

// Lines are drawn as each cell opens, and each cell draws the ones to its right and below it. The
// first cell draws two, the second just the lower one, the third just the right one and the last
// none. So the last cell needs no ET and BT and merely moves to its position. The leading is set
// once, in the first cell.
TEST(WriterPages, SplittersOnATwoByTwoGrid) {
  Writer W = Fresh();
  W.Layout.ColumnCount = 2;
  W.Layout.RowCount = 2;
  W.Layout.BorderKind = writer::BorderType::Splitters;
  // Four cells of 29 lines each: the form feeds move on one cell per line.
  std::string Page = Stream(Convert(W, "a\fb\fc\fd"));
  // Cells 2 x 2: w = 278, h = 350; columns at 21 and 309, rows 399 and 39; the
  // lines sit midway in the gaps: x = 299 + 3 + 2, y = 399 - 3 - 2.
  EXPECT_EQ(Page,
            "BT\n/F1 10 Tf\n"
            "ET\n304 754 m 304 394 l S\n16 394 m 304 394 l S\nBT\n1 0 0 1 21 749 Tm\n12 TL\nT* (a) Tj\n"
            "ET\n304 394 m 592 394 l S\nBT\n1 0 0 1 309 749 Tm\nT* (b) Tj\n"
            "ET\n304 394 m 304 34 l S\nBT\n1 0 0 1 21 389 Tm\nT* (c) Tj\n"
            "1 0 0 1 309 389 Tm\nT* (d) Tj\nET\n");
}

// A frame lies 3 points outside its cell: the first goes from 21 - 3 = 18 to 21 + 278 + 3 = 302,
// the second from 306 to 590. The frames stay apart, and the dash operator is written again for
// each.
TEST(WriterPages, CellBordersWithADashPattern) {
  Writer W = Fresh();
  W.Layout.ColumnCount = 2;
  W.Layout.BorderKind = writer::BorderType::EveryCell;
  W.Layout.DashPattern = 3;
  EXPECT_EQ(Stream(Convert(W, "a\fb")),
            "BT\n/F1 10 Tf\nET\n[2] 0 d 18 760 m 302 760 l 302 33 l 18 33 l 18 760 l S\nBT\n1 0 0 1 21 757 Tm\n"
            "12 TL\nT* (a) Tj\nET\n[2] 0 d 306 760 m 590 760 l 590 33 l 306 33 l 306 760 l S\nBT\n"
            "1 0 0 1 309 757 Tm\nT* (b) Tj\nET\n");
}

TEST(WriterPages, DashPatterns) {
  const std::string_view Expected[] = {"", "[] 0 d", "[3] 0 d", "[2] 0 d", "[2 1] 0 d", "[3 5] 6 d", "[2 3] 11 d", ""};
  // Pattern 0 and a number past the last pattern both give an empty operator, so such a value
  // leaves the line style alone.
  for (std::uint8_t P = 0; P < 8; ++P) EXPECT_EQ(writer::DashOperator(P), Expected[P]);
}

// The last line ends with a line feed too. Text made of exactly one page of lines therefore also
// checks that this final line feed does not open another page.
std::string Repeat(std::string_view Line, int Count) {
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    Text += Line;
    Text += '\n';
  }
  return Text;
}

// The default cell is 720 points high and the leading is 12, which gives 60 lines. Each page takes
// three numbers for page, contents and length, so the second page has 9 to 11, and the table has
// 12 entries with entry 0.
TEST(WriterTrailer, SixtyLinesFillOnePageAndSixtyOneTwo) {
  Writer One = Fresh();
  std::string Pdf = Convert(One, Repeat("line", 60));
  EXPECT_EQ(One.Layout.PageCount, 1u);
  EXPECT_NE(Lines(Pdf).find("/Count 1\n"), std::string::npos);

  Writer Two = Fresh();
  Pdf = Convert(Two, Repeat("line", 61));
  EXPECT_EQ(Two.Layout.PageCount, 2u);
  const std::string Text = Lines(Pdf);
  // Pages are objects 6 and 9, the page tree is written last, then the table.
  EXPECT_NE(Text.find("\n9 0 obj <<\n/Type/Page\n/Parent 3 0 R\n/Resources 5 0 R\n/Contents 10 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("\n3 0 obj <<\n/Type/Pages\n/Count 2\n/MediaBox [ 0 0 612 792 ]\n/Kids [ 6 0 R 9 0 R ]\n"
                      ">> endobj\nxref\n0 12\n0000000000 65535 f \n"),
            std::string::npos);
  EXPECT_NE(Text.find("trailer\n<<\n/Size 12\n/Root 2 0 R\n/Info 1 0 R\n>>\nstartxref\n"), std::string::npos);
  EXPECT_EQ(Pdf.substr(Pdf.size() - 6), "%%EOF\r");
  EXPECT_EQ(Stream(Pdf, 2), "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (line) Tj\nET\n");
}

// A size set by a tag carries to the next page; bold and colour are not shown
// there until the next tag, although the style state keeps them.
TEST(WriterPages, NewPageStartsAtTheCurrentSizeInTheRegularFont) {
  Writer W = Fresh();
  W.StylerEnabled = 1;
  W.SymbolFontEnabled = 1;
  // The form feed stands before </B>, so bold is still in force when the second page opens. That
  // page starts in /F1 at 20 points with a leading of 24, and the font is written once more when
  // </B> is reached.
  std::string Pdf = Convert(W, "<FONT POINTSIZE=20 COLOR=RED><B>big\f</B>x");
  EXPECT_EQ(Stream(Pdf, 1),
            "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* 1 0 0 rg /F1 20 Tf 24 TL /F2 20 Tf (big) Tj\n"
            "ET\n");
  EXPECT_EQ(Stream(Pdf, 2), "BT\n/F1 20 Tf\n1 0 0 1 18 756 Tm\n24 TL\nT* /F1 20 Tf (x) Tj\nET\n");
}

// Lines move down by the leading in force: 20-point text (leading 24) fits 30
// lines in the 720 points of the default cell, the 31st starts a new page.
TEST(WriterPages, SizeTagChangesTheLinesPerCell) {
  Writer W = Fresh();
  W.StylerEnabled = 1;
  std::string Text = "<FONT POINTSIZE=20>\n";
  for (int I = 0; I < 30; ++I) Text += "x\n";
  Convert(W, Text);
  EXPECT_EQ(W.Layout.PageCount, 2u);  // the tag line plus 29 lines fill page 1
  // Here the tag shares its line with the first "x", so there are 30 lines in all, and 30 * 24 =
  // 720 just fits.
  Writer Exact = Fresh();
  Exact.StylerEnabled = 1;
  Convert(Exact, "<FONT POINTSIZE=20>x\n" + Repeat("x", 29));
  EXPECT_EQ(Exact.Layout.PageCount, 1u);
}

// Word wrap counts the characters of the size text is set in: at 24 points a
// line of the default page holds 38 of them, not the 92 of 10 points.
TEST(WriterPages, WordWrapFollowsThePointSize) {
  // A Courier character is 0.6 of the size wide: 14.4 points at 24, and 38 of them take 547.2
  // while 39 would take 561.6. At 10 points 92 characters take 552, and at 6 points 153 take
  // 550.8.
  const std::pair<std::uint16_t, std::size_t> Cases[] = {{24, 38}, {12, 76}, {10, 92}, {6, 153}};
  for (auto [Size, Chars] : Cases) {
    Writer W = Fresh();
    W.Layout.BaseFontSize = Size;
    W.CommandLineOptions.WordWrap = 1;
    const std::string Page = Stream(Convert(W, std::string(200, 'x')));
    EXPECT_NE(Page.find("T* (" + std::string(Chars, 'x') + ") Tj\n"), std::string::npos) << Size << "\n" << Page;
    // The first check finds a line of the expected length; this one makes sure that no line is
    // longer.
    EXPECT_EQ(Page.find(std::string(Chars + 1, 'x')), std::string::npos) << Size;
  }
}

// With the styler on, word wrap never cuts a style tag or a directive in two:
// the cut moves before the mark, or after it when the mark starts the line.
// Marks shown as text (a comment, a lone "<") wrap like any other text.
TEST(WriterPages, WordWrapKeepsStyleTagsAndDirectivesWhole) {
  const std::string A88(88, 'a');  // no blank: word wrap would cut at 92, inside what follows
  struct Case {
    const char* Name;
    std::string Text;
    std::string FileName;
    std::uint16_t Columns;
    std::vector<std::string> Lines;  // the page's lines from the first text line on
  };
  // The tag in the third case has 29 characters, more than the 21 of its cell, so moving it to the
  // next line would never help. It is cut after its end, and the text that follows starts a new
  // line.
  const Case Cases[] = {
      {"TagMovesToTheNextLine",
       A88 + "<FONT COLOR=RED>red</FONT>",
       "in.txt",
       1,
       {"T* (" + A88 + ") Tj", "T* 1 0 0 rg /F1 10 Tf 12 TL (red) Tj /F1 10 Tf 12 TL 0 0 0 rg", "ET"}},
      {"DirectiveMovesToTheNextLine",
       A88 + "<OUTLINE=\"Whole title\">x",
       "in.txt",
       1,
       {"T* (" + A88 + ") Tj", "T* (x) Tj", "ET"}},
      // A cell 21 characters wide: the tag alone is longer than a line.
      {"TagLongerThanALineIsCutAfter",
       "<FONT COLOR=RED POINTSIZE=12>abc",
       "in.txt",
       4,
       {"1 0 0 rg /F1 12 Tf 14 TL", "T* (abc) Tj", "ET"}},
      // Cut at the blank, then hard at 92 characters.
      {"CommentWrapsAsText",
       "/* " + std::string(95, 'c') + " */",
       "in.c",
       1,
       {"T* (/* ) Tj", "T* (" + std::string(92, 'c') + ") Tj", "T* (ccc */) Tj", "ET"}},
      // "<<" stands for one "<"; the lone "<" before b is text.
      {"LoneOpenerWrapsAsText", A88 + "<<a < b", "in.txt", 1, {"T* (" + A88 + "<a ) Tj", "T* (< b) Tj", "ET"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = Fresh();
    W.StylerEnabled = 1;
    W.CommandLineOptions.WordWrap = 1;
    W.PageModeKind = writer::PageModeType::UseOutlines;
    W.Layout.ColumnCount = C.Columns;
    const std::string Pdf = Convert(W, C.Text, C.FileName);
    std::string Page = Stream(Pdf);
    // The first "TL" line ends the setup of the page. What stands before it depends on the number
    // of columns and is not what these cases are about.
    Page = Page.substr(Page.find("TL\n") + 3);  // from the first text line on
    std::string Expected;
    for (const std::string& Line : C.Lines) Expected += Line + "\n";
    EXPECT_EQ(Page, Expected);
    // The title holds a blank, where word wrap would like to cut. That it arrives complete shows
    // that the directive was read as one piece.
    if (std::string(C.Name) == "DirectiveMovesToTheNextLine") {
      ASSERT_EQ(W.OutlineEntries.size(), 1u);
      EXPECT_EQ(W.OutlineEntries[0].OutlineTitle, "Whole title");
    }
  }
}

// A tab never becomes more than 255 blanks: a few bytes of input must not write
// megabytes of blanks that no page can show.
TEST(WriterPages, TabSizeIsClampedTo255) {
  const std::pair<std::uint16_t, std::size_t> Cases[] = {{0, 1}, {1, 1}, {255, 255}, {256, 255}, {65535, 255}};
  for (auto [Size, Blanks] : Cases) {
    Writer W = Fresh();
    W.CommandLineOptions.TabSize = Size;
    EXPECT_EQ(Stream(Convert(W, "a\tb")),
              "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nT* (a" + std::string(Blanks, ' ') + "b) Tj\nET\n")
        << Size;
  }
}

TEST(WriterTrailer, CrossReferenceEntriesPointAtTheirObjects) {
  Writer W = Fresh();
  W.PageModeKind = writer::PageModeType::UseOutlines;
  std::string Pdf = Convert(W, "<OUTLINE=One>\na\fb\n");
  // The carriage return in front keeps the search from stopping at the end of "startxref"; adding
  // 1 then steps over it to the first letter of the keyword.
  const std::size_t Xref = Pdf.rfind("\rxref\r") + 1;
  const std::size_t StartXref = Pdf.rfind("startxref\r");
  EXPECT_EQ(std::stoull(Pdf.substr(StartXref + 10)), Xref);
  // Five bytes skip "xref\r", and the next carriage return ends the line with the first number and
  // the count. The entries start after it. The count itself begins 7 bytes in, after "xref\r0 ".
  std::size_t Entries = Pdf.find('\r', Xref + 5) + 1;
  const std::size_t Count = std::stoull(Pdf.substr(Xref + 7));
  EXPECT_EQ(Count, W.Pdf.LastReserved + 1);
  // Each entry is exactly 20 bytes, so entry K is found by multiplication: 10 digits of offset and
  // 10 bytes of fixed text. Entry 0 is the free one and is skipped. At the offset the object's own
  // number must stand.
  for (std::size_t K = 1; K < Count; ++K) {
    std::string Entry = Pdf.substr(Entries + 20 * K, 20);
    ASSERT_EQ(Entry.substr(10), " 00000 n \r") << K;
    std::size_t Offset = std::stoull(Entry.substr(0, 10));
    EXPECT_EQ(Pdf.substr(Offset, std::to_string(K).size() + 6), std::to_string(K) + " 0 obj") << K;
  }
}

// A page tree needs at least one page, so a page is opened even when no line is ever written. Its
// stream sets font, position and leading but has no T*.
TEST(WriterTrailer, EmptyInputGivesOneEmptyPage) {
  Writer W = Fresh();
  std::string Pdf = Convert(W, "");
  EXPECT_EQ(Stream(Pdf), "BT\n/F1 10 Tf\n1 0 0 1 18 756 Tm\n12 TL\nET\n");
  EXPECT_NE(Lines(Pdf).find("/Count 1\n/MediaBox [ 0 0 612 792 ]\n/Kids [ 6 0 R ]\n"), std::string::npos);
}

// A title without quotes ends at the first blank, so "Two words" gives "Two". A quoted title loses
// the blanks at its ends and is cut at 60 characters. The last two entries have the same height,
// as a line that holds nothing but a directive takes no room on the page.
TEST(WriterTrailer, OutlinesLeadToTheirPages) {
  Writer W = Fresh();
  W.PageModeKind = writer::PageModeType::UseOutlines;
  std::string Long = "  " + std::string(70, 'x') + "  ";
  std::string Pdf = Convert(W, "<OUTLINE=\"Chapter 1\">\nText\n\f\n<OUTLINE=Two words>\n<OUTLINE=\"" + Long + "\">\n");
  // Objects: 5 font, 6 resources, pages at 7 and 10; entries after the last length object (12).
  EXPECT_EQ(Between(Pdf, "4 0 obj <<", ">> endobj"), "4 0 obj <<\n/Count 3\n/First 13 0 R\n/Last 15 0 R\n>> endobj\n");
  const std::string Text = Lines(Pdf);
  EXPECT_NE(Text.find("13 0 obj <<\n/Title (Chapter 1) /Dest [7 0 R /XYZ 18 756 null] /Parent 4 0 R /Next 14 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("14 0 obj <<\n/Title (Two) /Dest [10 0 R /XYZ 18 756 null] /Parent 4 0 R /Prev 13 0 R "
                      "/Next 15 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("15 0 obj <<\n/Title (" + std::string(60, 'x') +
                      ") /Dest [10 0 R /XYZ 18 756 null] "
                      "/Parent 4 0 R /Prev 14 0 R\n"),
            std::string::npos);
  EXPECT_NE(Text.find("trailer\n<<\n/Size 16\n"), std::string::npos);
}

// A bookmark leads to the top of the line that holds its directive, at the
// left edge of the text in that cell.
TEST(WriterTrailer, OutlinesLeadToTheirLines) {
  struct Case {
    const char* Name;
    std::uint16_t Columns;
    std::string Text;
    const char* Dest;
  };
  // A destination is the top of a line, not its baseline: the first line gives 756 although its
  // text stands at 744. On the two-column page the top is 757, so the line below "b" is at 757 -
  // 12 = 745.
  const Case Cases[] = {
      {"FirstLine", 1, "<OUTLINE=A>\nx\n", "/XYZ 18 756 null"},
      // Two lines of 12 points above it.
      {"ThirdLine", 1, "a\nb\n<OUTLINE=A>\nx\n", "/XYZ 18 732 null"},
      {"InTheLineItNames", 1, "a\nb <OUTLINE=A> c\n", "/XYZ 18 744 null"},
      {"AfterAPageBreak", 1, "a\n<PAGEBREAK><OUTLINE=A>x\n", "/XYZ 18 756 null"},
      // The second cell of two columns starts at 309 (see SplittersOnATwoByTwoGrid).
      {"SecondColumn", 2, "a\fb\n<OUTLINE=A>\n", "/XYZ 309 745 null"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Writer W = Fresh();
    W.PageModeKind = writer::PageModeType::UseOutlines;
    W.Layout.ColumnCount = C.Columns;
    const std::string Pdf = Convert(W, C.Text);
    EXPECT_NE(Pdf.find(std::string(" ") + C.Dest + "] /Parent"), std::string::npos) << Lines(Pdf);
  }
}

TEST(WriterTrailer, OutlinesWithoutTheOptionAddNoObjects) {
  Writer W = Fresh();
  std::string Pdf = Convert(W, "<OUTLINE=A>\nx\n");
  // The directive is still collected when outlines are not asked for, but no objects are written
  // for it: the eight of a plain page and entry 0 make a size of 9.
  EXPECT_EQ(W.OutlineEntries.size(), 1u);
  EXPECT_NE(Lines(Pdf).find("/Size 9\n"), std::string::npos);

  // With the option on and no directives the root is written all the same, because the catalog
  // refers to it. It has a count of 0 and neither /First nor /Last.
  Writer Empty = Fresh();
  Empty.PageModeKind = writer::PageModeType::UseOutlines;
  EXPECT_EQ(Between(Convert(Empty, "x"), "4 0 obj <<", ">> endobj"), "4 0 obj <<\n/Count 0\n>> endobj\n");
}

TEST(WriterTrailer, EntriesBeyondTwoHundredFiftyAreDropped) {
  Writer W = Fresh();
  std::string Text;
  for (int I = 1; I <= 260; ++I) Text += "<OUTLINE=E" + std::to_string(I) + ">\n";
  Convert(W, Text);
  // The first 250 entries are kept in order, and the ten after them are dropped without stopping
  // the conversion.
  ASSERT_EQ(W.OutlineEntries.size(), 250u);
  EXPECT_EQ(W.OutlineEntries.back().OutlineTitle, "E250");
}

}  // namespace
