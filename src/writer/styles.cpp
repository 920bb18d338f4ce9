// Style tags. Every tag is applied to the style state in the Writer and yields
// the operators that the renderer splices between two string operands.
//
// The public functions return strings; internally everything appends into one
// output string, so ApplyStyleTag reuses the caller's buffer and allocates
// nothing for the common tags (B, I, /B, /I, S.name).
#include "writer/styles.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "_StrNum_/marks.h"
#include "_StrNum_/strnum.h"
#include "pdfSign/symbols.h"
#include "writer/geometry.h"

namespace writer {

namespace {

constexpr std::int64_t MaxFontSize = 65535;

/// Characters From-1 and From of Text (1-based, as in "characters 2 and 3"),
/// shorter or empty where Text ends early.
std::string_view Pair(std::string_view Text, std::size_t From) {
  const std::size_t Index = From - 1;
  if (Index >= Text.size()) return {};
  return Text.substr(Index, 2);
}

/// Low byte of the hexadecimal value of characters From and From+1 of Text.
std::uint8_t HexByte(std::string_view Text, std::size_t From) {
  return static_cast<std::uint8_t>(StrNum::HexToWord(Pair(Text, From)) & 0xFFu);
}

/// An attribute value without one leading and one trailing double quote, then
/// trimmed. GetAttribute already drops quotes, but the values may also come
/// straight from a caller.
std::string_view Unquote(std::string_view Value) {
  if (!Value.empty() && Value.front() == '"') Value.remove_prefix(1);
  if (!Value.empty() && Value.back() == '"') Value.remove_suffix(1);
  return StrNum::Trim(Value);
}

/// Numerator / 100 rounded to the nearest integer, exact halves to the even one.
/// Integer arithmetic, so that a half (16.5, -2.5) is recognised exactly.
std::int64_t RoundPercent(std::int64_t Numerator) {
  if (Numerator < 0) return -RoundPercent(-Numerator);  // half-to-even is symmetric
  std::int64_t Quotient = Numerator / 100;
  const std::int64_t Twice = (Numerator % 100) * 2;
  if (Twice > 100 || (Twice == 100 && (Quotient & 1) != 0)) ++Quotient;
  return Quotient;
}

/// Sizes outside 0..65535 are clamped rather than wrapped: a wrapped size would
/// turn "-12" on size 10 into a 65534-point font.
std::uint16_t ClampSize(std::int64_t Size) {
  if (Size < 0) return 0;
  if (Size > MaxFontSize) return static_cast<std::uint16_t>(MaxFontSize);
  return static_cast<std::uint16_t>(Size);
}

/// The new size for a POINTSIZE value (already unquoted and trimmed).
std::uint16_t NewPointSize(std::uint16_t Size, std::string_view V) {
  const std::int64_t Current = Size;
  if (V.empty()) return Size;

  if (V.front() == '+' || V.front() == '-') {
    const bool Up = V.front() == '+';
    std::int64_t D = 1;  // "+" or "-" alone: one point
    if (V.size() > 1) {
      std::string_view Number = V.substr(1);
      if (Number.back() == '%') {
        Number.remove_suffix(1);
        D = StrNum::StrToIntZero(Number);
        if (D != 0) D = RoundPercent(Current * D);
      } else {
        D = StrNum::StrToIntZero(Number);
      }
    }
    return ClampSize(Up ? Current + D : Current - D);
  }

  if (V.back() == '%') {
    const std::int64_t D = StrNum::StrToIntZero(V.substr(0, V.size() - 1));
    if (D == 0) return Size;  // "0%" or no number: unchanged
    return ClampSize(RoundPercent(Current * D));
  }

  // Absolute size; a value that is no number gives 0.
  return ClampSize(StrNum::StrToIntZero(V));
}

void AppendFontSelection(Writer& W, std::string& Out) {
  if (W.FontStyle < 1 || W.FontStyle > 3) W.FontStyle = 0;
  Out += "/F";
  Out += static_cast<char>('1' + W.FontStyle);
  Out += ' ';
  StrNum::AppendDecimal(Out, W.Layout.FontSize);
  Out += " Tf";
}

/// Turning bits on is an OR; turning them off is a plain 16-bit subtraction, so
/// turning off a style that is not on wraps or leaves a value outside 1..3,
/// which AppendFontSelection takes as regular.
void SwitchStyle(Writer& W, std::uint16_t Bit, bool On, std::string& Out) {
  W.FontStyle = On ? static_cast<std::uint16_t>(W.FontStyle | Bit)
                   : static_cast<std::uint16_t>(W.FontStyle - Bit);
  AppendFontSelection(W, Out);
}

/// Font selection for the new size, then its leading: "/F1 12 Tf 14 TL".
void AppendSizeChange(Writer& W, std::uint16_t Size, std::string& Out) {
  W.Layout.FontSize = Size;
  W.Layout.Leading = LeadingFor(Size);
  AppendFontSelection(W, Out);
  Out += ' ';
  StrNum::AppendDecimal(Out, W.Layout.Leading);
  Out += " TL";
}

void AppendPointSize(Writer& W, std::string_view Value, std::string& Out) {
  W.SizeStack.push_back(W.Layout.FontSize);  // saved whatever the value holds
  AppendSizeChange(W, NewPointSize(W.Layout.FontSize, Unquote(Value)), Out);
}

void AppendRestorePointSize(Writer& W, std::string& Out) {
  if (W.SizeStack.empty()) return;
  const std::uint16_t Size = W.SizeStack.back();
  W.SizeStack.pop_back();
  AppendSizeChange(W, Size, Out);
}

/// Component texts c/255 for c = 0..255, without the "0" before the point
/// ('.5', '.055', '1'). Built once from RealToStrCompact; the colour operator is
/// then a matter of three lookups.
const std::array<std::string, 256>& ComponentTexts() {
  static const std::array<std::string, 256> Texts = [] {
    std::array<std::string, 256> Result;
    for (unsigned C = 0; C < 256; ++C) {
      std::string T = StrNum::RealToStrCompact(static_cast<double>(C) / 255.0);
      if (T.size() >= 2 && T[0] == '0' && T[1] == '.') T.erase(0, 1);
      Result[C] = std::move(T);
    }
    return Result;
  }();
  return Texts;
}

void AppendColorOperator(const Writer& W, std::string& Out) {
  const auto& Texts = ComponentTexts();
  Out += Texts[W.CurrentColor.R];
  Out += ' ';
  Out += Texts[W.CurrentColor.G];
  Out += ' ';
  Out += Texts[W.CurrentColor.B];
  Out += " rg";
}

void AppendColor(Writer& W, std::string_view Value, std::string& Out) {
  W.ColorStack.push_back(W.CurrentColor);  // saved whatever the value holds
  const std::string_view V = Unquote(Value);
  if (!V.empty() && V.front() == '#') {
    W.CurrentColor = {HexByte(V, 2), HexByte(V, 4), HexByte(V, 6)};
  } else {
    for (const NamedColor& Entry : Palette) {
      if (StrNum::EqualsUpper(V, Entry.Keyword)) {
        W.CurrentColor = Entry.Color;
        break;
      }
    }
  }
  AppendColorOperator(W, Out);
}

void AppendRestoreColor(Writer& W, std::string& Out) {
  if (W.ColorStack.empty()) return;
  W.CurrentColor = W.ColorStack.back();
  W.ColorStack.pop_back();
  AppendColorOperator(W, Out);
}

/// The ZapfDingbats character of a symbol name; -1 when there is none.
int SymbolCode(std::string_view Name) {
  // Trailing hyphens are decoration ('Yes---'), but a lone "-" is the character.
  while (Name.size() >= 2 && Name.back() == '-') Name.remove_suffix(1);
  const std::uint16_t K = pdfSign::FindSymbol(Name);
  if (K >= 1) return static_cast<unsigned char>(pdfSign::SymbolCodes[K - 1]);
  if (Name.empty()) return -1;
  if (Name.front() == '\\') return Name.size() >= 2 ? static_cast<unsigned char>(Name[1]) : -1;
  if (Name.front() == '#') return HexByte(Name, 2);
  return static_cast<unsigned char>(Name.front());
}

void AppendSymbolReplacement(Writer& W, std::string_view Name, std::string& Out) {
  const int Code = SymbolCode(Name);
  if (Code < 0) return;
  const char C = static_cast<char>(Code);
  Out += "/F";
  StrNum::AppendDecimal(Out, W.SymbolFontNumber);
  Out += ' ';
  StrNum::AppendDecimal(Out, W.Layout.FontSize);
  Out += " Tf (";
  if (C == '(' || C == ')' || C == '\\') Out += '\\';
  Out += C;
  Out += ") ";
  AppendFontSelection(W, Out);  // back to the text font of the current style
}

}  // namespace

bool ApplyStyleTag(Writer& W, std::string_view Content, std::string& Replacement) {
  using StrNum::EqualsUpper;
  using StrNum::StartsWithUpper;

  // The tests run in a fixed order; the first that holds decides. Comparisons
  // ignore letter case only: 'B ' is no tag.
  std::uint16_t Bit = 0;
  bool On = true;
  if (EqualsUpper(Content, "B")) {
    Bit = 1;
  } else if (EqualsUpper(Content, "I")) {
    Bit = 2;
  } else if (EqualsUpper(Content, "BI") || EqualsUpper(Content, "IB")) {
    Bit = 3;
  } else if (EqualsUpper(Content, "/B")) {
    Bit = 1;
    On = false;
  } else if (EqualsUpper(Content, "/I")) {
    Bit = 2;
    On = false;
  } else if (EqualsUpper(Content, "/BI") || EqualsUpper(Content, "/IB")) {
    Bit = 3;
    On = false;
  }
  if (Bit != 0) {
    Replacement.clear();
    SwitchStyle(W, Bit, On, Replacement);
  } else if (StartsWithUpper(Content, "S.")) {
    Replacement.clear();
    AppendSymbolReplacement(W, Content.substr(2), Replacement);
  } else if (EqualsUpper(Content, "/FONT")) {
    // Size first, then colour: the reverse of the order FONT saves them in.
    Replacement.clear();
    AppendRestorePointSize(W, Replacement);
    Replacement += ' ';
    AppendRestoreColor(W, Replacement);
  } else if (StartsWithUpper(Content, "FONT")) {
    // Missing attributes give empty values, which still save and re-write the
    // current colour and size: every FONT pushes exactly one entry on each stack.
    Replacement.clear();
    AppendColor(W, StrNum::GetAttribute("COLOR", Content), Replacement);
    Replacement += ' ';
    AppendPointSize(W, StrNum::GetAttribute("POINTSIZE", Content), Replacement);
  } else {
    return false;
  }
  return true;
}

std::string FontSelection(Writer& W) {
  std::string Out;
  AppendFontSelection(W, Out);
  return Out;
}

std::string StyleOn(Writer& W, std::uint16_t Bit) {
  std::string Out;
  SwitchStyle(W, Bit, true, Out);
  return Out;
}

std::string StyleOff(Writer& W, std::uint16_t Bit) {
  std::string Out;
  SwitchStyle(W, Bit, false, Out);
  return Out;
}

std::string ApplyPointSize(Writer& W, std::string_view Value) {
  std::string Out;
  AppendPointSize(W, Value, Out);
  return Out;
}

std::string RestorePointSize(Writer& W) {
  std::string Out;
  AppendRestorePointSize(W, Out);
  return Out;
}

std::string ApplyColor(Writer& W, std::string_view Value) {
  std::string Out;
  AppendColor(W, Value, Out);
  return Out;
}

std::string RestoreColor(Writer& W) {
  std::string Out;
  AppendRestoreColor(W, Out);
  return Out;
}

std::string ColorOperator(const Writer& W) {
  std::string Out;
  AppendColorOperator(W, Out);
  return Out;
}

std::string SymbolCharacter(std::string_view Name) {
  const int Code = SymbolCode(Name);
  if (Code < 0) return {};
  return std::string(1, static_cast<char>(Code));
}

std::string SymbolReplacement(Writer& W, std::string_view Name) {
  std::string Out;
  AppendSymbolReplacement(W, Name, Out);
  return Out;
}

}  // namespace writer
