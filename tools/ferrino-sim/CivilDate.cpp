/*
 * Converts dates to day numbers from 1 January 1970 and back, validates them and packs them into
 * the unit's stamp.
 */
#include "CivilDate.h"

namespace {

bool LeapYear(int AYear) {
    return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

int DaysInMonth(int AYear, int AMonth) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return AMonth == 2 && LeapYear(AYear) ? 29 : days[AMonth - 1];
}

} // namespace

// Days from civil and back: the proleptic Gregorian calendar in eras of 400 years.
int32_t DayNumber(const TCivilDate& ADate) {
    // Years start in March so a leap day falls last: 1 January 1970 is month 10 of 1969, dayOfYear
    // 306, yearOfEra 369 in era 4, dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
    const int y = ADate.Year - (ADate.Month <= 2 ? 1 : 0);
    // Floors the division for negative years so yearOfEra stays in 0 ... 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (ADate.Month + (ADate.Month > 2 ? -3 : 9)) + 2) / 5 + ADate.Day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

TCivilDate CivilDate(int32_t ADayNumber) {
    const int32_t z = ADayNumber + 719468;
    // Floored the same way; 146097 days make 400 years.
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t dayOfEra = z - era * 146097;
    const int32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int32_t mp = (5 * dayOfYear + 2) / 153;
    TCivilDate date;
    date.Day = dayOfYear - (153 * mp + 2) / 5 + 1;
    date.Month = mp < 10 ? mp + 3 : mp - 9;
    date.Year = yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0);
    return date;
}

int DayOfYear(const TCivilDate& ADate) {
    return DayNumber(ADate) - DayNumber({ADate.Year, 1, 1});
}

bool ValidDate(const TCivilDate& ADate) {
    return ADate.Year >= 1 && ADate.Year <= 65535 && ADate.Month >= 1 && ADate.Month <= 12 &&
           ADate.Day >= 1 && ADate.Day <= DaysInMonth(ADate.Year, ADate.Month);
}

uint32_t DateStamp(const TCivilDate& ADate) {
    // Month and day each take one byte, so a stamp sorts like the date it holds.
    return static_cast<uint32_t>(ADate.Year) * 65536u + static_cast<uint32_t>(ADate.Month) * 256u +
           static_cast<uint32_t>(ADate.Day);
}

bool StampDate(uint32_t AStamp, TCivilDate& ADate) {
    const TCivilDate date{static_cast<int>(AStamp >> 16), static_cast<int>((AStamp >> 8) & 0xFF),
                          static_cast<int>(AStamp & 0xFF)};
    // A zero month or day, or 30 February, fails ValidDate and leaves ADate untouched.
    if (!ValidDate(date))
        return false;
    ADate = date;
    return true;
}
