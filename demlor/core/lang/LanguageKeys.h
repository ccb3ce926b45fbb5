#pragma once
// The configurator's localizable texts: every key of a language file with its built-in English
// text, in the order the window applies them, and the rules of the texts composed from
// several keys. The one place that knows the keys; english.xml is generated from it.
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>
#include <vector>

// Who applies a key; the table is sorted by this order of application.
enum class TLanguageGroup {
    MessageBox,
    Log,
    MainWindow,
    Pages,
    OutputFrames,
    OutputStateFrames,
    RemoteControlFrames,
    ScheduleFrames,
    Statistics,
    StationRows,
    AddStation,
    Messages,
};

struct TLanguageKey {
    std::string_view Key;
    std::string_view Default;
    TLanguageGroup Group;
};

inline constexpr std::string_view kLanguageRoot = "demlor_language_set";
inline constexpr std::string_view kRuntimeLocalization = "px_runtime_localization";
inline constexpr std::string_view kPrtQmkLocalization = "prtqmk_localization";
inline constexpr std::string_view kComDriverLocalization = "com_driver_localization";

// The window's keys in order of application; each key once (a key shared by several frames
// sits with the first that applies it).
std::span<const TLanguageKey> LanguageKeys();
// The connection dialog's keys (children of com_driver_localization), in their order.
std::span<const TLanguageKey> ComDriverKeys();
// A key of LanguageKeys() or ComDriverKeys(); null for anything else.
const TLanguageKey* FindLanguageKey(std::span<const TLanguageKey> AKeys, std::string_view AKey);

// The texts in force: a language file's texts over the built-in defaults.
class TLanguageTexts {
public:
    explicit TLanguageTexts(std::span<const TLanguageKey> AKeys = LanguageKeys());

    // The file's text of AKey, else its default; the key itself when it is unknown.
    QString Text(std::string_view AKey) const;
    // True when a language file gave AKey a text.
    bool Has(std::string_view AKey) const;
    // False (nothing changes) for an unknown key.
    bool Set(std::string_view AKey, const QString& AText);
    std::span<const TLanguageKey> Keys() const { return FKeys; }

private:
    int IndexOf(std::string_view AKey) const;

    std::span<const TLanguageKey> FKeys;
    std::vector<QString> FTexts; // one per key; null while the default holds
};

// The three phase-power labels: power_ls + "1 " + power_le ...; both keys or neither.
std::array<QString, 3> PhasePowerLabels(const TLanguageTexts& ATexts);
// "FB power:": the FB word, " ", the text of AKey (fb_power or fb_energy) and ":".
QString PulseInputLabel(const TLanguageTexts& ATexts, std::string_view AKey);
// The three current-orientation labels: i_dir + "1:" ...
std::array<QString, 3> CurrentOrientationLabels(const TLanguageTexts& ATexts);

// The unit words used in every display.
struct TUnitWords {
    QString KW, KWh, FB, Seconds, Degrees;
};
TUnitWords UnitWords(const TLanguageTexts& ATexts);

// The twelve ordinal priority words, "first" ... "twelfth".
QStringList PriorityWords(const TLanguageTexts& ATexts);
// The six language choices in chooser order.
QStringList LanguageChoiceCaptions(const TLanguageTexts& ATexts);
// The pulse-input source choices: "Other", then "Prod. L1" ... "Prod. L1+L2+L3".
QStringList PulseSourceChoices(const TLanguageTexts& ATexts);
// The priority message: err_priorities1 ... 6 joined by line breaks.
QString PrioritiesMessage(const TLanguageTexts& ATexts);
// The incompatible-firmware message: its two lines joined by a line break.
QString IncompatibleFirmwareMessage(const TLanguageTexts& ATexts);
// A text of the language with its "%s" placeholders filled in order (never as a printf format).
QString FormatLanguageText(const QString& AFormat, const QString& AFirst, const QString& ASecond = QString());
// A filter text of the language file ("Description|*.ext") as a file dialog takes it:
// "Description (*.ext)"; the pattern is not repeated when the description shows it already.
QString FileDialogFilter(const QString& AText);
