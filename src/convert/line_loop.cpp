#include "convert/line_loop.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "strnum/strnum.h"
#include "writer/directives.h"
#include "writer/line_setup.h"
#include "writer/measure.h"
#include "writer/pages.h"
#include "writer/render.h"
#include "writer/shaped_line.h"
#include "writer/wrap.h"

namespace convert {
namespace {

/// The number column of /N: each input line's number right-aligned in as
/// many digits as the numbers so far need (four at least) and a blank; the
/// lines that continue an input line (wrapped, or after a form feed in it)
/// get blanks instead. The column is made of characters, which line up in a
/// fixed-pitch font such as the default Courier.
struct LineNumbering {
  bool On = false;
  std::uint64_t Number = 0;  // of the input line being shown
  bool Shown = false;        // its number has been shown
  std::string Column;

  /// The column for the next output line, as Next will give it (nothing
  /// without numbers, asked for on every line: kept apart from the making).
  std::string_view Peek() { return On ? MakeColumn() : std::string_view{}; }
  [[gnu::noinline]] std::string_view MakeColumn() {
    const std::string Digits = Shown ? std::string() : StrNum::Decimal(Number);
    const std::size_t Width = std::max<std::size_t>(4, StrNum::Decimal(Number).size());
    Column.assign(Width - Digits.size(), ' ');
    Column += Digits;
    Column += ' ';
    return Column;
  }
  /// The column for the next output line.
  std::string_view Next() {
    const std::string_view Digits = Peek();
    Shown = On;
    return Digits;
  }
};

}  // namespace

void ConvertLines(writer::Writer& W, const StrNum::MarkSet& Marks, LineReader& Reader) {
  const writer::LineSetup Setup = writer::MakeLineSetup(Marks, W.Mode, W.Settings.StylerEnabled != 0);
  const bool WordWrap = W.ActiveOptions.WordWrap;
  LineNumbering Numbers;
  Numbers.On = W.ActiveOptions.LineNumbers != 0;
  // Word wrap looks no further than a cell width ahead, so a long line can be
  // read and rendered a piece at a time; the few characters at the end of a
  // piece that need the next one to be cut wait in Joined.
  if (!WordWrap)
    Reader.PieceLimit = 0;
  else if (Reader.PieceLimit == 0)
    Reader.PieceLimit = ReadBlockSize;
  writer::ByteBuffer Joined;
  bool Joining = false;
  char* Text = nullptr;
  std::size_t Size = 0;
  writer::LineMarks Found;               // what searches of the line found, shared by its steps
  std::vector<writer::TabAdvance> Tabs;  // how the tabs of the output line are drawn
  // Runs of scripts shaped as runs are measured as the renderer draws them.
  writer::RunColumns ShapedRuns;
  if (W.Mode.Shapes && W.Fonts.Embedded != nullptr)
    ShapedRuns = [&W](std::string_view Text, std::size_t I) { return writer::ShapedRunColumns(W, Text, I); };
  writer::ParagraphState Paragraph;  // the direction of the input line
  while (NextLine(Reader, Text, Size)) {
    if (Joining) {
      Joined.Append(std::string_view(Text, Size));
      Text = Joined.Data.get();
      Size = Joined.Size;
    }
    Found.NewText();
    if (!Joining) {  // a new input line, not the next piece of a long one
      ++Numbers.Number;
      Numbers.Shown = false;
      Paragraph = {};
    }
    const bool GoesOn = Reader.LineGoesOn;
    // The pending text is Text[Pos, Size): it is consumed by moving Pos, and text
    // handed back by the renderer is the piece just before Pos.
    std::size_t Pos = 0;
    do {
      writer::EnsurePage(W);
      std::size_t Begin = Pos;
      std::size_t End = Size;
      bool Measured = false;
      if (WordWrap) {
        // The cut depends on what follows: it waits for more of a long line
        // when the text at hand ends too soon.
        const writer::LineMeasure Cut = writer::NextWrapCut(
            Setup, W.Fonts, writer::LineStartOf(W, Numbers.Peek()), std::string_view(Text + Pos, Size - Pos),
            writer::LineRoom(W.Fonts.Metrics, writer::CurrentCell(W.Layout)), GoesOn, Tabs,
            ShapedRuns ? &ShapedRuns : nullptr);
        if (Cut.NeedsMore) break;
        End = Pos + Cut.Cut;
        Measured = true;
      }
      Pos = End;
      if (!writer::TakeDirectives(W, Setup, WordWrap, Text, Begin, End, Size, Found)) continue;
      // Without word wrap the renderer measures the tabs, when it meets one.
      writer::LineInPlace Line = writer::BeginContentLine(W.Objects);
      const writer::RenderResult Result =
          writer::RenderLine(W, Setup, std::string_view(Text + Begin, End - Begin), Line.Buffer, &Found.Searches, &Line,
                             writer::LineStartOf(W, Numbers.Next()), Tabs, Measured, &Paragraph);
      writer::EndContentLine(W.Objects, Line);
      Pos = Begin + Result.Rest;
      writer::AdvanceLine(W, Result.Break);
    } while (Pos < Size);
    Joining = GoesOn;
    if (GoesOn) {
      const std::size_t Rest = Size - Pos;
      if (Text == Joined.Data.get()) {
        std::memmove(Text, Text + Pos, Rest);
        Joined.Size = Rest;
      } else {
        Joined.Size = 0;
        Joined.Append(std::string_view(Text + Pos, Rest));
      }
    }
  }
}

}  // namespace convert
