#include "writer/header.h"

#include <algorithm>
#include <array>
#include <string>

#include "_StrNum_/encoding.h"
#include "_StrNum_/strnum.h"
#include "writer/geometry.h"
#include "writer/output.h"

namespace writer {
namespace {

using StrNum::AppendDecimal;

std::string Decimal(std::uint64_t Value) {
  std::string Text;
  AppendDecimal(Text, Value);
  return Text;
}

/// Index 0..13 of the standard font whose name equals Name in any letter case;
/// Courier (0) when there is none.
std::size_t StandardFontIndex(std::string_view Name) {
  std::string Upper = StrNum::UpperCase(Name);
  for (std::size_t I = 0; I < StandardFontNames.size(); ++I)
    if (StrNum::EqualsUpper(StandardFontNames[I], Upper)) return I;
  return 0;
}

/// Symbol and ZapfDingbats carry their own built-in encodings; an /Encoding
/// entry makes viewers draw nothing for them.
bool HasBuiltInEncoding(std::string_view BaseFont) {
  return BaseFont == "Symbol" || BaseFont == "ZapfDingbats";
}

std::string_view PageModeName(unsigned Kind) {
  switch (Kind) {
    case 1: return "/UseOutlines";
    case 2: return "/UseThumbs";
    case 3: return "/FullScreen";
    default: return "";
  }
}

std::string CatalogTail(Writer& W) {
  std::string Tail;
  std::string_view Mode = PageModeName(W.PageModeKind);
  if (!Mode.empty()) Tail = std::string("\r/PageMode") + std::string(Mode);
  if (W.PageModeKind == 1) W.OutlinesWanted = 1;
  if (W.OutlinesWanted) {
    W.OutlinesObjectNumber = W.ObjectNumber + 3;
    Tail = "\r/Outlines " + ObjectRef(W.OutlinesObjectNumber) + Tail;
  }

  // Viewer preferences as the dictionary of booleans that readers understand,
  // and the page layout as an entry of the catalog itself.
  static constexpr std::array<std::string_view, 5> FlagNames = {
      " /HideToolbar true", " /HideMenubar true", " /HideWindowUI true", " /FitWindow true",
      " /CenterWindow true"};
  bool NonFullScreenMode = W.PageModeKind == 3 && W.ViewerPageModeKind >= 1 && W.ViewerPageModeKind <= 3;
  if ((W.ViewerFlags & 31) != 0 || NonFullScreenMode) {
    Tail += "\r/ViewerPreferences <<";
    for (std::size_t Bit = 0; Bit < FlagNames.size(); ++Bit)
      if (W.ViewerFlags & (1u << Bit)) Tail += FlagNames[Bit];
    if (NonFullScreenMode) {
      Tail += " /NonFullScreenPageMode ";
      Tail += PageModeName(W.ViewerPageModeKind);
    }
    Tail += " >>";
  }
  static constexpr std::array<std::string_view, 4> LayoutNames = {"/SinglePage", "/OneColumn",
                                                                  "/TwoColumnLeft", "/TwoColumnRight"};
  if (W.PageLayoutKind >= 1 && W.PageLayoutKind <= 4) {
    Tail += "\r/PageLayout ";
    Tail += LayoutNames[W.PageLayoutKind - 1];
  }
  return Tail;
}

/// "\r/FirstChar 0 /LastChar 255" and the encoding entry that follow /BaseFont.
std::string FontTail(const Writer& W, bool WithEncoding) {
  std::string Tail;
  if (W.DeclareCharRange) Tail += "\r/FirstChar 0 /LastChar 255";
  if (WithEncoding) {
    if (W.EncodingKind == 1) Tail += "\r/Encoding/MacRomanEncoding";
    if (W.EncodingKind == 2) Tail += "\r/Encoding/WinAnsiEncoding";
  }
  return Tail;
}

void WriteTextFonts(Writer& W) {
  W.FirstFontObjectNumber = W.ObjectNumber + 1;
  const int Count = W.StylerEnabled ? 4 : 1;
  if (W.FontKind == 0) {
    std::size_t Base = StandardFontIndex(W.BaseFontName);
    for (int K = 1; K <= Count; ++K) {
      // Past the end of the table the style fonts continue from its start.
      std::string_view Name = StandardFontNames[(Base + K - 1) % StandardFontNames.size()];
      if (K > 1) WriteLine(W, ">> endobj");
      BeginObject(W);
      WriteLine(W, "/Type/Font/Subtype/Type1/Name/F" + Decimal(K) + "/BaseFont/" + std::string(Name) +
                       FontTail(W, !HasBuiltInEncoding(Name)));
    }
  } else {
    static constexpr std::array<std::string_view, 4> Suffix = {"", ",Bold", ",Italic", ",BoldItalic"};
    std::string Name = TrueTypeFontName(W.BaseFontName);
    if (Name.empty()) Name = W.DefaultFontName;  // "/F" alone names no font
    for (int K = 1; K <= Count; ++K) {
      if (K > 1) WriteLine(W, ">> endobj");
      BeginObject(W);
      WriteLine(W, "/Type/Font/Subtype/TrueType/Name/F" + Decimal(K) + "/BaseFont/" + Name +
                       std::string(Suffix[K - 1]) + FontTail(W, true));
    }
  }
  W.TextFontCount = static_cast<std::uint16_t>(Count);
  WriteLine(W, ">> endobj");
}

/// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t Days, std::int64_t& Year, unsigned& Month, unsigned& Day) {
  Days += 719468;
  const std::int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const std::int64_t DayOfEra = Days - Era * 146097;
  const std::int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const std::int64_t MonthPrime = (5 * DayOfYear + 2) / 153;
  Day = static_cast<unsigned>(DayOfYear - (153 * MonthPrime + 2) / 5 + 1);
  Month = static_cast<unsigned>(MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9);
  Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);
}

}  // namespace

std::string FormatCreationDate(std::int64_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  std::int64_t Days = Seconds / 86400;
  std::int64_t Rest = Seconds % 86400;
  std::int64_t Year;
  unsigned Month, Day;
  CivilFromDays(Days, Year, Month, Day);
  return "D:" + StrNum::IntToStrZero(static_cast<std::uint64_t>(Year), 4) + StrNum::IntToStrZero(Month, 2) +
         StrNum::IntToStrZero(Day, 2) + StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest / 3600), 2) +
         StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest / 60 % 60), 2) +
         StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest % 60), 2);
}

std::string TrueTypeFontName(std::string_view Name) {
  static constexpr std::string_view Delimiters = "()<>[]{}/%#";
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Result;
  for (char C : Name) {
    auto Code = static_cast<unsigned char>(C);
    if (Code == ' ') continue;
    if (Code < 33 || Code > 126 || Delimiters.find(C) != std::string_view::npos) {
      Result.push_back('#');
      Result.push_back(Hex[Code >> 4]);
      Result.push_back(Hex[Code & 15]);
    } else {
      Result.push_back(C);
    }
  }
  return Result;
}

void BeginDocument(Writer& W) {
  ComputeLayout(W);
  W.Layout.PageCount = 0;
  W.Layout.CurrentColumn = 0;
  W.Layout.CurrentRow = 0;
  W.ObjectNumber = 0;
  W.Out.BytesWritten = 0;
  W.ObjectOffsets = PackedTable();
  W.ObjectOffsets.Resize(1);
  W.PageObjects = PackedTable();
  W.PageObjects.Resize(1);
  W.OutlineEntries.clear();
  W.ActiveOptions = W.CommandLineOptions;
  // A tab wider than any line shows nothing more, but would let a few bytes of
  // input write megabytes of blanks.
  W.ActiveOptions.TabSize = std::clamp<std::uint16_t>(W.ActiveOptions.TabSize, 1, MaxTabSize);
  W.CurrentColor = Black;
  W.ColorStack.clear();
  W.SizeStack.clear();
  W.FontStyle = 0;
  W.TextFontCount = 0;
  W.SymbolFontNumber = 0;
  W.SymbolFontObjectNumber = 0;
  W.OutlinesObjectNumber = 0;

  // UTF-8 text is shown through the fonts' single-byte encoding, which the
  // fonts must then declare.
  if (W.InputIsUtf8 && W.EncodingKind != 1) W.EncodingKind = 2;
  W.PageTitleShown = W.InputIsUtf8 ? StrNum::TranscodeUtf8(W.PageTitle, TextEncoding(W)) : W.PageTitle;

  // ActiveDocInfo holds each entry as the string operand to write. Values typed
  // by the user are escaped, or written as UTF-16 when they are UTF-8 beyond
  // ASCII; the built-in identification strings hold the \251 escape on purpose
  // and are written as they are.
  const pdf_docInfoType& From = W.CommandLineDocInfo;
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
    std::string Producer = W.ProgramName;
    if (!W.ProgramName.empty() && !W.ProgramVersion.empty()) Producer += " v" + W.ProgramVersion;
    if (!W.ProgramContact.empty())
      Producer = Producer.empty() ? W.ProgramContact : Producer + " \\251 " + W.ProgramContact;
    To.Producer = Producer.empty() ? "" : "(" + Producer + ")";
  }
}

StrNum::SingleByte TextEncoding(const Writer& W) {
  return W.EncodingKind == 1 ? StrNum::SingleByte::MacRoman : StrNum::SingleByte::WinAnsi;
}

std::string UserTextString(std::string_view Value) {
  if (Value.empty()) return "";
  if (StrNum::HasNonAscii(Value) && StrNum::IsValidUtf8(Value)) return StrNum::Utf16HexString(Value);
  return LiteralString(Value);
}

void WriteDocumentHeader(Writer& W) {
  WriteLine(W, "%PDF-" + std::string(PdfVersion));

  W.ObjectNumber = 0;
  W.Layout.PageCount = 0;
  BeginObject(W);
  WriteLine(W, "/CreationDate(" + FormatCreationDate(W.CreationTime) + ")");
  const pdf_docInfoType& Info = W.ActiveDocInfo;
  const std::pair<std::string_view, const std::string*> Entries[] = {
      {"/Title", &Info.Title},       {"/Subject", &Info.Subject}, {"/Author", &Info.Author},
      {"/Keywords", &Info.Keywords}, {"/Creator", &Info.Creator}, {"/Producer", &Info.Producer}};
  for (const auto& [Key, Value] : Entries)
    if (!Value->empty()) WriteLine(W, std::string(Key) + *Value);
  WriteLine(W, ">> endobj");

  W.OutlinesObjectNumber = 0;
  W.OutlineEntries.clear();
  std::string Tail = CatalogTail(W);

  BeginObject(W);
  W.PagesObjectNumber = ++W.ObjectNumber;
  WriteLine(W, "/Type/Catalog\r/Pages " + ObjectRef(W.PagesObjectNumber) + Tail);
  WriteLine(W, ">> endobj");
  if (W.OutlinesWanted) ++W.ObjectNumber;

  WriteTextFonts(W);

  if (W.SymbolFontEnabled) {
    W.SymbolFontNumber = static_cast<std::uint16_t>(W.TextFontCount + 1);
    W.TextFontCount = W.SymbolFontNumber;
    BeginObject(W);
    W.SymbolFontObjectNumber = W.ObjectNumber;
    WriteLine(W, "/Type/Font/Subtype/Type1/Name/F" + Decimal(W.SymbolFontNumber) + "/BaseFont/ZapfDingbats" +
                     FontTail(W, false));
    WriteLine(W, ">> endobj");
  } else {
    W.SymbolFontObjectNumber = 0;
  }

  BeginObject(W);
  W.ResourcesObjectNumber = W.ObjectNumber;
  std::string Fonts = "/F1 " + ObjectRef(W.FirstFontObjectNumber);
  if (W.StylerEnabled) {
    for (std::uint64_t K = 2; K <= 4; ++K)
      Fonts += " /F" + Decimal(K) + " " + ObjectRef(W.FirstFontObjectNumber + K - 1);
  }
  if (W.SymbolFontNumber >= 1)
    Fonts += " /F" + Decimal(W.SymbolFontNumber) + " " + ObjectRef(W.SymbolFontObjectNumber);
  WriteLine(W, "/Font << " + Fonts + " >>\r/ProcSet [ /PDF/Text ]");
  WriteLine(W, ">> endobj");
}

}  // namespace writer
