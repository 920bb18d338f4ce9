#include "writer/pdf_strings.h"

#include "strnum/strnum.h"
#include "text/encoding.h"

namespace writer {

void AppendEscaped(std::string& Out, std::string_view Text) {
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (NeedsEscape(Text[I])) {
      Out.append(Text.substr(Start, I - Start));
      Out.push_back('\\');
      Start = I;
    }
  }
  Out.append(Text.substr(Start));
}

std::string LiteralString(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  Out.push_back('(');
  AppendEscaped(Out, Text);
  Out.push_back(')');
  return Out;
}

std::string UserTextString(std::string_view Value) {
  if (Value.empty()) return "";
  if (text::HasNonAscii(Value) && text::IsValidUtf8(Value)) return text::Utf16HexString(Value);
  return LiteralString(Value);
}

std::string DecimalTenths(std::int64_t Tenths) {
  std::string Text = Tenths < 0 ? "-" : "";
  const std::uint64_t Magnitude = Tenths < 0 ? 0 - static_cast<std::uint64_t>(Tenths) : Tenths;
  StrNum::AppendDecimal(Text, Magnitude / 10);
  if (Magnitude % 10 != 0) {
    Text += '.';
    Text += static_cast<char>('0' + Magnitude % 10);
  }
  return Text;
}

}  // namespace writer
