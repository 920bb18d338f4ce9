// Runs of characters shaped in one embedded font: the glyphs HarfBuzz places
// for them, each with the width the document's width table gives it and the
// characters it copies back as; the runs shaped lately are kept, since text
// repeats its words.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fonts/shaping.h"

namespace writer {

class EmbeddedFonts;

/// One glyph of a shaped run as the page draws it; lengths in thousandths of
/// the em.
struct RunGlyph {
  std::uint32_t Glyph = 0;                             // its code in the text (see fonts::FontFile::GlyphCode)
  std::uint32_t Cluster = 0;                           // index in the run of the first character it was shaped from
  std::uint32_t ClusterEnd = 0;                        // where the characters of its cluster end
  std::int32_t Advance = 0, XOffset = 0, YOffset = 0;  // as shaped
  std::uint16_t Width = 0;                             // what the document's width table gives the glyph
  // The glyph begins (ends) a cluster that copies back right only as the
  // text of the cluster spelt out: its glyphs do not map back to its
  // characters in the order drawn, or a mark is drawn behind the pen.
  bool SpanFirst = false, SpanLast = false;
};

/// A run of characters shaped in one embedded font and one direction.
struct ShapedRun {
  std::vector<RunGlyph> Glyphs;  // left to right, as drawn
  std::int32_t Advance = 0;      // the sum of the glyphs' advances
};

/// The shaper and the runs shaped lately, kept from line to line.
struct RunCache {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u32string_view Key) const { return std::hash<std::u32string_view>()(Key); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(std::u32string_view A, std::u32string_view B) const { return A == B; }
  };
  /// Made at the first run shaped, when a font was found, so the font
  /// libraries are loaded.
  std::unique_ptr<fonts::Shaper> Shaper;
  /// Keyed by the font's number, the direction and the characters.
  std::unordered_map<std::u32string, ShapedRun, Hash, Equal> Recent;
  std::u32string Key;
  ShapedRun Scratch;  // a run too long to keep
  std::vector<fonts::ShapedGlyph> Glyphs;
  std::vector<std::u32string> Texts;
  std::vector<bool> Same;
  std::vector<std::uint32_t> Starts;  // where the run's clusters start, in order
};

/// The glyphs of Text (the code points of one run: one script, one
/// direction) in the embedded font /Uk (Font = k). The first time a glyph is
/// drawn it is recorded in Fonts with its width and the characters it copies
/// back as. A run of at most LongestKept characters is kept, and stays where
/// it is until ForgetOldRuns; a longer one is valid until the next call.
const ShapedRun& ShapeRun(EmbeddedFonts& Fonts, RunCache& Cache, std::uint16_t Font, std::span<const char32_t> Text,
                          bool RightToLeft);

/// Runs longer than this are shaped every time, not kept: words repeat, long
/// runs seldom do, and the memory kept stays small.
inline constexpr std::size_t LongestKept = 64;

/// Forgets the runs kept when they are many, so that memory stays small;
/// called between lines, while no run is in use.
void ForgetOldRuns(RunCache& Cache);

}  // namespace writer
