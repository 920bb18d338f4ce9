#include "writer/pdf_strings.h"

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

}  // namespace writer
