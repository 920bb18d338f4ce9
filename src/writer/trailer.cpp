#include "writer/trailer.h"

#include <string>

#include "_StrNum_/encoding.h"
#include "_StrNum_/strnum.h"
#include "writer/header.h"
#include "writer/output.h"

namespace writer {
namespace {

std::string Decimal(std::uint64_t Value) {
  std::string Text;
  StrNum::AppendDecimal(Text, Value);
  return Text;
}

void WriteOutlines(Writer& W) {
  const std::uint64_t Last = W.ObjectNumber;
  const std::uint64_t Count = W.OutlineEntries.size();
  BeginReservedObject(W, W.OutlinesObjectNumber);
  WriteLine(W, "/Count " + Decimal(Count));
  if (Count >= 1) WriteLine(W, "/First " + ObjectRef(Last + 1) + "\r/Last " + ObjectRef(Last + Count));
  WriteLine(W, ">> endobj");
  W.ObjectNumber = Last;

  for (std::uint64_t I = 1; I <= Count; ++I) {
    pdf_outlineType& Entry = W.OutlineEntries[I - 1];
    BeginObject(W);
    std::string Links;
    if (I > 1) Links += " /Previous " + ObjectRef(Last + I - 1);
    if (I < Count) Links += " /Next " + ObjectRef(Last + I + 1);
    if (Entry.TargetObject == 0 && Entry.TargetPage >= 1 && Entry.TargetPage <= W.Layout.PageCount)
      Entry.TargetObject = W.PageObjects[Entry.TargetPage];
    // Titles from UTF-8 text hold the fonts' bytes; beyond ASCII they are read
    // back to their characters and written as UTF-16.
    const std::string Title = W.InputIsUtf8 && StrNum::HasNonAscii(Entry.OutlineTitle)
                                  ? StrNum::Utf16HexStringFrom(Entry.OutlineTitle, TextEncoding(W))
                                  : LiteralString(Entry.OutlineTitle);
    WriteLine(W, "/Title " + Title + " /Dest [" + ObjectRef(Entry.TargetObject) +
                     " /XYZ null null null] /Parent " + ObjectRef(W.OutlinesObjectNumber) + Links);
    WriteLine(W, ">> endobj");
  }
}

}  // namespace

void AddOutline(Writer& W, std::uint64_t Page, std::string_view Title) {
  if (W.OutlineEntries.size() >= MaxOutlineEntries) return;
  pdf_outlineType Entry;
  if (Page <= 1) {
    // While a page is open the last object begun is its content stream, so the
    // page object is the one before it.
    Entry.TargetObject = W.ObjectNumber - 1;
  } else {
    Entry.TargetPage = Page;
  }
  Entry.OutlineTitle = std::string(StrNum::Trim(Title).substr(0, MaxOutlineTitle));
  W.OutlineEntries.push_back(std::move(Entry));
}

void FinishDocument(Writer& W) {
  if (W.OutlinesObjectNumber != 0) WriteOutlines(W);

  const std::uint64_t Size = W.ObjectNumber + 1;
  BeginReservedObject(W, W.PagesObjectNumber);
  WriteLine(W, "/Type/Pages\r/Count " + Decimal(W.Layout.PageCount) + "\r/MediaBox [ 0 0 " +
                   Decimal(W.Layout.MediaWidth) + " " + Decimal(W.Layout.MediaHeight) + " ]");
  // Written piece by piece: a document of a million pages has a long kids line.
  WriteRaw(W, "/Kids [ ");
  std::string Kid;
  for (std::uint64_t K = 1; K <= W.Layout.PageCount; ++K) {
    Kid.clear();
    StrNum::AppendDecimal(Kid, W.PageObjects[K]);
    Kid += " 0 R ";
    WriteRaw(W, Kid);
  }
  WriteLine(W, "]");
  WriteLine(W, ">> endobj");

  const std::uint64_t XrefOffset = W.Out.BytesWritten;
  WriteLine(W, "xref");
  WriteLine(W, "0 " + Decimal(Size));
  WriteRaw(W, "0000000000 65535 f \r");
  char Entry[21] = "0000000000 00000 n \r";
  for (std::uint64_t K = 1; K < Size; ++K) {
    std::uint64_t Offset = K < W.ObjectOffsets.Size() ? W.ObjectOffsets[K] : 0;
    for (int Digit = 9; Digit >= 0; --Digit, Offset /= 10) Entry[Digit] = static_cast<char>('0' + Offset % 10);
    WriteRaw(W, std::string_view(Entry, 20));
  }
  WriteLine(W, "trailer\r<<");
  WriteLine(W, "/Size " + Decimal(Size) + "\r/Root 2 0 R\r/Info 1 0 R");
  WriteLine(W, ">>");
  WriteLine(W, "startxref");
  WriteLine(W, Decimal(XrefOffset));
  WriteLine(W, "%%EOF");
  CloseOutput(W);
}

}  // namespace writer
