/*
 * Sorts the 256 byte values into tables once per conversion, so that measuring a line takes one
 * lookup a byte; bytes not set here stay Plain.
 */
#include "writer/line_setup.h"

namespace writer {

LineSetup MakeLineSetup(const StrNum::MarkSet& Marks, const TextMode& Mode, bool StyleTags) {
  LineSetup Setup;
  Setup.Marks = Marks;
  Setup.Marks.Utf8 = Mode.Body == Text::Utf8Kept;
  Setup.Short = StrNum::MakeShortElements(Marks);
  const StrNum::OpenFirsts Firsts = StrNum::FirstsOf(Marks);
  Setup.MarkFirstCount = Firsts.Count;
  // A lone first character '<' fills all three places, so a search for three characters needs no
  // count.
  for (std::size_t K = 0; K < 3; ++K) Setup.MarkFirsts[K] = Firsts.Chars[K < Firsts.Count ? K : 0];
  Setup.StyleTags = StyleTags;
  Setup.Utf8Kept = Mode.Body == Text::Utf8Kept;
  Setup.WideColumns = Mode.WideColumns;
  for (const char C : {' ', '(', ')'}) Setup.Kinds[static_cast<unsigned char>(C)] = BreakAfter;
  Setup.Kinds['\t'] = Tab;
  Setup.Kinds['\r'] = Return;
  Setup.Kinds['\f'] = FormFeed;
  Setup.Kinds['\n'] = LineFeed;
  // Set after the blanks, so that a mark beginning with '(' is read as a mark.
  for (std::size_t K = 0; K < Firsts.Count; ++K) Setup.Kinds[static_cast<unsigned char>(Firsts.Chars[K])] = MarkFirst;
  if (Setup.Utf8Kept)
    for (std::size_t B = 0x80; B < 0x100; ++B) Setup.Kinds[B] = Utf8Lead;
  if (StyleTags) {
    for (std::size_t K = 0; K < Firsts.Count; ++K) {
      Setup.MayOpen[static_cast<unsigned char>(Firsts.Chars[K])] = true;
      Setup.Openers[K] = Firsts.Chars[K];
    }
  }
  Setup.EndsWord = BlankWordEnds();
  // Needs MayOpen filled; with the styler off it adds nothing.
  for (std::size_t Byte = 0; Byte < 256; ++Byte) Setup.EndsWord[Byte] = Setup.EndsWord[Byte] || Setup.MayOpen[Byte];
  return Setup;
}
}  // namespace writer
