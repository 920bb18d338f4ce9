// The byte sink, the object layer and PDF string operands: counted bytes,
// reserved and written objects, streams, and the escaping of strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "test_util.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/pages.h"
#include "writer/pdf_strings.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"
#include "writer_test_util.h"

namespace {

using testutil::Lines;
using writer::Writer;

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
  writer::Flush(Sink);
  EXPECT_EQ(Out, "%PDF-1.2\r\rabbuilt in place\r");
}

/// A small file of the object layer alone, with its objects written in the
/// order given by the test.
struct SmallFile {
  std::string Out;
  writer::PdfObjects Pdf;
  SmallFile() {
    writer::OpenMemorySink(Pdf.Sink, Out);
    writer::BeginObjects(Pdf);
    writer::WriteLine(Pdf.Sink, "%PDF-1.2");
  }
  std::string Finish(writer::ObjectId Root, writer::ObjectId Info) {
    writer::WriteCrossReference(Pdf, Root, Info);
    writer::Flush(Pdf.Sink);
    return Out;
  }
};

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

TEST(WriterObjects, StreamsWithIndirectAndDirectLengths) {
  SmallFile F;
  const writer::ObjectId Streamed = writer::ReserveObject(F.Pdf);
  const writer::OpenStream Stream = writer::BeginStream(F.Pdf, Streamed, "", writer::StreamFilter::None);
  EXPECT_EQ(Stream.Length, 2u);  // reserved when the stream begins
  writer::Write(F.Pdf.Sink, "BT\rET\r");
  writer::EndStream(F.Pdf, Stream);
  const writer::ObjectId Whole = writer::ReserveObject(F.Pdf);
  writer::WriteStreamObject(F.Pdf, Whole, "/Type/XObject\r", writer::StreamFilter::Flate, "xyz");
  const std::string Pdf = F.Finish(Streamed, Whole);
  EXPECT_NE(Pdf.find("1 0 obj <<\r/Length 2 0 R\r>>\rstream\r\nBT\rET\rendstream\rendobj\r2 0 obj\r6\rendobj\r"),
            std::string::npos);
  EXPECT_NE(Pdf.find("3 0 obj <<\r/Type/XObject\r/Length 3/Filter/FlateDecode\r>>\rstream\r\nxyz\rendstream\rendobj\r"),
            std::string::npos);
}

TEST(WriterObjects, GapsAndDuplicatesAreRefused) {
  {
    SmallFile F;
    const writer::ObjectId Info = writer::ReserveObject(F.Pdf);
    const writer::ObjectId Never = writer::ReserveObject(F.Pdf);
    writer::WriteNumberObject(F.Pdf, Info, 1);
    EXPECT_THROW(F.Finish(Never, Info), writer::InternalError);
  }
  {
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
  std::memcpy(Buffer.Room(5000), std::string(5000, 'x').data(), 5000);  // past the first growth
  Buffer.Size += 5000;
  const writer::ByteBuffer Copy = Buffer;
  Buffer.Push('!');
  EXPECT_EQ(Copy.View(), "first " + std::string(5000, 'x'));
  writer::ByteBuffer Moved = std::move(Buffer);
  EXPECT_EQ(Moved.View(), "first " + std::string(5000, 'x') + "!");
  // A buffer moved from is empty and can be filled again.
  EXPECT_EQ(Buffer.Size, 0u);
  Buffer.Append("again");
  EXPECT_EQ(Buffer.View(), "again");
}

TEST(WriterStrings, EscapesStringOperands) {
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"", "()"},         {"plain", "(plain)"},  {"f(a)", "(f\\(a\\))"}, {"C:\\docs\\a.txt", "(C:\\\\docs\\\\a.txt)"},
      {")(", "(\\)\\()"}, {"end\\", "(end\\\\)"}};
  for (auto [Text, Literal] : Cases) EXPECT_EQ(writer::LiteralString(Text), Literal) << Text;
}

// Two-byte codes (glyph ids) go into literal strings as bytes: the string's
// delimiters and backslash are escaped, and so are CR and LF, which a reader
// would otherwise read as a line end (a bare CR as LF).
TEST(WriterStrings, TwoByteCodes) {
  const std::pair<std::uint16_t, std::string_view> Cases[] = {{0x0163, std::string_view("\x01"
                                                                                        "c",
                                                                                        2)},
                                                              {0x0000, std::string_view("\0\0", 2)},
                                                              {0x2829, "\\(\\)"},
                                                              {0x5C41, "\\\\A"},
                                                              {0x0D0A, "\\r\\n"},
                                                              {0x0A0D, "\\n\\r"},
                                                              {0xFFFF, "\xFF\xFF"}};
  for (auto [Code, Written] : Cases) {
    char To[4];
    const std::size_t Length = writer::PutTwoByteCode(Code, To);
    EXPECT_EQ(std::string_view(To, Length), Written) << Code;
  }
}

// Readers take a string that begins with the bytes of a byte-order mark for
// UTF-16 (or UTF-8), escaped or not; such bytes are written as UTF-16 with a
// mark of their own, each as PDFDocEncoding shows it.
TEST(WriterStrings, TypedTextStrings) {
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"", ""},
      {"notes.txt", "(notes.txt)"},
      {"a(b)", "(a\\(b\\))"},
      {"caf\xC3\xA9", "<FEFF00630061006600E9>"},  // UTF-8
      {"\xE9t\xE9", "(\xE9t\xE9)"},               // Latin-1, as it stands
      {"\xFF\xFE.txt", "<FEFF00FF00FE002E007400780074>"},
      {"\xFE\xFF(x)", "<FEFF00FE00FF002800780029>"},
      {"\xEF\xBB\xBF\x80", "<FEFF00EF00BB00BF2022>"},  // a UTF-8 mark before no UTF-8
      {"\xFE\xFF\x18\x1F\x80\x9E\xA0\xA1\xAD", "<FEFF00FE00FF02D802DC2022017E20AC00A1FFFD>"},
      {"\xFE", "(\xFE)"},  // one byte is no mark
      {"x\xFE\xFF", "(x\xFE\xFF)"},
  };
  for (auto [Text, Written] : Cases) EXPECT_EQ(writer::UserTextString(Text), Written) << testutil::Visible(Text);
}

}  // namespace
