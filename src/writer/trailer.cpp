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
#include "writer/pages.h"
#include "writer/pdf_strings.h"

namespace writer {
namespace {

using StrNum::Decimal;

void WriteOutlines(DocumentObjects& Objects, const std::vector<pdf_outlineType>& OutlineEntries, const TextMode& Mode) {
  PdfObjects& Pdf = Objects.Pdf;
  std::vector<ObjectId> Entries(OutlineEntries.size());
  for (ObjectId& Entry : Entries) Entry = ReserveObject(Pdf);

  BeginDictionary(Pdf, Objects.OutlinesObject);
  WriteLine(Pdf.Sink, "/Count " + Decimal(Entries.size()));
  if (!Entries.empty())
    WriteLine(Pdf.Sink, "/First " + ObjectRef(Entries.front()) + "\r/Last " + ObjectRef(Entries.back()));
  EndDictionary(Pdf);

  for (std::size_t I = 0; I < Entries.size(); ++I) {
    const pdf_outlineType& Entry = OutlineEntries[I];
    BeginDictionary(Pdf, Entries[I]);
    std::string Links;
    if (I > 0) Links += " /Prev " + ObjectRef(Entries[I - 1]);
    if (I + 1 < Entries.size()) Links += " /Next " + ObjectRef(Entries[I + 1]);
    // Titles from UTF-8 text beyond ASCII are written as UTF-16: kept as
    // UTF-8, or as the fonts' bytes, read back to their characters.
    std::string Title = TextString(Entry.OutlineTitle);
    if (Mode.Body != Text::Bytes && text::HasNonAscii(Entry.OutlineTitle))
      Title = Mode.Body == Text::Utf8Kept ? text::Utf16HexString(Entry.OutlineTitle)
                                          : text::Utf16HexStringFrom(Entry.OutlineTitle, Mode.Encoding);
    // The reader scrolls to the entry's line and keeps its zoom.
    WriteLine(Pdf.Sink, "/Title " + Title + " /Dest [" + ObjectRef(Entry.TargetObject) + " /XYZ " +
                            std::to_string(Entry.Left) + " " + std::to_string(Entry.Top) + " null] /Parent " +
                            ObjectRef(Objects.OutlinesObject) + Links);
    EndDictionary(Pdf);
  }
}

void WritePageTree(DocumentObjects& Objects, const pdf_layoutType& Layout) {
  PdfObjects& Pdf = Objects.Pdf;
  BeginDictionary(Pdf, Objects.PagesObject);
  WriteLine(Pdf.Sink, "/Type/Pages\r/Count " + Decimal(Layout.PageCount) + "\r/MediaBox [ 0 0 " +
                          Decimal(Layout.MediaWidth) + " " + Decimal(Layout.MediaHeight) + " ]");
  // Written piece by piece: a document of a million pages has a long kids line.
  Write(Pdf.Sink, "/Kids [ ");
  std::string Kid;
  for (std::uint64_t K = 1; K <= Layout.PageCount; ++K) {
    Kid.clear();
    StrNum::AppendDecimal(Kid, Objects.PageObjects[K]);
    Kid += " 0 R ";
    Write(Pdf.Sink, Kid);
  }
  WriteLine(Pdf.Sink, "]");
  EndDictionary(Pdf);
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
  DocumentObjects& Objects = W.Objects;
  PdfObjects& Pdf = Objects.Pdf;
  // The pages still being compressed come before the objects that follow.
  Objects.CompressedPages.Drain(Pdf);
  // The forms first: the glyphs they draw go into the embedded fonts.
  WritePageCountForms(W);
  if (ResourcesWaitForTheEnd(W))
    WriteResources(Objects, W.Fonts, CountFormNames(W.Title),
                   W.Mode.EmbedsFonts ? W.Fonts.Embedded->WriteFonts(Pdf) : "");
  if (Objects.OutlinesObject != 0) WriteOutlines(Objects, W.OutlineEntries, W.Mode);
  WritePageTree(Objects, W.Layout);
  WriteCrossReference(Pdf, Objects.CatalogObject, Objects.InfoObject);
  Close(Pdf.Sink);
}

}  // namespace writer
