/*
 * Writes numbered PDF objects to a sink and closes the file with the cross-reference table and
 * trailer. ReserveObject hands out a number, and whatever writes that object passes through
 * RecordOffset, which stores the sink position before the "obj" line goes out. WriteCrossReference
 * reads those offsets back, so it comes last, after every reserved number has been written. The
 * stream functions share BeginStreamObject and differ in whether the length is known beforehand or
 * follows in an object of its own.
 */
#include "writer/objects.h"

#include <cerrno>

#include "strnum/strnum.h"

namespace writer {
namespace {

static_assert(MaxObjectOffset < PackedTable::Limit, "every offset fits the table");

/// Records the offset of object Id, which must be reserved and not yet written.
void RecordOffset(PdfObjects& Pdf, ObjectId Id) {
  // Tested before the table is read: Offsets has LastReserved + 1 entries, so this also keeps the
  // index in range.
  if (Id == 0 || Id > Pdf.LastReserved) {
    throw InternalError("object " + std::to_string(Id) + " was written without being reserved");
  }
  // Offset 0 doubles as "not written yet", so some bytes, such as a file header, must precede the
  // first object; one begun at position 0 would count as unwritten.
  if (Pdf.Offsets[Id] != 0) throw InternalError("object " + std::to_string(Id) + " was written twice");
  // A cross-reference entry holds ten digits: no object may start beyond them.
  if (Pdf.Sink.BytesWritten > MaxObjectOffset) throw IoError{EFBIG, "write", Pdf.Sink.FileName};
  Pdf.Offsets.Set(Id, Pdf.Sink.BytesWritten);
}

std::string ObjectLine(ObjectId Id, std::string_view After) {
  std::string Line;
  StrNum::AppendDecimal(Line, Id);
  Line += " 0 obj";
  Line += After;
  return Line;
}

/// "/Length 8 0 R" or "/Length 412", and the filter.
std::string LengthAndFilter(std::string_view Length, StreamFilter Filter) {
  std::string Line = "/Length ";
  Line += Length;
  if (Filter == StreamFilter::Flate) Line += "/Filter/FlateDecode";
  return Line;
}

// Entries goes out without a line end of its own, so it must be empty or bring one, or /Length
// would run on from its last line.
void BeginStreamObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, std::string_view LengthEntry) {
  BeginDictionary(Pdf, Id);
  Write(Pdf.Sink, Entries);
  WriteLine(Pdf.Sink, LengthEntry);
  // The keyword "stream" must be followed by CR LF, not by a lone CR.
  Write(Pdf.Sink, ">>\rstream\r\n");
}

}  // namespace

void BeginObjects(PdfObjects& Pdf) {
  Pdf.LastReserved = 0;
  Pdf.Offsets = PackedTable();
  // Slot 0 belongs to no object; with it, object n is found at index n.
  Pdf.Offsets.Resize(1);
}

ObjectId ReserveObject(PdfObjects& Pdf) {
  ++Pdf.LastReserved;
  // RecordOffset and WriteCrossReference rely on the new slot reading 0 until the object is
  // written.
  Pdf.Offsets.Resize(Pdf.LastReserved + 1);
  return Pdf.LastReserved;
}

std::string ObjectRef(ObjectId Id) {
  std::string Text;
  StrNum::AppendDecimal(Text, Id);
  Text += " 0 R";
  return Text;
}

void BeginDictionary(PdfObjects& Pdf, ObjectId Id) {
  RecordOffset(Pdf, Id);
  WriteLine(Pdf.Sink, ObjectLine(Id, " <<"));
}

void EndDictionary(PdfObjects& Pdf) { WriteLine(Pdf.Sink, ">> endobj"); }

void WriteNumberObject(PdfObjects& Pdf, ObjectId Id, std::uint64_t Value) {
  RecordOffset(Pdf, Id);
  WriteLine(Pdf.Sink, ObjectLine(Id, ""));
  std::string Text;
  StrNum::AppendDecimal(Text, Value);
  WriteLine(Pdf.Sink, Text);
  WriteLine(Pdf.Sink, "endobj");
}

void WriteDictionaryObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries) {
  BeginDictionary(Pdf, Id);
  WriteLine(Pdf.Sink, Entries);
  EndDictionary(Pdf);
}

OpenStream BeginStream(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter) {
  OpenStream Stream;
  Stream.Id = Id;
  // Reserved before the dictionary is written, because /Length must name this object while the
  // size of the data is still unknown.
  Stream.Length = ReserveObject(Pdf);
  BeginStreamObject(Pdf, Id, Entries, LengthAndFilter(ObjectRef(Stream.Length), Filter));
  Stream.DataStart = Pdf.Sink.BytesWritten;
  return Stream;
}

void EndStream(PdfObjects& Pdf, const OpenStream& Stream) {
  // Taken before "endstream" goes out, so that only the bytes since DataStart count.
  const std::uint64_t Length = Pdf.Sink.BytesWritten - Stream.DataStart;
  WriteLine(Pdf.Sink, "endstream\rendobj");
  WriteNumberObject(Pdf, Stream.Length, Length);
}

void WriteStreamObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter,
                       std::string_view Data) {
  std::string Length;
  StrNum::AppendDecimal(Length, Data.size());
  BeginStreamObject(Pdf, Id, Entries, LengthAndFilter(Length, Filter));
  Write(Pdf.Sink, Data);
  // "endstream" starts a line; a line end that ends the data is counted in it.
  if (!Data.ends_with('\r') && !Data.ends_with('\n')) Write(Pdf.Sink, "\r");
  WriteLine(Pdf.Sink, "endstream\rendobj");
}

void WriteStreamWithLengthObject(PdfObjects& Pdf, ObjectId Id, ObjectId LengthId, StreamFilter Filter,
                                 std::string_view Data) {
  BeginStreamObject(Pdf, Id, "", LengthAndFilter(ObjectRef(LengthId), Filter));
  Write(Pdf.Sink, Data);
  // The line end before "endstream" is not part of the data.
  WriteLine(Pdf.Sink, "\rendstream\rendobj");
  // LengthId must have been reserved by the caller and not written yet, or RecordOffset throws.
  WriteNumberObject(Pdf, LengthId, Data.size());
}

void WriteCrossReference(PdfObjects& Pdf, ObjectId Root, ObjectId Info) {
  const ObjectId Size = Pdf.LastReserved + 1;
  // All numbers are checked before the first byte of the table is written.
  for (ObjectId K = 1; K < Size; ++K) {
    if (Pdf.Offsets[K] == 0) throw InternalError("object " + std::to_string(K) + " was reserved but never written");
  }
  ByteSink& Sink = Pdf.Sink;
  const std::uint64_t XrefOffset = Sink.BytesWritten;
  WriteLine(Sink, "xref");
  WriteLine(Sink, "0 " + std::to_string(Size));
  Write(Sink, "0000000000 65535 f \r");
  // Twenty characters and the terminating null; each entry must be exactly 20 bytes long.
  char Entry[21] = "0000000000 00000 n \r";
  for (ObjectId K = 1; K < Size; ++K) {
    std::uint64_t Offset = Pdf.Offsets[K];
    // Fills the digits from the right, so 1234 gives 0000001234. All ten are overwritten each
    // time, so nothing of the previous entry remains.
    for (int Digit = 9; Digit >= 0; --Digit, Offset /= 10) Entry[Digit] = static_cast<char>('0' + Offset % 10);
    Write(Sink, std::string_view(Entry, 20));
  }
  WriteLine(Sink, "trailer\r<<");
  WriteLine(Sink, "/Size " + std::to_string(Size) + "\r/Root " + ObjectRef(Root) + "\r/Info " + ObjectRef(Info));
  WriteLine(Sink, ">>");
  WriteLine(Sink, "startxref");
  WriteLine(Sink, std::to_string(XrefOffset));
  WriteLine(Sink, "%%EOF");
}

}  // namespace writer
