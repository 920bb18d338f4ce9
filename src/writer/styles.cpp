// Style tags. Every tag is applied to the style state (and the size in force) and yields
// the operators that the renderer splices between two string operands; they
// are written in place, into the renderer's output.
#include "writer/styles.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "strnum/marks.h"
#include "strnum/strnum.h"
#include "symbols/symbols.h"
#include "writer/geometry.h"

namespace writer {

namespace {

constexpr std::int64_t MaxFontSize = 65535;

using Operators = StyleOperators;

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
  if (!Value.empty() && !StrNum::IsTrimmed(Value.front()) && !StrNum::IsTrimmed(Value.back())) return Value;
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

/// The rule of a POINTSIZE value (already unquoted and trimmed).
PointSizeRule ReadPointSize(std::string_view V) {
  using Kind = PointSizeRule::Kind;
  if (V.empty()) return {};

  if (V.front() == '+' || V.front() == '-') {
    const bool Up = V.front() == '+';
    PointSizeRule Rule{Kind::Add, 1};  // "+" or "-" alone: one point
    if (V.size() > 1) {
      std::string_view Number = V.substr(1);
      if (Number.back() == '%') {
        Number.remove_suffix(1);
        Rule.How = Kind::AddPercent;
      }
      Rule.Amount = StrNum::StrToIntZero(Number);
    }
    if (!Up) Rule.Amount = -Rule.Amount;  // read as 32 bits, negated in 64
    return Rule;
  }

  if (V.back() == '%') {
    const std::int32_t D = StrNum::StrToIntZero(V.substr(0, V.size() - 1));
    if (D == 0) return {};  // "0%" or no number: unchanged
    return {Kind::Percent, D};
  }

  // Absolute size; a value that is no number gives 0.
  return {Kind::Absolute, StrNum::StrToIntZero(V)};
}

/// The new size under Rule.
std::uint16_t NewPointSize(std::uint16_t Size, PointSizeRule Rule) {
  const std::int64_t Current = Size, Amount = Rule.Amount;
  switch (Rule.How) {
    case PointSizeRule::Kind::Keep: return Size;
    case PointSizeRule::Kind::Add: return ClampSize(Current + Amount);
    case PointSizeRule::Kind::AddPercent:
      // Rounding is symmetric, so the sign may go with the percentage.
      return ClampSize(Current + RoundPercent(Current * Amount));
    case PointSizeRule::Kind::Percent: return ClampSize(RoundPercent(Current * Amount));
    case PointSizeRule::Kind::Absolute: return ClampSize(Amount);
  }
  return Size;
}

/// Writes Value in decimal at To (room for ten digits) and returns the end.
char* PutDigits(char* To, std::uint32_t Value) { return std::to_chars(To, To + 10, Value).ptr; }

void AppendFontSelection(StyleState& Style, std::uint16_t FontSize, Operators& Out) {
  if (char* To = Out.Room(16)) Out.Commit(PutFontSelection(Style, FontSize, To));
}

/// Turning bits on is an OR; turning them off is a plain 16-bit subtraction, so
/// turning off a style that is not on wraps or leaves a value outside 1..3,
/// which AppendFontSelection takes as regular.
void SwitchStyle(StyleState& Style, std::uint16_t FontSize, std::uint16_t Bit, bool On, Operators& Out) {
  Style.FontStyle =
      On ? static_cast<std::uint16_t>(Style.FontStyle | Bit) : static_cast<std::uint16_t>(Style.FontStyle - Bit);
  AppendFontSelection(Style, FontSize, Out);
}

/// Font selection for the new size, then its leading: "/F1 12 Tf 14 TL".
void AppendSizeChange(StyleState& Style, pdf_layoutType& Layout, std::uint16_t Size, Operators& Out) {
  Layout.FontSize = Size;
  Layout.Leading = LeadingFor(Size);
  char* To = Out.Room(32);
  if (To == nullptr) return;
  To = PutFontSelection(Style, Size, To);
  *To++ = ' ';
  To = PutDigits(To, Layout.Leading);
  std::memcpy(To, " TL", 3);
  Out.Commit(To + 3);
}

void AppendPointSize(StyleState& Style, pdf_layoutType& Layout, PointSizeRule Rule, Operators& Out) {
  Style.SizeStack.push_back(Layout.FontSize);  // saved whatever the value holds
  AppendSizeChange(Style, Layout, NewPointSize(Layout.FontSize, Rule), Out);
}

void AppendRestorePointSize(StyleState& Style, pdf_layoutType& Layout, Operators& Out) {
  if (Style.SizeStack.empty()) return;
  const std::uint16_t Size = Style.SizeStack.back();
  Style.SizeStack.pop_back();
  AppendSizeChange(Style, Layout, Size, Out);
}

/// Text of one colour component c/255, without the "0" before the point
/// ('.5', '.055', '1'): at most four characters.
struct ComponentText {
  char Text[4];
  std::uint8_t Size;
};

/// The texts for c = 0..255, built once from RealToStrCompact; the colour
/// operator is then a matter of three lookups.
const std::array<ComponentText, 256>& ComponentTexts() {
  static const std::array<ComponentText, 256> Texts = [] {
    std::array<ComponentText, 256> Result{};
    for (unsigned C = 0; C < 256; ++C) {
      const std::string Compact = StrNum::RealToStrCompact(static_cast<double>(C) / 255.0);
      std::string_view T = Compact;
      if (T.size() >= 2 && T[0] == '0' && T[1] == '.') T.remove_prefix(1);
      // Three decimals at most, so T is never longer than ".xxx".
      T = T.substr(0, sizeof Result[C].Text);
      std::memcpy(Result[C].Text, T.data(), T.size());
      Result[C].Size = static_cast<std::uint8_t>(T.size());
    }
    return Result;
  }();
  return Texts;
}

void AppendColorOperator(pdf_colorType Color, Operators& Out) {
  const auto& Texts = ComponentTexts();
  char* To = Out.Room(24);
  if (To == nullptr) return;
  // One component at a time, straight from the colour: a list of the three
  // would be put together in memory first and read back.
  auto Put = [&Texts, &To](std::uint8_t C) {
    std::memcpy(To, Texts[C].Text, sizeof Texts[C].Text);
    To += Texts[C].Size;
    *To++ = ' ';
  };
  Put(Color.R);
  Put(Color.G);
  Put(Color.B);
  To[0] = 'r';
  To[1] = 'g';
  Out.Commit(To + 2);
}

/// The colour a COLOR value names: "#rrggbb" or a keyword of the palette.
/// A value that names none leaves the colour as it is.
FontChange ReadColor(std::string_view Value) {
  const std::string_view V = Unquote(Value);
  if (!V.empty() && V.front() == '#') return {true, {HexByte(V, 2), HexByte(V, 4), HexByte(V, 6)}, {}};
  for (const NamedColor& Entry : Palette) {
    if (StrNum::EqualsUpper(V, Entry.Keyword)) return {true, Entry.Color, {}};
  }
  return {};
}

void AppendColor(StyleState& Style, const FontChange& Change, Operators& Out) {
  Style.ColorStack.push_back(Style.CurrentColor);  // saved whatever the value holds
  if (Change.SetsColor) Style.CurrentColor = Change.Color;
  AppendColorOperator(Style.CurrentColor, Out);
}

/// What the FONT tag whose content is Content asks for; read from the memo
/// when the same content came lately.
FontChange ReadFontTag(FontTagMemo& Memo, std::string_view Content) {
  const std::size_t N = Content.size();
  const bool Fits = N <= FontTagMemo::MaxContent;
  if (Fits) {
    for (const FontTagMemo::Slot& Slot : Memo.Recent) {
      if (Slot.Size == N && std::memcmp(Slot.Content, Content.data(), N) == 0) return Slot.Change;
    }
  }
  // Missing attributes give empty values: the colour stays, the size too.
  FontChange Change = ReadColor(StrNum::GetAttribute("COLOR", Content));
  Change.Size = ReadPointSize(Unquote(StrNum::GetAttribute("POINTSIZE", Content)));
  if (Fits) {
    FontTagMemo::Slot& Slot = Memo.Recent[Memo.Next];
    Memo.Next = static_cast<std::uint8_t>((Memo.Next + 1) % FontTagMemo::Slots);
    Slot.Size = static_cast<std::uint8_t>(N);
    std::memcpy(Slot.Content, Content.data(), N);
    Slot.Change = Change;
  }
  return Change;
}

void AppendRestoreColor(StyleState& Style, Operators& Out) {
  if (Style.ColorStack.empty()) return;
  Style.CurrentColor = Style.ColorStack.back();
  Style.ColorStack.pop_back();
  AppendColorOperator(Style.CurrentColor, Out);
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

void AppendSymbolReplacement(StyleState& Style, std::uint16_t FontSize, std::string_view Name, Operators& Out) {
  const int Code = SymbolCode(Name);
  if (Code < 0) return;
  const char C = static_cast<char>(Code);
  Out.Put("/F");
  Out.PutDecimal(Style.SymbolFontNumber);
  Out.Put(' ');
  Out.PutDecimal(FontSize);
  Out.Put(" Tf (");
  Out.NoteString();
  if (C == '(' || C == ')' || C == '\\') Out.Put('\\');
  Out.Put(C);
  Out.Put(") Tj ");
  AppendFontSelection(Style, FontSize, Out);  // back to the text font of the current style
}

/// Which tag a mark's content is. Letter case is ignored, nothing else: 'B '
/// is no tag.
enum class Tag { None, Bold, Italic, BoldItalic, BoldOff, ItalicOff, BoldItalicOff, Symbol, FontOff, Font };

/// The tags are told apart by their first character and their length, so a
/// content is looked at once instead of being compared with every tag in turn.
/// The tags exclude one another, so the order of the tests does not matter.
Tag TagOf(std::string_view Content) {
  using StrNum::UpperChar;
  const std::size_t N = Content.size();
  if (N == 0) return Tag::None;
  const char Second = N >= 2 ? UpperChar(Content[1]) : '\0';
  switch (UpperChar(Content[0])) {
    case 'B':
      if (N == 1) return Tag::Bold;
      return N == 2 && Second == 'I' ? Tag::BoldItalic : Tag::None;
    case 'I':
      if (N == 1) return Tag::Italic;
      return N == 2 && Second == 'B' ? Tag::BoldItalic : Tag::None;
    case 'S': return Second == '.' ? Tag::Symbol : Tag::None;
    case 'F': return N >= 4 && StrNum::EqualsUpper(Content.substr(0, 4), "FONT") ? Tag::Font : Tag::None;
    case '/':
      if (N == 2) {
        if (Second == 'B') return Tag::BoldOff;
        if (Second == 'I') return Tag::ItalicOff;
        return Tag::None;
      }
      if (N == 3) {
        const char Third = UpperChar(Content[2]);
        const bool Both = (Second == 'B' && Third == 'I') || (Second == 'I' && Third == 'B');
        return Both ? Tag::BoldItalicOff : Tag::None;
      }
      return StrNum::EqualsUpper(Content, "/FONT") ? Tag::FontOff : Tag::None;
    default: return Tag::None;
  }
}

}  // namespace

char* PutFontSelection(StyleState& Style, std::uint16_t FontSize, char* To) {
  if (Style.FontStyle < 1 || Style.FontStyle > 3) Style.FontStyle = 0;
  Style.FaceShown = Style.FontStyle;
  std::memcpy(To, "/F1 ", 4);
  To[2] = static_cast<char>('1' + Style.FontStyle);
  To = PutDigits(To + 4, FontSize);
  std::memcpy(To, " Tf", 3);
  return To + 3;
}

void PutColorOperator(pdf_colorType Color, StyleOperators& Out) { AppendColorOperator(Color, Out); }

bool IsStyleTag(std::string_view Content) { return TagOf(Content) != Tag::None; }

bool RestoresSize(std::string_view Content) { return TagOf(Content) == Tag::FontOff; }

bool FollowStyleTag(FollowedStyle& Style, FontTagMemo& Memo, std::string_view Content, int& Symbol) {
  Symbol = -1;
  // A font selection shows the style's font, read as PutFontSelection reads it.
  const auto Select = [&Style] {
    if (Style.FontStyle < 1 || Style.FontStyle > 3) Style.FontStyle = 0;
    Style.Face = Style.FontStyle;
  };
  const auto Switch = [&](std::uint16_t Bit, bool On) {
    Style.FontStyle =
        On ? static_cast<std::uint16_t>(Style.FontStyle | Bit) : static_cast<std::uint16_t>(Style.FontStyle - Bit);
    Select();
  };
  switch (TagOf(Content)) {
    case Tag::None: return false;
    case Tag::Bold: Switch(1, true); break;
    case Tag::Italic: Switch(2, true); break;
    case Tag::BoldItalic: Switch(3, true); break;
    case Tag::BoldOff: Switch(1, false); break;
    case Tag::ItalicOff: Switch(2, false); break;
    case Tag::BoldItalicOff: Switch(3, false); break;
    case Tag::Symbol:
      Symbol = SymbolCode(Content.substr(2));
      if (Symbol >= 0) Select();
      break;
    case Tag::FontOff:
      if (!Style.Pushed.empty()) {
        Style.FontSize = Style.Pushed.back();
        Style.Pushed.pop_back();
      } else if (Style.SavedLeft > 0) {
        Style.FontSize = (*Style.Saved)[--Style.SavedLeft];
      } else {
        break;  // nothing saved: no selection
      }
      Select();
      break;
    case Tag::Font:
      Style.Pushed.push_back(Style.FontSize);
      Style.FontSize = NewPointSize(Style.FontSize, ReadFontTag(Memo, Content).Size);
      Select();
      break;
  }
  return true;
}

// Kept out of the renderer's loop: inlined there, the tag's content was
// copied through memory as one 16-byte block right after being stored as two
// 8-byte halves, and each load waited for the stores (6% of a /S conversion).
[[gnu::noinline]] bool ApplyStyleTag(StyleState& Style, pdf_layoutType& Layout, FontTagMemo& Memo,
                                     std::string_view Content, StyleOperators& Out) {
  const std::uint16_t Size = Layout.FontSize;
  switch (TagOf(Content)) {
    case Tag::None: return false;
    case Tag::Bold: SwitchStyle(Style, Size, 1, true, Out); break;
    case Tag::Italic: SwitchStyle(Style, Size, 2, true, Out); break;
    case Tag::BoldItalic: SwitchStyle(Style, Size, 3, true, Out); break;
    case Tag::BoldOff: SwitchStyle(Style, Size, 1, false, Out); break;
    case Tag::ItalicOff: SwitchStyle(Style, Size, 2, false, Out); break;
    case Tag::BoldItalicOff: SwitchStyle(Style, Size, 3, false, Out); break;
    case Tag::Symbol: AppendSymbolReplacement(Style, Size, Content.substr(2), Out); break;
    case Tag::FontOff:
      // Size first, then colour: the reverse of the order FONT saves them in.
      AppendRestorePointSize(Style, Layout, Out);
      Out.Put(' ');
      AppendRestoreColor(Style, Out);
      break;
    case Tag::Font: {
      // Missing attributes still save and re-write the current colour and
      // size: every FONT pushes exactly one entry on each stack.
      const FontChange Change = ReadFontTag(Memo, Content);
      AppendColor(Style, Change, Out);
      Out.Put(' ');
      AppendPointSize(Style, Layout, Change.Size, Out);
      break;
    }
  }
  return true;
}

}  // namespace writer
