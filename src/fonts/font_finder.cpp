#include "fonts/font_finder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "fonts/font_file.h"

namespace fonts {
namespace {

bool IsBold(Style S) { return S == Style::Bold || S == Style::BoldItalic; }
bool IsItalic(Style S) { return S == Style::Italic || S == Style::BoldItalic; }

/// The standard families, the installed families drawn to their metrics
/// (the same advance for every character they share, so text set for one
/// stays where it was set), best first, and fontconfig's name for their kind.
struct StandIn {
  std::string_view Standard;
  std::array<std::string_view, 4> Compatible;
  std::string_view Kind;
};
constexpr std::array<StandIn, 3> StandIns = {{
    {"Courier", {"Liberation Mono", "Cousine", "Nimbus Mono PS", "FreeMono"}, "monospace"},
    {"Helvetica", {"Liberation Sans", "Arimo", "Nimbus Sans", "FreeSans"}, "sans-serif"},
    {"Times", {"Liberation Serif", "Tinos", "Nimbus Roman", "FreeSerif"}, "serif"},
}};

/// A family no installed font has: what fontconfig's configuration adds to
/// it is what it adds to any name it does not know.
constexpr const char* UnknownFamily = "vellumet-unknown-family-8c1f";

std::string GetString(const FcPattern* Pattern, const char* Object, int At = 0) {
  FcChar8* Value = nullptr;
  if (Libraries().FcPatternGetString(Pattern, Object, At, &Value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(Value);
}

/// Every family a pattern names, in order.
std::vector<std::string> Families(const FcPattern* Pattern) {
  std::vector<std::string> Out;
  FcChar8* Value = nullptr;
  for (int I = 0; Libraries().FcPatternGetString(Pattern, FC_FAMILY, I, &Value) == FcResultMatch; ++I)
    Out.emplace_back(reinterpret_cast<const char*>(Value));
  return Out;
}

bool SameName(const std::string& A, const std::string& B) {
  return Libraries().FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(A.c_str()),
                                        reinterpret_cast<const FcChar8*>(B.c_str())) == 0;
}

bool Contains(const std::vector<std::string>& Names, const std::string& Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameName(N, Name); });
}

/// Outlines that can be embedded (a glyf or CFF table: not Type 1, bitmap or
/// colour (emoji) fonts, nor variable PostScript outlines), and no named
/// instance of a variable font (the face index of those is above 0xFFFF).
bool Embeddable(const FcPattern* Pattern) {
  FcBool Flag = FcFalse;
  int Index = 0;
  const std::string Format = GetString(Pattern, FC_FONTFORMAT);
  if ((Format != "TrueType" && Format != "CFF") || GetString(Pattern, FC_FILE).empty()) return false;
  if (Libraries().FcPatternGetBool(Pattern, FC_OUTLINE, 0, &Flag) == FcResultMatch && !Flag) return false;
  if (Libraries().FcPatternGetBool(Pattern, FC_COLOR, 0, &Flag) == FcResultMatch && Flag) return false;
  if (Format == "CFF" && Libraries().FcPatternGetBool(Pattern, FC_VARIABLE, 0, &Flag) == FcResultMatch && Flag)
    return false;
  return Libraries().FcPatternGetInteger(Pattern, FC_INDEX, 0, &Index) != FcResultMatch ||
         (Index >= 0 && Index <= 0xFFFF);
}

/// True when a font's face has the weight and slant of Asked: bold from
/// semibold up, regular from book to medium; italic or oblique, or upright.
/// A face that gives a range (a variable font) counts as the right one.
bool HasStyle(const FcPattern* Pattern, Style Asked) {
  int Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
  if (Libraries().FcPatternGetInteger(Pattern, FC_WEIGHT, 0, &Weight) == FcResultMatch &&
      (IsBold(Asked) ? Weight < FC_WEIGHT_DEMIBOLD : Weight < FC_WEIGHT_BOOK || Weight >= FC_WEIGHT_DEMIBOLD))
    return false;
  return Libraries().FcPatternGetInteger(Pattern, FC_SLANT, 0, &Slant) != FcResultMatch ||
         (Slant != FC_SLANT_ROMAN) == IsItalic(Asked);
}

/// The font a pattern names.
FoundFont FontOf(const FcPattern* Pattern) {
  FoundFont Font;
  Font.Path = GetString(Pattern, FC_FILE);
  int Value = 0;
  if (Libraries().FcPatternGetInteger(Pattern, FC_INDEX, 0, &Value) == FcResultMatch)
    Font.Index = static_cast<unsigned>(Value);
  Font.Family = GetString(Pattern, FC_FAMILY);
  Font.Kind = GetString(Pattern, FC_FONTFORMAT) == "CFF" ? Outlines::Cff : Outlines::TrueType;
  return Font;
}

FcCharSetPtr CharsOf(const FcPattern* Pattern) {
  FcCharSet* Chars = nullptr;
  if (Libraries().FcPatternGetCharSet(Pattern, FC_CHARSET, 0, &Chars) != FcResultMatch)
    return FcCharSetPtr(Libraries().FcCharSetCreate());
  return FcCharSetPtr(Libraries().FcCharSetCopy(Chars));
}

/// A file, not a pattern: it names a folder or ends like a font file.
bool LooksLikePath(std::string_view Name) {
  if (Name.find('/') != std::string_view::npos) return true;
  std::string Lower(Name);
  for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (const std::string_view End : {".ttf", ".ttc", ".otf"})
    if (Lower.size() > End.size() && Lower.ends_with(End)) return true;
  return false;
}

/// Adds the weight and slant of Asked unless the pattern names its own, then
/// fontconfig's substitutions (aliases such as monospace, default values).
void PrepareForMatch(FcConfig* Config, FcPattern* Pattern, Style Asked) {
  FcValue Unused;
  if (Libraries().FcPatternGet(Pattern, FC_WEIGHT, 0, &Unused) != FcResultMatch)
    Libraries().FcPatternAddInteger(Pattern, FC_WEIGHT, IsBold(Asked) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  if (Libraries().FcPatternGet(Pattern, FC_SLANT, 0, &Unused) != FcResultMatch)
    Libraries().FcPatternAddInteger(Pattern, FC_SLANT, IsItalic(Asked) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  Libraries().FcConfigSubstitute(Config, Pattern, FcMatchPattern);
  Libraries().FcDefaultSubstitute(Pattern);
}

/// The families fontconfig's configuration makes of a pattern that names
/// Names alone: an alias such as monospace gives the families it stands for,
/// a name it does not know the fonts it falls back on.
std::vector<std::string> SubstitutedFamilies(FcConfig* Config, const std::vector<std::string>& Names) {
  const FcPatternPtr Pattern(Libraries().FcPatternCreate());
  for (const std::string& Name : Names)
    Libraries().FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
  Libraries().FcConfigSubstitute(Config, Pattern.get(), FcMatchPattern);
  return Families(Pattern.get());
}

/// True when the font Match is one that the families Asked name, as
/// fc-match would give it: an installed family of one of those names, or
/// what fontconfig's configuration makes of names it knows (aliases such as
/// monospace, or sans, which it replaces with sans-serif), but not the font
/// it falls back on for names it does not know.
bool MatchesFamilies(FcConfig* Config, const std::vector<std::string>& Asked, const FcPattern* Match) {
  if (Asked.empty()) return true;
  for (const std::string& Family : Families(Match))
    if (Contains(Asked, Family)) return true;
  std::vector<std::string> Made = SubstitutedFamilies(Config, Asked);
  for (const std::string& Family : Asked)
    if (!Contains(Made, Family)) return true;  // replaced by the configuration
  const std::vector<std::string> Unknown = {UnknownFamily};
  std::vector<std::string> Fallback = SubstitutedFamilies(Config, Unknown);
  std::erase_if(Made, [&](const std::string& Family) { return Contains(Asked, Family); });
  std::erase_if(Fallback, [&](const std::string& Family) { return Contains(Unknown, Family); });
  return Made != Fallback;
}

}  // namespace

std::vector<std::string> StandInFamilies(const std::string& Family) {
  for (const StandIn& S : StandIns) {
    if (Family != S.Standard) continue;
    std::vector<std::string> Names(S.Compatible.begin(), S.Compatible.end());
    Names.emplace_back(S.Kind);
    return Names;
  }
  return {Family};
}

FcConfig* SharedFontconfig() {
  // A failure to load is kept too: every later call gives the same answer.
  static const FcConfigPtr Loaded(Libraries().FcInitLoadConfigAndFonts());
  if (!Loaded) throw FontError{"cannot load the font configuration (fontconfig)"};
  return Loaded.get();
}

FontFinder::FontFinder() : Config(SharedFontconfig()) {}

const FoundFont* FontFinder::Find(const FontRequest& Request, char32_t Code) {
  auto At = Chains.find(Request);
  if (At == Chains.end()) At = Chains.emplace(Request, MakeChain(Request)).first;
  Chain& C = At->second;
  if (const auto Known = C.Chosen.find(Code); Known != C.Chosen.end()) return Known->second;
  const FoundFont* Found = nullptr;
  for (const Candidate& Font : C.Fonts) {
    if (Libraries().FcCharSetHasChar(Font.Chars.get(), Code)) {
      Found = &Font.Font;
      break;
    }
  }
  C.Chosen.emplace(Code, Found);
  return Found;
}

bool FontFinder::IsFixedPitch(const std::string& Family) {
  const FcPatternPtr Pattern(Libraries().FcPatternCreate());
  Libraries().FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  PrepareForMatch(Config, Pattern.get(), Style::Regular);
  FcResult Result = FcResultMatch;
  const FcPatternPtr Match(Libraries().FcFontMatch(Config, Pattern.get(), &Result));
  int Spacing = FC_PROPORTIONAL;
  if (!Match || Libraries().FcPatternGetInteger(Match.get(), FC_SPACING, 0, &Spacing) != FcResultMatch) return false;
  return Spacing == FC_MONO || Spacing == FC_CHARCELL;
}

FontFinder::Chain FontFinder::MakeChain(const FontRequest& Request) {
  Chain Made;
  if (!Request.Preferred.empty()) Made.Fonts.push_back(PreferredFont(Request));

  // The family's fonts best first, then every other font in fontconfig's
  // order; the faces of the weight and slant asked for first, the others
  // only for the characters none of those has. Fontconfig's own trimming
  // would drop a font whose characters a font left out here has, so the list
  // is trimmed after that: a font is kept only if it has a character that
  // none before it has.
  const FcPatternPtr Pattern(Libraries().FcPatternCreate());
  for (const std::string& Family : StandInFamilies(Request.Family))
    Libraries().FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  PrepareForMatch(Config, Pattern.get(), Request.FontStyle);
  FcResult Result = FcResultMatch;
  const FcFontSetPtr Sorted(Libraries().FcFontSort(Config, Pattern.get(), FcFalse, nullptr, &Result));
  const FcCharSetPtr Seen(Libraries().FcCharSetCreate());
  for (const Candidate& Preferred : Made.Fonts) Libraries().FcCharSetMerge(Seen.get(), Preferred.Chars.get(), nullptr);
  for (const bool RightStyle : {true, false}) {
    for (int I = 0; Sorted && I < Sorted->nfont; ++I) {
      const FcPattern* Font = Sorted->fonts[I];
      if (HasStyle(Font, Request.FontStyle) != RightStyle || !Embeddable(Font)) continue;
      FcCharSetPtr Chars = CharsOf(Font);
      FcBool Added = FcFalse;
      Libraries().FcCharSetMerge(Seen.get(), Chars.get(), &Added);
      if (Added) Made.Fonts.push_back(Candidate{FontOf(Font), std::move(Chars)});
    }
  }
  return Made;
}

FontFinder::Candidate FontFinder::PreferredFont(const FontRequest& Request) {
  const std::string& Name = Request.Preferred;
  if (LooksLikePath(Name)) {
    // Throws, with the reason, for a file that cannot be embedded; a path
    // that is no regular file is refused before it is opened.
    const Outlines Kind = FontFile::Open(Name).Kind();
    int Count = 0;
    const FcPatternPtr Query(
        Libraries().FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(Name.c_str()), 0, nullptr, &Count));
    if (!Query) throw FontError{"\"" + Name + "\" is not a TrueType or OpenType font"};
    Candidate Font{FontOf(Query.get()), CharsOf(Query.get())};
    Font.Font.Path = Name;
    Font.Font.Kind = Kind;
    return Font;
  }

  if (Name.size() > MaxPatternLength)
    throw FontError{"a font pattern of " + std::to_string(Name.size()) + " bytes is too long (at most " +
                    std::to_string(MaxPatternLength) + ")"};
  const FcPatternPtr Pattern(Libraries().FcNameParse(reinterpret_cast<const FcChar8*>(Name.c_str())));
  if (!Pattern) throw FontError{"\"" + Name + "\" is not a font name or fontconfig pattern"};
  // ":" or "," parse as a pattern of nothing, which any font would match.
  if (Libraries().FcPatternObjectCount(Pattern.get()) == 0)
    throw FontError{"\"" + Name + "\" names no font: give a family, a pattern or a font file"};
  const std::vector<std::string> Asked = Families(Pattern.get());
  PrepareForMatch(Config, Pattern.get(), Request.FontStyle);
  FcResult Result = FcResultMatch;
  const FcPatternPtr Match(Libraries().FcFontMatch(Config, Pattern.get(), &Result));
  // Fontconfig always offers some font; a family asked for must be it.
  if (!Match || !MatchesFamilies(Config, Asked, Match.get()))
    throw FontError{"no installed font matches \"" + Name + "\""};
  if (!Embeddable(Match.get()))
    throw FontError{"the font \"" + Name + "\" (" + GetString(Match.get(), FC_FILE) +
                    ") cannot be embedded: it has no TrueType or PostScript (CFF) outlines, or is a colour font"};
  return Candidate{FontOf(Match.get()), CharsOf(Match.get())};
}

}  // namespace fonts
