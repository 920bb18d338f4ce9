#include "writer/line_setup.h"

namespace writer {

LineSetup MakeLineSetup(const Writer& W, const StrNum::MarkSet& Marks) {
  LineSetup Setup;
  Setup.Marks = Marks;
  Setup.Marks.Utf8 = W.Mode.Body == Text::Utf8Kept;
  Setup.Short = StrNum::MakeShortElements(Marks);
  const StrNum::OpenFirsts Firsts = StrNum::FirstsOf(Marks);
  Setup.MarkFirstCount = Firsts.Count;
  for (std::size_t K = 0; K < 3; ++K) Setup.MarkFirsts[K] = Firsts.Chars[K < Firsts.Count ? K : 0];
  Setup.StyleTags = W.Settings.StylerEnabled != 0;
  Setup.Utf8Kept = W.Mode.Body == Text::Utf8Kept;
  Setup.WideColumns = W.Mode.WideColumns;
  if (W.Settings.StylerEnabled) {
    for (std::size_t K = 0; K < Firsts.Count; ++K) {
      Setup.MayOpen[static_cast<unsigned char>(Firsts.Chars[K])] = true;
      Setup.Openers[K] = Firsts.Chars[K];
    }
  }
  return Setup;
}
}  // namespace writer
