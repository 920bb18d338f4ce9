#include "writer/header.h"

#include <algorithm>
#include <array>
#include <string>

#include "strnum/strnum.h"
#include "text/encoding.h"
#include "writer/dates.h"
#include "writer/embedded_fonts.h"
#include "writer/geometry.h"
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
std::string CatalogTail(const Writer& W) {
  std::string Tail;
  std::string_view Mode = PageModeName(W.Settings.PageModeKind);
  if (!Mode.empty()) Tail = std::string("\r/PageMode") + std::string(Mode);
  if (W.OutlinesObject != 0) Tail = "\r/Outlines " + ObjectRef(W.OutlinesObject) + Tail;

  // Viewer preferences as the dictionary of booleans that readers understand,
  // and the page layout as an entry of the catalog itself.
  static constexpr std::array<std::string_view, 5> FlagNames = {
      " /HideToolbar true", " /HideMenubar true", " /HideWindowUI true", " /FitWindow true", " /CenterWindow true"};
  const bool NonFullScreenMode =
      W.Settings.PageModeKind == PageModeType::FullScreen && W.Settings.ViewerPageModeKind != PageModeType::None;
  if ((W.Settings.ViewerFlags & 31) != 0 || NonFullScreenMode) {
    Tail += "\r/ViewerPreferences <<";
    for (std::size_t Bit = 0; Bit < FlagNames.size(); ++Bit)
      if (W.Settings.ViewerFlags & (1u << Bit)) Tail += FlagNames[Bit];
    if (NonFullScreenMode) {
      Tail += " /NonFullScreenPageMode ";
      Tail += PageModeName(W.Settings.ViewerPageModeKind);
    }
    Tail += " >>";
  }
  if (W.Settings.PageLayoutKind != PageLayoutType::None) {
    Tail += "\r/PageLayout ";
    Tail += PageLayoutName(W.Settings.PageLayoutKind);
  }
  return Tail;
}

/// "\r/FirstChar 0 /LastChar 255" and the encoding entry that follow /BaseFont.
std::string FontTail(const Writer& W, bool WithEncoding) {
  std::string Tail;
  if (W.Settings.DeclareCharRange) Tail += "\r/FirstChar 0 /LastChar 255";
  if (WithEncoding) {
    if (W.Mode.Declared == EncodingType::MacRoman) Tail += "\r/Encoding/MacRomanEncoding";
    if (W.Mode.Declared == EncodingType::WinAnsi) Tail += "\r/Encoding/WinAnsiEncoding";
  }
  return Tail;
}

/// A font object for the next font number /Fk: "/Type/Font/Subtype/..." and
/// what follows.
void WriteFont(Writer& W, std::string_view Subtype, std::string_view BaseFont, std::string_view Tail) {
  const ObjectId Font = ReserveObject(W.Pdf);
  W.FontObjects.push_back(Font);
  BeginDictionary(W.Pdf, Font);
  WriteLine(W.Pdf.Sink, "/Type/Font/Subtype/" + std::string(Subtype) + "/Name/F" + Decimal(W.FontObjects.size()) +
                            "/BaseFont/" + std::string(BaseFont) + std::string(Tail));
  EndDictionary(W.Pdf);
}

void WriteTextFonts(Writer& W) {
  const int Count = W.Settings.StylerEnabled ? 4 : 1;
  if (W.Settings.FontKind == FontKindType::Type1) {
    for (int K = 1; K <= Count; ++K) {
      std::string_view Name = StandardTextFont(W.Settings.BaseFontName, K);
      WriteFont(W, "Type1", Name, FontTail(W, !HasBuiltInEncoding(Name)));
    }
  } else {
    static constexpr std::array<std::string_view, 4> Suffix = {"", ",Bold", ",Italic", ",BoldItalic"};
    // The same base for every style, short enough for the longest suffix it takes.
    std::string Name = TrueTypeFontName(W.Settings.BaseFontName, MaxPdfName - (Count > 1 ? Suffix[3].size() : 0));
    if (Name.empty()) Name = W.Settings.DefaultFontName;  // "/F" alone names no font
    for (int K = 1; K <= Count; ++K) WriteFont(W, "TrueType", Name + std::string(Suffix[K - 1]), FontTail(W, true));
  }
  W.TextFontCount = static_cast<std::uint16_t>(Count);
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

void BeginDocument(Writer& W, ByteSink Sink, InputText Input) {
  W.Layout = W.Settings.Layout;
  ComputeLayout(W);
  W.Layout.PageCount = 0;
  W.Layout.CurrentColumn = 0;
  W.Layout.CurrentRow = 0;
  W.Pdf.Sink = std::move(Sink);
  BeginObjects(W.Pdf);
  W.InfoObject = W.CatalogObject = W.PagesObject = W.OutlinesObject = W.ResourcesObject = 0;
  W.FontObjects.clear();
  W.Page = pdf_pageType{};
  W.PageObjects = PackedTable();
  W.PageObjects.Resize(1);
  W.OutlineEntries.clear();
  W.ActiveOptions = W.Settings.CommandLineOptions;
  // A tab wider than any line shows nothing more, but would let a few bytes of
  // input write megabytes of blanks.
  W.ActiveOptions.TabSize = std::clamp<std::uint16_t>(W.ActiveOptions.TabSize, 1, MaxTabSize);
  W.CurrentColor = Black;
  W.ColorStack.clear();
  W.SizeStack.clear();
  W.FontStyle = 0;
  W.TextFontCount = 0;
  W.SymbolFontNumber = 0;

  W.PageTitleHasFields = TitleHasFields(W.Settings.PageTitle);
  W.PageCountObject = 0;
  W.Mode = DecideTextMode(
      {W.Settings.EncodingKind, W.Settings.EmbedFonts, W.Settings.PageTitle, W.InputName, W.PageTitleHasFields}, Input);
  W.PageTitleShown = W.Mode.Title == Text::Utf8Transcoded ? text::TranscodeUtf8(W.Settings.PageTitle, W.Mode.Encoding)
                                                          : W.Settings.PageTitle;
  W.Embedded.reset();
  if (W.Mode.EmbedsFonts) {
    W.Embedded.reset(new EmbeddedFonts(EmbeddedFontRequestFor(W)));
    W.Mode.WideColumns = W.Embedded->FixedPitch();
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
  PdfObjects& Pdf = W.Pdf;
  WriteLine(Pdf.Sink, "%PDF-" + std::string(PdfVersion));

  W.InfoObject = ReserveObject(Pdf);
  BeginDictionary(Pdf, W.InfoObject);
  WriteLine(Pdf.Sink, "/CreationDate(" + FormatCreationDate(W.Settings.CreationTime) + ")");
  const pdf_docInfoType& Info = W.ActiveDocInfo;
  const std::pair<std::string_view, const std::string*> Entries[] = {
      {"/Title", &Info.Title},       {"/Subject", &Info.Subject}, {"/Author", &Info.Author},
      {"/Keywords", &Info.Keywords}, {"/Creator", &Info.Creator}, {"/Producer", &Info.Producer}};
  for (const auto& [Key, Value] : Entries)
    if (!Value->empty()) WriteLine(Pdf.Sink, std::string(Key) + *Value);
  EndDictionary(Pdf);

  // The page tree and the outline root are written after the last page.
  W.CatalogObject = ReserveObject(Pdf);
  W.PagesObject = ReserveObject(Pdf);
  if (W.Settings.PageModeKind == PageModeType::UseOutlines) W.OutlinesObject = ReserveObject(Pdf);
  BeginDictionary(Pdf, W.CatalogObject);
  WriteLine(Pdf.Sink, "/Type/Catalog\r/Pages " + ObjectRef(W.PagesObject) + CatalogTail(W));
  EndDictionary(Pdf);

  WriteTextFonts(W);
  if (W.Settings.SymbolFontEnabled) {
    WriteFont(W, "Type1", "ZapfDingbats", FontTail(W, false));
    W.SymbolFontNumber = static_cast<std::uint16_t>(W.FontObjects.size());
    W.TextFontCount = W.SymbolFontNumber;
  }

  // The count of pages in the title comes from a form written at the end.
  if (TitleCountsPages(W.Settings.PageTitle)) W.PageCountObject = ReserveObject(Pdf);

  // With embedded fonts the resources name them too: written at the end,
  // once the fonts drawn from are known.
  W.ResourcesObject = ReserveObject(Pdf);
  if (W.Embedded == nullptr) WriteResources(W, "");
}

void WriteResources(Writer& W, std::string_view EmbeddedFonts) {
  PdfObjects& Pdf = W.Pdf;
  BeginDictionary(Pdf, W.ResourcesObject);
  std::string Fonts;
  for (std::size_t K = 1; K <= W.FontObjects.size(); ++K) {
    if (K > 1) Fonts += ' ';
    Fonts += "/F" + Decimal(K) + " " + ObjectRef(W.FontObjects[K - 1]);
  }
  Fonts += EmbeddedFonts;
  const std::string Forms = W.PageCountObject == 0 ? "" : "\r/XObject << /Pg " + ObjectRef(W.PageCountObject) + " >>";
  WriteLine(Pdf.Sink, "/Font << " + Fonts + " >>" + Forms + "\r/ProcSet [ /PDF/Text ]");
  EndDictionary(Pdf);
}

}  // namespace writer
