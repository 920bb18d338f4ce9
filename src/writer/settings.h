// What the command line sets: one plain, copyable record of settings, and
// the types and tables its values come from. The conversion reads it and
// never changes it; the document's state lives in state.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "writer/standard_fonts.h"

namespace writer {

/// The encoding entry of the text fonts.
enum class EncodingType : std::uint8_t { None = 0, MacRoman = 1, WinAnsi = 2 };

/// How the base font is declared.
enum class FontKindType : std::uint8_t { Type1 = 0, TrueType = 1 };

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

enum PaperIndex { Letter, A4, A3, Legal, B5, C5, Size8x11 };

inline constexpr std::array<PaperSize, 7> PaperSizes = {
    {{612, 792}, {595, 842}, {842, 1190}, {612, 1008}, {516, 728}, {459, 649}, {595, 792}}};

/// Who writes the documents, and the version of PDF they are.
inline constexpr std::string_view LibraryName = "Brevane";
inline constexpr std::string_view LibraryVersion = "0.943";
inline constexpr std::string_view LibraryCompany = "Marrowfield";
inline constexpr std::string_view PdfVersion = "1.2";
/// The version of a document that embeds a font with PostScript (CFF)
/// outlines, whose font program came with it.
inline constexpr std::string_view PdfVersionWithCff = "1.3";

/// The version of a document whose text is shaped: marked content with
/// /ActualText (PDF 1.5) spells out the clusters whose glyphs do not copy
/// back as typed.
inline constexpr std::string_view ShapedPdfVersion = "1.5";

/// Every setting of a conversion, with its default.
struct pdf_settingsType {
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
  pdf_docInfoType CommandLineDocInfo;

  std::uint8_t Landscape = 0;
  pdf_layoutType Layout;  // what is asked of the page, the grid and the fonts' sizes

  Utf8Mode Utf8Input = Utf8Mode::Detect;

  /// Characters beyond the text fonts' encoding are drawn from embedded
  /// subsets of installed fonts (/UF alone turns this off: they show as "?").
  bool EmbedFonts = true;
  /// A font file or fontconfig pattern to draw them from first (/UF<font>).
  std::string UnicodeFont;

  std::uint8_t CompressContents = 0;  // /Z: page content streams with FlateDecode

  /// Seconds since 1970 (UTC) written as the creation date.
  std::int64_t CreationTime = 0;
};

}  // namespace writer
