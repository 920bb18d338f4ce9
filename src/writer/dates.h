// The creation date as the document writes it: in its information
// dictionary, and in the page title's {date} field.
#pragma once

#include <cstdint>
#include <string>

namespace writer {

/// "D:" and the UTC date and time as YYYYMMDDHHMMSS.
std::string FormatCreationDate(std::int64_t SecondsSince1970);

}  // namespace writer
