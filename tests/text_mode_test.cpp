// The text mode: how the input's lines and the page title travel, and what
// the text fonts declare, decided from the settings and a look at the input.
#include "writer/text_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using writer::EncodingType;
using writer::Text;

struct ModeCase {
  const char* Name;
  std::optional<EncodingType> Asked;
  bool EmbedFonts;
  std::string Title;
  writer::InputText Input;
  Text Body, TitleMode;
  EncodingType Declared;
  bool Embeds;
};

const ModeCase kCases[] = {
    {"AsciiInput", std::nullopt, true, "", {false, false}, Text::Bytes, Text::Bytes, EncodingType::WinAnsi, false},
    {"NoEntryAsked", EncodingType::None, true, "", {false, false}, Text::Bytes, Text::Bytes, EncodingType::None, false},
    {"Utf8WithinTheEncoding",
     std::nullopt,
     true,
     "",
     {true, false},
     Text::Utf8Transcoded,
     Text::Utf8Transcoded,
     EncodingType::WinAnsi,
     false},
    // UTF-8 is shown through an encoding the fonts must declare.
    {"Utf8WithNoEntryAsked",
     EncodingType::None,
     true,
     "",
     {true, false},
     Text::Utf8Transcoded,
     Text::Utf8Transcoded,
     EncodingType::WinAnsi,
     false},
    {"Utf8OnMacRoman",
     EncodingType::MacRoman,
     true,
     "",
     {true, true},
     Text::Utf8Kept,
     Text::Utf8Transcoded,
     EncodingType::MacRoman,
     true},
    {"Utf8BeyondTheEncoding",
     std::nullopt,
     true,
     "",
     {true, true},
     Text::Utf8Kept,
     Text::Utf8Transcoded,
     EncodingType::WinAnsi,
     true},
    // Without embedding the lines stay UTF-8; what the encoding lacks shows as "?".
    {"Utf8BeyondWithoutFonts",
     std::nullopt,
     false,
     "",
     {true, true},
     Text::Utf8Kept,
     Text::Utf8Transcoded,
     EncodingType::WinAnsi,
     false},
    // The title is UTF-8 whatever the input.
    {"LatinTitleOnBytes",
     std::nullopt,
     true,
     "caf\xC3\xA9",
     {false, false},
     Text::Bytes,
     Text::Utf8Transcoded,
     EncodingType::WinAnsi,
     false},
    {"CyrillicTitleOnBytes",
     std::nullopt,
     true,
     "\xD0\x96",
     {false, false},
     Text::Bytes,
     Text::Utf8Kept,
     EncodingType::WinAnsi,
     true},
    // Kept as UTF-8 without embedding too: its "?" are counted.
    {"CyrillicTitleWithoutFonts",
     std::nullopt,
     false,
     "\xD0\x96",
     {false, false},
     Text::Bytes,
     Text::Utf8Kept,
     EncodingType::WinAnsi,
     false},
    // A title that is not UTF-8 is shown as its bytes.
    {"Latin1TitleOnBytes",
     std::nullopt,
     true,
     "caf\xE9",
     {false, false},
     Text::Bytes,
     Text::Bytes,
     EncodingType::WinAnsi,
     false},
};

class DecideTextMode : public testing::TestWithParam<ModeCase> {};

TEST_P(DecideTextMode, SettlesBodyTitleAndFonts) {
  const ModeCase& C = GetParam();
  const writer::TextMode Mode = writer::DecideTextMode({C.Asked, C.EmbedFonts, C.Title, "", false}, C.Input);
  EXPECT_EQ(Mode.Body, C.Body);
  EXPECT_EQ(Mode.Title, C.TitleMode);
  EXPECT_EQ(Mode.Declared, C.Declared);
  EXPECT_EQ(Mode.EmbedsFonts, C.Embeds);
  EXPECT_EQ(Mode.Encoding, C.Asked == EncodingType::MacRoman ? text::SingleByte::MacRoman : text::SingleByte::WinAnsi);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecideTextMode, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ModeCase>& Info) { return std::string(Info.param.Name); });

TEST(DecideTextMode, TheInputNameCountsOnlyInATitleWithFields) {
  const writer::TextSettings Plain{std::nullopt, true, "report", "\xD0\x96.txt", false};
  EXPECT_EQ(writer::DecideTextMode(Plain, {}).Title, Text::Bytes);
  const writer::TextSettings Fields{std::nullopt, true, "{file}", "\xD0\x96.txt", true};
  EXPECT_EQ(writer::DecideTextMode(Fields, {}).Title, Text::Utf8Kept);
}

}  // namespace
