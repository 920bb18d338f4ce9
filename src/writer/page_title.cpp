/*
 * Finds the brace fields in a page title and replaces them with their values. The lookups and the
 * expansion share one scan: jump to each "{", then compare the text there with a fixed table. Only
 * the title is scanned, so braces inside an inserted file name stay plain text. Nothing is kept
 * between calls.
 */
#include "writer/page_title.h"

#include <array>

#include "strnum/strnum.h"
#include "writer/dates.h"

namespace writer {
namespace {

enum class Field { Page, Pages, File, Date };

struct FieldName {
  std::string_view Text;
  Field Kind;
};

// The closing brace keeps "{page}" from matching the start of "{pages}", so matching does not
// depend on the order here; the assertion below does, as it reads entry 1.
constexpr std::array<FieldName, 4> FieldNames = {
    {{"{page}", Field::Page}, {"{pages}", Field::Pages}, {"{file}", Field::File}, {"{date}", Field::Date}}};
static_assert(FieldNames[1].Text.size() == CountFieldLength);

/// The field that starts Title at At, or nullptr.
const FieldName* FieldAt(std::string_view Title, std::size_t At) {
  for (const FieldName& Name : FieldNames)
    if (Title.substr(At).starts_with(Name.Text)) return &Name;
  return nullptr;
}

/// Where the first field of Kind stands in Title, or npos.
std::size_t FindField(std::string_view Title, Field Kind) {
  for (std::size_t At = Title.find('{'); At != std::string_view::npos; At = Title.find('{', At + 1)) {
    const FieldName* Name = FieldAt(Title, At);
    if (Name != nullptr && Name->Kind == Kind) return At;
  }
  return std::string_view::npos;
}

}  // namespace

bool TitleHasFields(std::string_view Title) {
  for (std::size_t At = Title.find('{'); At != std::string_view::npos; At = Title.find('{', At + 1))
    if (FieldAt(Title, At) != nullptr) return true;
  return false;
}

std::size_t FirstCountField(std::string_view Title) { return FindField(Title, Field::Pages); }

bool TitleShowsPageNumber(std::string_view Title) { return FindField(Title, Field::Page) != std::string_view::npos; }

std::string ExpandTitle(std::string_view Title, const TitleFields& Fields, std::size_t Limit) {
  std::string Out;
  std::size_t From = 0;
  for (std::size_t At = Title.find('{'); At != std::string_view::npos && Out.size() < Limit;
       At = Title.find('{', At + 1)) {
    const FieldName* Name = FieldAt(Title, At);
    // From stays put, so an unknown brace is copied with the next piece: in "a{x}{page}" the field
    // at 4 first copies "a{x}".
    if (Name == nullptr) continue;
    Out.append(Title.substr(From, std::min(At - From, Limit - Out.size())));
    if (Out.size() >= Limit) return Out;
    switch (Name->Kind) {
      case Field::Page: StrNum::AppendDecimal(Out, Fields.Page); break;
      case Field::Pages: StrNum::AppendDecimal(Out, Fields.Pages); break;
      case Field::File: Out.append(Fields.File.substr(0, Limit - Out.size())); break;
      case Field::Date: Out.append(Fields.Date); break;
    }
    From = At + Name->Text.size();
    At = From - 1;
  }
  // Numbers and dates go in whole and may pass Limit; without this test the unsigned subtraction
  // would wrap.
  if (Out.size() < Limit) Out.append(Title.substr(From, Limit - Out.size()));
  return Out;
}

std::string TitleDate(std::int64_t SecondsSince1970) {
  const std::string Stamp = FormatCreationDate(SecondsSince1970);  // D:YYYYMMDDHHMMSS
  return Stamp.substr(2, 4) + "-" + Stamp.substr(6, 2) + "-" + Stamp.substr(8, 2);
}

}  // namespace writer
