/*
 * Builds TRegionalSettings from a named locale through newlocale and nl_langinfo_l, so the
 * process's own locale is never switched, and keeps one shared, immutable copy behind a mutex.
 * RegionalSettings hands out the current copy and loads it from the environment locale on first
 * use. SetRegionalSettings and InitRegionalSettings replace it. Callers hold a shared_ptr, so a
 * replacement leaves settings already handed out intact.
 */
#include "RegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <mutex>

namespace {

std::mutex GRegionalSettingsLock;
// Null until the first RegionalSettings or SetRegionalSettings call; read and written only under
// GRegionalSettingsLock.
std::shared_ptr<const TRegionalSettings> GRegionalSettings;

bool IsSeparator(char c) {
    // '%' is excluded because it starts strftime fields; the unsigned char cast keeps ispunct
    // defined for bytes above 0x7F.
    return c != '%' && std::ispunct(static_cast<unsigned char>(c));
}

// First single ASCII punctuation character of a strftime format outside its fields.
char FirstSeparator(const std::string& AFormat, char AFallback) {
    for (size_t i = 0; i < AFormat.size(); ++i) {
        if (AFormat[i] == '%') {
            // Skips the character after '%', which can be a punctuation flag: "%-d.%-m" yields
            // '.', not '-'.
            ++i;
            continue;
        }
        if (IsSeparator(AFormat[i]))
            return AFormat[i];
    }
    // Reached when the format has no literal punctuation, e.g. "%Y%m%d".
    return AFallback;
}

// Field order of a strftime date format as a short date format with "/" separators.
// Two-digit years are widened to four so dates written as text keep their century.
std::string ShortDateFormatOf(const std::string& ADateFormat) {
    std::string result;
    auto addField = [&result](const char* AField) {
        if (!result.empty())
            result += '/';
        result += AField;
    };
    // The i + 1 bound guarantees a character follows each '%' read here.
    for (size_t i = 0; i + 1 < ADateFormat.size(); ++i) {
        if (ADateFormat[i] != '%')
            continue;
        char field = ADateFormat[++i];
        // Steps past E/O modifiers and the '-' flag, so "%-d" and "%Ey" are read as 'd' and 'y'.
        while ((field == 'E' || field == 'O' || field == '-') && i + 1 < ADateFormat.size())
            field = ADateFormat[++i];
        switch (field) {
        case 'd':
            addField("dd");
            break;
        case 'e':
            addField("d");
            break;
        case 'm':
            addField("MM");
            break;
        case 'y':
        case 'Y':
        case 'C':
            addField("yyyy");
            break;
        case 'D':
            addField("MM/dd/yyyy");
            break;
        case 'F':
            addField("yyyy/MM/dd");
            break;
        default:
            break;
        }
    }
    // A result under 8 characters lacks a full set of fields ("dd/MM" is 5) and falls back to the
    // default format; "%d.%m.%Y" gives "dd/MM/yyyy".
    return result.size() >= 8 ? result : TRegionalSettings().ShortDateFormat;
}

// Owns a locale_t, which is null when newlocale rejects the name.
class TLocaleHandle {
public:
    explicit TLocaleHandle(const char* AName)
        : FLocale(newlocale(LC_ALL_MASK, AName, static_cast<locale_t>(0))) {}
    ~TLocaleHandle() {
        if (FLocale)
            freelocale(FLocale);
    }
    TLocaleHandle(const TLocaleHandle&) = delete;
    TLocaleHandle& operator=(const TLocaleHandle&) = delete;
    locale_t Get() const { return FLocale; }

private:
    locale_t FLocale;
};

} // namespace

TRegionalSettings RegionalSettingsFromLocale(const char* ALocaleName) {
    TRegionalSettings settings;
    // A null name is treated as "", the locale from the environment.
    TLocaleHandle locale(ALocaleName ? ALocaleName : "");
    // An unknown locale returns the untouched defaults.
    if (!locale.Get())
        return settings;
    const std::string radix = nl_langinfo_l(RADIXCHAR, locale.Get());
    // A radix longer than one byte cannot fit a char, so the default '.' stays.
    if (radix.size() == 1)
        settings.DecimalSeparator = radix[0];
    // Kept as a string, since the separator may be empty or several bytes.
    settings.ThousandSeparator = nl_langinfo_l(THOUSEP, locale.Get());
    const std::string dateFormat = nl_langinfo_l(D_FMT, locale.Get());
    settings.DateSeparator = FirstSeparator(dateFormat, settings.DateSeparator);
    settings.ShortDateFormat = ShortDateFormatOf(dateFormat);
    settings.TimeSeparator = FirstSeparator(nl_langinfo_l(T_FMT, locale.Get()), settings.TimeSeparator);
    return settings;
}

void InitRegionalSettings() {
    SetRegionalSettings(RegionalSettingsFromLocale(""));
}

std::shared_ptr<const TRegionalSettings> RegionalSettings() {
    {
        // Loading happens outside the lock; a second check below keeps whichever value was stored
        // first if another thread won the race, and discards this one.
        std::lock_guard<std::mutex> guard(GRegionalSettingsLock);
        if (GRegionalSettings)
            return GRegionalSettings;
    }
    auto loaded = std::make_shared<const TRegionalSettings>(RegionalSettingsFromLocale(""));
    std::lock_guard<std::mutex> guard(GRegionalSettingsLock);
    if (!GRegionalSettings)
        GRegionalSettings = std::move(loaded);
    return GRegionalSettings;
}

void SetRegionalSettings(const TRegionalSettings& ASettings) {
    // Allocated before locking to keep the critical section short.
    auto settings = std::make_shared<const TRegionalSettings>(ASettings);
    std::lock_guard<std::mutex> guard(GRegionalSettingsLock);
    GRegionalSettings = std::move(settings);
}
