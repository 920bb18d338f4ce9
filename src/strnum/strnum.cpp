// Number and string helpers. Every function is pure: no state, no
// errors, arguments never changed.
#include "strnum/strnum.h"

#include <charconv>
#include <system_error>

namespace StrNum {

namespace {

/// Value in fixed notation with exactly Decimals decimals.
///
/// std::to_chars(fixed, precision) rounds the exact binary value to the
/// nearest, sending an exact tie to the even neighbour, while colour components call
/// for ties away from zero. The difference never shows in RealToStrCompact's
/// result, for any double:
/// - A tie at three decimals is a value ending exactly in a fourth decimal 5
///   that is also a binary fraction, i.e. a multiple of 1/16 with fraction
///   .0625, .1875, .3125, ... Its two candidates end in 2/3 or 7/8, never 5,
///   so either way step 2 re-formats with two decimals.
/// - A tie at two decimals ends exactly in a third decimal 5, so its
///   three-decimal text ends in "5" and the two-decimal text is never used.
/// The colour components c/255 the program passes are never ties anyway
/// (only 0 and 1 among them are binary fractions).
std::string Fixed(double Value, int Decimals) {
  char Buffer[400];  // enough for any finite double in fixed notation with 3 decimals
  const auto Res = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
  if (Res.ec != std::errc()) return "0";
  return std::string(Buffer, Res.ptr);
}

}  // namespace

std::string RealToStrCompact(double Value) {
  std::string Text = Fixed(Value, 3);
  if (Text.empty() || Text.back() != '5') Text = Fixed(Value, 2);
  while (!Text.empty() && (Text.back() == '0' || Text.back() == '.')) Text.pop_back();
  if (Text.empty()) Text.push_back('0');  // assigning "0" trips GCC 12's -Wrestrict
  return Text;
}

void AppendDecimal(std::string& Out, std::uint64_t Value) {
  char Buffer[24];
  const auto Res = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  Out.append(Buffer, Res.ptr);
}

std::string Decimal(std::uint64_t Value) {
  std::string Text;
  AppendDecimal(Text, Value);
  return Text;
}

std::string IntToStrPad(std::uint64_t Value, std::size_t Width) {
  char Buffer[24];
  const auto Res = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  const std::size_t Digits = static_cast<std::size_t>(Res.ptr - Buffer);
  std::string Result;
  if (Width > Digits) Result.assign(Width - Digits, ' ');
  Result.append(Buffer, Digits);
  return Result;
}

std::string IntToStrZero(std::uint64_t Value, std::size_t Width) {
  std::string Result = IntToStrPad(Value, Width);
  for (std::size_t I = 0; I < Result.size() && Result[I] == ' '; ++I) Result[I] = '0';
  return Result;
}

namespace {

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

bool IsDecimalDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

NumberRead ReadNumber(std::string_view Text) {
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == ' ') ++I;  // leading blanks only
  if (I == Text.size()) return {};                // empty, or blanks only

  // Hexadecimal: "$", "x", "X", "0x" or "0X", then hex digits to the end.
  std::size_t HexStart = std::string_view::npos;
  if (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X') {
    HexStart = I + 1;
  } else if (Text[I] == '0' && I + 1 < Text.size() && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
    HexStart = I + 2;
  }
  if (HexStart != std::string_view::npos) {
    if (HexStart == Text.size()) return {};  // no digits after the prefix
    std::uint64_t Value = 0;
    bool TooLarge = false;
    for (std::size_t J = HexStart; J < Text.size(); ++J) {
      const int Digit = HexDigitValue(Text[J]);
      if (Digit < 0) return {};
      if (!TooLarge) Value = Value * 16 + static_cast<std::uint64_t>(Digit);
      TooLarge = TooLarge || Value > 0xFFFFFFFFu;  // more than 32 significant bits
    }
    if (TooLarge) return {0, NumberKind::TooLarge};
    // All 32 bits may be used; the pattern is read as a signed value.
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(Value)), NumberKind::Number};
  }

  // Decimal, with an optional sign.
  bool Negative = false;
  if (Text[I] == '-' || Text[I] == '+') {
    Negative = Text[I] == '-';
    ++I;
  }
  if (I == Text.size()) return {};  // a sign without digits
  std::uint64_t Magnitude = 0;
  bool TooLarge = false;
  const std::uint64_t Limit = Negative ? 2147483648u : 2147483647u;
  for (; I < Text.size(); ++I) {
    if (!IsDecimalDigit(Text[I])) return {};
    if (!TooLarge) Magnitude = Magnitude * 10 + static_cast<std::uint64_t>(Text[I] - '0');
    TooLarge = TooLarge || Magnitude > Limit;
  }
  if (TooLarge) return {0, NumberKind::TooLarge};
  return {Negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(Magnitude))
                   : static_cast<std::int32_t>(Magnitude),
          NumberKind::Number};
}

std::int32_t StrToIntZero(std::string_view Text) { return ReadNumber(Text).Value; }

std::uint16_t HexToWord(std::string_view Text) {
  const std::string Digits = UpperCase(Trim(Text));
  const std::size_t Pad = Digits.size() < 4 ? 4 - Digits.size() : 0;
  unsigned Result = 0;
  for (std::size_t K = 0; K < 4; ++K) {
    const unsigned char C = K < Pad ? '0' : static_cast<unsigned char>(Digits[K - Pad]);
    const unsigned Digit = (C == ' ' || (C >= '0' && C <= '9')) ? (C - 48u) & 0xFFu : (C - 55u) & 0xFFu;
    Result = Result * 16 + Digit;
  }
  return static_cast<std::uint16_t>(Result & 0xFFFFu);
}

std::size_t LastPos(std::string_view Sub, std::string_view Text) {
  if (Sub.size() >= Text.size()) return 0;
  for (std::size_t P = Text.size() - Sub.size() + 1; P >= 1; --P) {
    if (Text.substr(P - 1, Sub.size()) == Sub) return P;
  }
  return 0;
}

std::string CenterStr(std::string_view Text, std::size_t Width, std::string_view Fill) {
  if (Fill.empty()) Fill = " ";
  // Passes needed until Text reaches Width; odd passes go left, even passes right.
  std::size_t Passes = 0;
  if (Text.size() < Width) Passes = (Width - Text.size() + Fill.size() - 1) / Fill.size();
  const std::size_t Left = (Passes + 1) / 2;
  const std::size_t Right = Passes / 2;
  std::string Result;
  Result.reserve(Text.size() + Passes * Fill.size());
  for (std::size_t K = 0; K < Left; ++K) Result.append(Fill);
  Result.append(Text);
  for (std::size_t K = 0; K < Right; ++K) Result.append(Fill);
  if (Result.size() > Width) Result.resize(Width);
  return Result;
}

std::string_view TrimLeft(std::string_view Text) {
  std::size_t I = 0;
  while (I < Text.size() && IsTrimmed(Text[I])) ++I;
  return Text.substr(I);
}

std::string_view TrimRight(std::string_view Text) {
  std::size_t N = Text.size();
  while (N > 0 && IsTrimmed(Text[N - 1])) --N;
  return Text.substr(0, N);
}

std::string_view Trim(std::string_view Text) { return TrimRight(TrimLeft(Text)); }

std::string UpperCase(std::string_view Text) {
  std::string Result(Text);
  for (char& C : Result) C = UpperChar(C);
  return Result;
}

bool StartsWithUpper(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (std::size_t I = 0; I < Prefix.size(); ++I) {
    if (UpperChar(Text[I]) != Prefix[I]) return false;
  }
  return true;
}

bool EqualsUpper(std::string_view Text, std::string_view Upper) {
  return Text.size() == Upper.size() && StartsWithUpper(Text, Upper);
}

}  // namespace StrNum
