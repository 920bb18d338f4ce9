#include "writer/objects.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "strnum/strnum.h"

namespace writer {
namespace {

static_assert(MaxObjectOffset < PackedTable::Limit, "every offset fits the table");

/// Records the offset of object Id, which must be reserved and not yet written.
void RecordOffset(PdfObjects& Pdf, ObjectId Id) {
  if (Id == 0 || Id > Pdf.LastReserved) {
    throw InternalError("object " + std::to_string(Id) + " was written without being reserved");
  }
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

/// "Id 0 obj <<" here, whatever is pending.
void BeginDictionaryHere(PdfObjects& Pdf, ObjectId Id) {
  RecordOffset(Pdf, Id);
  WriteLine(Pdf.Sink, ObjectLine(Id, " <<"));
}

void WriteNumberHere(PdfObjects& Pdf, ObjectId Id, std::uint64_t Value) {
  RecordOffset(Pdf, Id);
  WriteLine(Pdf.Sink, ObjectLine(Id, ""));
  std::string Text;
  StrNum::AppendDecimal(Text, Value);
  WriteLine(Pdf.Sink, Text);
  WriteLine(Pdf.Sink, "endobj");
}

void WriteDictionaryHere(PdfObjects& Pdf, ObjectId Id, std::string_view Entries) {
  BeginDictionaryHere(Pdf, Id);
  WriteLine(Pdf.Sink, Entries);
  EndDictionary(Pdf);
}

void BeginStreamObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, std::string_view LengthEntry) {
  BeginDictionaryHere(Pdf, Id);
  Write(Pdf.Sink, Entries);
  WriteLine(Pdf.Sink, LengthEntry);
  // The keyword "stream" must be followed by CR LF, not by a lone CR.
  Write(Pdf.Sink, ">>\rstream\r\n");
}

/// Writes the first pending stream once it is compressed, its length object,
/// and the dictionaries that wait behind it.
void WriteFirstPending(PdfObjects& Pdf) {
  const PendingObject Stream = std::move(Pdf.Pending.front());
  Pdf.Pending.pop_front();
  const std::string_view Data = Pdf.Flate->TakeOldest();
  BeginStreamObject(Pdf, Stream.Id, "", LengthAndFilter(ObjectRef(Stream.Length), StreamFilter::Flate));
  Write(Pdf.Sink, Data);
  // The end of line before "endstream" is not part of the data.
  WriteLine(Pdf.Sink, "\rendstream\rendobj");
  WriteNumberHere(Pdf, Stream.Length, Data.size());
  while (!Pdf.Pending.empty() && Pdf.Pending.front().Length == 0) {
    WriteDictionaryHere(Pdf, Pdf.Pending.front().Id, Pdf.Pending.front().Entries);
    Pdf.Pending.pop_front();
  }
}

/// Page data held for compression beyond which the oldest is written first:
/// pages with very long lines do not pile up.
constexpr std::size_t MaxHeldBytes = std::size_t{32} << 20;

unsigned WorkerCount(const PdfObjects& Pdf) {
  if (Pdf.FlateWorkers >= 0) return static_cast<unsigned>(Pdf.FlateWorkers);
  // Past a few workers the writing thread is what limits.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

}  // namespace

void BeginObjects(PdfObjects& Pdf) {
  // What a conversion that started over left behind is dropped.
  Pdf.Pending.clear();
  Pdf.Flate.reset();
  Pdf.StreamData.Size = 0;
  Pdf.LastReserved = 0;
  Pdf.Offsets = PackedTable();
  Pdf.Offsets.Resize(1);
}

ObjectId ReserveObject(PdfObjects& Pdf) {
  ++Pdf.LastReserved;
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
  WritePending(Pdf);
  BeginDictionaryHere(Pdf, Id);
}

void EndDictionary(PdfObjects& Pdf) { WriteLine(Pdf.Sink, ">> endobj"); }

void WriteNumberObject(PdfObjects& Pdf, ObjectId Id, std::uint64_t Value) {
  WritePending(Pdf);
  WriteNumberHere(Pdf, Id, Value);
}

void WriteDictionaryObject(PdfObjects& Pdf, ObjectId Id, std::string Entries) {
  if (Pdf.Pending.empty()) {
    WriteDictionaryHere(Pdf, Id, Entries);
  } else {
    Pdf.Pending.push_back({Id, 0, std::move(Entries)});
  }
}

void WritePending(PdfObjects& Pdf) {
  while (!Pdf.Pending.empty()) WriteFirstPending(Pdf);
}

OpenStream BeginStream(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter) {
  WritePending(Pdf);
  OpenStream Stream;
  Stream.Id = Id;
  Stream.Length = ReserveObject(Pdf);
  BeginStreamObject(Pdf, Id, Entries, LengthAndFilter(ObjectRef(Stream.Length), Filter));
  Stream.DataStart = Pdf.Sink.BytesWritten;
  return Stream;
}

OpenStream BeginGatheredStream(PdfObjects& Pdf, ObjectId Id) {
  OpenStream Stream;
  Stream.Id = Id;
  Stream.Length = ReserveObject(Pdf);
  Stream.Gathered = true;
  Pdf.StreamData.Size = 0;
  return Stream;
}

void EndStream(PdfObjects& Pdf, const OpenStream& Stream) {
  if (Stream.Gathered) {
    if (!Pdf.Flate) Pdf.Flate = std::make_unique<FlatePool>(WorkerCount(Pdf));
    // A bounded number of streams and bytes in the pool. When it is full,
    // half of them are written at once: the writing thread then waits once
    // for several.
    FlatePool& Flate = *Pdf.Flate;
    if (Flate.Held() == Flate.Slots() || Flate.HeldBytes > MaxHeldBytes) {
      const std::size_t Slots = Flate.Slots();
      while (Flate.Held() > 0 && (Flate.Held() > Slots / 2 || Flate.HeldBytes > MaxHeldBytes / 2))
        WriteFirstPending(Pdf);
    }
    Pdf.Flate->Give(Pdf.StreamData);
    Pdf.Pending.push_back({Stream.Id, Stream.Length, {}});
    return;
  }
  const std::uint64_t Length = Pdf.Sink.BytesWritten - Stream.DataStart;
  WriteLine(Pdf.Sink, "endstream\rendobj");
  WriteNumberHere(Pdf, Stream.Length, Length);
}

void WriteStreamObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter,
                       std::string_view Data) {
  WritePending(Pdf);
  std::string Length;
  StrNum::AppendDecimal(Length, Data.size());
  BeginStreamObject(Pdf, Id, Entries, LengthAndFilter(Length, Filter));
  Write(Pdf.Sink, Data);
  // "endstream" starts a line; a line end that ends the data is counted in it.
  if (!Data.ends_with('\r') && !Data.ends_with('\n')) Write(Pdf.Sink, "\r");
  WriteLine(Pdf.Sink, "endstream\rendobj");
}

void WriteCrossReference(PdfObjects& Pdf, ObjectId Root, ObjectId Info) {
  WritePending(Pdf);
  const ObjectId Size = Pdf.LastReserved + 1;
  for (ObjectId K = 1; K < Size; ++K) {
    if (Pdf.Offsets[K] == 0) throw InternalError("object " + std::to_string(K) + " was reserved but never written");
  }
  ByteSink& Sink = Pdf.Sink;
  const std::uint64_t XrefOffset = Sink.BytesWritten;
  WriteLine(Sink, "xref");
  WriteLine(Sink, "0 " + std::to_string(Size));
  Write(Sink, "0000000000 65535 f \r");
  char Entry[21] = "0000000000 00000 n \r";
  for (ObjectId K = 1; K < Size; ++K) {
    std::uint64_t Offset = Pdf.Offsets[K];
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
