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

constexpr std::array<FieldName, 4> FieldNames = {
    {{"{page}", Field::Page}, {"{pages}", Field::Pages}, {"{file}", Field::File}, {"{date}", Field::Date}}};

/// The field that starts Title at At, or nullptr.
const FieldName* FieldAt(std::string_view Title, std::size_t At) {
  for (const FieldName& Name : FieldNames)
    if (Title.substr(At).starts_with(Name.Text)) return &Name;
  return nullptr;
}

bool HasField(std::string_view Title, Field Kind) {
  for (std::size_t At = Title.find('{'); At != std::string_view::npos; At = Title.find('{', At + 1)) {
    const FieldName* Name = FieldAt(Title, At);
    if (Name != nullptr && Name->Kind == Kind) return true;
  }
  return false;
}

}  // namespace

bool TitleHasFields(std::string_view Title) {
  for (std::size_t At = Title.find('{'); At != std::string_view::npos; At = Title.find('{', At + 1))
    if (FieldAt(Title, At) != nullptr) return true;
  return false;
}

bool TitleCountsPages(std::string_view Title) { return HasField(Title, Field::Pages); }

std::string ExpandTitle(std::string_view Title, const TitleFields& Fields, std::size_t CountDigits) {
  std::string Out;
  std::size_t From = 0;
  for (std::size_t At = Title.find('{'); At != std::string_view::npos; At = Title.find('{', At + 1)) {
    const FieldName* Name = FieldAt(Title, At);
    if (Name == nullptr) continue;
    Out.append(Title.substr(From, At - From));
    switch (Name->Kind) {
      case Field::Page: StrNum::AppendDecimal(Out, Fields.Page); break;
      case Field::Pages: Out.append(CountDigits, PageCountMark); break;
      case Field::File: Out.append(Fields.File); break;
      case Field::Date: Out.append(Fields.Date); break;
    }
    From = At + Name->Text.size();
    At = From - 1;
  }
  Out.append(Title.substr(From));
  return Out;
}

std::string TitleDate(std::int64_t SecondsSince1970) {
  const std::string Stamp = FormatCreationDate(SecondsSince1970);  // D:YYYYMMDDHHMMSS
  return Stamp.substr(2, 4) + "-" + Stamp.substr(6, 2) + "-" + Stamp.substr(8, 2);
}

}  // namespace writer
