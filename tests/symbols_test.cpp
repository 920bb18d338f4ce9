// Tests of the symbol-name table.
#include "symbols/symbols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

using pdfSign::FindSymbol;
using pdfSign::SymbolCodes;
using pdfSign::SymbolNames;

// The result is the entry's place counted from 1, with 0 for no match. The cases fix the rules:
// ASCII letter case is ignored, spaces and control characters are dropped at both ends but not
// inside, and what is left must equal a whole name. So Star4 between tabs gives 37, while Star1,
// the beginning of Star12, gives 0, and so does Yes behind the byte 0xA0, which is not trimmed.
TEST(SymbolsFindSymbol, ListedExamples) {
  struct Case {
    std::string_view Name;
    std::uint16_t Expected;
  };
  const Case Cases[] = {
      {"Yes", 1},
      {"yes", 1},
      {"YES", 1},
      {"DriveCircle", 60},
      {"cstarincircle", 59},
      {"Star", 34},
      {"Star4", 37},
      {" Star4 ", 37},
      {"\tStar4\t", 37},
      {"\r\nStar4\x01", 37},
      {"Star 4", 0},
      {"Sta", 0},
      {"StarX", 0},
      {"", 0},
      {" ", 0},
      {"   \t ", 0},
      {"BlackCutter", 23},
      {"Flower", 26},
      {"Airplane", 15},
      {"Mail", 16},
      {"bwflower1", 29},
      {"BWFLOWER2", 30},
      {"Star12", 40},
      {"Star1", 0},
      {"YesYes", 0},
      {"Ye", 0},
      {"Y es", 0},
      {"\xA0Yes", 0},
      {"CircleInBlackStar", 42},
      {"CircleInBlackStars", 0},
      {"Yxs", 0},
      {"S4", 0},
  };
  for (const Case& C : Cases) EXPECT_EQ(FindSymbol(C.Name), C.Expected) << "'" << C.Name << "'";
}

TEST(SymbolsFindSymbol, EveryNameMapsBackToItsOwnNumber) {
  for (std::size_t I = 0; I < SymbolNames.size(); ++I) {
    const std::string Name(SymbolNames[I]);
    EXPECT_EQ(FindSymbol(Name), I + 1) << Name;
    std::string Lower = Name, Upper = Name;
    // In ASCII a capital and its small letter lie 32 apart, as A at 65 and a at 97; digits stay as
    // they are.
    for (char& C : Lower) C = (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
    for (char& C : Upper) C = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
    EXPECT_EQ(FindSymbol(Lower), I + 1) << Lower;
    EXPECT_EQ(FindSymbol(Upper), I + 1) << Upper;
    EXPECT_EQ(FindSymbol(" \t" + Name + "\r\n"), I + 1) << Name;
    // Not compared with 0, because a shortened name can be another entry: Star4 (37) without its
    // last character is Star (34).
    EXPECT_NE(FindSymbol(Name.substr(0, Name.size() - 1)), I + 1) << Name;  // no prefixes
    // One character replaced, the length kept: no name. Whole names are compared.
    std::string Changed = Name;
    // For Yes the index is 3 / 2 = 1, which gives Y#s. No name in the table holds a #, so the
    // answer must be 0.
    Changed[Name.size() / 2] = '#';
    EXPECT_EQ(FindSymbol(Changed), 0) << Changed;
  }
}

TEST(SymbolsTable, NamesAndCodesAreDistinctAndShort) {
  ASSERT_EQ(SymbolNames.size(), 60u);
  ASSERT_EQ(SymbolCodes.size(), 60u);
  std::set<std::string> UpperNames;
  for (std::string_view Name : SymbolNames) {
    EXPECT_FALSE(Name.empty());
    EXPECT_LE(Name.size(), 20u) << Name;
    std::string Upper(Name);
    for (char& C : Upper) C = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
    // FindSymbol ignores case, so names that differ in case alone would be one name to it.
    // Upper-casing before the insert makes such a pair collapse and the count fall below 60.
    UpperNames.insert(Upper);
  }
  EXPECT_EQ(UpperNames.size(), 60u);
  EXPECT_EQ(std::set<char>(SymbolCodes.begin(), SymbolCodes.end()).size(), 60u);
}

TEST(SymbolsTable, CodesOfTheFullTable) {
  // The character codes of entries 1 to 60.
  const int Codes[60] = {51, 52, 55, 56, 48,  46,  47,  49,  50,  45,  43,  42,  37,  38,  40,  41,  44,  54, 64, 58,
                         57, 36, 34, 35, 33,  96,  95,  97,  94,  99,  61,  62,  63,  73,  72,  80,  70,  86, 88, 89,
                         76, 75, 77, 78, 110, 112, 111, 113, 114, 122, 121, 120, 115, 116, 108, 109, 119, 74, 98, 39};
  for (std::size_t I = 0; I < 60; ++I) {
    // The cast keeps the comparison the same whether char is signed or not.
    EXPECT_EQ(static_cast<unsigned char>(SymbolCodes[I]), Codes[I]) << "entry " << I + 1;
  }
  EXPECT_EQ(SymbolCodes.substr(0, 10), "34780./12-");
  // Entries count from 1 and the string from 0: entry 23, BlackCutter, sits at index 22 with code
  // 34, the double quote.
  EXPECT_EQ(SymbolCodes[23 - 1], '"');
  EXPECT_EQ(SymbolCodes[26 - 1], '`');
  EXPECT_EQ(SymbolCodes[60 - 1], '\'');
  EXPECT_EQ(SymbolCodes[15 - 1], '(');
  EXPECT_EQ(SymbolCodes[16 - 1], ')');
}

TEST(SymbolsTable, NamesOfTheFullTable) {
  const std::string_view Expected[60] = {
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
  // This comparison is exact in case, unlike FindSymbol, so bwFlower1 and cStarInCircle must keep
  // their small first letters.
  for (std::size_t I = 0; I < 60; ++I) EXPECT_EQ(SymbolNames[I], Expected[I]) << "entry " << I + 1;
}

}  // namespace
