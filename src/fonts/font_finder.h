// Finding an installed font for a character with fontconfig: the font the
// user prefers first, then the best of the family asked for (for a standard
// family, the installed families metrically compatible with it first), then
// whatever installed font fontconfig ranks next that has the character (so
// that CJK text comes from whichever font has it), faces of the weight and
// slant asked for before any other. Only fonts that can be embedded (outlines
// in a glyf or CFF table; no bitmap or colour fonts) are ever chosen.
#pragma once

#include <fontconfig/fontconfig.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/font_libraries.h"
#include "fonts/outlines.h"

namespace fonts {

/// The four styles of a text font, numbered as the renderer numbers them.
enum class Style : std::uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

/// What to look for.
struct FontRequest {
  /// A standard family, "Courier", "Helvetica" or "Times": the installed
  /// families metrically compatible with it first (StandInFamilies), then
  /// fontconfig's fonts of its kind (monospace, sans-serif, serif). Any other
  /// name is a fontconfig family, tried first.
  std::string Family = "Courier";
  Style FontStyle = Style::Regular;
  /// Tried before the family: a font file (a name with a "/" or ending in
  /// .ttf, .ttc or .otf) or a fontconfig pattern such as "DejaVu Sans Mono",
  /// "Noto Sans:bold" or an alias such as "monospace". Empty for none.
  std::string Preferred;

  auto operator<=>(const FontRequest&) const = default;
};

/// An installed font found for a request.
struct FoundFont {
  std::string Path;
  unsigned Index = 0;  // the font's number in a collection (.ttc), else 0
  std::string Family;
  Outlines Kind = Outlines::TrueType;
};

/// The fontconfig families a request for Family asks for, in order: for a
/// standard family the metrically compatible ones and then its kind
/// ("Courier" gives Liberation Mono, Cousine, Nimbus Mono PS, FreeMono,
/// monospace); else Family alone.
std::vector<std::string> StandInFamilies(const std::string& Family);

/// The longest fontconfig pattern taken for a preferred font, in bytes:
/// fontconfig's parser and matcher take time that grows with the square of
/// a pattern's length, and a font's name is far shorter.
inline constexpr std::size_t MaxPatternLength = 4096;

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

/// The program's one process-wide cache: fontconfig's configuration, loaded
/// at the first call (some milliseconds: it reads the caches of every
/// installed font) and kept to the end of the process. What it answers does
/// not depend on the document. Throws FontError when it cannot be loaded,
/// at every call.
FcConfig* SharedFontconfig();

/// Finds fonts through the shared configuration, and keeps what it found
/// for the requests it was asked: one finder per document, made once a
/// character needs it.
class FontFinder {
 public:
  /// Throws FontError when fontconfig's configuration cannot be loaded.
  FontFinder();
  FontFinder(const FontFinder&) = delete;
  FontFinder& operator=(const FontFinder&) = delete;

  /// The font to draw Code from for Request, or nullptr when no installed
  /// font that can be embedded has it. The fonts to try for a request are
  /// listed once, and the answer for each character is kept, so asking again
  /// is a lookup. The result stays valid while the finder lives. Throws
  /// FontError when the preferred font cannot be used: a file that is not a
  /// regular file, cannot be read or is not a TrueType or OpenType font, a
  /// pattern that fontconfig cannot parse, that names nothing or that no
  /// installed font matches, or a bitmap or colour font.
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

  FcConfig* Config;  // the shared configuration
  std::map<FontRequest, Chain> Chains;
};

}  // namespace fonts
