/*
 * Tests the built-in key tables and the texts built from them. Keys in both tables must be
 * lowercase identifiers, must be unique and must have a default, and the main table must be sorted
 * by group. TLanguageTexts returns the default until Set stores a translation. The composing
 * helpers join several keys into labels, choice lists, unit words and messages.
 */
#include "LanguageKeys.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Passes the length explicitly, because a string_view need not end in a zero.
QString Q(std::string_view AText) {
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

TEST(LanguageTable, KeysAreUniqueIdentifiersInOrderOfApplication) {
    const QRegularExpression identifier(QStringLiteral("^[a-z][a-z0-9_]*$"));
    // The main window's table and the com driver dialog's table must both pass the same checks.
    for (const auto keys : {LanguageKeys(), ComDriverKeys()}) {
        std::set<std::string_view> seen;
        for (const TLanguageKey& key : keys) {
            EXPECT_TRUE(identifier.match(Q(key.Key)).hasMatch()) << key.Key;
            EXPECT_TRUE(seen.insert(key.Key).second) << "twice: " << key.Key;
            EXPECT_FALSE(key.Default.empty()) << key.Key;
        }
    }
    const auto keys = LanguageKeys();
    // Only the group order is checked, so keys within a group may stand in any order.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](const TLanguageKey& A, const TLanguageKey& B) {
        return A.Group < B.Group;
    }));
    // Both name the "Other settings" page; the later one wins.
    EXPECT_LT(FindLanguageKey(keys, "other"), FindLanguageKey(keys, "other_settings"));
    // "caption" exists only in the dialog's table.
    EXPECT_EQ(FindLanguageKey(keys, "caption"), nullptr);
    EXPECT_NE(FindLanguageKey(ComDriverKeys(), "caption"), nullptr);
}

TEST(LanguageTable, TextsFallBackToDefaults) {
    TLanguageTexts texts;
    EXPECT_EQ(texts.Text("btn_notoall"), QStringLiteral("Non&e"));
    EXPECT_FALSE(texts.Has("btn_notoall"));
    EXPECT_TRUE(texts.Set("btn_notoall", QStringLiteral("&Nein")));
    EXPECT_TRUE(texts.Has("btn_notoall"));
    EXPECT_EQ(texts.Text("btn_notoall"), QStringLiteral("&Nein"));
    // Set refuses an unknown key and returns false. Text of an unknown key returns the key itself.
    EXPECT_FALSE(texts.Set("no_such_key", QStringLiteral("x")));
    EXPECT_EQ(texts.Text("no_such_key"), QStringLiteral("no_such_key"));
}

TEST(LanguageTable, PhasePowerLabelsNeedBothHalves) {
    const std::array<QString, 3> builtIn{QStringLiteral("Power on phase L1 (+prod. -cons.):"),
                                         QStringLiteral("Power on phase L2 (+prod. -cons.):"),
                                         QStringLiteral("Power on phase L3 (+prod. -cons.):")};
    struct TCase {
        const char* Start;
        const char* End;
        std::array<QString, 3> Labels;
    };
    // Half a translation is not used. Only when both power_ls and power_le are set do the labels
    // become start + phase number + blank + end, e.g. "Leistung L" + "1" + " " + "(+Erz.
    // -Verbr.):".
    const TCase cases[] = {
        {nullptr, nullptr, builtIn},
        {"Leistung L", nullptr, builtIn},
        {nullptr, "(+Erz. -Verbr.):", builtIn},
        {"Leistung L",
         "(+Erz. -Verbr.):",
         {QStringLiteral("Leistung L1 (+Erz. -Verbr.):"), QStringLiteral("Leistung L2 (+Erz. -Verbr.):"),
          QStringLiteral("Leistung L3 (+Erz. -Verbr.):")}},
    };
    for (const TCase& c : cases) {
        TLanguageTexts texts;
        if (c.Start)
            texts.Set("power_ls", QString::fromUtf8(c.Start));
        if (c.End)
            texts.Set("power_le", QString::fromUtf8(c.End));
        EXPECT_EQ(PhasePowerLabels(texts), c.Labels)
            << (c.Start ? c.Start : "-") << " / " << (c.End ? c.End : "-");
    }
}

TEST(LanguageTable, ComposedTexts) {
    TLanguageTexts texts;
    // With nothing set, every composite is built from the English defaults.
    EXPECT_EQ(PulseInputLabel(texts, "fb_power"), QStringLiteral("FB power:"));
    EXPECT_EQ(CurrentOrientationLabels(texts)[2], QStringLiteral("Current orientation L3:"));
    EXPECT_EQ(PulseSourceChoices(texts).size(), 8);
    EXPECT_EQ(PulseSourceChoices(texts).at(7), QStringLiteral("Prod. L1+L2+L3"));
    EXPECT_EQ(PriorityWords(texts).size(), 12);
    EXPECT_EQ(PriorityWords(texts).at(11), QStringLiteral("twelfth"));
    EXPECT_EQ(LanguageChoiceCaptions(texts).at(5), QStringLiteral("Other"));
    // Five line breaks mean a six-line message.
    EXPECT_EQ(PrioritiesMessage(texts).count(QLatin1Char('\n')), 5);
    EXPECT_EQ(IncompatibleFirmwareMessage(texts),
              QStringLiteral("Incompatible firmware! Read and Write functions not possible!\n"
                             "Download compatible firmware or use compatible version of SW Demlor!"));

    // Translated parts flow into the composites: fb, a blank and fb_energy give "IMP Energie:",
    // and i_dir gains the phase number. Keys left unset, such as the seconds unit, keep "s".
    texts.Set("fb", QStringLiteral("IMP"));
    texts.Set("fb_energy", QStringLiteral("Energie"));
    texts.Set("i_dir", QStringLiteral("Stromrichtung L"));
    texts.Set("fb_prod", QStringLiteral("Erz."));
    texts.Set("kwh", QStringLiteral("кВт·ч"));
    EXPECT_EQ(PulseInputLabel(texts, "fb_energy"), QStringLiteral("IMP Energie:"));
    EXPECT_EQ(CurrentOrientationLabels(texts)[0], QStringLiteral("Stromrichtung L1:"));
    EXPECT_EQ(PulseSourceChoices(texts).at(1), QStringLiteral("Erz. L1"));
    const TUnitWords units = UnitWords(texts);
    EXPECT_EQ(units.FB, QStringLiteral("IMP"));
    EXPECT_EQ(units.KWh, QStringLiteral("кВт·ч"));
    EXPECT_EQ(units.Seconds, QStringLiteral("s"));
}

TEST(LanguageTable, FilterTextsBecomeFileDialogFilters) {
    // The part before '|' is the label and the part after it is the pattern. The label gains "
    // (pattern)" only when it does not already show it. With no bar, or an empty pattern, the
    // label stands alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Application file (*.qmf)|*.qmf", "Application file (*.qmf)"},
        {"Firmware|*.qmf", "Firmware (*.qmf)"},
        {"Firmware-Datei (*.qmf)|*.qmf", "Firmware-Datei (*.qmf)"},
        {"No pattern", "No pattern"},
        {"Empty pattern|", "Empty pattern"},
    };
    for (const auto& [text, filter] : cases)
        EXPECT_EQ(FileDialogFilter(QString::fromUtf8(text)), QString::fromUtf8(filter)) << text;
}

} // namespace
