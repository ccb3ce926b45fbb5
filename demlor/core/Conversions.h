#pragma once
// Text <-> number conversions and the range checks of the configurator's edit fields.
// Power and energy are held in hundredths (raw item units); texts follow the user's locale.
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

// Limits used when a conversion has no field limits of its own (the items are 32-bit).
inline constexpr int64_t KRawMin = INT32_MIN;
inline constexpr int64_t KRawMax = UINT32_MAX;

// Removes trailing characters that are not decimal digits ("12.5 kW" -> "12.5").
QString StripTrailingNonDigits(QString AText);

int64_t String2PowerEnergy(const QString& AText, int64_t AMin = KRawMin, int64_t AMax = KRawMax);
int64_t String2Integer(const QString& AText, int64_t AMin = KRawMin, int64_t AMax = KRawMax);
int String2HM(const QString& AText, int DefaultHM);

QString FormatPowerEnergyCheck(const QString& AText, const QString& AExt, int64_t AMin, int64_t AMax);
QString FormatIntegerCheck(const QString& AText, const QString& AExt, int64_t AMin, int64_t AMax);
QString FormatHMCheck(const QString& AText, int ADefault);

// "h:nn" of minutes of the day; "0:00" without a value or for an invalid time.
QString HM2String(std::optional<double> Minutes);
QString Energy2String(int64_t Energy, const QString& Unit = QStringLiteral("kWh"));
QString Power2String(int64_t Power, const QString& Unit = QStringLiteral("kW"));
double Energy2Value(double Energy, double Multiplier);

// Round half to even, as everywhere in the system.
int64_t RoundEven(double Value);

// A time of day in the user's long time format without a time-zone name: the unit's clock
// and the computer's are both local times.
QString TimeText(const QTime& Time);
// Reads a number text in either decimal separator; nothing for text that is not a number.
std::optional<double> ReadNumber(const QString& Text);
