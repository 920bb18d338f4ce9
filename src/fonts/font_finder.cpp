#include "fonts/font_finder.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "fonts/font_file.h"

namespace fonts {
namespace {

bool IsBold(Style S) { return S == Style::Bold || S == Style::BoldItalic; }
bool IsItalic(Style S) { return S == Style::Italic || S == Style::BoldItalic; }

std::string GetString(const FcPattern* Pattern, const char* Object, int At = 0) {
  FcChar8* Value = nullptr;
  if (Libraries().FcPatternGetString(Pattern, Object, At, &Value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(Value);
}

/// Only TrueType outlines (a glyf table) can be embedded: not CFF-based
/// OpenType, Type 1, bitmap or colour (emoji) fonts, nor the named instances
/// of a variable font (the face index of those is above 0xFFFF).
bool Embeddable(const FcPattern* Pattern) {
  FcBool Flag = FcFalse;
  int Index = 0;
  if (GetString(Pattern, FC_FONTFORMAT) != "TrueType" || GetString(Pattern, FC_FILE).empty()) return false;
  if (Libraries().FcPatternGetBool(Pattern, FC_OUTLINE, 0, &Flag) == FcResultMatch && !Flag) return false;
  if (Libraries().FcPatternGetBool(Pattern, FC_COLOR, 0, &Flag) == FcResultMatch && Flag) return false;
  return Libraries().FcPatternGetInteger(Pattern, FC_INDEX, 0, &Index) != FcResultMatch ||
         (Index >= 0 && Index <= 0xFFFF);
}

/// The font a pattern names.
FoundFont FontOf(const FcPattern* Pattern) {
  FoundFont Font;
  Font.Path = GetString(Pattern, FC_FILE);
  int Value = 0;
  if (Libraries().FcPatternGetInteger(Pattern, FC_INDEX, 0, &Value) == FcResultMatch)
    Font.Index = static_cast<unsigned>(Value);
  Font.Family = GetString(Pattern, FC_FAMILY);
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

}  // namespace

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
  // order. Fontconfig's own trimming would drop a TrueType font whose
  // characters a CFF font before it has, so the list is trimmed here, after
  // the fonts that cannot be embedded are left out: a font is kept only if it
  // has a character that none before it has.
  const FcPatternPtr Pattern(Libraries().FcPatternCreate());
  Libraries().FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Request.Family.c_str()));
  PrepareForMatch(Config, Pattern.get(), Request.FontStyle);
  FcResult Result = FcResultMatch;
  const FcFontSetPtr Sorted(Libraries().FcFontSort(Config, Pattern.get(), FcFalse, nullptr, &Result));
  const FcCharSetPtr Seen(Libraries().FcCharSetCreate());
  for (const Candidate& Preferred : Made.Fonts) Libraries().FcCharSetMerge(Seen.get(), Preferred.Chars.get(), nullptr);
  for (int I = 0; Sorted && I < Sorted->nfont; ++I) {
    const FcPattern* Font = Sorted->fonts[I];
    if (!Embeddable(Font)) continue;
    FcCharSetPtr Chars = CharsOf(Font);
    FcBool Added = FcFalse;
    Libraries().FcCharSetMerge(Seen.get(), Chars.get(), &Added);
    if (Added) Made.Fonts.push_back(Candidate{FontOf(Font), std::move(Chars)});
  }
  return Made;
}

FontFinder::Candidate FontFinder::PreferredFont(const FontRequest& Request) {
  const std::string& Name = Request.Preferred;
  if (LooksLikePath(Name)) {
    FontFile::Open(Name);  // throws, with the reason, for a file that cannot be embedded
    int Count = 0;
    const FcPatternPtr Query(
        Libraries().FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(Name.c_str()), 0, nullptr, &Count));
    if (!Query) throw FontError{"\"" + Name + "\" is not a font file"};
    Candidate Font{FontOf(Query.get()), CharsOf(Query.get())};
    Font.Font.Path = Name;
    return Font;
  }

  const FcPatternPtr Pattern(Libraries().FcNameParse(reinterpret_cast<const FcChar8*>(Name.c_str())));
  if (!Pattern) throw FontError{"\"" + Name + "\" is not a font name or fontconfig pattern"};
  const std::string Family = GetString(Pattern.get(), FC_FAMILY);
  PrepareForMatch(Config, Pattern.get(), Request.FontStyle);
  FcResult Result = FcResultMatch;
  const FcPatternPtr Match(Libraries().FcFontMatch(Config, Pattern.get(), &Result));
  if (!Match) throw FontError{"no installed font matches \"" + Name + "\""};
  // Fontconfig always offers some font; a family asked for by name must be it.
  bool SameFamily = Family.empty();
  FcChar8* Offered = nullptr;
  for (int I = 0; !SameFamily && Libraries().FcPatternGetString(Match.get(), FC_FAMILY, I, &Offered) == FcResultMatch;
       ++I)
    SameFamily = Libraries().FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(Family.c_str()), Offered) == 0;
  if (!SameFamily) throw FontError{"no installed font matches \"" + Name + "\""};
  if (!Embeddable(Match.get()))
    throw FontError{"the font \"" + Name + "\" (" + GetString(Match.get(), FC_FILE) +
                    ") has no TrueType outlines; only TrueType fonts (glyf outlines) can be embedded"};
  return Candidate{FontOf(Match.get()), CharsOf(Match.get())};
}

}  // namespace fonts
