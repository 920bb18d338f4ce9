// The state of the document being written: the settings it was asked for,
// the objects, the page, the style, the outlines, the title, the text mode
// and the fonts. One record per conversion: tests make a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/objects.h"
#include "writer/packed_table.h"
#include "writer/page_queue.h"
#include "writer/settings.h"
#include "writer/standard_fonts.h"
#include "writer/standard_widths.h"
#include "writer/text_mode.h"

namespace writer {

class EmbeddedFonts;
/// Deletes the embedded fonts where their type is known, so that this
/// record can hold them without every user of it seeing the font libraries.
struct EmbeddedFontsDeleter {
  void operator()(EmbeddedFonts* Fonts) const;
};

/// The page being written, from its first line to the end of its last cell:
/// its object and its content stream, open on the sink, or with /Z what the
/// page queue will write once the page is finished (its contents are built
/// in the queue's buffer).
struct pdf_pageType {
  ObjectId Object = 0;
  OpenStream Contents;
  QueuedPage Queued;
};

/// One recorded outline entry.
struct pdf_outlineType {
  ObjectId TargetObject = 0;       // the page object
  std::int64_t Left = 0, Top = 0;  // where on the page: the text's left edge, the line's top
  std::string OutlineTitle;        // at most 60 characters
};

inline constexpr std::size_t MaxOutlineEntries = 250;
inline constexpr std::uint16_t MaxTabSize = 255;
inline constexpr std::size_t MaxOutlineTitle = 60;

struct NamedColor {
  std::string_view Keyword;
  pdf_colorType Color;
};

/// The colour keywords of the FONT tag, in the order of the table of names.
inline constexpr std::array<NamedColor, 15> Palette = {{{"RED", {255, 0, 0}},
                                                        {"GREEN", {0, 255, 0}},
                                                        {"BLUE", {0, 0, 255}},
                                                        {"BLACK", {0, 0, 0}},
                                                        {"WHITE", {255, 255, 255}},
                                                        {"YELLOW", {255, 255, 0}},
                                                        {"CYAN", {0, 255, 255}},
                                                        {"GRAY", {128, 128, 128}},
                                                        {"BROWN", {128, 0, 0}},
                                                        {"LTRED", {255, 64, 64}},
                                                        {"LTBLUE", {64, 64, 255}},
                                                        {"LTGREEN", {128, 255, 128}},
                                                        {"MAGENTA", {255, 0, 255}},
                                                        {"ORANGE", {255, 128, 0}},
                                                        {"TEAL", {0, 127, 127}}}};

inline constexpr pdf_colorType Black = {0, 0, 0};

/// How a POINTSIZE value changes the size: kept, by Amount points up or down,
/// by Amount percent of it up or down, to Amount percent of it, or to Amount.
struct PointSizeRule {
  enum class Kind : std::uint8_t { Keep, Add, AddPercent, Percent, Absolute };
  Kind How = Kind::Keep;
  std::int64_t Amount = 0;  // wide: "-" before the least 32-bit number turns it positive
};

/// What a FONT tag asks for, read from its content: a colour, when it names
/// one, and the change of the point size.
struct FontChange {
  bool SetsColor = false;
  pdf_colorType Color;
  PointSizeRule Size;
};

/// The file's objects: the object layer, the numbers of the objects every
/// document has, the pages' objects, and where page contents go.
struct DocumentObjects {
  PdfObjects Pdf;
  /// With /Z the page contents are built in the page queue's buffer and
  /// written once compressed; without, they go straight to the sink.
  bool QueuesPages = false;
  PageQueue CompressedPages;
  ObjectId InfoObject = 0, CatalogObject = 0, PagesObject = 0, OutlinesObject = 0, ResourcesObject = 0;
  PackedTable PageObjects;  // [k] = object of page k; [0] unused
};

/// What the style tags change, and the symbol font they show pictograms in.
/// The size in force and its leading are the layout's FontSize and Leading.
struct StyleState {
  std::uint16_t FontStyle = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  /// The style whose text font the page shows now: a page begins in the
  /// regular one, and each font selection shows FontStyle's.
  std::uint16_t FaceShown = 0;
  pdf_colorType CurrentColor = Black;
  std::vector<pdf_colorType> ColorStack;
  std::vector<std::uint16_t> SizeStack;
  std::uint16_t SymbolFontNumber = 0;  // k of /Fk for ZapfDingbats; 0: none
};

/// The page title as every page shows it, and the forms that show the count
/// of pages and what follows it in the title, written at the end.
struct PageTitleState {
  std::string PageTitleShown;               // PageTitle in the bytes the text font shows
  bool PageTitleHasFields = false;          // the title changes from page to page
  std::size_t CountAt = std::string::npos;  // where the first {pages} field stands in PageTitle
  /// What follows the count changes from page to page ({page}): a form for
  /// every page, [k] that of page k (0 where the count was not shown);
  /// otherwise one form for all.
  bool CountFormsByPage = false;
  PackedTable CountForms;
  ObjectId PageCountObject = 0;
  bool MissingCounted = false;  // its characters without a font were counted (on the first page)
};

/// How the text fonts measure a line (word wrap and tab stops), decided once
/// per document from the base font.
struct TextMetrics {
  /// The base font is fixed-pitch (Courier; a TrueType base font counts so
  /// too): every character takes a column, an East Asian wide one two with
  /// WideColumns, and a cell's line holds its CharsPerLine columns.
  bool FixedPitch = true;
  /// The advances of the codes of the text fonts /F1 to /F4 (the styles 0
  /// to 3), and of ZapfDingbats, which shows the pictograms.
  std::array<const CodeWidths*, 4> Faces{
      &StandardWidths(CourierFont, EncodingType::WinAnsi), &StandardWidths(CourierFont, EncodingType::WinAnsi),
      &StandardWidths(CourierFont, EncodingType::WinAnsi), &StandardWidths(CourierFont, EncodingType::WinAnsi)};
  const CodeWidths* Symbols = &StandardWidths(ZapfDingbatsFont, EncodingType::None);
  /// The encoding the characters of UTF-8 text are shown through.
  text::SingleByte Encoding = text::SingleByte::WinAnsi;
  /// The size the cells' CharsPerLine count columns at.
  std::uint16_t ColumnSize = 10;
  /// The widest advance of any code in the four faces.
  std::uint16_t Widest = 600;
};

/// The document's fonts: the text and symbol font objects, and the embedded
/// fonts the characters beyond the encoding are drawn from.
struct DocumentFonts {
  std::vector<ObjectId> FontObjects;  // [k - 1]: the font named /Fk
  std::uint16_t TextFontCount = 0;
  /// With a standard base font, the standard font (an index of
  /// StandardFontNames) of each text font /F1 to /F4, the styles 0 to 3:
  /// decided once from the base font (see StandardFace).
  std::array<std::uint8_t, 4> StandardFaces{};
  TextMetrics Metrics;
  /// Made (by BeginDocument) only when the text mode embeds fonts; the
  /// shared resources are then written at the end, with the fonts used.
  std::unique_ptr<EmbeddedFonts, EmbeddedFontsDeleter> Embedded;
  /// A font with PostScript (CFF) outlines will be embedded: its program
  /// (CIDFontType0C) came with PDF 1.3, which the header then declares.
  bool EmbedsCff = false;
};

/// The converter's whole state for one document: the settings it was asked
/// for, and the document's state in parts (reset by BeginDocument). A step
/// that needs one part takes that part, not the whole.
struct Writer {
  pdf_settingsType Settings;

  /// The input as the user named it ({file} in the page title; empty for
  /// standard input).
  std::string InputName;

  // ---- Document state (reset by BeginDocument) ----
  pdf_optionsType ActiveOptions;  // CommandLineOptions, checked
  pdf_docInfoType ActiveDocInfo;  // each entry as the string operand to write
  pdf_layoutType Layout;          // the layout asked for, computed; the page position
  TextMode Mode;                  // how characters travel, decided before the first object
  DocumentObjects Objects;
  pdf_pageType Page;  // the page being written
  StyleState Style;
  PageTitleState Title;
  DocumentFonts Fonts;
  std::vector<pdf_outlineType> OutlineEntries;
};

}  // namespace writer
