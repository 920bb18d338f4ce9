#include "writer/pages.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "strnum/strnum.h"
#include "text/columns.h"
#include "text/utf8.h"
#include "writer/embedded_fonts.h"
#include "writer/geometry.h"
#include "writer/header.h"
#include "writer/measure.h"
#include "writer/objects.h"
#include "writer/page_queue.h"
#include "writer/page_title.h"
#include "writer/pdf_strings.h"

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
std::string PathLine(std::uint8_t DashPattern, std::initializer_list<std::int64_t> Coordinates, bool WithDash = true) {
  std::string Line;
  std::string_view Dash = WithDash ? DashOperator(DashPattern) : std::string_view{};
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

/// A line of the page's content stream: into the page queue's buffer when the
/// contents are compressed, else straight to the sink.
void ContentLine(DocumentObjects& Objects, std::string_view Text) {
  if (Objects.QueuesPages) {
    ByteBuffer& Data = Objects.CompressedPages.Contents;
    Data.Append(Text);
    Data.Push('\r');
  } else {
    WriteLine(Objects.Pdf.Sink, Text);
  }
}

/// Path operators are not allowed inside a text object: close it around a run
/// of path lines and open it again after them.
void WritePathLines(DocumentObjects& Objects, std::initializer_list<std::string> Lines) {
  bool Any = false;
  for (const std::string& Line : Lines) {
    if (Line.empty()) continue;
    if (!Any) ContentLine(Objects, "ET");
    Any = true;
    ContentLine(Objects, Line);
  }
  if (Any) ContentLine(Objects, "BT");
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

/// The page object, and its content stream opened with "BT". With /Z both
/// are written by the page queue once the page is finished and its contents
/// compressed, under the numbers reserved here: page, contents, length, as
/// without /Z.
void WritePageObject(DocumentObjects& Objects, pdf_pageType& Page) {
  PdfObjects& Pdf = Objects.Pdf;
  const ObjectId PageObject = ReserveObject(Pdf);
  const ObjectId Contents = ReserveObject(Pdf);
  Objects.PageObjects.Push(PageObject);
  std::string Entries = "/Type/Page\r/Parent " + ObjectRef(Objects.PagesObject) + "\r/Resources " +
                        ObjectRef(Objects.ResourcesObject) + "\r/Contents " + ObjectRef(Contents);
  Page.Object = PageObject;
  if (Objects.QueuesPages) {
    Page.Queued = {PageObject, Contents, ReserveObject(Pdf), std::move(Entries)};
  } else {
    WriteDictionaryObject(Pdf, PageObject, Entries);
    Page.Contents = BeginStream(Pdf, Contents, "", StreamFilter::None);
  }
  ContentLine(Objects, "BT");
}

/// The bytes a title's fields are expanded to at most: more than any title
/// shows, however narrow its characters (a twentieth of an em), so that a
/// title of many fields costs no more than one that fills the line.
std::size_t TitleLimit(const pdf_layoutType& L) {
  return 4 * (std::size_t{L.TextWidth} * 20 / std::max<std::uint16_t>(L.TitleFontSize, 1) + 1);
}

/// Title text in the bytes the text font shows: transcoded for a title read
/// through the encoding, as it is otherwise.
std::string AsShown(const TextMode& Mode, std::string Title) {
  return Mode.Title == Text::Utf8Transcoded ? text::TranscodeUtf8(Title, Mode.Encoding) : Title;
}

/// The fields of the title on the page being begun (the count is not known).
TitleFields FieldsOf(const Writer& W, const std::string& Date) { return {W.Layout.PageCount, W.InputName, Date, 0}; }

/// The title of the page being begun, in the bytes the font shows: the same
/// on every page unless it has fields. Not for a title that counts pages.
std::string PageTitleText(const Writer& W) {
  if (!W.Title.PageTitleHasFields) return W.Title.PageTitleShown;
  const std::string Date = TitleDate(W.Settings.CreationTime);
  return AsShown(W.Mode, ExpandTitle(W.Settings.PageTitle, FieldsOf(W, Date), TitleLimit(W.Layout)));
}

/// Operators that show the title text Title (or a part of it) with Operator,
/// "'" or " Tj": a string of the text font, or, for a title kept as UTF-8,
/// runs of the text font and runs of glyphs from the embedded fonts.
std::string ShowTitle(const TextMode& Mode, EmbeddedFonts* Embedded, std::uint16_t Size, std::string_view Title,
                      std::string_view Operator) {
  if (Mode.Title != Text::Utf8Kept) return LiteralString(Title) + std::string(Operator);
  EmbeddedFonts& Fonts = *Embedded;
  // The title is shown in /F1 at its own size: a key no style of the body has.
  constexpr unsigned TitleFont = 4;
  std::string Out = Operator == "'" ? "T*" : "";
  std::string Run;  // text for the text font
  auto EndRun = [&] {
    if (Run.empty()) return;
    Out += (Out.empty() ? "" : " ") + LiteralString(Run) + " Tj";
    Run.clear();
  };
  ByteBuffer Glyphs;
  static const WordEnds Ends = BlankWordEnds();
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Title.data());
  for (std::size_t I = 0; I < Title.size();) {
    const text::Utf8Sequence Char = text::DecodeUtf8(Bytes + I, Title.size() - I);
    if (Char.Length == 0) {  // a byte that begins no character
      Run += '?';
      ++I;
      continue;
    }
    const EmbeddedGlyph& First = LookUpCharacter(Fonts, 0, Char.Code);
    if (First.Font == 0) {
      Run += First.Byte != 0 ? static_cast<char>(First.Byte) : '?';
      I += Char.Length;
      continue;
    }
    // The word it stands in is drawn whole from the embedded fonts.
    std::size_t Kept = 0;
    I = WordStartIn(Fonts, 0, Title, I, Run, /*Escaped=*/false, Ends, Kept);
    Run.resize(Kept);
    EndRun();
    for (;;) {
      const text::Utf8Sequence Next = text::DecodeUtf8(Bytes + I, Title.size() - I);
      if (Next.Length == 0) break;
      const EmbeddedGlyph& Glyph = Fonts.FindInWord(0, Next.Code);
      if (Glyph.Font == 0) break;
      if (!RunFrameFits(Fonts, Glyph.Font, Size, TitleFont))
        SetRunFrame(Fonts, Glyph.Font, Size, TitleFont, "/F1 " + StrNum::Decimal(Size) + " Tf");
      Glyphs.Size = 0;
      I = WriteGlyphRun(Fonts, 0, Title, I, Ends, Glyphs);
      Out += (Out.empty() ? "" : " ") + std::string(Glyphs.View());
      if (I >= Title.size() || Ends[Bytes[I]]) break;
    }
  }
  EndRun();
  return Out;
}

/// Title centred in Width columns: blanks before it (one more than after it
/// when the count is odd), cut at Width columns when longer.
std::string CenterTitle(const TextMode& Mode, std::string_view Title, std::size_t Width) {
  if (Mode.Title != Text::Utf8Kept) return StrNum::CenterStr(Title, Width, "");
  const bool Wide = Mode.WideColumns;
  std::size_t Columns = 0, Cut = 0;
  while (Cut < Title.size()) {
    const std::size_t Next = text::NextCharacter(Title, Cut);
    const std::size_t Taken = text::Utf8Columns(Title.substr(Cut, Next - Cut), Wide);
    if (Columns + Taken > Width) break;
    Columns += Taken;
    Cut = Next;
  }
  const std::size_t Blanks = Width - Columns;
  return std::string((Blanks + 1) / 2, ' ') + std::string(Title.substr(0, Cut)) + std::string(Blanks / 2, ' ');
}

/// The room of the title across, in thousandths of a point: the characters
/// it is centred in with a fixed-pitch font, else the text's width.
std::uint64_t TitleRoom(const pdf_layoutType& L, const TextMetrics& Metrics) {
  if (Metrics.FixedPitch) return std::uint64_t{L.CharsPerLine} * 600 * L.TitleFontSize;
  return (std::uint64_t{L.TextRight} - L.TextLeft) * 1000;
}

/// A length in thousandths of a point, as a PDF number.
std::string Thousandths(std::uint64_t Value) {
  std::string Text = StrNum::Decimal(Value / 1000);
  if (std::uint64_t Fraction = Value % 1000; Fraction != 0) {
    Text += '.';
    for (std::uint64_t Digit = 100; Fraction != 0; Digit /= 10) {
      Text += static_cast<char>('0' + Fraction / Digit);
      Fraction %= Digit;
    }
  }
  return Text;
}

/// The title centred by its measured width. With a {pages} field, the text
/// before it is shown here and the count with everything after it from a
/// form written at the end, where the text before it ends: the count is
/// reckoned as wide as this page's number to centre the title. Forms cannot
/// be drawn inside a text object; the form is clipped to the title's room.
void WriteMeasuredTitle(Writer& W) {
  const pdf_layoutType& L = W.Layout;
  const std::string_view Typed = W.Settings.PageTitle;
  const std::size_t CountAt = W.Title.CountAt;
  const bool Counts = CountAt != std::string_view::npos;
  const std::string Date = TitleDate(W.Settings.CreationTime);
  const TitleFields Fields = FieldsOf(W, Date);
  const bool Utf8Kept = W.Mode.Title == Text::Utf8Kept;
  const std::uint64_t Room = TitleRoom(L, W.Fonts.Metrics);
  std::string Before = AsShown(W.Mode, ExpandTitle(Typed.substr(0, CountAt), Fields, TitleLimit(L)));
  const TitleMeasure Shown = MeasureTitle(W.Fonts, Utf8Kept, W.Mode.WideColumns, Before, L.TitleFontSize, Room);
  const bool CountShown = Counts && Shown.Fit == Before.size();
  Before.resize(Shown.Fit);
  std::uint64_t Width = Shown.Width;
  if (CountShown) {
    TitleFields Estimate = Fields;
    Estimate.Pages = L.PageCount;
    const std::string Rest = AsShown(W.Mode, ExpandTitle(Typed.substr(CountAt), Estimate, TitleLimit(L)));
    Width += MeasureTitle(W.Fonts, Utf8Kept, W.Mode.WideColumns, Rest, L.TitleFontSize, Room - Width).Width;
  }
  const std::uint64_t Left = std::uint64_t{L.TextLeft} * 1000 + (Room - Width) / 2;
  const std::string Baseline = std::to_string(std::int64_t{L.TextTop} + 2 * L.RowGap + 5);
  ContentLine(W.Objects, "1 0 0 1 " + Thousandths(Left) + " " + Baseline + " Tm");
  if (!Before.empty())
    ContentLine(W.Objects, ShowTitle(W.Mode, W.Fonts.Embedded.get(), L.TitleFontSize, Before, " Tj"));
  if (!CountShown) return;
  // A form for every page when what follows the count changes from page to page.
  std::string Name = "/Pg";
  if (W.Title.CountFormsByPage) {
    W.Title.CountForms.Resize(L.PageCount);
    W.Title.CountForms.Push(ReserveObject(W.Objects.Pdf));
    Name += StrNum::Decimal(L.PageCount);
  }
  const std::int64_t Size = L.TitleFontSize;
  ContentLine(W.Objects, "ET");
  ContentLine(W.Objects, "q " + StrNum::Decimal(L.TextLeft) + " " +
                             std::to_string(std::int64_t{L.TextTop} + 2 * L.RowGap + 5 - Size) + " " +
                             Thousandths(Room) + " " + std::to_string(2 * Size) + " re W n 1 0 0 1 " +
                             Thousandths(Left + Shown.Width) + " " + Baseline + " cm " + Name + " Do Q");
  ContentLine(W.Objects, "BT");
}

/// The page header above the text area: the title in its box, and the page
/// border. A border without a title still sets the text position where a
/// title would stand.
void WritePageHeader(Writer& W) {
  pdf_layoutType& L = W.Layout;
  const bool HasTitle = !W.Title.PageTitleShown.empty();
  const bool DrawPageBorder = L.PageBorder && L.BorderKind == BorderType::None;
  if (!HasTitle && !DrawPageBorder) return;
  std::int64_t X1 = std::int64_t{L.TextLeft} - 2, X2 = std::int64_t{L.TextRight} + 2;
  if (L.BorderKind == BorderType::Splitters) {
    X1 = CellAt(L, 1, 1).Left;
    X2 = CellAt(L, L.ColumnCount, L.RowCount).Right;
  } else if (L.BorderKind == BorderType::EveryCell) {
    X1 = std::int64_t{CellAt(L, 1, 1).Left} - L.CellPadLeft;
    X2 = std::int64_t{CellAt(L, L.ColumnCount, L.RowCount).Right} + L.CellPadRight;
  }
  if (HasTitle) ContentLine(W.Objects, "/F1 " + Operands({L.TitleFontSize}, "Tf"));
  const std::int64_t Top = L.TextTop;
  ContentLine(W.Objects, Operands({1, 0, 0, 1, L.TextLeft, Top + L.TitleLeading + 2 * L.RowGap + 5}, "Tm"));
  std::string TitleBox;
  if (HasTitle) {
    ContentLine(W.Objects, Operands({L.TitleLeading}, "TL"));
    // A character without a font counts once where it stands: those of the
    // title (which differs from page to page in digits alone) on its first
    // page.
    EmbeddedFonts* Fonts = W.Fonts.Embedded.get();
    const std::uint64_t Missing = Fonts != nullptr ? Fonts->Missing : 0;
    if (W.Fonts.Metrics.FixedPitch && W.Title.CountAt == std::string::npos) {
      // Centred in characters, with blanks: exact in a fixed-pitch font.
      const std::string Title(StrNum::TrimRight(CenterTitle(W.Mode, PageTitleText(W), L.CharsPerLine)));
      ContentLine(W.Objects, ShowTitle(W.Mode, Fonts, L.TitleFontSize, Title, "'"));
    } else {
      WriteMeasuredTitle(W);
    }
    if (Fonts != nullptr && W.Title.MissingCounted) Fonts->Missing = Missing;
    W.Title.MissingCounted = true;
    const std::int64_t Y1 = Top + L.RowGap + 4, Y2 = Top + 2 * L.RowGap + L.TitleFontSize + 6;
    TitleBox = PathLine(L.DashPattern, {X1, Y1, X2, Y1, X2, Y2, X1, Y2, X1, Y1}, /*WithDash=*/false);
  }
  std::string Border;
  if (DrawPageBorder) {
    const std::int64_t Left = std::int64_t{L.TextLeft} - 2, Right = std::int64_t{L.TextRight} + 2;
    const std::int64_t Upper = Top + 2, Lower = std::int64_t{L.TextBottom} - 2;
    Border = PathLine(L.DashPattern, {Left, Upper, Right, Upper, Right, Lower, Left, Lower, Left, Upper});
  }
  WritePathLines(W.Objects, {TitleBox, Border});
}

/// Closes the content stream and writes its length object, or hands the page
/// to the page queue.
void EndPage(Writer& W) {
  ContentLine(W.Objects, "ET");
  if (W.Objects.QueuesPages) {
    W.Objects.CompressedPages.Add(W.Objects.Pdf, std::move(W.Page.Queued));
  } else {
    EndStream(W.Objects.Pdf, W.Page.Contents);
  }
  W.Page = pdf_pageType{};
  W.Layout.CurrentColumn = 0;
  W.Layout.CurrentRow = 0;
}

/// The lines around a cell: its border, or the splitters right of and below it.
void WriteCellBorder(DocumentObjects& Objects, const pdf_layoutType& L, const pdf_cellType& C) {
  const std::int64_t Left = C.Left, Right = C.Right, Bottom = C.Bottom, Top = C.Top;
  if (L.BorderKind == BorderType::EveryCell) {
    const std::int64_t XL = Left - L.CellPadLeft, XR = Right + L.CellPadRight;
    const std::int64_t YB = Bottom - L.CellPadBottom, YT = Top + L.CellPadTop;
    WritePathLines(Objects, {PathLine(L.DashPattern, {XL, YT, XR, YT, XR, YB, XL, YB, XL, YT})});
  } else if (L.BorderKind == BorderType::Splitters) {
    const std::int64_t HalfColumnGap = L.ColumnGap / 2, HalfRowGap = L.RowGap / 2;
    std::string Vertical, Horizontal;
    if (L.CurrentColumn < L.ColumnCount) {
      const std::int64_t X = Right + L.CellPadRight + HalfColumnGap;
      Vertical =
          PathLine(L.DashPattern, {X, Top + L.CellPadTop + HalfRowGap, X, Bottom - L.CellPadBottom - HalfRowGap});
    }
    if (L.CurrentRow < L.RowCount) {
      const std::int64_t Y = Bottom - L.CellPadBottom - HalfRowGap;
      Horizontal =
          PathLine(L.DashPattern, {Left - L.CellPadLeft - HalfColumnGap, Y, Right + L.CellPadRight + HalfColumnGap, Y});
    }
    WritePathLines(Objects, {Vertical, Horizontal});
  }
}

/// Moves to the next cell of the grid, ending the page after the last one.
void NextCell(Writer& W) {
  pdf_layoutType& L = W.Layout;
  ++L.CurrentColumn;
  if (L.CurrentColumn > L.ColumnCount) {
    L.CurrentColumn = 1;
    ++L.CurrentRow;
    if (L.CurrentRow > L.RowCount) {
      EndPage(W);
      return;
    }
  }
  if (L.CurrentRow == 0) L.CurrentRow = 1;

  pdf_cellType& C = CellAt(L, L.CurrentColumn, L.CurrentRow);
  C.FillLevel = C.Bottom;
  WriteCellBorder(W.Objects, L, C);
  ContentLine(W.Objects, Operands({1, 0, 0, 1, C.Left, C.Top}, "Tm"));
}

/// Writes the page object, opens its content stream with the page header and
/// the first cell.
void BeginPage(Writer& W) {
  pdf_layoutType& L = W.Layout;
  ++L.PageCount;
  L.CurrentColumn = 0;
  L.CurrentRow = 0;
  WritePageObject(W.Objects, W.Page);
  WritePageHeader(W);
  ContentLine(W.Objects, "/F1 " + Operands({L.FontSize}, "Tf"));
  W.Style.FaceShown = 0;
  NextCell(W);
  ContentLine(W.Objects, Operands({L.Leading}, "TL"));
}

bool PageIsOpen(const pdf_layoutType& L) { return L.CurrentColumn != 0; }

}  // namespace

void WritePageCountForms(Writer& W) {
  const std::size_t CountAt = W.Title.CountAt;
  if (CountAt == std::string::npos) return;
  const pdf_layoutType& L = W.Layout;
  const std::string Date = TitleDate(W.Settings.CreationTime);
  const std::string Size = StrNum::Decimal(L.TitleFontSize);
  // The characters without a font of the title's end count once, as those
  // of its start do.
  EmbeddedFonts* Fonts = W.Fonts.Embedded.get();
  bool Counted = false;
  const auto WriteForm = [&](ObjectId Form, std::uint64_t Page) {
    const std::uint64_t Missing = Fonts != nullptr ? Fonts->Missing : 0;
    const TitleFields Fields{Page, W.InputName, Date, L.PageCount};
    std::string Text =
        AsShown(W.Mode, ExpandTitle(std::string_view(W.Settings.PageTitle).substr(CountAt), Fields, TitleLimit(L)));
    const TitleMeasure Shown = MeasureTitle(W.Fonts, W.Mode.Title == Text::Utf8Kept, W.Mode.WideColumns, Text,
                                            L.TitleFontSize, TitleRoom(L, W.Fonts.Metrics));
    Text.resize(Shown.Fit);
    const std::string Entries = "/Type/XObject/Subtype/Form/BBox [ 0 -" + Size + " " +
                                StrNum::Decimal(std::max<std::uint64_t>(1, (Shown.Width + 999) / 1000)) + " " + Size +
                                " ]\r/Resources " + ObjectRef(W.Objects.ResourcesObject) + "\r";
    WriteStreamObject(W.Objects.Pdf, Form, Entries, StreamFilter::None,
                      "BT\r/F1 " + Size + " Tf\r" + ShowTitle(W.Mode, Fonts, L.TitleFontSize, Text, " Tj") + "\rET\r");
    if (Fonts != nullptr && Counted) Fonts->Missing = Missing;
    Counted = true;
  };
  if (W.Title.PageCountObject != 0) WriteForm(W.Title.PageCountObject, 0);
  for (std::uint64_t K = 1; K < W.Title.CountForms.Size(); ++K)
    if (const ObjectId Form = W.Title.CountForms[K]; Form != 0) WriteForm(Form, K);
}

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

void EnsurePage(Writer& W) {
  if (!PageIsOpen(W.Layout)) BeginPage(W);
}

const pdf_cellType& CurrentCell(const pdf_layoutType& L) { return L.Cells[L.CurrentColumn - 1][L.CurrentRow - 1]; }

LineInPlace BeginContentLine(DocumentObjects& Objects) {
  if (Objects.QueuesPages) return {Objects.CompressedPages.Contents, Objects.CompressedPages.Contents.Size};
  return BeginLine(Objects.Pdf.Sink);
}

void EndContentLine(DocumentObjects& Objects, const LineInPlace& Line) {
  if (Objects.QueuesPages) {
    Line.Buffer.Push('\r');
  } else {
    EndLine(Objects.Pdf.Sink, Line);
  }
}

bool HandOnContentPart(DocumentObjects& Objects, LineInPlace& Line, std::size_t Keep) {
  if (Objects.QueuesPages) return false;
  HandOnLinePart(Objects.Pdf.Sink, Line, Keep);
  return true;
}

void AdvanceLine(Writer& W, bool Break) {
  pdf_layoutType& L = W.Layout;
  pdf_cellType& Cell = CellAt(L, L.CurrentColumn, L.CurrentRow);
  Cell.FillLevel += L.Leading;
  if (std::uint64_t{Cell.FillLevel} + L.Leading > Cell.Top || Break) NextCell(W);
}

void EndLastPage(Writer& W) {
  if (W.Layout.PageCount == 0) BeginPage(W);
  if (PageIsOpen(W.Layout)) EndPage(W);
}

}  // namespace writer
