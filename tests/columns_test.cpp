// Columns of the fixed-pitch grid: the East Asian width table and the columns
// UTF-8 text takes.
#include "text/columns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

std::string Hex(char32_t Code) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "U+%04X", static_cast<unsigned>(Code));
  return Text;
}

TEST(EastAsianWidth, WideAndFullwidthCharacters) {
  const std::pair<char32_t, bool> Cases[] = {
      {U'A', false},   {0x00E9, false},  {0x0416, false},  {0x2500, false},  // Latin, Cyrillic, box drawing
      {0x10FF, false}, {0x1100, true},   {0x115F, true},   {0x1160, false},  // Hangul leading jamo
      {0x231A, true},  {0x231C, false},  {0x2E7F, false},  {0x2E80, true},   // watch; CJK radicals
      {0x3000, true},  {0x303E, true},   {0x303F, false},  {0x3041, true},   // ideographic space, kana
      {0x30FF, true},  {0x3400, true},   {0x4DBF, true},   {0x4DC0, false},  // ext. A, hexagrams
      {0x4E00, true},  {0x9FFF, true},   {0xA48C, true},   {0xA4D0, false},  // unified ideographs, Yi
      {0xABFF, false}, {0xAC00, true},   {0xD7A3, true},   {0xD7A4, false},  // Hangul syllables
      {0xF900, true},  {0xFAFF, true},   {0xFF00, false},  {0xFF01, true},   // compatibility, fullwidth
      {0xFF60, true},  {0xFF61, false},  {0xFFE0, true},   {0xFFE6, true},   // halfwidth forms are not wide
      {0xFFE7, false}, {0x1F600, true},  {0x1F6FF, false}, {0x1F90C, true},  // emoji
      {0x20000, true}, {0x2FFFD, true},  {0x2FFFE, false}, {0x30000, true},  // planes 2 and 3
      {0x3FFFD, true}, {0x3FFFE, false}, {0xE0001, false}, {0x10FFFF, false},
  };
  for (const auto& [Code, Wide] : Cases) EXPECT_EQ(text::IsWideCharacter(Code), Wide) << Hex(Code);
}

TEST(Utf8Columns, CountCharactersAndWideOnesTwiceOnTheGrid) {
  struct Case {
    std::string_view Text;
    std::size_t Narrow, Grid;  // columns without and with wide columns
  };
  const Case Cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"Жук", 3, 3},   // two bytes a character
      {"一二", 2, 4},  // wide on the grid
      {"a\xF0\x9F\x98\x80"
       "b",
       3, 4},              // an emoji beyond the Basic Multilingual Plane
      {"\xFF\xC3", 2, 2},  // bytes that begin no character take a column each
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(text::Utf8Columns(C.Text, false), C.Narrow);
    EXPECT_EQ(text::Utf8Columns(C.Text, true), C.Grid);
  }
}

}  // namespace
