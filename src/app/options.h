// The table of options: the text each one is recognised by, how an argument
// is matched against it, and what it sets. The usage text, the README and the
// manual page name these options and no others.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace app {

/// How an argument matches a row: equal to its text, beginning with it, or
/// its text followed by one or more decimal digits and nothing else.
enum class Match : std::uint8_t { Exact, Prefix, Digits };

enum class Action : std::uint8_t {
  Usage,
  FormFeed,
  FontKind,
  Encoding,
  WordWrap,
  Landscape,
  Styler,
  Paper,
  PageBorder,
  BorderKind,
  DashPattern,
  CharRange,
  ViewerFlags,
  Columns,
  Rows,
  Width,
  Height,
  PageMode,
  BaseFont,
  FontSize,
  TabSize,
  Title,
  Subject,
  Author,
  Keywords,
  Creator,
  Producer,
  PageTitle,
  Utf8Input,
  Margins,
  LineNumbers,
  Compress,
  UnicodeFont,
  LinesPerPage,  // listed by the usage text, and ignored
};

/// One option: the upper-case text it is recognised by, and what it sets.
/// Value is the number the option stores, for the options that store a fixed one.
struct OptionTest {
  std::string_view Text;
  Match Kind;
  Action Act;
  std::uint16_t Value = 0;
};

/// Every option, in the order of precedence: the first row an argument
/// matches decides.
std::span<const OptionTest> OptionTable();

/// The first row that the upper-case argument Upper matches, or nullptr.
const OptionTest* FindOption(std::string_view Upper);

}  // namespace app
