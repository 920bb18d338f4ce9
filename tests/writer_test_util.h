// Helpers of the writer's tests: conversions with a fixed date, and the
// parts of a PDF they compare.
#pragma once

#include <string>
#include <string_view>

#include "writer/state.h"

namespace testutil {

/// A writer with the program's identification and a fixed creation date.
writer::Writer FreshWriter();

/// Text converted as a file of that name.
std::string ConvertAs(writer::Writer& W, std::string_view Text, std::string_view Name = "in.txt");

/// The output with every carriage return shown as a line feed, for readable
/// comparisons of whole blocks of lines.
std::string Lines(std::string_view Pdf);

/// The text between the first line equal to From (the Skip-th after it when
/// Skip is given) and the next line equal to To, both included, with carriage
/// returns shown as line feeds.
std::string Between(std::string_view Pdf, std::string_view From, std::string_view To, std::size_t Skip = 0);

/// The content stream of page Page, lines shown with line feeds.
std::string PageStream(std::string_view Pdf, int Page = 1);

/// Line repeated Count times, each ending in a line feed.
std::string Repeat(std::string_view Line, int Count);

}  // namespace testutil
