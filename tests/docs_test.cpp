// The README's tables of pictograms and colours against the tables the
// program uses, so that the documentation cannot drift from the code.
#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "strnum/strnum.h"
#include "symbols/symbols.h"
#include "test_util.h"
#include "writer/state.h"
#include "writer/styles.h"

namespace {

using Row = std::vector<std::string>;

std::string Readme() { return testutil::ReadFile(std::filesystem::path(VELLUMET_SOURCE_DIR) / "README.md"); }

/// The cells of a table row ("| a | `b` |"), blanks around each cell trimmed
/// and code marks (`...`) taken off.
Row Cells(std::string_view Line) {
  Row Result;
  Line.remove_prefix(1);  // the leading "|"
  while (!Line.empty()) {
    const std::size_t Bar = Line.find('|');
    std::string_view Cell = StrNum::Trim(Line.substr(0, Bar));
    if (Cell.size() >= 2 && Cell.front() == '`' && Cell.back() == '`') Cell = Cell.substr(1, Cell.size() - 2);
    Result.emplace_back(Cell);
    if (Bar == std::string_view::npos) break;
    Line.remove_prefix(Bar + 1);
  }
  if (!Result.empty() && Result.back().empty()) Result.pop_back();  // after the closing "|"
  return Result;
}

/// The body rows of the first table under the heading Heading whose header
/// line is Header; empty when there is none.
std::vector<Row> TableUnder(const std::string& Text, std::string_view Heading, std::string_view Header) {
  std::vector<Row> Rows;
  const std::size_t At = Text.find("\n" + std::string(Heading) + "\n");
  if (At == std::string::npos) return Rows;
  std::size_t Pos = Text.find("\n" + std::string(Header) + "\n", At);
  if (Pos == std::string::npos) return Rows;
  Pos = Text.find('\n', Pos + 1) + 1;  // past the header
  Pos = Text.find('\n', Pos) + 1;      // past the "|---|" line
  while (Pos < Text.size() && Text[Pos] == '|') {
    const std::size_t End = Text.find('\n', Pos);
    Rows.push_back(Cells(std::string_view(Text).substr(Pos, End - Pos)));
    if (End == std::string::npos) break;
    Pos = End + 1;
  }
  return Rows;
}

/// The value of two hexadecimal digits, or -1 when Text is not just that.
int HexPair(std::string_view Text) {
  int Value = -1;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, 16);
  return Text.size() == 2 && Error == std::errc{} && End == Text.data() + Text.size() ? Value : -1;
}

TEST(DocsReadme, PictogramTableListsEveryNameInOrderWithItsCode) {
  const std::vector<Row> Rows = TableUnder(Readme(), "### Pictograms", "| # | Name | Code | Shows |");
  ASSERT_FALSE(Rows.empty()) << "no pictogram table under \"### Pictograms\" in README.md";

  std::vector<std::string> Numbers, Names, Codes, WantNumbers, WantNames, WantCodes;
  for (const Row& R : Rows) {
    ASSERT_EQ(R.size(), 4u) << "row '" << (R.empty() ? "" : R[0]) << "' needs four cells";
    Numbers.push_back(R[0]);
    Names.push_back(R[1]);
    Codes.push_back(R[2]);
  }
  for (std::size_t I = 0; I < pdfSign::SymbolNames.size(); ++I) {
    WantNumbers.push_back(std::to_string(I + 1));
    WantNames.emplace_back(pdfSign::SymbolNames[I]);
    // The code as <S.#hh> takes it: two upper-case hexadecimal digits.
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto C = static_cast<unsigned char>(pdfSign::SymbolCodes[I]);
    WantCodes.push_back(std::string{'#', Hex[C >> 4], Hex[C & 15]});
  }
  EXPECT_EQ(Names, WantNames);
  EXPECT_EQ(Numbers, WantNumbers);
  EXPECT_EQ(Codes, WantCodes);
}

TEST(DocsReadme, ColourTableHoldsThePaletteWithItsValues) {
  const std::vector<Row> Rows = TableUnder(Readme(), "### Colours", "| Name | `#rrggbb` | `r g b` |");
  ASSERT_FALSE(Rows.empty()) << "no colour table under \"### Colours\" in README.md";

  std::vector<std::string> Names, WantNames;
  for (const writer::NamedColor& Entry : writer::Palette) WantNames.emplace_back(Entry.Keyword);
  for (const Row& R : Rows) Names.push_back(R.empty() ? "" : R[0]);
  ASSERT_EQ(Names, WantNames);

  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const Row& R = Rows[I];
    const writer::pdf_colorType& Want = writer::Palette[I].Color;
    SCOPED_TRACE(R[0]);
    ASSERT_EQ(R.size(), 3u);
    ASSERT_EQ(R[1].size(), 7u);
    EXPECT_EQ(R[1][0], '#');
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(1, 2)), Want.R);
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(3, 2)), Want.G);
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(5, 2)), Want.B);
    // The operands exactly as a FONT tag of that colour writes them.
    writer::StyleState Style;
    writer::pdf_layoutType Layout;
    writer::FontTagMemo Memo;
    char Room[writer::StyleOperators::Capacity];
    writer::StyleOperators Out(Room);
    ASSERT_TRUE(writer::ApplyStyleTag(Style, Layout, Memo, "FONT COLOR=" + R[0], Out));
    const std::string Operators(Room, Out.Length());  // the colour, then the font the tag leaves
    EXPECT_EQ(Operators.substr(0, Operators.find(" rg") + 3), R[2] + " rg");
  }
}

}  // namespace
