/*
 * Builds PDF string operands in memory, with backslash escaping as the common base of the literal
 * forms. User text becomes UTF-16 hex when it is valid UTF-8 beyond ASCII; otherwise its bytes
 * become a literal, or hex if they would pass for a byte-order mark. The functions share no state
 * and can be called in any order.
 */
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
      // The escaped character opens the next stretch, so it is copied with the text after it:
      // "a(b" goes out as "a", a backslash, then "(b".
      Start = I;
    }
  }
  Out.append(Text.substr(Start));
}

std::size_t PutTwoByteCode(std::uint16_t Code, char* To) {
  char* const Start = To;
  // To needs room for four bytes: 0x280D becomes "\(\r", both halves escaped.
  for (const char Byte : {static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)}) {
    if (Byte == '\r' || Byte == '\n') {
      *To++ = '\\';
      *To++ = Byte == '\r' ? 'r' : 'n';
      continue;
    }
    if (NeedsEscape(Byte)) *To++ = '\\';
    *To++ = Byte;
  }
  return static_cast<std::size_t>(To - Start);
}

std::string LiteralString(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  Out.push_back('(');
  AppendEscaped(Out, Text);
  Out.push_back(')');
  return Out;
}

namespace {

/// The character PDFDocEncoding gives Byte: Latin-1, but for a few accents
/// below the blank and the typographic signs from 0x80 to 0xA0. The three
/// bytes it leaves undefined are U+FFFD, as readers show them.
std::uint32_t PdfDocCharacter(unsigned char Byte) {
  static constexpr std::uint16_t Accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static constexpr std::uint16_t Signs[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                              0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                              0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                              0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
  if (Byte >= 0x18 && Byte <= 0x1F) return Accents[Byte - 0x18];
  if (Byte >= 0x80 && Byte <= 0xA0) return Signs[Byte - 0x80];
  // The third undefined byte, 0x9F, gets its U+FFFD from Signs.
  if (Byte == 0x7F || Byte == 0xAD) return 0xFFFD;
  return Byte;
}

}  // namespace

std::string TextString(std::string_view Bytes) {
  const bool LooksMarked =
      Bytes.starts_with("\xFE\xFF") || Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xEF\xBB\xBF");
  if (!LooksMarked) return LiteralString(Bytes);
  std::string Out = "<FEFF";
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char C : Bytes) text::AppendUtf16Hex(Out, PdfDocCharacter(static_cast<unsigned char>(C)));
  Out.push_back('>');
  return Out;
}

std::string UserTextString(std::string_view Value) {
  if (Value.empty()) return "";
  // Bytes that are not valid UTF-8 fall through and are taken one by one.
  if (text::HasNonAscii(Value) && text::IsValidUtf8(Value)) return text::Utf16HexString(Value);
  return TextString(Value);
}

std::string DecimalTenths(std::int64_t Tenths) {
  std::string Text = Tenths < 0 ? "-" : "";
  // Negating as unsigned keeps the lowest int64 value from overflowing. For -5 the sign is already
  // written, and 0 and .5 follow.
  const std::uint64_t Magnitude = Tenths < 0 ? 0 - static_cast<std::uint64_t>(Tenths) : Tenths;
  StrNum::AppendDecimal(Text, Magnitude / 10);
  if (Magnitude % 10 != 0) {
    Text += '.';
    Text += static_cast<char>('0' + Magnitude % 10);
  }
  return Text;
}

}  // namespace writer
