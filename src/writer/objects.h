// The object layer: numbers objects (a number can be reserved now and its
// object written later), records where each object begins, writes stream
// objects in one place, and ends the file with the cross-reference table and
// the trailer. Every function writes at once, where the sink stands: the
// order of objects in the file is the order of the calls. Knows the syntax of
// PDF objects, not what a document holds.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "writer/packed_table.h"
#include "writer/sink.h"

namespace writer {

/// An object number. 0 is no object.
using ObjectId = std::uint64_t;

/// A misuse of the object layer, such as an object written twice or a number
/// reserved and never written: a fault of the program, not of its input.
struct InternalError : std::logic_error {
  using std::logic_error::logic_error;
};

/// The largest offset a cross-reference entry can hold (ten digits).
inline constexpr std::uint64_t MaxObjectOffset = 9'999'999'999ull;

/// The objects of one PDF file and the sink they are written to.
struct PdfObjects {
  ByteSink Sink;
  ObjectId LastReserved = 0;  // numbers 1..LastReserved are handed out
  PackedTable Offsets;        // [n]: where object n begins; 0: not written yet
};

/// Starts a file on Sink (already open): no objects yet.
void BeginObjects(PdfObjects& Pdf);

/// The next free object number, to be written later.
ObjectId ReserveObject(PdfObjects& Pdf);

/// "3 0 R".
std::string ObjectRef(ObjectId Id);

/// Records where object Id begins and writes "Id 0 obj <<"; the caller writes
/// the entries and EndDictionary. Throws InternalError for a number never
/// reserved or already written.
void BeginDictionary(PdfObjects& Pdf, ObjectId Id);

/// ">> endobj".
void EndDictionary(PdfObjects& Pdf);

/// "Id 0 obj", Value, "endobj".
void WriteNumberObject(PdfObjects& Pdf, ObjectId Id, std::uint64_t Value);

enum class StreamFilter : std::uint8_t { None, Flate };

/// A stream object whose data is being written straight to the sink.
struct OpenStream {
  ObjectId Id = 0;
  ObjectId Length = 0;          // the object that will hold the data's length
  std::uint64_t DataStart = 0;  // sink position of the first byte of data
};

/// Writes the dictionary of stream object Id (Entries, each ending in a
/// carriage return, then /Length as a reference to a number reserved here and
/// the filter) and the "stream" keyword; the caller writes the data to the
/// sink and calls EndStream.
OpenStream BeginStream(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter);

/// Ends the stream's data and writes its length object.
void EndStream(PdfObjects& Pdf, const OpenStream& Stream);

/// "Id 0 obj <<", Entries (ending without a carriage return), ">> endobj".
void WriteDictionaryObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries);

/// Writes stream object Id whole, with Data (already filtered) and a direct
/// /Length; a line end is put between the data and "endstream" unless the
/// data ends with one.
void WriteStreamObject(PdfObjects& Pdf, ObjectId Id, std::string_view Entries, StreamFilter Filter,
                       std::string_view Data);

/// Writes stream object Id whole, with Data (already filtered) and /Length as
/// a reference to LengthId, then object LengthId holding Data's size. Data may
/// end in any byte (compressed data does): a line end not counted in the
/// length always follows it.
void WriteStreamWithLengthObject(PdfObjects& Pdf, ObjectId Id, ObjectId LengthId, StreamFilter Filter,
                                 std::string_view Data);

/// Writes the cross-reference table and the trailer naming Root and Info.
/// Throws InternalError when a reserved number was never written.
void WriteCrossReference(PdfObjects& Pdf, ObjectId Root, ObjectId Info);

}  // namespace writer
