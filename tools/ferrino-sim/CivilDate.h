#pragma once
// Calendar dates as the unit stores them (year * 65536 + month * 256 + day) and as day
// numbers (days since 1 January 1970), free of time zones.
#include <cstdint>

struct TCivilDate {
    int Year = 1970, Month = 1, Day = 1;
};

int32_t DayNumber(const TCivilDate& ADate);
TCivilDate CivilDate(int32_t ADayNumber);
int DayOfYear(const TCivilDate& ADate); // 0 for 1 January
bool ValidDate(const TCivilDate& ADate);

uint32_t DateStamp(const TCivilDate& ADate);
// False when the stamp holds no valid date.
bool StampDate(uint32_t AStamp, TCivilDate& ADate);
