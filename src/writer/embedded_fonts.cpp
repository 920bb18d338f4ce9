#include "writer/embedded_fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "fonts/font_file.h"
#include "fonts/font_finder.h"
#include "strnum/strnum.h"
#include "text/columns.h"
#include "writer/compress.h"

namespace writer {

/// One embedded font: the file, and the glyphs drawn from it with their widths.
struct EmbeddedFonts::Font {
  fonts::FontFile File;
  std::string Path;
  unsigned Index = 0;
  fonts::UsedGlyphs Used;                         // glyph -> the character it was drawn for
  std::map<std::uint32_t, std::uint16_t> Widths;  // glyph -> advance
};

namespace {

/// Fontconfig's view of the installed fonts, or why there is none.
struct Fontconfig {
  fonts::FontFinder* Finder = nullptr;  // kept to the end of the process
  std::string Problem;
};

/// Loaded once per process (some milliseconds: it reads the caches of every
/// installed font) and shared by the documents converted in it; what it
/// answers does not depend on the document.
const Fontconfig& SharedFontconfig() {
  static const Fontconfig Loaded = [] {
    Fontconfig Made;
    try {
      Made.Finder = new fonts::FontFinder();
    } catch (const fonts::FontError& Error) {
      Made.Problem = Error.Message;
    }
    return Made;
  }();
  return Loaded;
}

fonts::FontFinder* SharedFinder() { return SharedFontconfig().Finder; }

using StrNum::Decimal;

fonts::Style StyleOf(const EmbeddedFace& Face) {
  if (Face.Bold) return Face.Italic ? fonts::Style::BoldItalic : fonts::Style::Bold;
  return Face.Italic ? fonts::Style::Italic : fonts::Style::Regular;
}

void AppendHex4(std::string& Out, std::uint32_t Value) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (int Shift = 12; Shift >= 0; Shift -= 4) Out.push_back(Hex[(Value >> Shift) & 15]);
}

/// The character as UTF-16 code units in hexadecimal: two units (a surrogate
/// pair) beyond the Basic Multilingual Plane.
void AppendUtf16Hex(std::string& Out, char32_t Code) {
  if (Code >= 0x10000) {
    const std::uint32_t Rest = Code - 0x10000;
    AppendHex4(Out, 0xD800 + (Rest >> 10));
    AppendHex4(Out, 0xDC00 + (Rest & 0x3FF));
  } else {
    AppendHex4(Out, Code);
  }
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

/// The CMap that maps each glyph id drawn back to its character, so that
/// text can be searched and copied. At most 100 entries per block.
std::string ToUnicodeCMap(const fonts::UsedGlyphs& Used) {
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
      AppendHex4(Block, At->first);
      Block += "> <";
      AppendUtf16Hex(Block, At->second);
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

std::string Number(double Value) {
  const long Rounded = std::lround(Value * 10);
  std::string Text = std::to_string(Rounded / 10);
  if (Rounded % 10 != 0)
    Text = (Rounded < 0 && Rounded > -10 ? "-" : "") + Text + "." + std::to_string(std::labs(Rounded % 10));
  return Text;
}

}  // namespace

EmbeddedFonts::EmbeddedFonts(EmbeddedFontRequest R) : Request(std::move(R)) {}

EmbeddedFonts::~EmbeddedFonts() = default;

std::uint16_t EmbeddedFonts::FontFor(const std::string& Path, unsigned Index) {
  for (std::size_t K = 0; K < Fonts.size(); ++K)
    if (Fonts[K]->Path == Path && Fonts[K]->Index == Index) return static_cast<std::uint16_t>(K + 1);
  if (Fonts.size() >= 0xFFFF) return 0;
  Fonts.push_back(std::make_unique<Font>(Font{fonts::FontFile::Open(Path, Index), Path, Index, {}, {}}));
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
    return Result;
  }
  try {
    fonts::FontFinder* Finder = SharedFinder();
    const EmbeddedFace& Face = Request.Faces[Style];
    const fonts::FoundFont* Found =
        Finder ? Finder->Find({Face.Family, StyleOf(Face), Request.Preferred}, Code) : nullptr;
    const std::uint16_t Number = Found != nullptr ? FontFor(Found->Path, Found->Index) : 0;
    Font* F = Number != 0 ? Fonts[Number - 1].get() : nullptr;
    const std::uint32_t Glyph = F != nullptr ? F->File.Glyph(Code) : 0;
    // Glyph ids are written as two bytes (Identity-H): a font has at most 65535.
    if (Glyph != 0 && Glyph <= 0xFFFF) {
      const int Width = Request.FixedPitch ? (text::IsWideCharacter(Code) ? 1200 : 600) : F->File.Advance(Glyph);
      Result.Font = Number;
      Result.Glyph = static_cast<std::uint16_t>(Glyph);
      static constexpr char Digits[] = "0123456789ABCDEF";
      for (int K = 0; K < 4; ++K) Result.Hex[K] = Digits[(Glyph >> (12 - 4 * K)) & 15];
      Result.Width = static_cast<std::uint16_t>(std::clamp(Width, 0, 0xFFFF));
      F->Used.emplace(Glyph, Code);
      F->Widths.emplace(Glyph, Result.Width);
    }
  } catch (const fonts::FontError&) {
    // A font that fontconfig lists but that cannot be read: no glyph from it.
    Result = EmbeddedGlyph{};
  }
  return Result;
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

    BeginDictionary(Pdf, Descendant);
    WriteLine(Pdf.Sink, "/Type/Font/Subtype/CIDFontType2/BaseFont" + Name +
                            "\r/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                            "\r/FontDescriptor " +
                            ObjectRef(Descriptor) + "\r/CIDToGIDMap/Identity\r/DW " + Decimal(DefaultWidth) + " /W " +
                            WidthArray(F.Widths, DefaultWidth));
    EndDictionary(Pdf);

    BeginDictionary(Pdf, Descriptor);
    WriteLine(Pdf.Sink, "/Type/FontDescriptor/FontName" + Name + "/Flags " + Decimal(DescriptorFlags(M)) +
                            "\r/FontBBox [" + std::to_string(M.XMin) + " " + std::to_string(M.YMin) + " " +
                            std::to_string(M.XMax) + " " + std::to_string(M.YMax) + "]\r/ItalicAngle " +
                            Number(M.ItalicAngle) + " /Ascent " + std::to_string(M.Ascent) + " /Descent " +
                            std::to_string(M.Descent) + " /CapHeight " + std::to_string(M.CapHeight) + " /StemV " +
                            std::to_string(M.StemV) + "\r/FontFile2 " + ObjectRef(Program));
    EndDictionary(Pdf);

    const std::string Subset = F.File.Subset(F.Used);
    WriteStreamObject(Pdf, Program, "/Length1 " + Decimal(Subset.size()) + "\r", StreamFilter::Flate,
                      Compressed(Subset));
    WriteStreamObject(Pdf, Map, "", StreamFilter::Flate, Compressed(ToUnicodeCMap(F.Used)));
    Resources += " /U" + Decimal(K + 1) + " " + ObjectRef(Type0);
  }
  return Resources;
}

std::string EmbeddedFonts::LoadProblem() { return SharedFinder() == nullptr ? SharedFontconfig().Problem : ""; }

bool EmbeddedFonts::IsFixedPitchFamily(const std::string& Family) {
  fonts::FontFinder* Finder = SharedFinder();
  return Finder != nullptr && Finder->IsFixedPitch(Family);
}

void EmbeddedFonts::CheckPreferredFont(const std::string& Preferred) {
  fonts::FontFinder* Finder = SharedFinder();
  if (Finder == nullptr) throw fonts::FontError{SharedFontconfig().Problem};
  // Resolving any character makes the finder read the preferred font first.
  Finder->Find({"monospace", fonts::Style::Regular, Preferred}, U'A');
}

}  // namespace writer
