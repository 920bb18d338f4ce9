// The sixty pictogram names of the symbol tag and their ZapfDingbats characters.
#include "symbols/symbols.h"

#include "strnum/strnum.h"

#include <cstddef>
#include <cstdint>

namespace pdfSign {

namespace {

constexpr std::array<std::string_view, 60> Names = {
    "Yes",
    "BoldYes",
    "No",
    "BoldNo",
    "PenUp",
    "PenDown",
    "NoPen",
    "PenHead1",
    "PenHead2",
    "WriteDown",
    "See",
    "BlackSee",
    "Telephone",
    "PublicPhone",
    "Airplane",
    "Mail",
    "OK",
    "Wrong",
    "Wait",
    "FirstAid",
    "OutlineFirstAid",
    "Cutter",
    "BlackCutter",
    "CutUp",
    "CutDown",
    "Flower",
    "BlackFlower",
    "OutlineFlower",
    "bwFlower1",
    "bwFlower2",
    "Cross",
    "ShadowCross",
    "OutlineCross",
    "Star",
    "BlackStar",
    "ShadowStar",
    "Star4",
    "Star6",
    "Star8",
    "Star12",
    "CircleInStar",
    "CircleInBlackStar",
    "OutlineStar",
    "OutlineBlackStar",
    "BlackBox",
    "ShadowUpBox",
    "ShadowDownBox",
    "MotionUpBox",
    "MotionDownBox",
    "HalfBox",
    "TallBox",
    "ThinBox",
    "TriUp",
    "TriDown",
    "BlackCircle",
    "ShadowCircle",
    "HalfCircle",
    "StarInCircle",
    "cStarInCircle",
    "DriveCircle",
};

// Entries 1..10, 11..20, ... of the Character column, read top to bottom.
constexpr std::string_view Codes =
    "34780./12-"
    "+*%&(),6@:"
    "9$\"#!`_a^c"
    "=>?IHPFVXY"
    "LKMNnpoqrz"
    "yxstlmwJb'";

constexpr bool NamesFitAndAreDistinct() {
  for (std::size_t I = 0; I < Names.size(); ++I) {
    if (Names[I].empty() || Names[I].size() > 20) return false;
    for (std::size_t J = I + 1; J < Names.size(); ++J) {
      if (Names[I].size() != Names[J].size()) continue;
      bool Same = true;
      for (std::size_t K = 0; K < Names[I].size() && Same; ++K) {
        Same = StrNum::UpperChar(Names[I][K]) == StrNum::UpperChar(Names[J][K]);
      }
      if (Same) return false;
    }
  }
  return true;
}

constexpr bool CodesAreDistinct() {
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    for (std::size_t J = I + 1; J < Codes.size(); ++J) {
      if (Codes[I] == Codes[J]) return false;
    }
  }
  return true;
}

/// Slot of a name in the lookup table below: its length and its first and last
/// characters, upper-cased, pick the slot; a taken slot passes on to the next.
/// These factors put every name in its own slot or the one after it.
constexpr std::size_t SlotCount = 128;

constexpr std::size_t SlotOf(std::string_view Name) {
  const auto First = static_cast<unsigned char>(StrNum::UpperChar(Name.front()));
  const auto Last = static_cast<unsigned char>(StrNum::UpperChar(Name.back()));
  return (Name.size() * 33 + First * 20 + Last) % SlotCount;
}

/// Name number (1-based) in each slot, 0 for an empty slot. More slots than
/// names, so every search ends at an empty slot.
constexpr std::array<std::uint8_t, SlotCount> Slots = [] {
  std::array<std::uint8_t, SlotCount> Table{};
  for (std::size_t I = 0; I < Names.size(); ++I) {
    std::size_t S = SlotOf(Names[I]);
    while (Table[S] != 0) S = (S + 1) % SlotCount;
    Table[S] = static_cast<std::uint8_t>(I + 1);
  }
  return Table;
}();

/// Slots a search for each name looks at, at most.
constexpr std::size_t LongestProbe = [] {
  std::size_t Longest = 0;
  for (std::string_view Name : Names) {
    std::size_t Probes = 1;
    for (std::size_t S = SlotOf(Name); Names[Slots[S] - 1] != Name; S = (S + 1) % SlotCount) ++Probes;
    Longest = Probes > Longest ? Probes : Longest;
  }
  return Longest;
}();

constexpr std::size_t LongestName = [] {
  std::size_t Longest = 0;
  for (std::string_view Name : Names) Longest = Name.size() > Longest ? Name.size() : Longest;
  return Longest;
}();

static_assert(Codes.size() == 60, "SymbolCodes has one character per name");
static_assert(Codes.substr(0, 10) == "34780./12-" && Codes.back() == '\'');
static_assert(Codes[22] == '"' && Codes[25] == '`' && Codes[14] == '(' && Codes[15] == ')');
static_assert(NamesFitAndAreDistinct(), "names are at most 20 characters and distinct ignoring case");
static_assert(CodesAreDistinct(), "every character occurs once");
static_assert(Names.size() < SlotCount, "the lookup table always has an empty slot");
static_assert(LongestProbe <= 2, "names spread over the lookup table");

}  // namespace

const std::array<std::string_view, 60> SymbolNames = Names;
const std::string_view SymbolCodes = Codes;

std::uint16_t FindSymbol(std::string_view Name) {
  const std::string_view Trimmed = StrNum::Trim(Name);
  if (Trimmed.empty() || Trimmed.size() > LongestName) return 0;
  // Both sides upper-cased (a-z only), compared whole; the names are distinct
  // when upper-cased, so at most one of them matches.
  for (std::size_t S = SlotOf(Trimmed); Slots[S] != 0; S = (S + 1) % SlotCount) {
    const std::string_view Candidate = Names[Slots[S] - 1];
    if (Candidate.size() != Trimmed.size()) continue;
    bool Same = true;
    for (std::size_t K = 0; K < Candidate.size() && Same; ++K) {
      Same = StrNum::UpperChar(Candidate[K]) == StrNum::UpperChar(Trimmed[K]);
    }
    if (Same) return Slots[S];
  }
  return 0;
}

}  // namespace pdfSign
