#include "writer/header.h"

#include <algorithm>
#include <array>
#include <string>

#include "strnum/strnum.h"
#include "text/encoding.h"
#include "writer/dates.h"
#include "writer/embedded_fonts.h"
#include "writer/geometry.h"
#include "writer/measure.h"
#include "writer/objects.h"
#include "writer/page_title.h"
#include "writer/pdf_strings.h"
#include "writer/standard_fonts.h"

namespace writer {
namespace {

using StrNum::Decimal;

/// Symbol and ZapfDingbats carry their own built-in encodings; an /Encoding
/// entry makes viewers draw nothing for them.
bool HasBuiltInEncoding(std::string_view BaseFont) { return BaseFont == "Symbol" || BaseFont == "ZapfDingbats"; }

std::string_view PageModeName(PageModeType Kind) {
  switch (Kind) {
    case PageModeType::UseOutlines: return "/UseOutlines";
    case PageModeType::UseThumbs: return "/UseThumbs";
    case PageModeType::FullScreen: return "/FullScreen";
    case PageModeType::None: break;
  }
  return "";
}

std::string_view PageLayoutName(PageLayoutType Kind) {
  switch (Kind) {
    case PageLayoutType::SinglePage: return "/SinglePage";
    case PageLayoutType::OneColumn: return "/OneColumn";
    case PageLayoutType::TwoColumnLeft: return "/TwoColumnLeft";
    case PageLayoutType::TwoColumnRight: return "/TwoColumnRight";
    case PageLayoutType::None: break;
  }
  return "";
}

/// The catalog's entries after /Pages.
std::string CatalogTail(const pdf_settingsType& Settings, ObjectId OutlinesObject) {
  std::string Tail;
  std::string_view Mode = PageModeName(Settings.PageModeKind);
  if (!Mode.empty()) Tail = std::string("\r/PageMode") + std::string(Mode);
  if (OutlinesObject != 0) Tail = "\r/Outlines " + ObjectRef(OutlinesObject) + Tail;

  // Viewer preferences as the dictionary of booleans that readers understand,
  // and the page layout as an entry of the catalog itself.
  static constexpr std::array<std::string_view, 5> FlagNames = {
      " /HideToolbar true", " /HideMenubar true", " /HideWindowUI true", " /FitWindow true", " /CenterWindow true"};
  const bool NonFullScreenMode =
      Settings.PageModeKind == PageModeType::FullScreen && Settings.ViewerPageModeKind != PageModeType::None;
  if ((Settings.ViewerFlags & 31) != 0 || NonFullScreenMode) {
    Tail += "\r/ViewerPreferences <<";
    for (std::size_t Bit = 0; Bit < FlagNames.size(); ++Bit)
      if (Settings.ViewerFlags & (1u << Bit)) Tail += FlagNames[Bit];
    if (NonFullScreenMode) {
      Tail += " /NonFullScreenPageMode ";
      Tail += PageModeName(Settings.ViewerPageModeKind);
    }
    Tail += " >>";
  }
  if (Settings.PageLayoutKind != PageLayoutType::None) {
    Tail += "\r/PageLayout ";
    Tail += PageLayoutName(Settings.PageLayoutKind);
  }
  return Tail;
}

/// "\r/FirstChar 0 /LastChar 255" and the encoding entry that follow /BaseFont.
std::string FontTail(const pdf_settingsType& Settings, EncodingType Declared, bool WithEncoding) {
  std::string Tail;
  if (Settings.DeclareCharRange) Tail += "\r/FirstChar 0 /LastChar 255";
  if (WithEncoding) {
    if (Declared == EncodingType::MacRoman) Tail += "\r/Encoding/MacRomanEncoding";
    if (Declared == EncodingType::WinAnsi) Tail += "\r/Encoding/WinAnsiEncoding";
  }
  return Tail;
}

/// A font object for the next font number /Fk: "/Type/Font/Subtype/..." and
/// what follows.
void WriteFont(PdfObjects& Pdf, DocumentFonts& Fonts, std::string_view Subtype, std::string_view BaseFont,
               std::string_view Tail) {
  const ObjectId Font = ReserveObject(Pdf);
  Fonts.FontObjects.push_back(Font);
  BeginDictionary(Pdf, Font);
  WriteLine(Pdf.Sink, "/Type/Font/Subtype/" + std::string(Subtype) + "/Name/F" + Decimal(Fonts.FontObjects.size()) +
                          "/BaseFont/" + std::string(BaseFont) + std::string(Tail));
  EndDictionary(Pdf);
}

void WriteTextFonts(Writer& W) {
  const int Count = W.Settings.StylerEnabled ? 4 : 1;
  if (W.Settings.FontKind == FontKindType::Type1) {
    for (int K = 1; K <= Count; ++K) {
      const std::string_view Name = StandardFontNames[W.Fonts.StandardFaces[K - 1]];
      WriteFont(W.Objects.Pdf, W.Fonts, "Type1", Name,
                FontTail(W.Settings, W.Mode.Declared, !HasBuiltInEncoding(Name)));
    }
  } else {
    static constexpr std::array<std::string_view, 4> Suffix = {"", ",Bold", ",Italic", ",BoldItalic"};
    // The same base for every style, short enough for the longest suffix it takes.
    std::string Name = TrueTypeFontName(W.Settings.BaseFontName, MaxPdfName - (Count > 1 ? Suffix[3].size() : 0));
    if (Name.empty()) Name = W.Settings.DefaultFontName;  // "/F" alone names no font
    for (int K = 1; K <= Count; ++K)
      WriteFont(W.Objects.Pdf, W.Fonts, "TrueType", Name + std::string(Suffix[K - 1]),
                FontTail(W.Settings, W.Mode.Declared, true));
  }
  W.Fonts.TextFontCount = static_cast<std::uint16_t>(Count);
}

}  // namespace

void EmbeddedFontsDeleter::operator()(EmbeddedFonts* Fonts) const { delete Fonts; }

std::string TrueTypeFontName(std::string_view Name, std::size_t MaxLength) {
  static constexpr std::string_view Delimiters = "()<>[]{}/%#";
  std::string Result;
  for (char C : Name) {
    auto Code = static_cast<unsigned char>(C);
    if (Code == ' ') continue;
    const bool Escaped = Code < 33 || Code > 126 || Delimiters.find(C) != std::string_view::npos;
    if (Result.size() + (Escaped ? 3 : 1) > MaxLength) break;
    if (Escaped) {
      Result.push_back('#');
      Result.push_back(text::HexDigits[Code >> 4]);
      Result.push_back(text::HexDigits[Code & 15]);
    } else {
      Result.push_back(C);
    }
  }
  return Result;
}

std::string LayoutProblem(const pdf_settingsType& Settings) {
  pdf_layoutType Layout = Settings.Layout;
  const bool Title = !Settings.PageTitle.empty();
  const std::uint32_t Narrowest = NarrowestCell(Settings);
  return ComputeLayout(Layout, Title, Narrowest)
             ? ""
             : LayoutRefusal(Settings.Layout, Title, Narrowest, Settings.CommandLineOptions.LineNumbers != 0);
}

void BeginDocument(Writer& W, ByteSink Sink, InputText Input) {
  W.Layout = W.Settings.Layout;
  ComputeLayout(W.Layout, !W.Settings.PageTitle.empty(), NarrowestCell(W.Settings));
  W.Layout.PageCount = 0;
  W.Layout.CurrentColumn = 0;
  W.Layout.CurrentRow = 0;
  DocumentObjects& Objects = W.Objects;
  Objects.Pdf.Sink = std::move(Sink);
  BeginObjects(Objects.Pdf);
  Objects.QueuesPages = W.Settings.CompressContents != 0;
  Objects.InfoObject = Objects.CatalogObject = Objects.PagesObject = Objects.OutlinesObject = 0;
  Objects.ResourcesObject = 0;
  Objects.PageObjects = PackedTable();
  Objects.PageObjects.Resize(1);
  W.Page = pdf_pageType{};
  W.OutlineEntries.clear();
  W.ActiveOptions = W.Settings.CommandLineOptions;
  // A tab wider than any line shows nothing more, but would let a few bytes of
  // input write megabytes of blanks.
  W.ActiveOptions.TabSize = std::clamp<std::uint16_t>(W.ActiveOptions.TabSize, 1, MaxTabSize);
  W.Style = StyleState{};
  W.Fonts = DocumentFonts{};
  const std::size_t Base = StandardFontIndex(W.Settings.BaseFontName);
  for (unsigned Style = 0; Style < 4; ++Style)
    W.Fonts.StandardFaces[Style] = static_cast<std::uint8_t>(StandardFace(Base, Style));

  W.Title = PageTitleState{};
  W.Title.PageTitleHasFields = TitleHasFields(W.Settings.PageTitle);
  W.Title.CountAt = FirstCountField(W.Settings.PageTitle);
  W.Title.CountFormsByPage = W.Title.CountAt != std::string::npos &&
                             TitleShowsPageNumber(std::string_view(W.Settings.PageTitle).substr(W.Title.CountAt));
  W.Title.CountForms.Resize(1);
  W.Mode = DecideTextMode(
      {W.Settings.EncodingKind, W.Settings.EmbedFonts, W.Settings.PageTitle, W.InputName, W.Title.PageTitleHasFields},
      Input);
  W.Title.PageTitleShown = W.Mode.Title == Text::Utf8Transcoded
                               ? text::TranscodeUtf8(W.Settings.PageTitle, W.Mode.Encoding)
                               : W.Settings.PageTitle;
  W.Fonts.Metrics = MetricsFor(W.Settings, W.Fonts.StandardFaces, W.Mode.Declared, W.Mode.Encoding, W.Layout.FontSize);
  // Text kept as UTF-8 shows its characters beyond the encoding through
  // the embedded fonts, which count those that no font has (all of them,
  // with embedding off).
  if (W.Mode.Body == Text::Utf8Kept || W.Mode.Title == Text::Utf8Kept) {
    W.Fonts.Embedded.reset(new EmbeddedFonts(EmbeddedFontRequestFor(W.Settings, W.Mode, W.Fonts.StandardFaces)));
  }
  if (W.Mode.EmbedsFonts) {
    W.Mode.WideColumns = W.Fonts.Embedded->FixedPitch();
    // The title's text is what every page shows of it, but its numbers.
    std::string Title;
    if (W.Mode.Title == Text::Utf8Kept) Title = W.Settings.PageTitle + (W.Title.PageTitleHasFields ? W.InputName : "");
    W.Fonts.EmbedsCff = W.Fonts.Embedded->DrawsFromCff(Input.Characters.get(), Title, W.Settings.StylerEnabled != 0);
  }

  // ActiveDocInfo holds each entry as the string operand to write. Values typed
  // by the user are escaped, or written as UTF-16 when they are UTF-8 beyond
  // ASCII; the built-in identification strings hold the \251 escape on purpose
  // and are written as they are.
  const pdf_docInfoType& From = W.Settings.CommandLineDocInfo;
  pdf_docInfoType& To = W.ActiveDocInfo;
  To.Title = UserTextString(From.Title);
  To.Subject = UserTextString(From.Subject);
  To.Author = UserTextString(From.Author);
  To.Keywords = UserTextString(From.Keywords);
  if (!From.Creator.empty()) {
    To.Creator = UserTextString(From.Creator);
  } else {
    std::string Creator(LibraryName);
    Creator.append(" v").append(LibraryVersion).append(" \\251 ").append(LibraryCompany);
    To.Creator = "(" + Creator + ")";
  }
  if (!From.Producer.empty()) {
    To.Producer = UserTextString(From.Producer);
  } else {
    std::string Producer = W.Settings.ProgramName;
    if (!W.Settings.ProgramName.empty() && !W.Settings.ProgramVersion.empty())
      Producer += " v" + W.Settings.ProgramVersion;
    if (!W.Settings.ProgramContact.empty())
      Producer = Producer.empty() ? W.Settings.ProgramContact : Producer + " \\251 " + W.Settings.ProgramContact;
    To.Producer = Producer.empty() ? "" : "(" + Producer + ")";
  }
}

void WriteDocumentHeader(Writer& W) {
  DocumentObjects& Objects = W.Objects;
  PdfObjects& Pdf = Objects.Pdf;
  // Shaped text needs marked content (PDF 1.5); the font programs of
  // PostScript outlines came with PDF 1.3.
  const std::string_view Version =
      W.Mode.Shapes ? ShapedPdfVersion : (W.Fonts.EmbedsCff ? PdfVersionWithCff : PdfVersion);
  WriteLine(Pdf.Sink, "%PDF-" + std::string(Version));

  W.Objects.InfoObject = ReserveObject(Pdf);
  BeginDictionary(Pdf, W.Objects.InfoObject);
  WriteLine(Pdf.Sink, "/CreationDate(" + FormatCreationDate(W.Settings.CreationTime) + ")");
  const pdf_docInfoType& Info = W.ActiveDocInfo;
  const std::pair<std::string_view, const std::string*> Entries[] = {
      {"/Title", &Info.Title},       {"/Subject", &Info.Subject}, {"/Author", &Info.Author},
      {"/Keywords", &Info.Keywords}, {"/Creator", &Info.Creator}, {"/Producer", &Info.Producer}};
  for (const auto& [Key, Value] : Entries)
    if (!Value->empty()) WriteLine(Pdf.Sink, std::string(Key) + *Value);
  EndDictionary(Pdf);

  // The page tree and the outline root are written after the last page.
  W.Objects.CatalogObject = ReserveObject(Pdf);
  W.Objects.PagesObject = ReserveObject(Pdf);
  if (W.Settings.PageModeKind == PageModeType::UseOutlines) W.Objects.OutlinesObject = ReserveObject(Pdf);
  BeginDictionary(Pdf, W.Objects.CatalogObject);
  WriteLine(Pdf.Sink, "/Type/Catalog\r/Pages " + ObjectRef(W.Objects.PagesObject) +
                          CatalogTail(W.Settings, W.Objects.OutlinesObject));
  EndDictionary(Pdf);

  WriteTextFonts(W);
  if (W.Settings.SymbolFontEnabled) {
    WriteFont(W.Objects.Pdf, W.Fonts, "Type1", "ZapfDingbats", FontTail(W.Settings, W.Mode.Declared, false));
    W.Style.SymbolFontNumber = static_cast<std::uint16_t>(W.Fonts.FontObjects.size());
    W.Fonts.TextFontCount = W.Style.SymbolFontNumber;
  }

  // The count of pages in the title comes from a form written at the end,
  // or from one form a page, reserved as the pages begin.
  if (W.Title.CountAt != std::string::npos && !W.Title.CountFormsByPage) W.Title.PageCountObject = ReserveObject(Pdf);

  // With embedded fonts or forms of their own the pages' resources name them
  // too: written at the end, once they are known.
  W.Objects.ResourcesObject = ReserveObject(Pdf);
  if (!ResourcesWaitForTheEnd(W)) WriteResources(Objects, W.Fonts, CountFormNames(W.Title), "");
}

bool ResourcesWaitForTheEnd(const Writer& W) { return W.Mode.EmbedsFonts || W.Title.CountFormsByPage; }

std::string CountFormNames(const PageTitleState& Title) {
  if (Title.PageCountObject != 0) return " /Pg " + ObjectRef(Title.PageCountObject);
  std::string Names;
  for (std::uint64_t K = 1; K < Title.CountForms.Size(); ++K)
    if (const ObjectId Form = Title.CountForms[K]; Form != 0) Names += " /Pg" + Decimal(K) + " " + ObjectRef(Form);
  return Names;
}

void WriteResources(DocumentObjects& Objects, const DocumentFonts& Fonts, std::string_view Forms,
                    std::string_view EmbeddedFonts) {
  PdfObjects& Pdf = Objects.Pdf;
  BeginDictionary(Pdf, Objects.ResourcesObject);
  std::string Names;
  for (std::size_t K = 1; K <= Fonts.FontObjects.size(); ++K) {
    if (K > 1) Names += ' ';
    Names += "/F" + Decimal(K) + " " + ObjectRef(Fonts.FontObjects[K - 1]);
  }
  Names += EmbeddedFonts;
  const std::string XObjects = Forms.empty() ? "" : "\r/XObject <<" + std::string(Forms) + " >>";
  WriteLine(Pdf.Sink, "/Font << " + Names + " >>" + XObjects + "\r/ProcSet [ /PDF/Text ]");
  EndDictionary(Pdf);
}

}  // namespace writer
