// The page title's fields: {page}, {pages}, {file} and {date} stand for the
// page's number, the document's count of pages, the input's name and the
// creation date. The count is not known until the last page: the title shows
// it, and everything after it, from a form object written at the end.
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
  std::string_view Date;    // YYYY-MM-DD
  std::uint64_t Pages = 0;  // the count, once it is known
};

/// True when Title holds a field; a title without one is shown as typed.
bool TitleHasFields(std::string_view Title);

/// Where the first {pages} field of Title begins, or npos.
std::size_t FirstCountField(std::string_view Title);

/// The {pages} field's length.
inline constexpr std::size_t CountFieldLength = 7;

/// True when Title holds a {page} field: it changes from page to page.
bool TitleShowsPageNumber(std::string_view Title);

/// Title with its fields replaced (braces around anything else stay as they
/// are), expanded only as far as Limit bytes: the text and fields that begin
/// past it are left out. The user's bytes are copied, never read as fields.
std::string ExpandTitle(std::string_view Title, const TitleFields& Fields, std::size_t Limit);

/// "YYYY-MM-DD" for the creation date.
std::string TitleDate(std::int64_t SecondsSince1970);

}  // namespace writer
