// Characters that the text fonts' one-byte encoding cannot show, drawn from
// subsets of installed fonts embedded in the document: which font and glyph
// shows each character, the glyphs drawn so far, and the font objects
// written after the last page (a Type0 font with Identity-H, its descendant
// with the widths: CIDFontType2 for TrueType outlines, CIDFontType0 for
// PostScript (CFF) ones; the descriptor, the font program and the map back
// to Unicode); and the one writer of the runs of glyphs that the body and
// the page title show from them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_set.h"
#include "text/encoding.h"
#include "writer/objects.h"
#include "writer/settings.h"
#include "writer/text_mode.h"

namespace fonts {
class FontFile;
class FontFinder;
}  // namespace fonts

namespace writer {

struct ShapingState;
/// Deletes the shaping state where its type is known (shaped_line.cpp).
struct ShapingStateDeleter {
  void operator()(ShapingState* State) const;
};

/// How one character is shown: as a byte of the text fonts' encoding, or
/// drawn from an embedded font.
struct EmbeddedGlyph {
  std::uint8_t Byte = 0;    // its byte in the encoding; 0 when the encoding has none
  std::uint16_t Font = 0;   // else k of the font resource /Uk; 0: no installed font has the character
  std::uint16_t Width = 0;  // advance in thousandths of the font size
  std::uint16_t Glyph = 0;  // its code in the text: the glyph id, or the CID in a CID-keyed CFF font
  /// The code as written in a literal string: its two bytes, each escaped
  /// with a backslash where a string needs it (2 to 4 bytes).
  char Coded[4] = {};
  std::uint8_t CodedLength = 0;
};

/// The kind of font to draw from for one text font.
struct EmbeddedFace {
  /// A standard family, "Courier", "Helvetica" or "Times" (fonts drawn to its
  /// metrics first, then fontconfig's of its kind), or a fontconfig family.
  std::string Family = "Courier";
  bool Bold = false, Italic = false;
};

/// What to look for.
struct EmbeddedFontRequest {
  /// For each text font /F1 to /F4 (the styles 0 to 3), the face that
  /// matches it.
  std::array<EmbeddedFace, 4> Faces{};
  /// A font file or fontconfig pattern tried first; empty for none.
  std::string Preferred;
  /// The encoding of the text fonts: its characters are not drawn from here.
  text::SingleByte Encoding = text::SingleByte::WinAnsi;
  /// The text font is fixed-pitch: a character takes one column of 600
  /// thousandths, a wide (East Asian) one two, whatever the embedded font's
  /// own widths, so that the text after it stays on the grid.
  bool FixedPitch = true;
  /// Fonts are looked for; without (/UF alone) every character beyond the
  /// encoding is missing, and fontconfig is never loaded.
  bool Embeds = true;
};

/// Where the characters beyond the encoding come from: for each text font,
/// fonts of its kind in its weight and slant (a TrueType base font's own
/// family first), in the pitch of the base font, after the /UF font. Faces
/// are the standard fonts of the text fonts, with a standard base font.
EmbeddedFontRequest EmbeddedFontRequestFor(const pdf_settingsType& Settings, const TextMode& Mode,
                                           const std::array<std::uint8_t, 4>& Faces);

/// The fonts of one document. Fontconfig is loaded at the first character
/// looked up, not before (and once per process, see fonts::SharedFontconfig):
/// a document that never needs it does not pay for it. A character is
/// missing when it cannot be loaded.
class EmbeddedFonts {
 public:
  explicit EmbeddedFonts(EmbeddedFontRequest Request);
  ~EmbeddedFonts();
  EmbeddedFonts(const EmbeddedFonts&) = delete;
  EmbeddedFonts& operator=(const EmbeddedFonts&) = delete;

  /// How Code (beyond ASCII) is shown in text style Style (0 regular, 1
  /// bold, 2 italic, 3 bold italic); a glyph found is kept as drawn. The
  /// answer for a character is worked out once; asking again is two loads
  /// from a table, since it is asked for every such character of the text.
  const EmbeddedGlyph& Find(unsigned Style, char32_t Code) {
    if (Code <= MaxCode) {
      const Page* P = Pages[(Style & 3) * PagesPerStyle + (Code >> 8)].get();
      if (P != nullptr && P->Known[Code & 0xFF]) return P->Shown[Code & 0xFF];
    }
    return FindFirst(Style & 3, Code);
  }

  /// How Code is shown in a word drawn from the embedded fonts (one that
  /// holds a character the encoding lacks): as Find, but a character of the
  /// encoding is drawn from a font too, so that the word keeps one look.
  /// Font 0 when no font has it.
  const EmbeddedGlyph& FindInWord(unsigned Style, char32_t Code) {
    const EmbeddedGlyph& Alone = Find(Style, Code);
    if (Alone.Byte == 0) return Alone;
    const unsigned InWord = WordStyles + (Style & 3);
    if (Code <= MaxCode) {
      const Page* P = Pages[InWord * PagesPerStyle + (Code >> 8)].get();
      if (P != nullptr && P->Known[Code & 0xFF]) return P->Shown[Code & 0xFF];
    }
    return FindFirst(InWord, Code);
  }

  /// The text font is fixed-pitch (see EmbeddedFontRequest).
  bool FixedPitch() const { return Request.FixedPitch; }

  /// True when a character of Characters (drawn in any of the four styles
  /// when AllStyles is set, else in the first) or of the UTF-8 Title (drawn
  /// in the first) would be drawn from a font with PostScript (CFF) outlines.
  /// Asks fontconfig, opens no font and draws nothing.
  bool DrawsFromCff(const text::CodeSet* Characters, std::string_view Title, bool AllStyles);

  /// Characters shown as "?" because no installed font has them.
  std::uint64_t Missing = 0;

  /// The operators around the last run of glyphs written, kept for the next
  /// run in the same font, size and change back (most runs are).
  struct RunFrame {
    std::uint16_t Font = 0, Size = 0;  // Font 0: none yet
    unsigned BackKey = 0;              // names the change back
    char Head[24] = {};                // "/Uk size Tf ("
    char Tail[40] = {};                // ") Tj " and the change back
    std::uint8_t HeadLength = 0, TailLength = 0;
  };
  RunFrame Frame;

  /// What shaping keeps from line to line (the shaper, the runs shaped
  /// lately, room for a line's layout); made at the first line that needs it.
  std::unique_ptr<ShapingState, ShapingStateDeleter> Shaping;

  /// The file of the font /Uk (Font = k), open since a character was found in it.
  const fonts::FontFile& FileOf(std::uint16_t Font) const;

  /// Records the glyph Glyph (its id; kept by its code, see
  /// fonts::FontFile::GlyphCode) of /Uk as drawn by the shaper for the
  /// characters Text (what copying it gives back), and returns the width the
  /// document gives it: the one recorded when it was first drawn (by
  /// LookUpCharacter for a character's own glyph), else its own advance. Text
  /// is kept only the first time: Same tells whether the glyph copies back
  /// as Text.
  std::uint16_t NoteShapedGlyph(std::uint16_t Font, std::uint32_t Glyph, std::u32string_view Text, bool& Same);

  /// Writes the objects of every font a glyph was drawn from and returns their
  /// resource entries, " /U1 12 0 R /U2 17 0 R" ("" when none was used).
  /// Throws fonts::FontError when a font cannot be subset.
  std::string WriteFonts(PdfObjects& Pdf);

  /// Why no font can be found at all (the font libraries or fontconfig's
  /// configuration could not be loaded), or "" when fonts can be looked for.
  static std::string LoadProblem();

  /// True when a request is for a fixed-pitch family (asks fontconfig).
  static bool IsFixedPitchFamily(const std::string& Family);

  /// Checks that Preferred names a usable font: a TrueType or OpenType font
  /// file that can be read, or a pattern (or alias) an installed font that
  /// can be embedded matches. Throws
  /// fonts::FontError with a one-line reason otherwise.
  static void CheckPreferredFont(const std::string& Preferred);

 private:
  struct Font;
  /// The finder of this document's fonts, made at the first character looked
  /// up; nullptr when fontconfig cannot be loaded.
  fonts::FontFinder* Finder();
  std::unique_ptr<fonts::FontFinder> OwnFinder;
  bool FinderFailed = false;

  /// k of /Uk for a font file, opened at its first use; 0 when none is left.
  std::uint16_t FontFor(const std::string& Path, unsigned Index);

  /// Find's answer, worked out; styles from WordStyles on are FindInWord's.
  const EmbeddedGlyph& FindFirst(unsigned Style, char32_t Code);
  static constexpr unsigned WordStyles = 4;

  /// The answers for 256 characters of one style.
  struct Page {
    EmbeddedGlyph Shown[256];
    bool Known[256] = {};
  };
  static constexpr char32_t MaxCode = 0x10FFFF;
  static constexpr std::size_t PagesPerStyle = (MaxCode + 1) / 256;

  EmbeddedFontRequest Request;
  std::vector<std::unique_ptr<Font>> Fonts;
  // Pages of answers, made as characters of them come: memory grows with the
  // characters used, not with the text.
  std::vector<std::unique_ptr<Page>> Pages = std::vector<std::unique_ptr<Page>>(2 * WordStyles * PagesPerStyle);
};

// The one writer of the runs of glyphs that the body and the page title show
// from the embedded fonts: a change to the run's font, the glyph ids of its
// characters as one literal string of two bytes each (binary: half the size
// of hexadecimal), and a change back to the text font.
// A word (a run between blanks) that holds a character the encoding lacks is
// drawn whole from the embedded fonts, so that no word mixes two designs;
// words of the encoding's characters stay in the text font.

/// The bytes that end a word: for each byte, true when it does.
using WordEnds = std::array<bool, 256>;

/// Blanks and control characters (the ends of a word in any text).
WordEnds BlankWordEnds();

/// How the character Code is shown in Style (see EmbeddedFonts::Find); one
/// that no font has counts as missing, and shows as "?".
inline const EmbeddedGlyph& LookUpCharacter(EmbeddedFonts& Fonts, unsigned Style, char32_t Code) {
  const EmbeddedGlyph& Glyph = Fonts.Find(Style, Code);
  if (Glyph.Font == 0 && Glyph.Byte == 0) ++Fonts.Missing;
  return Glyph;
}

/// True when the frame kept is the one for a run from Font at Size that
/// changes back with the operators BackKey names.
inline bool RunFrameFits(const EmbeddedFonts& Fonts, std::uint16_t Font, std::uint16_t Size, unsigned BackKey) {
  return Fonts.Frame.Font == Font && Fonts.Frame.Size == Size && Fonts.Frame.BackKey == BackKey;
}

/// Makes the frame for a run from Font at Size that ends with Back (at most
/// 35 bytes: the change back to the text font, and what reopens its string).
void SetRunFrame(EmbeddedFonts& Fonts, std::uint16_t Font, std::uint16_t Size, unsigned BackKey, std::string_view Back);

/// Where the word of Text[I] (a character drawn from an embedded font)
/// begins, going back over the characters before I that were written last
/// to Shown, a string of the text font (escaped as in a PDF string when
/// Escaped), and that a font has too: a blank, a byte of Ends, another
/// character or the start of Shown stops it. Kept is set to the size of
/// Shown without them: they are to be drawn with the rest of the word.
std::size_t WordStartIn(EmbeddedFonts& Fonts, unsigned Style, std::string_view Text, std::size_t I,
                        std::string_view Shown, bool Escaped, const WordEnds& Ends, std::size_t& Kept);

/// Appends to Out the run that begins with the character at Text[I], which
/// FindInWord draws from the font of the frame: the frame's head, the glyph
/// ids of that character and of those after it in its word drawn from the
/// same font in Style, and the frame's tail. The word ends before a byte of
/// Ends. Returns where the text after the run begins.
std::size_t WriteGlyphRun(EmbeddedFonts& Fonts, unsigned Style, std::string_view Text, std::size_t I,
                          const WordEnds& Ends, ByteBuffer& Out);

}  // namespace writer
