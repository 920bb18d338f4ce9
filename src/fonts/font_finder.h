// Finding an installed font for a character with fontconfig: the font the
// user prefers first, then the best of the family asked for, then whatever
// installed font fontconfig ranks next that has the character (so that CJK
// text comes from whichever font has it). Only fonts that can be embedded as
// TrueType (glyf outlines) are ever chosen.
#pragma once

#include <fontconfig/fontconfig.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/font_libraries.h"

namespace fonts {

/// The four styles of a text font, numbered as the renderer numbers them.
enum class Style : std::uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

/// What to look for.
struct FontRequest {
  /// "monospace", "sans-serif", "serif" (fontconfig's names for the kinds of
  /// Courier, Helvetica and Times) or the name of a family.
  std::string Family = "monospace";
  Style FontStyle = Style::Regular;
  /// Tried before the family: a font file (a name with a "/" or ending in
  /// .ttf, .ttc or .otf) or a fontconfig pattern such as "DejaVu Sans Mono" or
  /// "Noto Sans:bold". Empty for none.
  std::string Preferred;

  auto operator<=>(const FontRequest&) const = default;
};

/// An installed font found for a request.
struct FoundFont {
  std::string Path;
  unsigned Index = 0;  // the font's number in a collection (.ttc), else 0
  std::string Family;
  /// Bold or italic was asked for, but this font is not: the glyphs may be
  /// drawn thicker or slanted to make up for it.
  bool SyntheticBold = false;
  bool SyntheticItalic = false;
};

struct FcConfigDeleter {
  void operator()(FcConfig* Config) const { Libraries().FcConfigDestroy(Config); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* Pattern) const { Libraries().FcPatternDestroy(Pattern); }
};
struct FcCharSetDeleter {
  void operator()(FcCharSet* Chars) const { Libraries().FcCharSetDestroy(Chars); }
};
struct FcFontSetDeleter {
  void operator()(FcFontSet* Set) const { Libraries().FcFontSetDestroy(Set); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcCharSetPtr = std::unique_ptr<FcCharSet, FcCharSetDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

/// Finds fonts through a fontconfig configuration of its own. Loading that
/// reads fontconfig's caches of every installed font (some milliseconds):
/// make one only once a character needs it, and keep it for the document.
class FontFinder {
 public:
  /// Throws FontError when fontconfig cannot load its configuration.
  FontFinder();
  FontFinder(const FontFinder&) = delete;
  FontFinder& operator=(const FontFinder&) = delete;

  /// The font to draw Code from for Request, or nullptr when no installed
  /// TrueType font has it. The fonts to try for a request are listed once,
  /// and the answer for each character is kept, so asking again is a lookup.
  /// The result stays valid while the finder lives. Throws FontError when the
  /// preferred font cannot be used: a file that cannot be read or is not a
  /// TrueType font, or a pattern that no installed font matches.
  const FoundFont* Find(const FontRequest& Request, char32_t Code);

  /// True when the installed font that best matches Family is fixed-pitch
  /// (fontconfig's "monospace" spacing, or "charcell").
  bool IsFixedPitch(const std::string& Family);

 private:
  struct Candidate {
    FoundFont Font;
    FcCharSetPtr Chars;
  };
  /// The fonts to try for one request, in order, and the choice per character.
  struct Chain {
    std::vector<Candidate> Fonts;
    std::unordered_map<char32_t, const FoundFont*> Chosen;
  };

  Chain MakeChain(const FontRequest& Request);
  Candidate PreferredFont(const FontRequest& Request);

  FcConfigPtr Config;
  std::map<FontRequest, Chain> Chains;
};

}  // namespace fonts
