#include "writer/trailer.h"

#include <string>
#include <vector>

#include "strnum/strnum.h"
#include "text/encoding.h"
#include "text/utf8.h"
#include "writer/embedded_fonts.h"
#include "writer/header.h"
#include "writer/objects.h"
#include "writer/page_queue.h"
#include "writer/pdf_strings.h"

namespace writer {
namespace {

using StrNum::Decimal;

void WriteOutlines(Writer& W) {
  PdfObjects& Pdf = W.Pdf;
  std::vector<ObjectId> Entries(W.OutlineEntries.size());
  for (ObjectId& Entry : Entries) Entry = ReserveObject(Pdf);

  BeginDictionary(Pdf, W.OutlinesObject);
  WriteLine(Pdf.Sink, "/Count " + Decimal(Entries.size()));
  if (!Entries.empty())
    WriteLine(Pdf.Sink, "/First " + ObjectRef(Entries.front()) + "\r/Last " + ObjectRef(Entries.back()));
  EndDictionary(Pdf);

  for (std::size_t I = 0; I < Entries.size(); ++I) {
    const pdf_outlineType& Entry = W.OutlineEntries[I];
    BeginDictionary(Pdf, Entries[I]);
    std::string Links;
    if (I > 0) Links += " /Prev " + ObjectRef(Entries[I - 1]);
    if (I + 1 < Entries.size()) Links += " /Next " + ObjectRef(Entries[I + 1]);
    // Titles from UTF-8 text beyond ASCII are written as UTF-16: kept as
    // UTF-8, or as the fonts' bytes, read back to their characters.
    std::string Title = LiteralString(Entry.OutlineTitle);
    if (W.Mode.Body != Text::Bytes && text::HasNonAscii(Entry.OutlineTitle))
      Title = W.Mode.Body == Text::Utf8Kept ? text::Utf16HexString(Entry.OutlineTitle)
                                            : text::Utf16HexStringFrom(Entry.OutlineTitle, W.Mode.Encoding);
    // The reader scrolls to the entry's line and keeps its zoom.
    WriteLine(Pdf.Sink, "/Title " + Title + " /Dest [" + ObjectRef(Entry.TargetObject) + " /XYZ " +
                            std::to_string(Entry.Left) + " " + std::to_string(Entry.Top) + " null] /Parent " +
                            ObjectRef(W.OutlinesObject) + Links);
    EndDictionary(Pdf);
  }
}

void WritePageTree(Writer& W) {
  PdfObjects& Pdf = W.Pdf;
  BeginDictionary(Pdf, W.PagesObject);
  WriteLine(Pdf.Sink, "/Type/Pages\r/Count " + Decimal(W.Layout.PageCount) + "\r/MediaBox [ 0 0 " +
                          Decimal(W.Layout.MediaWidth) + " " + Decimal(W.Layout.MediaHeight) + " ]");
  // Written piece by piece: a document of a million pages has a long kids line.
  Write(Pdf.Sink, "/Kids [ ");
  std::string Kid;
  for (std::uint64_t K = 1; K <= W.Layout.PageCount; ++K) {
    Kid.clear();
    StrNum::AppendDecimal(Kid, W.PageObjects[K]);
    Kid += " 0 R ";
    Write(Pdf.Sink, Kid);
  }
  WriteLine(Pdf.Sink, "]");
  EndDictionary(Pdf);
}

/// The form that the page titles show the count of pages from, now that it is known.
void WritePageCount(Writer& W) {
  const std::string Size = Decimal(W.Layout.TitleFontSize);
  const std::string Count = Decimal(W.Layout.PageCount);
  const std::string Entries = "/Type/XObject/Subtype/Form/BBox [ 0 -" + Size + " " +
                              Decimal(Count.size() * W.Layout.TitleFontSize) + " " + Size +
                              " ]\r/Resources << /Font << /F1 " + ObjectRef(W.FontObjects.front()) + " >> >>\r";
  WriteStreamObject(W.Pdf, W.PageCountObject, Entries, StreamFilter::None,
                    "BT\r/F1 " + Size + " Tf\r(" + Count + ") Tj\rET\r");
}

}  // namespace

void AddOutline(Writer& W, std::string_view Title) {
  if (W.OutlineEntries.size() >= MaxOutlineEntries) return;
  pdf_outlineType Entry;
  Entry.TargetObject = W.Page.Object;
  const pdf_layoutType& L = W.Layout;
  if (L.CurrentColumn == 0 || L.CurrentRow == 0) {
    // No page open (a directive handled on its own): the top of the text area.
    Entry.Left = L.TextLeft;
    Entry.Top = L.TextTop;
  } else {
    const pdf_cellType& Cell = L.Cells[L.CurrentColumn - 1][L.CurrentRow - 1];
    Entry.Left = Cell.Left;
    // The lines written so far in the cell took FillLevel - Bottom points.
    Entry.Top = std::int64_t{Cell.Top} - (std::int64_t{Cell.FillLevel} - Cell.Bottom);
  }
  Title = StrNum::Trim(Title);
  // Characters, not bytes, where the text is kept as UTF-8.
  std::size_t Cut = 0;
  for (std::size_t Count = 0; Cut < Title.size() && Count < MaxOutlineTitle; ++Count)
    Cut = W.Mode.Body == Text::Utf8Kept ? text::NextCharacter(Title, Cut) : Cut + 1;
  Entry.OutlineTitle = std::string(Title.substr(0, Cut));
  W.OutlineEntries.push_back(std::move(Entry));
}

void FinishDocument(Writer& W) {
  // The pages still being compressed come before the objects that follow.
  W.CompressedPages.Drain(W.Pdf);
  if (W.Embedded != nullptr) WriteResources(W, W.Embedded->WriteFonts(W.Pdf));
  if (W.PageCountObject != 0) WritePageCount(W);
  if (W.OutlinesObject != 0) WriteOutlines(W);
  WritePageTree(W);
  WriteCrossReference(W.Pdf, W.CatalogObject, W.InfoObject);
  Close(W.Pdf.Sink);
}

}  // namespace writer
