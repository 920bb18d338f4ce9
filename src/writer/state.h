// Every setting of the converter and every piece of state of the document being
// written, as one plain record. The command line fills the settings; the writer
// derives and advances the rest. One record per conversion: tests make a fresh one.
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

namespace writer {

class EmbeddedFonts;
/// Deletes the embedded fonts where their type is known, so that this
/// record can hold them without every user of it seeing the font libraries.
struct EmbeddedFontsDeleter {
  void operator()(EmbeddedFonts* Fonts) const;
};

/// How the base font is declared.
enum class FontKindType : std::uint8_t { Type1 = 0, TrueType = 1 };

/// The encoding entry of the text fonts.
enum class EncodingType : std::uint8_t { None = 0, MacRoman = 1, WinAnsi = 2 };

/// Lines drawn around the cells of the grid.
enum class BorderType : std::uint8_t { None = 0, Splitters = 1, EveryCell = 2 };

/// How a viewer opens the document.
enum class PageModeType : std::uint8_t { None = 0, UseOutlines = 1, UseThumbs = 2, FullScreen = 3 };

/// How a viewer lays out the pages.
enum class PageLayoutType : std::uint8_t {
  None = 0,
  SinglePage = 1,
  OneColumn = 2,
  TwoColumnLeft = 3,
  TwoColumnRight = 4
};

/// How the input's characters are read: detected UTF-8, always UTF-8 (/U8),
/// or bytes as they stand (/U0).
enum class Utf8Mode : std::uint8_t { Detect = 0, Forced = 1, Off = 2 };

/// Switches that the command line sets and the line loop reads.
struct pdf_optionsType {
  std::uint8_t HonourFormFeed = 1;  // a form feed starts a new cell
  std::uint8_t WordWrap = 0;        // long lines are cut at the cell width
  std::uint16_t TabSize = 8;        // spaces per tab, at least 1
  std::uint8_t LineNumbers = 0;     // input lines are numbered at the left
};

/// Document information entries.
struct pdf_docInfoType {
  std::string Title, Subject, Author, Keywords, Creator, Producer;
};

struct pdf_colorType {
  std::uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const pdf_colorType&, const pdf_colorType&) = default;
};

/// Width and height in points.
struct PaperSize {
  std::uint16_t Width = 0, Height = 0;
  friend bool operator==(const PaperSize&, const PaperSize&) = default;
};

/// One cell of the n-up grid; y grows upwards, the first line sits at Top.
struct pdf_cellType {
  std::uint16_t Bottom = 0, Top = 0, Left = 0, Right = 0, Width = 0, Height = 0;
  std::uint32_t CharsPerLine = 0;  // wide: 1-point text on a wide page takes 100,000
  std::uint32_t FillLevel = 0;     // wide: Bottom + k x Leading never wraps
};

inline constexpr int MaxColumns = 8;
inline constexpr int MaxRows = 4;

/// Page geometry, the grid and the page position.
struct pdf_layoutType {
  PaperSize PageSize{612, 792};
  std::uint16_t MediaWidth = 612, MediaHeight = 792;
  std::uint16_t TopMargin = 36, BottomMargin = 36, LeftMargin = 18, RightMargin = 18;
  std::uint8_t PageBorder = 0;
  BorderType BorderKind = BorderType::None;
  std::uint8_t DashPattern = 0;  // 0..6
  std::uint16_t CellPadTop = 3, CellPadBottom = 3, CellPadLeft = 3, CellPadRight = 3;
  std::uint16_t ColumnGap = 4, RowGap = 4;
  std::uint16_t ColumnCount = 1, RowCount = 1;
  std::uint16_t TitleFontSize = 10;
  std::uint16_t BaseFontSize = 10;              // the size text begins at (/S<n>; 0 means 10)
  std::uint16_t FontSize = 10;                  // the size in force: size tags change it
  std::uint32_t TitleLeading = 0, Leading = 0;  // wide: a huge size never wraps its leading
  std::uint32_t CharsPerLine = 0;               // of the title, at its size
  std::uint16_t TextBottom = 0, TextTop = 0, TextLeft = 0, TextRight = 0;
  std::uint16_t TextWidth = 0, TextHeight = 0;
  std::uint32_t PageCount = 0;                      // pages begun; no 16-bit page limit
  std::uint16_t CurrentColumn = 0, CurrentRow = 0;  // 0, 0: no page open
  /// Cells[column - 1][row - 1]; column 1 is leftmost, row 1 topmost.
  std::array<std::array<pdf_cellType, MaxRows>, MaxColumns> Cells{};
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

/// The fourteen standard PDF fonts, in the order the style fonts are taken from.
inline constexpr std::array<std::string_view, 14> StandardFontNames = {
    "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
    "Times-BoldItalic", "ZapfDingbats"};

enum PaperIndex { Letter, A4, A3, Legal, B5, C5, Size8x11 };

inline constexpr std::array<PaperSize, 7> PaperSizes = {
    {{612, 792}, {595, 842}, {842, 1190}, {612, 1008}, {516, 728}, {459, 649}, {595, 792}}};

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

inline constexpr std::string_view LibraryName = "Brevane";
inline constexpr std::string_view LibraryVersion = "0.943";
inline constexpr std::string_view LibraryCompany = "Marrowfield";
inline constexpr std::string_view PdfVersion = "1.2";

/// The converter's whole state: settings (defaults below, changed by the command
/// line) followed by the document state (reset by BeginDocument).
struct Writer {
  // Identification.
  std::string ProgramName, ProgramVersion, ProgramContact;

  // Fonts.
  std::string DefaultFontName = std::string(StandardFontNames[0]);
  std::string BaseFontName = std::string(StandardFontNames[0]);
  FontKindType FontKind = FontKindType::Type1;
  /// The encoding entry asked for (/EN, /EW, /EM); none asked for means WinAnsi,
  /// in which plain ASCII shows as typed.
  std::optional<EncodingType> EncodingKind;
  std::uint8_t DeclareCharRange = 0;
  std::uint8_t StylerEnabled = 0;
  std::uint8_t SymbolFontEnabled = 0;

  // Viewer settings.
  PageModeType PageModeKind = PageModeType::None;
  std::uint16_t ViewerFlags = 0;  // 1 HideToolbar, 2 HideMenubar, 4 HideWindowUI, 8 FitWindow, 16 CenterWindow
  PageLayoutType PageLayoutKind = PageLayoutType::None;
  PageModeType ViewerPageModeKind = PageModeType::None;  // outside full screen
  std::string PageTitle;

  // Options and document information.
  pdf_optionsType CommandLineOptions;
  pdf_optionsType ActiveOptions;
  pdf_docInfoType CommandLineDocInfo;
  pdf_docInfoType ActiveDocInfo;

  std::uint8_t Landscape = 0;
  pdf_layoutType Layout;

  Utf8Mode Utf8Input = Utf8Mode::Detect;

  /// Characters beyond the text fonts' encoding are drawn from embedded
  /// subsets of installed fonts (/UF alone turns this off: they show as "?").
  bool EmbedFonts = true;
  /// A font file or fontconfig pattern to draw them from first (/UF<font>).
  std::string UnicodeFont;

  std::uint8_t CompressContents = 0;  // /Z: page content streams with FlateDecode

  /// Seconds since 1970 (UTC) written as the creation date.
  std::int64_t CreationTime = 0;

  /// The input as the user named it ({file} in the page title; empty for
  /// standard input), and its size in bytes when known (0 otherwise): the
  /// count of pages never exceeds it by more than one.
  std::string InputName;
  std::uint64_t InputSize = 0;

  // ---- Document state (reset by BeginDocument) ----
  /// The input is UTF-8 text: its characters are transcoded to the fonts'
  /// single-byte encoding (WinAnsi, or MacRoman with /EM) as lines are read.
  std::uint8_t InputIsUtf8 = 0;
  /// The UTF-8 input holds characters beyond the fonts' encoding: its lines
  /// are kept as UTF-8, and the renderer shows those characters itself.
  bool KeepsUnicode = false;
  /// Where those characters and those of the page title are drawn from; set
  /// (by BeginDocument) only when the document needs them, and then the
  /// shared resources are written at the end, with the fonts used.
  std::unique_ptr<EmbeddedFonts, EmbeddedFontsDeleter> Embedded;
  bool TitleKeepsUnicode = false;                  // the page title is UTF-8 with characters beyond the encoding
  bool TranscodeTitle = false;                     // the page title is UTF-8 shown through the encoding
  EncodingType FontEncoding = EncodingType::None;  // what the text fonts declare
  std::string PageTitleShown;                      // PageTitle in the bytes the text font shows
  bool PageTitleHasFields = false;                 // the title changes from page to page
  ObjectId PageCountObject = 0;                    // the form that shows the count of pages, when the title does
  PdfObjects Pdf;
  PageQueue CompressedPages;  // with /Z: the finished pages, written once compressed
  ObjectId InfoObject = 0, CatalogObject = 0, PagesObject = 0, OutlinesObject = 0, ResourcesObject = 0;
  std::vector<ObjectId> FontObjects;  // [k - 1]: the font named /Fk
  std::uint16_t TextFontCount = 0;
  std::uint16_t SymbolFontNumber = 0;  // k of /Fk for ZapfDingbats; 0: none
  pdf_pageType Page;                   // the page being written
  PackedTable PageObjects;             // [k] = object of page k; [0] unused

  // Style state, changed by style tags.
  std::uint16_t FontStyle = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  pdf_colorType CurrentColor = Black;
  std::vector<pdf_colorType> ColorStack;
  std::vector<std::uint16_t> SizeStack;

  std::vector<pdf_outlineType> OutlineEntries;
};

}  // namespace writer
