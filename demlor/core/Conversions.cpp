/*
 * Parses edit-field and file texts into raw integers and formats them back, clamping each parsed
 * value with ClampRound. Power and energy texts are multiplied by 100 into hundredths, integers
 * are read whole, and times are read as minutes of the day. The Check functions parse a text and
 * format the result again, so a field can show the value that will actually be stored.
 */
#include "Conversions.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

QLocale NumberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Reads a float in the user's locale; "." and "," are both taken as the decimal separator.
std::optional<double> ReadFloat(QString Text) {
    const QLocale locale = NumberLocale();
    const QString point = locale.decimalPoint();
    // The other separator is swapped for the locale's. With a decimal comma, "1.5" becomes "1,5";
    // with a point, "1,5" becomes "1.5". Group separators are rejected, so "1,234.5" fails.
    Text.replace(QLatin1Char(point == "," ? '.' : ','), point);
    bool ok = false;
    const double value = locale.toDouble(Text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadIntegerText(const QString& Text) {
    bool ok = false;
    // Only whole numbers are read, so "12.5" fails and the callers fall back to 0 before clamping.
    const qlonglong value = Text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<double>(value);
}

std::pair<int64_t, int64_t> Ordered(int64_t AMin, int64_t AMax) {
    return AMin <= AMax ? std::pair{AMin, AMax} : std::pair{AMax, AMin};
}

// Clamps before rounding so that a huge text never overflows.
int64_t ClampRound(double Value, int64_t AMin, int64_t AMax) {
    const auto [lo, hi] = Ordered(AMin, AMax);
    const double clamped = std::clamp(Value, static_cast<double>(lo), static_cast<double>(hi));
    // Clamping again after rounding keeps the result within the exact integer limits, which their
    // double copies may not hold.
    return std::clamp(RoundEven(clamped), lo, hi);
}

std::optional<QTime> ReadTime(const QString& Text) {
    const QString text = Text.trimmed();
    const QLocale locale;
    for (const QString& format :
         {QStringLiteral("h:mm"), QStringLiteral("h:mm:ss"), locale.timeFormat(QLocale::ShortFormat),
          locale.timeFormat(QLocale::LongFormat)}) {
        // Formats are tried in order: "7:05" matches h:mm and "7:05:30" matches h:mm:ss, with the
        // locale's formats tried last.
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

QString FormatHM(int Minutes) {
    return QStringLiteral("%1:%2").arg(Minutes / 60).arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QString FormatHundredths(int64_t Value, const QString& Unit) {
    return QStringLiteral("%1 %2").arg(NumberLocale().toString(static_cast<double>(Value) / 100.0, 'f', 2),
                                       Unit);
}

} // namespace

int64_t RoundEven(double Value) {
    if (!std::isfinite(Value))
        return 0;
    // The clamp keeps the cast inside the int64 range. Under the default rounding mode, nearbyint
    // rounds halves to even, so 2.5 gives 2 and 3.5 gives 4.
    constexpr double limit = 9.2e18;
    return static_cast<int64_t>(std::nearbyint(std::clamp(Value, -limit, limit)));
}

QString StripTrailingNonDigits(QString AText) {
    while (!AText.isEmpty() && !AText.back().isDigit())
        AText.chop(1);
    return AText;
}

int64_t String2PowerEnergy(const QString& AText, int64_t AMin, int64_t AMax) {
    const double value = ReadFloat(StripTrailingNonDigits(AText)).value_or(0.0);
    // For example, "12.5 kW" is stripped to "12.5", read as 12.5 and returned as 1250 hundredths
    // when that lies within the limits.
    return ClampRound(value * 100.0, AMin, AMax);
}

int64_t String2Integer(const QString& AText, int64_t AMin, int64_t AMax) {
    const double value = ReadIntegerText(StripTrailingNonDigits(AText)).value_or(0.0);
    return ClampRound(value, AMin, AMax);
}

int String2HM(const QString& AText, int DefaultHM) {
    const auto time = ReadTime(AText);
    // Seconds are dropped, and an unreadable text gives DefaultHM unchanged.
    return time ? time->hour() * 60 + time->minute() : DefaultHM;
}

QString FormatPowerEnergyCheck(const QString& AText, const QString& AExt, int64_t AMin, int64_t AMax) {
    return FormatHundredths(String2PowerEnergy(AText, AMin, AMax), AExt);
}

QString FormatIntegerCheck(const QString& AText, const QString& AExt, int64_t AMin, int64_t AMax) {
    return QStringLiteral("%1 %2").arg(String2Integer(AText, AMin, AMax)).arg(AExt);
}

QString FormatHMCheck(const QString& AText, int ADefault) {
    return FormatHM(String2HM(AText, ADefault));
}

QString HM2String(std::optional<double> Minutes) {
    if (!Minutes)
        return QStringLiteral("0:00");
    const int64_t m = RoundEven(*Minutes);
    // Values of 1440 and above, and negative values, are no time of day. By contrast, 90.4 rounds
    // to 90 and shows as "1:30".
    if (m < 0 || m >= 24 * 60)
        return QStringLiteral("0:00");
    return FormatHM(static_cast<int>(m));
}

QString Energy2String(int64_t Energy, const QString& Unit) {
    return FormatHundredths(Energy, Unit);
}
QString Power2String(int64_t Power, const QString& Unit) {
    return FormatHundredths(Power, Unit);
}

double Energy2Value(double Energy, double Multiplier) {
    if (Multiplier == 0)
        return 0;
    // For example, Energy 450000 with Multiplier 3600 gives 125 hundredths, returned as 1.25.
    return static_cast<double>(RoundEven(Energy / Multiplier)) / 100.0;
}

std::optional<double> ReadNumber(const QString& Text) {
    return ReadFloat(Text);
}

QString TimeText(const QTime& Time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Drop the zone field ("t" ... "tttt") and the blanks around it.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return Time.toString(format.trimmed());
}
