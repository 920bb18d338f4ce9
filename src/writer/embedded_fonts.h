// Characters that the text fonts' one-byte encoding cannot show, drawn from
// subsets of installed TrueType fonts embedded in the document: which font
// and glyph shows each character, the glyphs drawn so far, and the font
// objects written after the last page (a Type0 font with Identity-H, its
// CIDFontType2 descendant with the widths, the descriptor, the font program
// and the map back to Unicode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "writer/objects.h"

namespace writer {

/// Where one character is drawn from.
struct EmbeddedGlyph {
  std::uint16_t Font = 0;   // k of the font resource /Uk; 0: no installed font has the character
  std::uint16_t Width = 0;  // advance in thousandths of the font size
  std::uint32_t Glyph = 0;  // glyph id in that font, which is also its code in the text
};

/// What to look for.
struct EmbeddedFontRequest {
  /// A fontconfig family: "monospace", "sans-serif", "serif" or a name.
  std::string Family = "monospace";
  /// A font file or fontconfig pattern tried first; empty for none.
  std::string Preferred;
  /// The text font is fixed-pitch: a character takes one column of 600
  /// thousandths, a wide (East Asian) one two, whatever the embedded font's
  /// own widths, so that the text after it stays on the grid.
  bool FixedPitch = true;
};

/// The fonts of one document. Fontconfig is loaded at the first character
/// looked up, not before: a document that never needs it does not pay for it.
class EmbeddedFonts {
 public:
  explicit EmbeddedFonts(EmbeddedFontRequest Request);
  ~EmbeddedFonts();
  EmbeddedFonts(const EmbeddedFonts&) = delete;
  EmbeddedFonts& operator=(const EmbeddedFonts&) = delete;

  /// The glyph that shows Code in text style Style (0 regular, 1 bold, 2
  /// italic, 3 bold italic), kept as drawn. The answer for a character is
  /// looked up once; asking again is a table lookup.
  const EmbeddedGlyph& Find(unsigned Style, char32_t Code);

  /// The text font is fixed-pitch (see EmbeddedFontRequest).
  bool FixedPitch() const { return Request.FixedPitch; }

  /// Characters shown as "?" because no installed font has them.
  std::uint64_t Missing = 0;

  /// Writes the objects of every font a glyph was drawn from and returns their
  /// resource entries, " /U1 12 0 R /U2 17 0 R" ("" when none was used).
  /// Throws fonts::FontError when a font cannot be subset.
  std::string WriteFonts(PdfObjects& Pdf);

  /// True when a request is for a fixed-pitch family (asks fontconfig).
  static bool IsFixedPitchFamily(const std::string& Family);

  /// Checks that Preferred names a usable font: a TrueType file that can be
  /// read, or a pattern an installed TrueType font matches. Throws
  /// fonts::FontError with a one-line reason otherwise.
  static void CheckPreferredFont(const std::string& Preferred);

 private:
  struct Font;
  struct Lookup;
  /// k of /Uk for a font file, opened at its first use; 0 when none is left.
  std::uint16_t FontFor(const std::string& Path, unsigned Index);

  EmbeddedFontRequest Request;
  std::unique_ptr<Lookup> Finder;  // made at the first lookup
  bool FinderFailed = false;       // fontconfig could not be loaded: every character is missing
  std::vector<std::unique_ptr<Font>> Fonts;
  std::unordered_map<std::uint64_t, EmbeddedGlyph> Known;  // (Style << 32) | Code
};

}  // namespace writer
