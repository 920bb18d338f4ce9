#include "text/bidi.h"

#include <dlfcn.h>
#include <fribidi.h>

#include <algorithm>

#include "text/character_classes.h"
#include "text/utf8.h"

namespace text {
namespace {

/// The functions of FriBiDi used, loaded at the first call.
struct BidiLibrary {
  decltype(&::fribidi_get_bidi_types) GetBidiTypes = nullptr;
  decltype(&::fribidi_get_bracket_types) GetBracketTypes = nullptr;
  decltype(&::fribidi_get_par_embedding_levels_ex) GetLevels = nullptr;
  decltype(&::fribidi_reorder_line) ReorderLine = nullptr;
  decltype(&::fribidi_get_mirror_char) GetMirrorChar = nullptr;
  std::string Problem;  // why it could not be loaded; "" when it was
};

template <typename Function>
bool Resolve(void* Library, const char* Name, Function& To, std::string& Problem) {
  void* Address = ::dlsym(Library, Name);
  if (Address == nullptr) {
    Problem = std::string("the bidi library libfribidi.so.0 has no ") + Name;
    return false;
  }
  To = reinterpret_cast<Function>(Address);
  return true;
}

BidiLibrary Load() {
  BidiLibrary L;
  void* const Library = ::dlopen("libfribidi.so.0", RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) {
    L.Problem = std::string("cannot load the bidi library libfribidi.so.0: ") + ::dlerror();
    return L;
  }
  if (!Resolve(Library, "fribidi_get_bidi_types", L.GetBidiTypes, L.Problem) ||
      !Resolve(Library, "fribidi_get_bracket_types", L.GetBracketTypes, L.Problem) ||
      !Resolve(Library, "fribidi_get_par_embedding_levels_ex", L.GetLevels, L.Problem) ||
      !Resolve(Library, "fribidi_reorder_line", L.ReorderLine, L.Problem) ||
      !Resolve(Library, "fribidi_get_mirror_char", L.GetMirrorChar, L.Problem))
    L.GetBidiTypes = nullptr;
  return L;
}

const BidiLibrary& Library() {
  static const BidiLibrary Loaded = Load();  // once per process, from any thread
  return Loaded;
}

constexpr char32_t FirstIsolate = 0x2066, LastIsolate = 0x2068, PopIsolate = 0x2069;

/// One step of rules P2 and P3: Depth counts the isolates open.
std::optional<Direction> StrongAt(char32_t Code, unsigned& Depth) {
  if (Code >= FirstIsolate && Code <= LastIsolate) {
    ++Depth;
  } else if (Code == PopIsolate) {
    if (Depth > 0) --Depth;
  } else if (Depth == 0) {
    if (Code < 0x80) {
      if ((Code | 0x20) >= 'a' && (Code | 0x20) <= 'z') return Direction::LeftToRight;
    } else {
      const std::uint8_t Class = ClassOf(Code);
      if (Class & LeftToRightClass) return Direction::LeftToRight;
      if (Class & RightToLeftClass) return Direction::RightToLeft;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Direction> FirstStrongDirection(std::string_view Text) {
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
  unsigned Depth = 0;
  for (std::size_t I = 0; I < Text.size();) {
    if (Bytes[I] < 0x80) {  // ASCII: a letter is strong, nothing else is
      if (Depth == 0 && (Bytes[I] | 0x20) >= 'a' && (Bytes[I] | 0x20) <= 'z') return Direction::LeftToRight;
      ++I;
      continue;
    }
    const Utf8Sequence Char = DecodeUtf8Fast(Bytes + I, Text.size() - I);
    if (Char.Length == 0) {
      ++I;
      continue;
    }
    if (const auto Found = StrongAt(Char.Code, Depth)) return Found;
    I += Char.Length;
  }
  return std::nullopt;
}

std::optional<Direction> FirstStrongDirection(std::span<const char32_t> Text) {
  unsigned Depth = 0;
  for (const char32_t Code : Text)
    if (const auto Found = StrongAt(Code, Depth)) return Found;
  return std::nullopt;
}

bool ResolveLevels(std::span<const char32_t> Text, Direction Paragraph, std::span<std::uint8_t> Levels,
                   BidiScratch& Scratch) {
  const std::uint8_t Base = Paragraph == Direction::RightToLeft ? 1 : 0;
  std::fill(Levels.begin(), Levels.end(), Base);
  const BidiLibrary& L = Library();
  if (L.GetBidiTypes == nullptr || Text.empty()) return L.GetBidiTypes != nullptr;
  const auto Length = static_cast<FriBidiStrIndex>(Text.size());
  Scratch.Types.resize(Text.size());
  Scratch.Brackets.resize(Text.size());
  Scratch.Levels.resize(Text.size());
  static_assert(sizeof(FriBidiChar) == sizeof(char32_t) && sizeof(FriBidiCharType) == sizeof(std::uint32_t));
  const auto* Chars = reinterpret_cast<const FriBidiChar*>(Text.data());
  L.GetBidiTypes(Chars, Length, Scratch.Types.data());
  L.GetBracketTypes(Chars, Length, Scratch.Types.data(), Scratch.Brackets.data());
  // In a left-to-right paragraph every character up to the last strong
  // left-to-right one before the first that may change a level (a
  // right-to-left letter, an Arabic number, a control, a bracket) is at level
  // 0 whatever follows; the rest starts as the paragraph does, and is all
  // FriBiDi resolves (the usual line of such text begins with a long run of it).
  FriBidiStrIndex From = 0;
  for (FriBidiStrIndex I = 0; !Base && I < Length; ++I) {
    const FriBidiCharType Type = Scratch.Types[static_cast<std::size_t>(I)];
    if (Type == FRIBIDI_TYPE_LTR) {
      From = I + 1;
      continue;
    }
    const bool Weak = Type == FRIBIDI_TYPE_EN || Type == FRIBIDI_TYPE_ES || Type == FRIBIDI_TYPE_ET ||
                      Type == FRIBIDI_TYPE_CS || Type == FRIBIDI_TYPE_ON || Type == FRIBIDI_TYPE_WS ||
                      Type == FRIBIDI_TYPE_SS || Type == FRIBIDI_TYPE_BN || Type == FRIBIDI_TYPE_NSM;
    if (!Weak || Scratch.Brackets[static_cast<std::size_t>(I)] != FRIBIDI_NO_BRACKET) break;
  }
  if (From == Length) return true;
  FriBidiParType Direction = Base ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  FriBidiCharType* const Types = Scratch.Types.data() + From;
  FriBidiLevel* const Resolved = Scratch.Levels.data() + From;
  if (L.GetLevels(Types, Scratch.Brackets.data() + From, Length - From, &Direction, Resolved) == 0) return false;
  // Only rule L1 of the reordering: the line is put in order by its caller.
  if (L.ReorderLine(0, Types, Length - From, 0, Direction, Resolved, nullptr, nullptr) == 0) return false;
  for (std::size_t I = static_cast<std::size_t>(From); I < Text.size(); ++I)
    Levels[I] = static_cast<std::uint8_t>(Scratch.Levels[I]);
  return true;
}

char32_t MirroredCharacter(char32_t Code) {
  const BidiLibrary& L = Library();
  FriBidiChar Mirrored = Code;
  if (L.GetMirrorChar != nullptr && L.GetMirrorChar(Code, &Mirrored)) return Mirrored;
  return Code;
}

std::string BidiLoadProblem() { return Library().Problem; }

}  // namespace text
