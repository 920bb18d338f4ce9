// The sixty pictogram names of the symbol tag and their ZapfDingbats characters.
#include "pdfSign/symbols.h"

#include "_StrNum_/strnum.h"

#include <cstddef>

namespace pdfSign {

namespace {

constexpr std::array<std::string_view, 60> Names = {
    "Yes",          "BoldYes",           "No",            "BoldNo",           "PenUp",
    "PenDown",      "NoPen",             "PenHead1",      "PenHead2",         "WriteDown",
    "See",          "BlackSee",          "Telephone",     "PublicPhone",      "Airplane",
    "Mail",         "OK",                "Wrong",         "Wait",             "FirstAid",
    "OutlineFirstAid", "Cutter",         "BlackCutter",   "CutUp",            "CutDown",
    "Flower",       "BlackFlower",       "OutlineFlower", "bwFlower1",        "bwFlower2",
    "Cross",        "ShadowCross",       "OutlineCross",  "Star",             "BlackStar",
    "ShadowStar",   "Star4",             "Star6",         "Star8",            "Star12",
    "CircleInStar", "CircleInBlackStar", "OutlineStar",   "OutlineBlackStar", "BlackBox",
    "ShadowUpBox",  "ShadowDownBox",     "MotionUpBox",   "MotionDownBox",    "HalfBox",
    "TallBox",      "ThinBox",           "TriUp",         "TriDown",          "BlackCircle",
    "ShadowCircle", "HalfCircle",        "StarInCircle",  "cStarInCircle",    "DriveCircle",
};

// Entries 1..10, 11..20, ... of the Character column, read top to bottom.
constexpr std::string_view Codes =
    "34780./12-"
    "+*%&(),6@:"
    "9$\"#!`_a^c"
    "=>?IHPFVXY"
    "LKMNnpoqrz"
    "yxstlmwJb'";

// Compares each pair once, ignoring case as FindSymbol() does, so two names that differ only in
// case stop the build instead of leaving one that can never be found.
constexpr bool NamesFitAndAreDistinct() {
  for (std::size_t I = 0; I < Names.size(); ++I) {
    // A std::array fills missing initialisers with empty views, so a name dropped from the list
    // shows up here as an empty one.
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

// Unlike the names, case counts here: 'N' and 'n' are two different symbols.
constexpr bool CodesAreDistinct() {
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    for (std::size_t J = I + 1; J < Codes.size(); ++J) {
      if (Codes[I] == Codes[J]) return false;
    }
  }
  return true;
}

// The type fixes the number of names, but a literal is as long as it was typed, and one lost
// character would shift every symbol after it.
static_assert(Codes.size() == 60, "SymbolCodes has one character per name");
static_assert(Codes.substr(0, 10) == "34780./12-" && Codes.back() == '\'');
// The backslash in the literal takes no place of its own, so the quote is index 22 and the
// backquote 25.
static_assert(Codes[22] == '"' && Codes[25] == '`' && Codes[14] == '(' && Codes[15] == ')');
static_assert(NamesFitAndAreDistinct(), "names are at most 20 characters and distinct ignoring case");
static_assert(CodesAreDistinct(), "every character occurs once");

}  // namespace

const std::array<std::string_view, 60> SymbolNames = Names;
const std::string_view SymbolCodes = Codes;

// Returns the symbol's number from 1 to 60, or 0 for a blank or unknown name; "ok" gives 17.
// Subtract 1 to index SymbolCodes, and test for 0 first.
std::uint16_t FindSymbol(std::string_view Name) {
  const std::string_view Trimmed = StrNum::Trim(Name);
  if (Trimmed.empty()) return 0;
  for (std::size_t I = SymbolNames.size(); I >= 1; --I) {
    // Both sides upper-cased (a-z only), compared whole; the names are
    // distinct when upper-cased, so the search order never matters.
    const std::string_view Candidate = SymbolNames[I - 1];
    // Equal lengths also keep Trimmed[K] in range below.
    if (Candidate.size() != Trimmed.size()) continue;
    bool Same = true;
    for (std::size_t K = 0; K < Candidate.size() && Same; ++K) {
      Same = StrNum::UpperChar(Candidate[K]) == StrNum::UpperChar(Trimmed[K]);
    }
    if (Same) return static_cast<std::uint16_t>(I);
  }
  return 0;
}

}  // namespace pdfSign
