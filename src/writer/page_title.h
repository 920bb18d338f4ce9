// The page title's fields: {page}, {pages}, {file} and {date} stand for the
// page's number, the document's count of pages, the input's name and the
// creation date. The count is not known until the last page: the title shows
// it from a form object written at the end, in room kept for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace writer {

/// What the fields of a title stand for on one page.
struct TitleFields {
  std::uint64_t Page = 0;
  std::string_view File;
  std::string_view Date;  // YYYY-MM-DD
};

/// Stands in the expanded title for each character of room kept for the count
/// of pages: a byte no title is typed with, and which trimming keeps.
inline constexpr char PageCountMark = '\x7f';

/// True when Title holds a field; a title without one is shown as typed.
bool TitleHasFields(std::string_view Title);

/// True when Title shows the count of pages.
bool TitleCountsPages(std::string_view Title);

/// Title with its fields replaced, each {pages} by CountDigits marks. Braces
/// around anything else stay as they are.
std::string ExpandTitle(std::string_view Title, const TitleFields& Fields, std::size_t CountDigits);

/// "YYYY-MM-DD" for the creation date.
std::string TitleDate(std::int64_t SecondsSince1970);

}  // namespace writer
