#include "writer/embedded_fonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "fonts/font_file.h"
#include "fonts/font_finder.h"
#include "strnum/strnum.h"
#include "text/character_classes.h"
#include "text/columns.h"
#include "text/utf8.h"
#include "writer/compress.h"
#include "writer/pdf_strings.h"
#include "writer/standard_fonts.h"

namespace writer {

/// One embedded font: the file, and the glyphs drawn from it with their widths.
struct EmbeddedFonts::Font {
  fonts::FontFile File;
  std::string Path;
  unsigned Index = 0;
  fonts::UsedGlyphs Used;                         // code -> the character its glyph was drawn for
  std::map<std::uint32_t, std::uint16_t> Widths;  // code -> advance
  // Code -> the characters its glyph copies back as, for the glyphs the
  // shaper drew for other text than their one character in Used (ligatures,
  // joining forms, clusters).
  std::map<std::uint32_t, std::u32string> Texts;
};

namespace {

/// Why no font can be looked for (fontconfig's configuration cannot be
/// loaded, or the font libraries), or "".
std::string FontconfigProblem() {
  try {
    fonts::SharedFontconfig();
    return "";
  } catch (const fonts::FontError& Error) {
    return Error.Message;
  }
}

using StrNum::Decimal;

fonts::Style StyleOf(const EmbeddedFace& Face) {
  if (Face.Bold) return Face.Italic ? fonts::Style::BoldItalic : fonts::Style::Bold;
  return Face.Italic ? fonts::Style::Italic : fonts::Style::Regular;
}

/// The /W array of the widths that are not Default: each run of consecutive
/// glyph ids as "first [w w ...]".
std::string WidthArray(const std::map<std::uint32_t, std::uint16_t>& Widths, std::uint16_t Default) {
  std::string Out = "[";
  std::uint32_t Next = 0;
  bool Open = false;
  for (const auto& [Glyph, Width] : Widths) {
    if (Width == Default) continue;
    if (!Open || Glyph != Next) {
      if (Open) Out += "]";
      Out += " " + Decimal(Glyph) + " [";
      Open = true;
    } else {
      Out += ' ';
    }
    Out += Decimal(Width);
    Next = Glyph + 1;
  }
  if (Open) Out += "]";
  Out += " ]";
  return Out;
}

/// The CMap that maps each glyph id drawn back to its characters (Texts
/// where it holds the glyph, else its one character in Used), so that text
/// can be searched and copied. At most 100 entries per block.
std::string ToUnicodeCMap(const fonts::UsedGlyphs& Used, const std::map<std::uint32_t, std::u32string>& Texts) {
  std::string Out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto At = Used.begin();
  while (At != Used.end()) {
    std::size_t Count = 0;
    std::string Block;
    for (; At != Used.end() && Count < 100; ++At, ++Count) {
      Block += '<';
      text::AppendHex4(Block, At->first);
      Block += "> <";
      if (const auto Text = Texts.find(At->first); Text != Texts.end()) {
        for (const char32_t Code : Text->second) text::AppendUtf16Hex(Block, Code);
      } else {
        text::AppendUtf16Hex(Block, At->second);
      }
      Block += ">\n";
    }
    Out += Decimal(Count) + " beginbfchar\n" + Block + "endbfchar\n";
  }
  Out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return Out;
}

std::string Compressed(std::string_view Data) {
  ByteBuffer Out;
  FlateCompress(Data, Out);
  return std::string(Out.View());
}

/// Font descriptor flags: fixed pitch, serif, symbolic (its characters are
/// not the standard Latin set, which is true of any font drawn from here)
/// and italic.
unsigned DescriptorFlags(const fonts::FontMetrics& M) {
  return (M.FixedPitch ? 1u : 0u) | (M.Serif ? 2u : 0u) | 4u | (M.Italic ? 64u : 0u);
}

}  // namespace

EmbeddedFonts::EmbeddedFonts(EmbeddedFontRequest R) : Request(std::move(R)) {}

EmbeddedFonts::~EmbeddedFonts() = default;

std::uint16_t EmbeddedFonts::FontFor(const std::string& Path, unsigned Index) {
  for (std::size_t K = 0; K < Fonts.size(); ++K)
    if (Fonts[K]->Path == Path && Fonts[K]->Index == Index) return static_cast<std::uint16_t>(K + 1);
  if (Fonts.size() >= 0xFFFF) return 0;
  Fonts.push_back(std::make_unique<Font>(Font{fonts::FontFile::Open(Path, Index), Path, Index, {}, {}, {}}));
  return static_cast<std::uint16_t>(Fonts.size());
}

const EmbeddedGlyph& EmbeddedFonts::FindFirst(unsigned Style, char32_t Code) {
  static const EmbeddedGlyph None;
  if (Code > MaxCode) return None;
  std::unique_ptr<Page>& P = Pages[Style * PagesPerStyle + (Code >> 8)];
  if (!P) P = std::make_unique<Page>();
  EmbeddedGlyph& Result = P->Shown[Code & 0xFF];
  P->Known[Code & 0xFF] = true;
  const char Byte = text::EncodeCodePoint(Code, Request.Encoding);
  if (Byte != '?' || Code == '?') {
    Result.Byte = static_cast<std::uint8_t>(Byte);
    if (Style < WordStyles) return Result;
  }
  if (!Request.Embeds) return Result;
  try {
    fonts::FontFinder* Finder = this->Finder();
    const EmbeddedFace& Face = Request.Faces[Style % WordStyles];
    const fonts::FoundFont* Found =
        Finder ? Finder->Find({Face.Family, StyleOf(Face), Request.Preferred}, Code) : nullptr;
    const std::uint16_t Number = Found != nullptr ? FontFor(Found->Path, Found->Index) : 0;
    Font* F = Number != 0 ? Fonts[Number - 1].get() : nullptr;
    const std::uint32_t Glyph = F != nullptr ? F->File.Glyph(Code) : 0;
    // Codes are written as two bytes (Identity-H): a font has at most 65535.
    const std::uint32_t GlyphCode = F != nullptr ? F->File.GlyphCode(Glyph) : 0;
    if (Glyph != 0 && GlyphCode <= 0xFFFF) {
      const int Width = Request.FixedPitch ? (text::IsWideCharacter(Code) ? 1200 : 600) : F->File.Advance(Glyph);
      Result.Font = Number;
      Result.Glyph = static_cast<std::uint16_t>(GlyphCode);
      Result.CodedLength =
          static_cast<std::uint8_t>(PutTwoByteCode(static_cast<std::uint16_t>(GlyphCode), Result.Coded));
      Result.Width = static_cast<std::uint16_t>(std::clamp(Width, 0, 0xFFFF));
      F->Used.emplace(GlyphCode, Code);
      // Marks and the letters of scripts shaped as runs are drawn by the
      // shaper, which gives their glyphs their own widths.
      if ((text::ClassOf(Code) & (text::MarkClass | text::ComplexClass)) == 0)
        F->Widths.emplace(GlyphCode, Result.Width);
    }
  } catch (const fonts::FontError&) {
    // A font that fontconfig lists but that cannot be read: no glyph from it.
    Result = EmbeddedGlyph{Result.Byte};
  }
  return Result;
}

bool EmbeddedFonts::DrawsFromCff(const text::CodeSet* Characters, std::string_view Title, bool AllStyles) {
  fonts::FontFinder* Finder = this->Finder();
  if (Finder == nullptr) return false;
  const auto FromCff = [&](char32_t Code, unsigned Styles) {
    for (unsigned Style = 0; Style < Styles; ++Style) {
      const EmbeddedFace& Face = Request.Faces[Style];
      const fonts::FoundFont* Found = Finder->Find({Face.Family, StyleOf(Face), Request.Preferred}, Code);
      if (Found != nullptr && Found->Kind == fonts::Outlines::Cff) return true;
    }
    return false;
  };
  // The characters of the encoding are drawn from a font too in a word that
  // holds one it lacks.
  const auto EncodingFromCff = [&](unsigned Styles) {
    for (unsigned Byte = 0x21; Byte <= 0xFF; ++Byte) {
      const char32_t Code = text::DecodeByte(static_cast<unsigned char>(Byte), Request.Encoding);
      const bool Shown = static_cast<unsigned char>(text::EncodeCodePoint(Code, Request.Encoding)) == Byte;
      if (Byte != 0x7F && Shown && FromCff(Code, Styles)) return true;
    }
    return false;
  };
  try {
    const unsigned BodyStyles = AllStyles ? 4 : 1;
    if (Characters != nullptr && !Characters->Empty() &&
        (Characters->Any([&](char32_t Code) { return FromCff(Code, BodyStyles); }) || EncodingFromCff(BodyStyles)))
      return true;
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Title.data());
    bool TitleBeyond = false;
    for (std::size_t I = 0; I < Title.size();) {
      const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + I, Title.size() - I);
      if (Char.Length == 0) {
        ++I;
        continue;
      }
      I += Char.Length;
      if (text::EncodeCodePoint(Char.Code, Request.Encoding) != '?') continue;
      if (FromCff(Char.Code, 1)) return true;
      TitleBeyond = true;
    }
    if (TitleBeyond && EncodingFromCff(1)) return true;
  } catch (const fonts::FontError&) {
    // The font asked for cannot be used: no character is drawn from it.
  }
  return false;
}

std::string EmbeddedFonts::WriteFonts(PdfObjects& Pdf) {
  std::string Resources;
  std::set<std::string> Tags;  // each subset of a document has a tag of its own
  for (std::size_t K = 0; K < Fonts.size(); ++K) {
    const Font& F = *Fonts[K];
    if (F.Used.empty()) continue;
    const ObjectId Type0 = ReserveObject(Pdf), Descendant = ReserveObject(Pdf), Descriptor = ReserveObject(Pdf),
                   Program = ReserveObject(Pdf), Map = ReserveObject(Pdf);
    const std::string FontName = F.File.PostScriptName();
    std::string Tag = fonts::SubsetTag(F.Used, FontName);
    for (unsigned Again = 1; !Tags.insert(Tag).second; ++Again)
      Tag = fonts::SubsetTag(F.Used, FontName + "#" + std::to_string(Again));
    const std::string Name = "/" + Tag + "+" + FontName;
    const fonts::FontMetrics M = F.File.Metrics();
    // On the grid of a fixed-pitch text font only the wide characters differ.
    const std::uint16_t DefaultWidth = Request.FixedPitch ? 600 : 1000;

    BeginDictionary(Pdf, Type0);
    WriteLine(Pdf.Sink, "/Type/Font/Subtype/Type0/BaseFont" + Name + "/Encoding/Identity-H\r/DescendantFonts [" +
                            ObjectRef(Descendant) + "]\r/ToUnicode " + ObjectRef(Map));
    EndDictionary(Pdf);

    // PostScript outlines are a CIDFontType0 with the CFF table alone (its
    // charset maps a CID-keyed font's codes to glyphs, and the codes are the
    // glyph ids of any other one); TrueType ones a CIDFontType2 whose codes
    // are glyph ids.
    const bool Cff = F.File.Kind() == fonts::Outlines::Cff;
    BeginDictionary(Pdf, Descendant);
    WriteLine(Pdf.Sink, std::string("/Type/Font/Subtype/") + (Cff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont" +
                            Name +
                            "\r/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                            "\r/FontDescriptor " +
                            ObjectRef(Descriptor) + (Cff ? "" : "\r/CIDToGIDMap/Identity") + "\r/DW " +
                            Decimal(DefaultWidth) + " /W " + WidthArray(F.Widths, DefaultWidth));
    EndDictionary(Pdf);

    BeginDictionary(Pdf, Descriptor);
    WriteLine(Pdf.Sink, "/Type/FontDescriptor/FontName" + Name + "/Flags " + Decimal(DescriptorFlags(M)) +
                            "\r/FontBBox [" + std::to_string(M.XMin) + " " + std::to_string(M.YMin) + " " +
                            std::to_string(M.XMax) + " " + std::to_string(M.YMax) + "]\r/ItalicAngle " +
                            DecimalTenths(std::lround(M.ItalicAngle * 10)) + " /Ascent " + std::to_string(M.Ascent) +
                            " /Descent " + std::to_string(M.Descent) + " /CapHeight " + std::to_string(M.CapHeight) +
                            " /StemV " + std::to_string(M.StemV) + (Cff ? "\r/FontFile3 " : "\r/FontFile2 ") +
                            ObjectRef(Program));
    EndDictionary(Pdf);

    const std::string Subset = F.File.Subset(F.Used);
    WriteStreamObject(Pdf, Program,
                      Cff ? std::string("/Subtype/CIDFontType0C\r") : "/Length1 " + Decimal(Subset.size()) + "\r",
                      StreamFilter::Flate, Compressed(Subset));
    WriteStreamObject(Pdf, Map, "", StreamFilter::Flate, Compressed(ToUnicodeCMap(F.Used, F.Texts)));
    Resources += " /U" + Decimal(K + 1) + " " + ObjectRef(Type0);
  }
  return Resources;
}

const fonts::FontFile& EmbeddedFonts::FileOf(std::uint16_t Font) const { return Fonts[Font - 1]->File; }

std::uint16_t EmbeddedFonts::NoteShapedGlyph(std::uint16_t Number, std::uint32_t Glyph, std::u32string_view Text,
                                             bool& Same) {
  Font& F = *Fonts[Number - 1];
  // Kept by its code in the text, as the glyphs of single characters are.
  const std::uint32_t Code = F.File.GlyphCode(Glyph);
  const char32_t First = Text.empty() ? 0 : Text.front();
  const auto [Used, New] = F.Used.emplace(Code, First);
  const auto Kept = F.Texts.find(Code);
  if (New) {
    if (Text.size() != 1) F.Texts.emplace(Code, Text);
    Same = true;
  } else if (Kept != F.Texts.end()) {
    Same = Kept->second == Text;
  } else {
    Same = Text.size() == 1 && Used->second == First;
  }
  const int Width = F.File.Advance(Glyph);
  return F.Widths.emplace(Code, static_cast<std::uint16_t>(std::clamp(Width, 0, 0xFFFF))).first->second;
}

fonts::FontFinder* EmbeddedFonts::Finder() {
  if (!OwnFinder && !FinderFailed) {
    try {
      OwnFinder = std::make_unique<fonts::FontFinder>();
    } catch (const fonts::FontError&) {
      FinderFailed = true;  // no font can be found: every character is missing
    }
  }
  return OwnFinder.get();
}

std::string EmbeddedFonts::LoadProblem() { return FontconfigProblem(); }

bool EmbeddedFonts::IsFixedPitchFamily(const std::string& Family) {
  try {
    return fonts::FontFinder().IsFixedPitch(Family);
  } catch (const fonts::FontError&) {
    return false;
  }
}

void EmbeddedFonts::CheckPreferredFont(const std::string& Preferred) {
  // Resolving any character makes the finder read the preferred font first.
  fonts::FontFinder().Find({"Courier", fonts::Style::Regular, Preferred}, U'A');
}

EmbeddedFontRequest EmbeddedFontRequestFor(const pdf_settingsType& Settings, const TextMode& Mode,
                                           const std::array<std::uint8_t, 4>& Faces) {
  EmbeddedFontRequest Request;
  Request.Preferred = Settings.UnicodeFont;
  Request.Encoding = Mode.Encoding;
  Request.Embeds = Mode.EmbedsFonts;
  if (Settings.FontKind == FontKindType::TrueType) {
    // /F1 to /F4 are the name, then ",Bold", ",Italic" and ",BoldItalic".
    for (std::size_t K = 0; K < 4; ++K) Request.Faces[K] = {Settings.BaseFontName, (K & 1) != 0, (K & 2) != 0};
    Request.FixedPitch = Request.Embeds && EmbeddedFonts::IsFixedPitchFamily(Settings.BaseFontName);
    return Request;
  }
  for (std::size_t K = 0; K < 4; ++K) {
    const std::string_view Name = StandardFontNames[Faces[K]];
    const std::string_view Family = Name.starts_with("Courier")                     ? "Courier"
                                    : Name.starts_with("Times") || Name == "Symbol" ? "Times"
                                                                                    : "Helvetica";
    Request.Faces[K] = {
        std::string(Family), Name.find("Bold") != std::string_view::npos,
        Name.find("Oblique") != std::string_view::npos || Name.find("Italic") != std::string_view::npos};
  }
  Request.FixedPitch = IsFixedPitchFont(Faces[0]);
  return Request;
}

void SetRunFrame(EmbeddedFonts& Fonts, std::uint16_t Font, std::uint16_t Size, unsigned BackKey,
                 std::string_view Back) {
  EmbeddedFonts::RunFrame& Frame = Fonts.Frame;
  Frame.Font = Font;
  Frame.Size = Size;
  Frame.BackKey = BackKey;
  char* Head = Frame.Head;
  std::memcpy(Head, "/U", 2);
  Head = std::to_chars(Head + 2, Head + 7, Font).ptr;
  *Head++ = ' ';
  Head = std::to_chars(Head, Head + 5, Size).ptr;
  std::memcpy(Head, " Tf (", 5);
  Frame.HeadLength = static_cast<std::uint8_t>(Head + 5 - Frame.Head);
  Back = Back.substr(0, sizeof Frame.Tail - 5);
  std::memcpy(Frame.Tail, ") Tj ", 5);
  std::memcpy(Frame.Tail + 5, Back.data(), Back.size());
  Frame.TailLength = static_cast<std::uint8_t>(5 + Back.size());
}

WordEnds BlankWordEnds() {
  WordEnds Ends{};
  for (unsigned Byte = 0; Byte <= ' '; ++Byte) Ends[Byte] = true;
  Ends[0x7F] = true;
  return Ends;
}

std::size_t WordStartIn(EmbeddedFonts& Fonts, unsigned Style, std::string_view Text, std::size_t I,
                        std::string_view Shown, bool Escaped, const WordEnds& Ends, std::size_t& Kept) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  std::size_t Start = I;
  Kept = Shown.size();
  while (Start > 0 && Kept > 0) {
    // The character before Start, and the byte the text font shows it as.
    std::size_t From = Start - 1;
    char32_t Code = Bytes[From];
    char Byte = static_cast<char>(Code);
    if (Code < 0x80) {
      if (Ends[Code]) break;
    } else {
      while (From > 0 && Start - From < 4 && (Bytes[From] & 0xC0) == 0x80) --From;
      const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + From, Start - From);
      if (Char.Length != Start - From) break;
      Code = Char.Code;
      Byte = static_cast<char>(Fonts.Find(Style, Code).Byte);
      if (Byte == 0) break;  // "?" for a character no font has, or one drawn already
    }
    // Its bytes in Shown: only what is sure to be this character is taken.
    const bool Escape = Escaped && (Byte == '(' || Byte == ')' || Byte == '\\');
    const std::size_t Length = Escape ? 2 : 1;
    if (Kept < Length || Shown[Kept - 1] != Byte || (Escape && Shown[Kept - 2] != '\\')) break;
    if (Fonts.FindInWord(Style, Code).Font == 0) break;
    Kept -= Length;
    Start = From;
  }
  return Start;
}

std::size_t WriteGlyphRun(EmbeddedFonts& Fonts, unsigned Style, std::string_view Text, std::size_t I,
                          const WordEnds& Ends, ByteBuffer& Out) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t Size = Text.size();
  const EmbeddedFonts::RunFrame& Frame = Fonts.Frame;
  text::Utf8Sequence Char = text::DecodeUtf8Fast(Bytes + I, Size - I);
  // Room is made for a few thousand glyphs at a time (a character takes two
  // bytes of UTF-8 at least and two to four of ids). Head and tail are copied whole
  // (a copy of a size known when compiling takes no call), then the text goes
  // on at their ends.
  constexpr std::size_t RoomStep = 1 << 14;
  constexpr std::size_t Around = sizeof Frame.Head + sizeof Frame.Tail;
  std::size_t Reserved = std::min(2 * (Size - I), RoomStep) + 4;
  char* To = Out.Room(Around + Reserved);
  std::memcpy(To, Frame.Head, sizeof Frame.Head);
  const std::size_t IdsStart = Out.Size + Frame.HeadLength;
  std::size_t Ids = 0;  // bytes of glyph ids written
  std::size_t End = I;
  while (Char.Length != 0) {
    const EmbeddedGlyph& Glyph = Fonts.FindInWord(Style, Char.Code);
    if (Glyph.Font != Frame.Font) break;
    if (Ids + 4 > Reserved) {
      Reserved = Ids + RoomStep;
      Out.Room(Frame.HeadLength + Around + Reserved);
    }
    std::memcpy(Out.Data.get() + IdsStart + Ids, Glyph.Coded, 4);
    Ids += Glyph.CodedLength;
    End += Char.Length;
    if (End >= Size || Ends[Bytes[End]]) break;
    Char = text::DecodeUtf8Fast(Bytes + End, Size - End);
  }
  To = Out.Data.get() + IdsStart + Ids;
  std::memcpy(To, Frame.Tail, sizeof Frame.Tail);
  Out.Size = IdsStart + Ids + Frame.TailLength;
  return End;
}

}  // namespace writer
