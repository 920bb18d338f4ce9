// One font with TrueType or PostScript (CFF) outlines read with HarfBuzz: the
// glyph of a character, its width, the names and metrics a document needs to
// describe the font, and subsets of it holding only the glyphs drawn. Knows
// nothing of PDF: every length is in thousandths of the em, the unit PDF and
// most layout code use for glyphs.
#pragma once

#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/font_error.h"
#include "fonts/font_libraries.h"
#include "fonts/outlines.h"

namespace fonts {

struct HbBlobDeleter {
  void operator()(hb_blob_t* Blob) const { Libraries().hb_blob_destroy(Blob); }
};
struct HbFaceDeleter {
  void operator()(hb_face_t* Face) const { Libraries().hb_face_destroy(Face); }
};
struct HbFontDeleter {
  void operator()(hb_font_t* Font) const { Libraries().hb_font_destroy(Font); }
};
using HbBlob = std::unique_ptr<hb_blob_t, HbBlobDeleter>;
using HbFace = std::unique_ptr<hb_face_t, HbFaceDeleter>;
using HbFont = std::unique_ptr<hb_font_t, HbFontDeleter>;

/// What a font descriptor says about a font, in thousandths of the em.
struct FontMetrics {
  int Ascent = 0;                              // above the baseline, positive
  int Descent = 0;                             // below the baseline, negative
  int CapHeight = 0;                           // of flat capitals such as H
  int XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // the box around every glyph
  double ItalicAngle = 0;   // degrees counter-clockwise from the vertical; negative when leaning right
  int StemV = 0;            // vertical stem width, estimated from the weight
  bool FixedPitch = false;  // every glyph as wide as the others
  bool Serif = false;
  bool Italic = false;
};

/// The glyphs a document drew from one font, each with the character it was
/// drawn for (the first one, when several characters share a glyph). Keyed by
/// the glyph's code (see FontFile::GlyphCode) so that the subset and its
/// description list them in order.
using UsedGlyphs = std::map<std::uint32_t, char32_t>;

/// A font with TrueType outlines (a glyf table) or PostScript ones (a CFF
/// table) opened from a file, kept open (mapped, not copied) while the object
/// lives. Moves, does not copy.
class FontFile {
 public:
  /// Opens face Index of the font file at Path. Throws FontError when the
  /// path is no regular file (a folder, a named pipe, a device: refused
  /// before anything is read), cannot be read, is not a TrueType or OpenType
  /// font, or has no outlines that can be embedded (bitmap fonts, variable
  /// PostScript outlines in a CFF2 table).
  static FontFile Open(const std::string& Path, unsigned Index = 0);
  /// The same for a font held in memory (copied).
  static FontFile FromBytes(const std::string& Bytes, const std::string& Name, unsigned Index = 0);

  /// The glyph of Code in the font's character map; 0 when it has none.
  std::uint32_t Glyph(char32_t Code) const;
  /// The horizontal advance of Glyph in thousandths of the em, rounded to a
  /// whole number (what a glyph-width table holds, so layout that uses it
  /// stays where the reader draws).
  int Advance(std::uint32_t Glyph) const;
  unsigned GlyphCount() const;
  unsigned UnitsPerEm() const { return Upem; }
  Outlines Kind() const { return OutlineKind; }
  /// The number a document selects Glyph by: its CID in a CID-keyed CFF
  /// font (whose charset maps CIDs to glyphs), else the glyph id itself.
  std::uint32_t GlyphCode(std::uint32_t Glyph) const { return Glyph < Cids.size() ? Cids[Glyph] : Glyph; }

  /// The PostScript name, cut to the characters a font name may hold; a name
  /// made from the family when the font has none.
  std::string PostScriptName() const;
  FontMetrics Metrics() const;

  /// The font cut down to .notdef and the glyphs of Used: for TrueType
  /// outlines a TrueType font, for CFF ones the CFF table alone (all a
  /// document embeds of them). The codes drawn before the subset was made
  /// stay valid: glyph ids are kept as in this font (the glyphs not used are
  /// empty), except in a CID-keyed font, whose charset keeps the CIDs. The
  /// character map keeps the characters of Used. Hinting and layout tables
  /// are left out. The same glyphs always give the same bytes. Throws
  /// FontError when HarfBuzz cannot subset the font.
  std::string Subset(const UsedGlyphs& Used) const;

  const std::string& Name() const { return FileName; }

  /// The font as HarfBuzz holds it, at a scale of one unit per font unit
  /// (for the shaper).
  hb_font_t* HarfBuzzFont() const { return Font.get(); }

 private:
  FontFile(HbBlob Blob, const std::string& Name, unsigned Index);
  std::string FileName;
  HbBlob Blob;
  HbFace Face;
  HbFont Font;
  unsigned Upem = 1000;
  Outlines OutlineKind = Outlines::TrueType;
  /// In a CID-keyed CFF font, the CID of each glyph and the glyph of each
  /// CID (0 where there is none); empty otherwise.
  std::vector<std::uint16_t> Cids, CidGlyphs;
};

/// Six capital letters from a hash of the glyph ids of Used, to tell one
/// subset of a font from another: the same glyphs always give the same tag.
/// Salt tells apart subsets with the same glyph ids (the font's name, say).
std::string SubsetTag(const UsedGlyphs& Used, std::string_view Salt = {});

}  // namespace fonts
