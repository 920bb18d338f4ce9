#include "writer/shaped_runs.h"

#include <algorithm>

#include "writer/embedded_fonts.h"

namespace writer {
namespace {

constexpr std::size_t MostKept = 1 << 14;

/// A glyph drawn further than this behind where the glyph before it left
/// the pen (thousandths of the em): a mark over its base.
constexpr std::int64_t DrawnBehind = 5;

/// Where the characters of the cluster that starts at Start end: at the next
/// cluster's start (Starts holds them all, in order), or the run's end.
std::uint32_t ClusterEnd(const std::vector<std::uint32_t>& Starts, std::uint32_t Start, std::size_t Size) {
  const auto Next = std::upper_bound(Starts.begin(), Starts.end(), Start);
  return Next != Starts.end() ? *Next : static_cast<std::uint32_t>(Size);
}

/// The characters each glyph copies back as. HarfBuzz tells which characters
/// a cluster of glyphs was shaped from, not which glyph shows which of them:
/// a glyph that is a character's own glyph takes that character, and the
/// characters left (those of a ligature, a conjunct, a joining form) go to the
/// first glyph of the cluster that took none, or else to its first glyph.
/// Glyphs of the cluster left without characters copy back as nothing.
void AssignTexts(const fonts::FontFile& File, std::span<const char32_t> Text,
                 const std::vector<fonts::ShapedGlyph>& Glyphs, const std::vector<std::uint32_t>& Starts,
                 std::vector<std::u32string>& Texts) {
  Texts.assign(Glyphs.size(), std::u32string());
  std::size_t G = 0;
  while (G < Glyphs.size()) {
    const std::uint32_t Start = Glyphs[G].Cluster;
    std::size_t GEnd = G + 1;
    while (GEnd < Glyphs.size() && Glyphs[GEnd].Cluster == Start) ++GEnd;
    const std::uint32_t End = ClusterEnd(Starts, Start, Text.size());
    if (GEnd - G == 1) {
      Texts[G].assign(Text.begin() + Start, Text.begin() + End);
    } else {
      std::u32string Left;
      for (std::uint32_t C = Start; C < End; ++C) {
        std::size_t Own = GEnd;
        for (std::size_t K = G; K < GEnd && Own == GEnd; ++K)
          if (Texts[K].empty() && File.Glyph(Text[C]) == Glyphs[K].Glyph) Own = K;
        if (Own != GEnd)
          Texts[Own] = Text[C];
        else
          Left += Text[C];
      }
      if (!Left.empty()) {
        std::size_t To = G;
        for (std::size_t K = G; K < GEnd; ++K)
          if (Texts[K].empty()) {
            To = K;
            break;
          }
        Texts[To] += Left;
      }
    }
    G = GEnd;
  }
}

void Shape(EmbeddedFonts& Fonts, RunCache& Cache, std::uint16_t Font, std::span<const char32_t> Text, bool RightToLeft,
           ShapedRun& Run) {
  const fonts::FontFile& File = Fonts.FileOf(Font);
  if (!Cache.Shaper) Cache.Shaper = std::make_unique<fonts::Shaper>();
  Cache.Shaper->Shape(File, Text, RightToLeft, Cache.Glyphs);
  std::vector<std::uint32_t>& Starts = Cache.Starts;
  Starts.clear();
  for (const fonts::ShapedGlyph& G : Cache.Glyphs) Starts.push_back(G.Cluster);
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  AssignTexts(File, Text, Cache.Glyphs, Starts, Cache.Texts);
  const std::size_t Count = Cache.Glyphs.size();
  Run.Glyphs.resize(Count);
  Run.Advance = 0;
  std::vector<bool>& Same = Cache.Same;
  Same.assign(Count, true);
  for (std::size_t K = 0; K < Count; ++K) {
    const fonts::ShapedGlyph& G = Cache.Glyphs[K];
    RunGlyph& Out = Run.Glyphs[K];
    Out = {};
    // Written as its code in the font (the CID in a CID-keyed CFF font),
    // two bytes.
    const std::uint32_t Code = File.GlyphCode(G.Glyph);
    const std::uint32_t Glyph = Code <= 0xFFFF ? G.Glyph : 0;
    Out.Glyph = File.GlyphCode(Glyph);
    Out.Cluster = G.Cluster;
    Out.Advance = G.Advance;
    Out.XOffset = G.XOffset;
    Out.YOffset = G.YOffset;
    bool CopiesBack = true;
    Out.Width = Fonts.NoteShapedGlyph(Font, Glyph, Cache.Texts[K], CopiesBack);
    Same[K] = CopiesBack;
    Run.Advance += G.Advance;
  }
  // Which clusters need their text spelt out.
  std::size_t G = 0;
  while (G < Count) {
    const std::uint32_t Start = Run.Glyphs[G].Cluster;
    std::size_t GEnd = G + 1;
    while (GEnd < Count && Run.Glyphs[GEnd].Cluster == Start) ++GEnd;
    const std::uint32_t End = ClusterEnd(Starts, Start, Text.size());
    std::u32string Drawn;
    bool Spelt = false, Behind = false;
    std::int64_t Pen = 0;  // where each glyph stands from the pen, as the document's widths leave it
    for (std::size_t K = G; K < GEnd; ++K) {
      Drawn += Cache.Texts[K];
      Spelt = Spelt || !Same[K];
      const RunGlyph& Glyph = Run.Glyphs[K];
      Pen += Glyph.XOffset;
      Behind = Behind || (K > G && Pen < -DrawnBehind);
      Pen += std::int64_t{Glyph.Advance} - Glyph.XOffset - Glyph.Width;
    }
    Spelt = Spelt || Behind || Drawn != std::u32string_view(Text.data() + Start, End - Start);
    for (std::size_t K = G; K < GEnd; ++K) Run.Glyphs[K].ClusterEnd = End;
    if (Spelt) {
      Run.Glyphs[G].SpanFirst = true;
      Run.Glyphs[GEnd - 1].SpanLast = true;
    }
    G = GEnd;
  }
}

}  // namespace

const ShapedRun& ShapeRun(EmbeddedFonts& Fonts, RunCache& Cache, std::uint16_t Font, std::span<const char32_t> Text,
                          bool RightToLeft) {
  if (Text.size() > LongestKept) {
    Shape(Fonts, Cache, Font, Text, RightToLeft, Cache.Scratch);
    return Cache.Scratch;
  }
  std::u32string& Key = Cache.Key;
  Key.clear();
  Key += static_cast<char32_t>(Font) | (RightToLeft ? 0x10000u : 0u);
  Key.append(Text.data(), Text.size());
  if (const auto Kept = Cache.Recent.find(std::u32string_view(Key)); Kept != Cache.Recent.end()) return Kept->second;
  ShapedRun& Run = Cache.Recent[Key];
  Shape(Fonts, Cache, Font, Text, RightToLeft, Run);
  return Run;
}

void ForgetOldRuns(RunCache& Cache) {
  if (Cache.Recent.size() >= MostKept) Cache.Recent.clear();
}

}  // namespace writer
