#include "writer/line_setup.h"

#include <cstring>

namespace writer {

LineSetup MakeLineSetup(const Writer& W, const StrNum::MarkSet& Marks) {
  LineSetup Setup;
  Setup.Marks = Marks;
  Setup.Marks.Utf8 = W.Mode.Body == Text::Utf8Kept;
  Setup.Short = StrNum::MakeShortElements(Marks);
  for (std::string_view Open : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
    if (Open.empty() || std::memchr(Setup.MarkFirsts, Open.front(), Setup.MarkFirstCount) != nullptr) continue;
    Setup.MarkFirsts[Setup.MarkFirstCount++] = Open.front();
  }
  for (std::size_t K = Setup.MarkFirstCount; K < 3; ++K) Setup.MarkFirsts[K] = Setup.MarkFirsts[0];
  Setup.StyleTags = W.StylerEnabled != 0;
  Setup.Utf8Kept = W.Mode.Body == Text::Utf8Kept;
  Setup.WideColumns = W.Mode.WideColumns;
  if (W.StylerEnabled) {
    std::size_t Count = 0;
    for (std::string_view Mark : {Marks.CommentOpenMark, Marks.ElementOpenMark, Marks.LineCommentMark}) {
      if (Mark.empty() || Setup.MayOpen[static_cast<unsigned char>(Mark[0])]) continue;
      Setup.MayOpen[static_cast<unsigned char>(Mark[0])] = true;
      Setup.Openers[Count++] = Mark[0];
    }
  }
  return Setup;
}
}  // namespace writer
