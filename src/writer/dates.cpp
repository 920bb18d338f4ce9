/*
 * Splits a count of seconds into whole days, which integer arithmetic turns into a calendar date,
 * and a remainder that gives the time of day.
 */
#include "writer/dates.h"

#include "strnum/strnum.h"

namespace writer {
namespace {

/// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t Days, std::int64_t& Year, unsigned& Month, unsigned& Day) {
  // Counts from 0000-03-01 instead, so that a leap day falls at the end of its year.
  Days += 719468;
  const std::int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const std::int64_t DayOfEra = Days - Era * 146097;
  // Leap days are taken out before dividing; the last term keeps day 146096 in year 399, where
  // 146000 / 365 would give 400.
  const std::int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const std::int64_t MonthPrime = (5 * DayOfYear + 2) / 153;
  Day = static_cast<unsigned>(DayOfYear - (153 * MonthPrime + 2) / 5 + 1);
  Month = static_cast<unsigned>(MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9);
  Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);
}

}  // namespace

std::string FormatCreationDate(std::int64_t Seconds) {
  // Times before 1970 become its first second, which keeps Rest from going negative.
  if (Seconds < 0) Seconds = 0;
  std::int64_t Days = Seconds / 86400;
  std::int64_t Rest = Seconds % 86400;
  std::int64_t Year;
  unsigned Month, Day;
  CivilFromDays(Days, Year, Month, Day);
  return "D:" + StrNum::IntToStrZero(static_cast<std::uint64_t>(Year), 4) + StrNum::IntToStrZero(Month, 2) +
         StrNum::IntToStrZero(Day, 2) + StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest / 3600), 2) +
         StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest / 60 % 60), 2) +
         StrNum::IntToStrZero(static_cast<std::uint64_t>(Rest % 60), 2);
}

}  // namespace writer
