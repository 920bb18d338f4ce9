#include "app/options.h"

#include <iterator>

#include "writer/settings.h"

namespace app {
namespace {

/// The value an option row stores for a kind code.
template <typename Kind>
constexpr std::uint16_t Code(Kind K) {
  return static_cast<std::uint16_t>(K);
}

// The first entry that matches decides, so the order is the precedence: the
// exact tests come before the prefixes they share ("/S" before "/S<size>",
// "/CB" and "/C5" before "/C<columns>"), and the longer prefixes before the
// shorter ones ("/CWIN" before "/C", "/FITW" and "/FWIN" before "/F").
constexpr OptionTest OptionTests[] = {
    {"/?", Match::Exact, Action::Usage},
    {"/FF", Match::Exact, Action::FormFeed, 1},
    {"/FF0", Match::Exact, Action::FormFeed, 0},
    {"/TT", Match::Exact, Action::FontKind, Code(writer::FontKindType::TrueType)},
    {"/PS1", Match::Exact, Action::FontKind, Code(writer::FontKindType::Type1)},
    {"/EN", Match::Exact, Action::Encoding, Code(writer::EncodingType::None)},
    {"/EW", Match::Exact, Action::Encoding, Code(writer::EncodingType::WinAnsi)},
    {"/EM", Match::Exact, Action::Encoding, Code(writer::EncodingType::MacRoman)},
    {"/WW", Match::Exact, Action::WordWrap, 1},
    {"/L", Match::Exact, Action::Landscape, 1},
    {"/S", Match::Exact, Action::Styler, 1},
    {"/A4", Match::Exact, Action::Paper, writer::A4},
    {"/8X11", Match::Exact, Action::Paper, writer::Size8x11},
    {"/A3", Match::Exact, Action::Paper, writer::A3},
    {"/LEGAL", Match::Exact, Action::Paper, writer::Legal},
    {"/B5", Match::Exact, Action::Paper, writer::B5},
    {"/C5", Match::Exact, Action::Paper, writer::C5},
    {"/PB", Match::Exact, Action::PageBorder, 1},
    {"/SB", Match::Exact, Action::BorderKind, Code(writer::BorderType::Splitters)},
    {"/CB", Match::Exact, Action::BorderKind, Code(writer::BorderType::EveryCell)},
    {"/BDP", Match::Prefix, Action::DashPattern},
    {"/ASC", Match::Prefix, Action::CharRange, 1},
    {"/CWIN", Match::Prefix, Action::ViewerFlags, 16},  // CenterWindow alone
    {"/C", Match::Prefix, Action::Columns},
    {"/R", Match::Prefix, Action::Rows},
    {"/X", Match::Prefix, Action::Width},
    {"/Y", Match::Prefix, Action::Height},
    {"/OUTL", Match::Prefix, Action::PageMode, Code(writer::PageModeType::UseOutlines)},
    {"/FITW", Match::Prefix, Action::ViewerFlags, 8},  // FitWindow alone
    {"/THUM", Match::Prefix, Action::PageMode, Code(writer::PageModeType::UseThumbs)},
    {"/FWIN", Match::Prefix, Action::PageMode, Code(writer::PageModeType::FullScreen)},
    {"/F", Match::Prefix, Action::BaseFont},
    {"/S", Match::Prefix, Action::FontSize},
    {"/T", Match::Prefix, Action::TabSize},
    {"/DT", Match::Prefix, Action::Title},
    {"/DS", Match::Prefix, Action::Subject},
    {"/DA", Match::Prefix, Action::Author},
    {"/DK", Match::Prefix, Action::Keywords},
    {"/DC", Match::Prefix, Action::Creator},
    {"/DP", Match::Prefix, Action::Producer},
    {"/PT", Match::Prefix, Action::PageTitle},
    {"/U8", Match::Exact, Action::Utf8Input, Code(writer::Utf8Mode::Forced)},
    {"/U0", Match::Exact, Action::Utf8Input, Code(writer::Utf8Mode::Off)},
    {"/UF", Match::Prefix, Action::UnicodeFont},
    // Digits only: "/media/notes.txt" in a missing folder is no margin.
    {"/M", Match::Digits, Action::Margins},
    {"/N", Match::Exact, Action::LineNumbers, 1},
    {"/Z", Match::Exact, Action::Compress, 1},
    // "/L60": lines per page follow from the page, the margins and the size.
    {"/L", Match::Digits, Action::LinesPerPage},
};

constexpr bool AllDigits(std::string_view Text) {
  if (Text.empty()) return false;
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  return true;
}

/// True when the upper-case argument Upper passes Test.
constexpr bool Matches(const OptionTest& Test, std::string_view Upper) {
  switch (Test.Kind) {
    case Match::Exact: return Upper == Test.Text;
    case Match::Prefix: return Upper.starts_with(Test.Text);
    case Match::Digits: return Upper.starts_with(Test.Text) && AllDigits(Upper.substr(Test.Text.size()));
  }
  return false;
}

// Arguments are upper-cased before the search, so a lower-case letter in the
// table could never match.
constexpr bool TableIsUpperCase() {
  for (const OptionTest& Test : OptionTests) {
    if (Test.Text.size() < 2 || Test.Text[0] != '/') return false;
    for (char C : Test.Text)
      if (C >= 'a' && C <= 'z') return false;
  }
  return true;
}
static_assert(TableIsUpperCase());

// Every row must be reachable: a row that an earlier prefix row matches (or an
// earlier exact row with the same text) would never decide anything.
constexpr bool NoRowIsShadowed() {
  const std::size_t Count = std::size(OptionTests);
  for (std::size_t J = 0; J < Count; ++J) {
    for (std::size_t I = 0; I < J; ++I) {
      const OptionTest& Earlier = OptionTests[I];
      const OptionTest& Later = OptionTests[J];
      if (Earlier.Kind == Match::Prefix && Later.Text.starts_with(Earlier.Text)) return false;
      if (Earlier.Kind == Match::Exact && Later.Kind == Match::Exact && Later.Text == Earlier.Text) return false;
      // A digits row takes exact texts of its form, and a later one of its own text.
      if (Earlier.Kind == Match::Digits && Later.Kind == Match::Exact && Matches(Earlier, Later.Text)) return false;
      if (Earlier.Kind == Match::Digits && Later.Kind == Match::Digits && Later.Text == Earlier.Text) return false;
    }
  }
  return true;
}
static_assert(NoRowIsShadowed());

}  // namespace

std::span<const OptionTest> OptionTable() { return OptionTests; }

const OptionTest* FindOption(std::string_view Upper) {
  for (const OptionTest& Test : OptionTests)
    if (Matches(Test, Upper)) return &Test;
  return nullptr;
}

}  // namespace app
