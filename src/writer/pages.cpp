#include "writer/pages.h"

#include <initializer_list>
#include <string>

#include "_StrNum_/strnum.h"
#include "writer/geometry.h"
#include "writer/output.h"

namespace writer {
namespace {

void AppendNumber(std::string& Out, std::int64_t Value) {
  if (Value < 0) {
    Out.push_back('-');
    Value = -Value;
  }
  StrNum::AppendDecimal(Out, static_cast<std::uint64_t>(Value));
}

/// "x y m x y l ... l S" through the given corners, after the dash operator.
/// With pattern 0 the line starts at the first coordinate.
std::string PathLine(const Writer& W, std::initializer_list<std::int64_t> Coordinates, bool WithDash = true) {
  std::string Line;
  std::string_view Dash = WithDash ? DashOperator(W.Layout.DashPattern) : std::string_view{};
  if (!Dash.empty()) {
    Line += Dash;
    Line += ' ';
  }
  std::size_t Index = 0;
  for (std::int64_t Value : Coordinates) {
    AppendNumber(Line, Value);
    ++Index;
    if (Index % 2 == 1) {
      Line += ' ';
    } else {
      Line += Index == 2 ? " m " : " l ";
    }
  }
  Line += "S";
  return Line;
}

/// Path operators are not allowed inside a text object: close it around a run
/// of path lines and open it again after them.
void WritePathLines(Writer& W, std::initializer_list<std::string> Lines) {
  bool Any = false;
  for (const std::string& Line : Lines) {
    if (Line.empty()) continue;
    if (!Any) WriteLine(W, "ET");
    Any = true;
    WriteLine(W, Line);
  }
  if (Any) WriteLine(W, "BT");
}

std::string Operands(std::initializer_list<std::int64_t> Values, std::string_view Operator) {
  std::string Line;
  for (std::int64_t Value : Values) {
    AppendNumber(Line, Value);
    Line += ' ';
  }
  Line += Operator;
  return Line;
}

}  // namespace

std::string_view DashOperator(std::uint8_t Pattern) {
  switch (Pattern) {
    case 1: return "[] 0 d";
    case 2: return "[3] 0 d";
    case 3: return "[2] 0 d";
    case 4: return "[2 1] 0 d";
    case 5: return "[3 5] 6 d";
    case 6: return "[2 3] 11 d";
    default: return "";
  }
}

std::uint64_t BeginPage(Writer& W) {
  pdf_layoutType& L = W.Layout;
  ++L.PageCount;
  L.CurrentColumn = 0;
  L.CurrentRow = 0;

  BeginObject(W);
  const std::uint64_t Page = W.ObjectNumber;
  W.PageObjects.Push(Page);
  WriteLine(W, "/Type/Page\r/Parent " + ObjectRef(W.PagesObjectNumber) + "\r/Resources " +
                   ObjectRef(W.ResourcesObjectNumber) + "\r/Contents " + ObjectRef(Page + 1));
  WriteLine(W, ">> endobj");

  BeginObject(W);
  WriteLine(W, "/Length " + ObjectRef(Page + 2));
  // The keyword "stream" must be followed by CR LF, not by a lone CR.
  WriteRaw(W, ">>\rstream\r\n");
  const std::uint64_t StreamStart = W.Out.BytesWritten;
  WriteLine(W, "BT");

  const bool HasTitle = !W.PageTitleShown.empty();
  const bool DrawPageBorder = L.PageBorder && L.BorderKind == 0;
  if (HasTitle || DrawPageBorder) {
    std::int64_t X1 = std::int64_t{L.TextLeft} - 2, X2 = std::int64_t{L.TextRight} + 2;
    if (L.BorderKind == 1) {
      X1 = CellAt(W, 1, 1).Left;
      X2 = CellAt(W, L.ColumnCount, L.RowCount).Right;
    } else if (L.BorderKind == 2) {
      X1 = std::int64_t{CellAt(W, 1, 1).Left} - L.CellPadLeft;
      X2 = std::int64_t{CellAt(W, L.ColumnCount, L.RowCount).Right} + L.CellPadRight;
    }
    if (HasTitle) WriteLine(W, "/F1 " + Operands({L.TitleFontSize}, "Tf"));
    const std::int64_t Top = L.TextTop;
    WriteLine(W, Operands({1, 0, 0, 1, L.TextLeft, Top + L.TitleLeading + 2 * L.RowGap + 5}, "Tm"));
    std::string TitleBox;
    if (HasTitle) {
      WriteLine(W, Operands({L.TitleLeading}, "TL"));
      std::string Title(StrNum::TrimRight(StrNum::CenterStr(W.PageTitleShown, L.CharsPerLine, "")));
      WriteLine(W, LiteralString(Title) + "'");
      const std::int64_t Y1 = Top + L.RowGap + 4, Y2 = Top + 2 * L.RowGap + L.TitleFontSize + 6;
      TitleBox = PathLine(W, {X1, Y1, X2, Y1, X2, Y2, X1, Y2, X1, Y1}, /*WithDash=*/false);
    }
    std::string Border;
    if (DrawPageBorder) {
      const std::int64_t Left = std::int64_t{L.TextLeft} - 2, Right = std::int64_t{L.TextRight} + 2;
      const std::int64_t Upper = Top + 2, Lower = std::int64_t{L.TextBottom} - 2;
      Border = PathLine(W, {Left, Upper, Right, Upper, Right, Lower, Left, Lower, Left, Upper});
    }
    WritePathLines(W, {TitleBox, Border});
  }

  WriteLine(W, "/F1 " + Operands({L.FontSize}, "Tf"));
  NextCell(W, StreamStart);
  WriteLine(W, Operands({L.Leading}, "TL"));
  return StreamStart;
}

void NextCell(Writer& W, std::uint64_t StreamStart) {
  pdf_layoutType& L = W.Layout;
  ++L.CurrentColumn;
  if (L.CurrentColumn > L.ColumnCount) {
    L.CurrentColumn = 1;
    ++L.CurrentRow;
    if (L.CurrentRow > L.RowCount) {
      EndPage(W, StreamStart);
      return;
    }
  }
  if (L.CurrentRow == 0) L.CurrentRow = 1;

  pdf_cellType& C = CellAt(W, L.CurrentColumn, L.CurrentRow);
  C.FillLevel = C.Bottom;

  const std::int64_t Left = C.Left, Right = C.Right, Bottom = C.Bottom, Top = C.Top;
  if (L.BorderKind == 2) {
    const std::int64_t XL = Left - L.CellPadLeft, XR = Right + L.CellPadRight;
    const std::int64_t YB = Bottom - L.CellPadBottom, YT = Top + L.CellPadTop;
    WritePathLines(W, {PathLine(W, {XL, YT, XR, YT, XR, YB, XL, YB, XL, YT})});
  } else if (L.BorderKind == 1) {
    const std::int64_t HalfColumnGap = L.ColumnGap / 2, HalfRowGap = L.RowGap / 2;
    std::string Vertical, Horizontal;
    if (L.CurrentColumn < L.ColumnCount) {
      const std::int64_t X = Right + L.CellPadRight + HalfColumnGap;
      Vertical = PathLine(W, {X, Top + L.CellPadTop + HalfRowGap, X, Bottom - L.CellPadBottom - HalfRowGap});
    }
    if (L.CurrentRow < L.RowCount) {
      const std::int64_t Y = Bottom - L.CellPadBottom - HalfRowGap;
      Horizontal = PathLine(W, {Left - L.CellPadLeft - HalfColumnGap, Y, Right + L.CellPadRight + HalfColumnGap, Y});
    }
    WritePathLines(W, {Vertical, Horizontal});
  }
  WriteLine(W, Operands({1, 0, 0, 1, Left, Top}, "Tm"));
}

void EndPage(Writer& W, std::uint64_t StreamStart) {
  WriteLine(W, "ET");
  const std::uint64_t Length = W.Out.BytesWritten - StreamStart;
  WriteLine(W, "endstream\rendobj");
  BeginObject(W, /*Dictionary=*/false);
  std::string Text;
  StrNum::AppendDecimal(Text, Length);
  WriteLine(W, Text);
  WriteLine(W, "endobj");
  W.Layout.CurrentColumn = 0;
  W.Layout.CurrentRow = 0;
}

}  // namespace writer
