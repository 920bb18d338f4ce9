#include "writer/text_mode.h"

#include <string>

namespace writer {

text::SingleByte ShownEncoding(std::optional<EncodingType> Asked) {
  return Asked == EncodingType::MacRoman ? text::SingleByte::MacRoman : text::SingleByte::WinAnsi;
}

TextMode DecideTextMode(const TextSettings& S, InputText Input) {
  TextMode Mode;
  Mode.Encoding = ShownEncoding(S.EncodingKind);
  // Without an encoding entry readers take the standard Latin encoding, which
  // draws the apostrophe and the grave accent as curly quotes: the text fonts
  // declare WinAnsi unless another entry is asked for. UTF-8 text is shown
  // through the fonts' single-byte encoding, which they must then declare.
  const EncodingType Asked = S.EncodingKind.value_or(EncodingType::WinAnsi);
  Mode.Declared = Input.Utf8 && Asked != EncodingType::MacRoman ? EncodingType::WinAnsi : Asked;
  Mode.Body = !Input.Utf8 ? Text::Bytes : Input.Beyond ? Text::Utf8Kept : Text::Utf8Transcoded;

  // A title typed on the command line is UTF-8 whatever the input is: shown
  // through the encoding where it has every character, else as it is, its
  // other characters drawn from the embedded fonts (or counted as missing,
  // with embedding off). The input's name may stand in it.
  std::string TitleText(S.PageTitle);
  if (S.TitleHasFields) TitleText += S.InputName;
  const bool TitleIsUtf8 = text::HasNonAscii(TitleText) && text::IsValidUtf8(TitleText);
  if (TitleIsUtf8 && !text::FitsEncoding(TitleText, Mode.Encoding)) {
    Mode.Title = Text::Utf8Kept;
  } else if (TitleIsUtf8 || Input.Utf8) {
    Mode.Title = Text::Utf8Transcoded;
  }
  Mode.EmbedsFonts = S.EmbedFonts && (Mode.Body == Text::Utf8Kept || Mode.Title == Text::Utf8Kept);
  Mode.Shapes = Mode.EmbedsFonts && Mode.Body == Text::Utf8Kept && Input.Shaping;
  return Mode;
}

}  // namespace writer
