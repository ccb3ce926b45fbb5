/*
 * Holds the built-in key tables and the per-key text store built on them. Each TLanguageKey pairs
 * a key with its English default and a group. TLanguageTexts keeps one slot per key, in the same
 * order as the key span it was built on, and an empty (null) slot means "not set", so Text falls
 * back to the default. The free functions below compose labels, choice lists and messages from
 * those texts. They rely on Text never returning nothing: an unknown key returns its own name.
 */
#include "LanguageKeys.h"

#include "FormatText.h"

#include <algorithm>

namespace {

using G = TLanguageGroup;

// Key, English default and group. FindLanguageKey returns the first match, so a repeated key would
// make its later entry unreachable. Defaults containing "%s" set the placeholders that a language
// file's text must reproduce before ApplyTexts accepts it. Texts of the form "description|pattern"
// are meant for FileDialogFilter.
constexpr TLanguageKey kKeys[] = {
    {"btn_yes", "&Yes", G::MessageBox},
    {"btn_no", "&No", G::MessageBox},
    {"btn_cancel", "Cancel", G::MessageBox},
    {"btn_close", "&Close", G::MessageBox},
    {"btn_abort", "A&bort", G::MessageBox},
    {"btn_retry", "&Retry", G::MessageBox},
    {"btn_ignore", "&Ignore", G::MessageBox},
    {"btn_all", "&All", G::MessageBox},
    {"btn_notoall", "Non&e", G::MessageBox},
    {"btn_yestoall", "Ye&s to all", G::MessageBox},
    {"btn_help", "&Help", G::MessageBox},

    {"log_error", "Error", G::Log},
    {"log_warning", "Warning", G::Log},
    {"log_note", "Note", G::Log},
    {"log_hint", "Hint", G::Log},
    {"log_info", "Info", G::Log},
    {"log_inputerror", "Input error", G::Log},
    {"log_ioerror", "IO error", G::Log},

    {"connect", "Connect", G::MainWindow},
    {"disconnect", "Disconnect", G::MainWindow},
    {"config", "Configure connection", G::MainWindow},
    {"open", "Open...", G::MainWindow},
    {"save", "Save...", G::MainWindow},
    {"read", "Read", G::MainWindow},
    {"write", "Write...", G::MainWindow},
    {"close", "Exit...", G::MainWindow},
    {"setdefaults", "Reset to defaults...", G::MainWindow},
    {"config_name", "Configuration / object name:", G::MainWindow},
    {"comm", "Communication:", G::MainWindow},
    {"meas", "Measured values:", G::MainWindow},
    {"power_ls", "Power on phase L", G::MainWindow},
    {"power_le", "(+prod. -cons.):", G::MainWindow},
    {"power_sum", "Power sum L1+L2+L3:", G::MainWindow},
    {"fb_power", "power", G::MainWindow},
    {"fb_energy", "energy", G::MainWindow},
    {"fb_stats", "Daily FB input status:", G::MainWindow},
    {"other_stats", "Other status:", G::MainWindow},
    {"os_datereg", "Date (controller):", G::MainWindow},
    {"os_timereg", "Time (controller):", G::MainWindow},
    {"os_dateclient", "Date (client):", G::MainWindow},
    {"os_timeclient", "Time (client):", G::MainWindow},
    {"os_tdtime", "Time to activate Tandora:", G::MainWindow},
    {"os_sunrise", "Sunrise today at:", G::MainWindow},
    {"os_fwtype", "Firmware type:", G::MainWindow},
    {"ose_firmwareversion", "Firmware version:", G::MainWindow},
    {"ose_default_tab", "Default tab:", G::MainWindow},
    {"serial_number", "Serial number:", G::MainWindow},
    {"errors", "Error and info status", G::MainWindow},
    {"err_l1", "Voltage L1 missing", G::MainWindow},
    {"inf_lowtariff", "Low tariff (\"night tariff\")", G::MainWindow},
    {"inf_td", "Tandora is active", G::MainWindow},
    {"inf_test", "Output test is active", G::MainWindow},
    {"inf_dst", "Summer time", G::MainWindow},
    {"out_stats", "Output status:", G::MainWindow},
    {"kw", "kW", G::MainWindow},
    {"kwh", "kWh", G::MainWindow},
    {"fb", "FB", G::MainWindow},
    {"sec", "s", G::MainWindow},
    {"deg", "deg", G::MainWindow},
    {"enc_out_int", "Built-in outputs", G::MainWindow},
    {"enc_out_wls", "Wireless outputs", G::MainWindow},

    {"inputsettings", "Input settings", G::Pages},
    {"input_settings", "Power measurement input and control mode settings:", G::Pages},
    {"regsetup", "Control settings:", G::Pages},
    {"reg_eachphase", "each phase independently", G::Pages},
    {"reg_phasesum", "sum of all phases", G::Pages},
    {"po_setup", "Phase order settings:", G::Pages},
    {"po_automatic", "L1, L2, L3", G::Pages},
    {"i_dir", "Current orientation L", G::Pages},
    {"i_dir_normal", "normal", G::Pages},
    {"i_dir_opposite", "opposite", G::Pages},
    {"i_ratio", "Ratio for external CTs:", G::Pages},
    {"i_scope", "Current wave oscilloscope:", G::Pages},
    {"fb_settings", "FB input settings", G::Pages},
    {"fb_offset", "Energy starting offset at input FB:", G::Pages},
    {"fb_reset", "zeroize", G::Pages},
    {"fb_impulses", "Number of impulses per kWh at FB:", G::Pages},
    {"fb_source", "Data source:", G::Pages},
    {"fb_prod", "Prod.", G::Pages},
    {"fb_other", "Other", G::Pages},
    {"outputsettings", "Output settings", G::Pages},
    {"time_schedules", "Time schedules", G::Pages},
    {"other", "Other settings", G::Pages},
    {"expert_settings", "Expert settings:", G::Pages},
    {"exp_offset", "Power offset:", G::Pages},
    {"exp_tddelay", "Tandora delay time:", G::Pages},
    {"exp_tdlimit", "Tandora production limit:", G::Pages},
    {"exp_td_resettype", "Tandora - Energy counter reset:", G::Pages},
    {"exp_tdr_sunrise", "at sunrise", G::Pages},
    {"exp_tdr_fixedtime", "at fixed time", G::Pages},
    {"exp_td_resettime", "Fixed time for the reset:", G::Pages},
    {"ose_datetime", "Date and time:", G::Pages},
    {"geo_latitude", "Latitude:", G::Pages},
    {"geo_longitude", "Longitude:", G::Pages},
    {"ose_firmwareupdate", "Update firmware...", G::Pages},
    {"ose_syncdate", "Synchronize date and time with the client", G::Pages},
    {"ose_timesync", "Synchronize time automatically", G::Pages},
    {"ose_usedst", "Use summer time", G::Pages},
    {"ose_timezone", "Time zone:", G::Pages},
    {"ose_language", "Language:", G::Pages},
    {"ose_lang1", "Czech", G::Pages},
    {"ose_lang2", "English", G::Pages},
    {"ose_lang3", "German", G::Pages},
    {"ose_lang4", "Russian", G::Pages},
    {"ose_lang5", "Polish", G::Pages},
    {"ose_langcustom", "Other", G::Pages},
    {"ose_langnote", "Note: Language change needs program restart.", G::Pages},
    {"ose_sw_settings", "Demlor settings:", G::Pages},
    {"ose_reset_on_write", "Reset unit on config. write", G::Pages},
    {"stat", "Statistics", G::Pages},
    {"rc", "Remote Control", G::Pages},
    {"enc_stat_table", "Wireless stations:", G::Pages},
    {"enc_link_active", "Link active", G::Pages},
    {"log", "Log", G::Pages},
    {"log_save", "Save...", G::Pages},
    {"log_clear", "Clear", G::Pages},
    {"processing", "Processing...", G::Pages},
    {"prg_done", "%s of %s done", G::Pages},
    {"prg_rate", "%s/s", G::Pages},
    {"prg_left", "about %s left", G::Pages},
    {"other_settings", "Other settings", G::Pages}, // after "other": this one names the page

    {"function", "Function:", G::OutputFrames},
    {"func_relay", "relay", G::OutputFrames},
    {"func_prop", "proportional", G::OutputFrames},
    {"label", "Label:", G::OutputFrames},
    {"priority", "Priority:", G::OutputFrames},
    {"prio_unused", "not used", G::OutputFrames},
    {"prio_1", "first", G::OutputFrames},
    {"prio_2", "second", G::OutputFrames},
    {"prio_3", "third", G::OutputFrames},
    {"prio_4", "fourth", G::OutputFrames},
    {"prio_5", "fifth", G::OutputFrames},
    {"prio_6", "sixth", G::OutputFrames},
    {"prio_7", "seventh", G::OutputFrames},
    {"prio_8", "eighth", G::OutputFrames},
    {"prio_9", "ninth", G::OutputFrames},
    {"prio_10", "tenth", G::OutputFrames},
    {"prio_11", "eleventh", G::OutputFrames},
    {"prio_12", "twelfth", G::OutputFrames},
    {"phase", "Phase:", G::OutputFrames},
    {"power", "Connected power:", G::OutputFrames},
    {"maxpower", "Maximum power:", G::OutputFrames},
    {"minpower", "Minimum power:", G::OutputFrames},
    {"ondelay", "On-delay time:", G::OutputFrames},
    {"offdelay", "Off-delay time:", G::OutputFrames},
    {"fullpower", "full power", G::OutputFrames},
    {"inverted", "inverted", G::OutputFrames},
    {"test", "TEST", G::OutputFrames},
    {"test_on", "TEST ON", G::OutputFrames},
    {"test_off", "TEST OFF", G::OutputFrames},
    {"prepend", "Prepend (tr./SSR):", G::OutputFrames},
    {"delay", "Off-Delay:", G::OutputFrames},
    {"enc_out_station", "Station:", G::OutputFrames},
    {"enc_out_stat_none", "none", G::OutputFrames},
    {"enc_out_device", "Device:", G::OutputFrames},
    {"enc_out_dev_none", "default", G::OutputFrames},
    {"enc_default", "default", G::OutputFrames},
    {"ssr", "SSR", G::OutputFrames},
    {"relay", "Relay", G::OutputFrames},

    {"power_assumed", "Assumed load power:", G::OutputStateFrames},
    {"energy_assumed", "Assumed supplied energy:", G::OutputStateFrames},

    {"func_pwm", "PWM", G::RemoteControlFrames},
    {"excitation", "Excitation:", G::RemoteControlFrames},

    {"time_mode_unused", "not used", G::ScheduleFrames},
    {"time_mode_restricted", "restricted", G::ScheduleFrames},
    {"time_mode_enforced", "enforced", G::ScheduleFrames},
    {"time_start", "From:", G::ScheduleFrames},
    {"time_stop", "To:", G::ScheduleFrames},
    {"time_opt_lt", "LT", G::ScheduleFrames},
    {"time_opt_energy", "Energy:", G::ScheduleFrames},
    {"time_energy", "Limit:", G::ScheduleFrames},

    {"stat_day", "Day", G::Statistics},
    {"stat_week", "Week", G::Statistics},
    {"stat_month", "Month", G::Statistics},
    {"stat_year", "Year", G::Statistics},
    {"stat_disp_day", "Show for day:", G::Statistics},
    {"stat_reset", "Erase...", G::Statistics},
    {"stat_export", "Export...", G::Statistics},
    {"stat_note", "Estimated values only! No exact data from utility meters available!", G::Statistics},
    {"stat_phase", "Phase", G::Statistics},
    {"stat_cons", "Consumption", G::Statistics},
    {"stat_cons_self", "Self cons.", G::Statistics},
    {"stat_cons_ht", "Cons. VT", G::Statistics},
    {"stat_cons_lt", "Cons. NT", G::Statistics},
    {"stat_prod", "Produced", G::Statistics},
    {"stat_surplus", "Surplus", G::Statistics},
    {"stat_total", "Total", G::Statistics},
    {"stat_week_chart", "Last 7 days", G::Statistics},
    {"stat_csv_files", "CSV files (*.csv)|*.csv", G::Statistics},
    {"stat_file_week", "stats_week", G::Statistics},
    {"stat_file_month", "stats_month", G::Statistics},
    {"stat_file_year", "stats_year", G::Statistics},
    {"stat_date", "date", G::Statistics},
    {"stat_is_prod", "counts prod.", G::Statistics},
    {"stat_outputs", "Daily output status:", G::Statistics},
    {"stat_inputs", "Daily FB input status:", G::Statistics},

    {"enc_mac_addr", "MAC address:", G::StationRows},
    {"enc_mac_name", "Label:", G::StationRows},
    {"enc_mac_clear_hint", "Clear this entry", G::StationRows},

    {"enc_dlg_caption", "Add wireless station", G::AddStation},
    {"enc_dlg_new_mac", "New MAC address:", G::AddStation},
    {"enc_dlg_table_pos", "Select table position:", G::AddStation},
    {"enc_dlg_ok", "Add / Replace", G::AddStation},
    {"enc_dlg_cancel", "Ignore", G::AddStation},

    {"app_copyright", "\u00A9 Quenmark", G::Messages},
    {"app_verunknown", "(unknown version)", G::Messages},
    {"rc_module", "Remote Control Module", G::Messages},
    {"query_exit", "Exit Demlor?", G::Messages},
    {"query_setdefaults", "Back to default settings?", G::Messages},
    {"query_resetstats", "This function will erase all statistics! Really continue?", G::Messages},
    {"err_driver", "Cannot find device driver library (%s).", G::Messages},
    {"err_protocol", "Cannot find communication protocol library (%s).", G::Messages},
    {"err_appcodec", "Cannot find application codec library (%s).", G::Messages},
    {"err_configwrite", "Error while writing configuration.", G::Messages},
    {"err_datainvalid", "File doesn't contain a valid data configuration.", G::Messages},
    {"err_incompatibledevice", "Incompatible device! Disconnecting.", G::Messages},
    {"err_incompatiblefirmware1", "Incompatible firmware! Read and Write functions not possible!",
     G::Messages},
    {"err_incompatiblefirmware2", "Download compatible firmware or use compatible version of SW Demlor!",
     G::Messages},
    {"err_priorities1", "Output priorites are not set correctly. Please check settings.", G::Messages},
    {"err_priorities2", "Except for not-used-priority there must not be outputs", G::Messages},
    {"err_priorities3", "with the same priorities on each phase. There must not be \"leaks\"", G::Messages},
    {"err_priorities4",
     "in priority setup as well. E.g. \"first\",\"second\" and \"fourth\" priority is not allowed.",
     G::Messages},
    {"err_priorities5", "If you use the control algorithm \"sum of all phases\", it doesn't matter",
     G::Messages},
    {"err_priorities6", "how phases are distributed over active outputs.", G::Messages},
    {"err_stat_export", "Cannot create or save file with statistics.", G::Messages},
    {"err_nomactableindex", "No table position entered, cannot add new MAC.", G::Messages},
    {"err_notconnected", "The unit is not connected.", G::Messages},
    {"err_downloadrunning", "A firmware download is already running.", G::Messages},
    {"err_firmwarefile", "The firmware file %s cannot be read.", G::Messages},
    {"err_statbusy", "The unit is busy: the statistics were not erased.", G::Messages},
    {"err_filewrite", "Cannot write the file %s: %s", G::Messages},
    {"inf_loaddata", "Configuration file has been loaded.", G::Messages},
    {"inf_savedata", "Configuration file has been saved.", G::Messages},
    {"inf_configwrite", "Configuration has been written.", G::Messages},
    {"inf_configwriting", "Writing configuration...", G::Messages},
    {"flt_configuration", "Ferrino configuration (*.dmr)|*.dmr", G::Messages},
    {"flt_application", "Application file (*.qmf)|*.qmf", G::Messages},
    {"inf_connecting", "Connecting...", G::Messages},
    {"inf_connected", "Connected", G::Messages},
    {"inf_disconnecting", "Disconnecting...", G::Messages},
    {"inf_disconnected", "Disconnected.", G::Messages},
    {"inf_noresponse", "No response...", G::Messages},
};

// The connection dialog applies these last; the group is not used for them.
constexpr TLanguageKey kComDriverKeys[] = {
    {"caption", "Serial port (COM) driver configuration", G::Messages},
    {"databits", "Data bits:", G::Messages},
    {"stopbits", "Stop bits:", G::Messages},
    {"baudrate", "Baud rate:", G::Messages},
    {"parity", "Parity:", G::Messages},
    {"port", "Port:", G::Messages},
    {"portsettings", "Port settings", G::Messages},
    {"timeouts", "Timeouts:", G::Messages},
    {"readtimeout", "Default read timeout:", G::Messages},
    {"interbytetimeout", "Default inter-byte timeout:", G::Messages},
    {"defaults", "Set &defaults", G::Messages},
    {"ok", "&OK", G::Messages},
    {"cancel", "Cancel", G::Messages},
    {"databits7", "7 bits", G::Messages},
    {"databits8", "8 bits", G::Messages},
    {"stopbits1", "1 bit", G::Messages},
    {"stopbits2", "2 bits", G::Messages},
    {"parity_none", "none", G::Messages},
    {"parity_odd", "odd", G::Messages},
    {"parity_even", "even", G::Messages},
    {"parity_mark", "mark", G::Messages},
    {"parity_space", "space", G::Messages},
};

QString FromView(std::string_view AText) {
    // Takes the size explicitly, so the view need not end in a null character.
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// One text per key, in the given order; an unknown key contributes its own name.
QStringList TextsOf(const TLanguageTexts& ATexts, std::initializer_list<std::string_view> AKeys) {
    QStringList texts;
    for (std::string_view key : AKeys)
        texts << ATexts.Text(key);
    return texts;
}

// Puts 1, 2 and 3 between prefix and suffix, for example "L" and ":" give "L1:", "L2:" and "L3:".
std::array<QString, 3> Numbered(const QString& APrefix, const QString& ASuffix) {
    return {APrefix + QLatin1String("1") + ASuffix, APrefix + QLatin1String("2") + ASuffix,
            APrefix + QLatin1String("3") + ASuffix};
}

} // namespace

std::span<const TLanguageKey> LanguageKeys() {
    // A span over a static array, so TLanguageTexts can keep it as FKeys for its whole lifetime.
    return kKeys;
}

std::span<const TLanguageKey> ComDriverKeys() {
    return kComDriverKeys;
}

const TLanguageKey* FindLanguageKey(std::span<const TLanguageKey> AKeys, std::string_view AKey) {
    // Linear search by exact key; nullptr when absent. The returned pointer points into AKeys'
    // storage, which IndexOf relies on.
    const auto it =
        std::find_if(AKeys.begin(), AKeys.end(), [&](const TLanguageKey& k) { return k.Key == AKey; });
    return it == AKeys.end() ? nullptr : &*it;
}

// One null QString per key: every text starts as "not set".
TLanguageTexts::TLanguageTexts(std::span<const TLanguageKey> AKeys) : FKeys(AKeys), FTexts(AKeys.size()) {}

int TLanguageTexts::IndexOf(std::string_view AKey) const {
    const TLanguageKey* key = FindLanguageKey(FKeys, AKey);
    // Pointer difference from the span's start gives the slot index; -1 for a key this table does
    // not hold.
    return key ? static_cast<int>(key - FKeys.data()) : -1;
}

QString TLanguageTexts::Text(std::string_view AKey) const {
    const int index = IndexOf(AKey);
    // An unknown key shows its own name instead of nothing.
    if (index < 0)
        return FromView(AKey);
    const QString& text = FTexts[static_cast<size_t>(index)];
    // Only a null slot falls back to the default; an empty text set from a file is shown empty.
    return text.isNull() ? FromView(FKeys[static_cast<size_t>(index)].Default) : text;
}

bool TLanguageTexts::Has(std::string_view AKey) const {
    const int index = IndexOf(AKey);
    // False for unknown keys and for known ones never set.
    return index >= 0 && !FTexts[static_cast<size_t>(index)].isNull();
}

bool TLanguageTexts::Set(std::string_view AKey, const QString& AText) {
    const int index = IndexOf(AKey);
    // Nothing is stored for an unknown key; the caller learns it from the result.
    if (index < 0)
        return false;
    // A null argument becomes an empty non-null string, so a set slot is never taken for an unset
    // one.
    FTexts[static_cast<size_t>(index)] = AText.isNull() ? QLatin1String("") : AText;
    return true;
}

std::array<QString, 3> PhasePowerLabels(const TLanguageTexts& ATexts) {
    // One half from the file and the other built in would give a label of two languages.
    const bool both = ATexts.Has("power_ls") && ATexts.Has("power_le");
    // Built on the same keys with nothing set, so every Text here is a built-in default.
    const TLanguageTexts defaults(ATexts.Keys());
    const TLanguageTexts& source = both ? ATexts : defaults;
    // With the defaults this gives "Power on phase L1 (+prod. -cons.):" and the same for L2 and
    // L3.
    return Numbered(source.Text("power_ls"), QLatin1String(" ") + source.Text("power_le"));
}

QString PulseInputLabel(const TLanguageTexts& ATexts, std::string_view AKey) {
    // With the defaults and key "fb_power" this gives "FB power:".
    return ATexts.Text("fb") + QLatin1String(" ") + ATexts.Text(AKey) + QLatin1String(":");
}

std::array<QString, 3> CurrentOrientationLabels(const TLanguageTexts& ATexts) {
    // Defaults give "Current orientation L1:" to "L3:".
    return Numbered(ATexts.Text("i_dir"), QLatin1String(":"));
}

TUnitWords UnitWords(const TLanguageTexts& ATexts) {
    // Brace initialization fills TUnitWords in the order its members are declared: kW, kWh, FB,
    // seconds, degrees.
    return {ATexts.Text("kw"), ATexts.Text("kwh"), ATexts.Text("fb"), ATexts.Text("sec"), ATexts.Text("deg")};
}

QStringList PriorityWords(const TLanguageTexts& ATexts) {
    // Twelve words, index 0 for the first priority. The "not used" text is not part of this list.
    return TextsOf(ATexts, {"prio_1", "prio_2", "prio_3", "prio_4", "prio_5", "prio_6", "prio_7", "prio_8",
                            "prio_9", "prio_10", "prio_11", "prio_12"});
}

QStringList LanguageChoiceCaptions(const TLanguageTexts& ATexts) {
    // Six captions: the five languages in key order, then the one for another language.
    return TextsOf(ATexts,
                   {"ose_lang1", "ose_lang2", "ose_lang3", "ose_lang4", "ose_lang5", "ose_langcustom"});
}

QStringList PulseSourceChoices(const TLanguageTexts& ATexts) {
    // Index 0 is the other source, and indexes 1 to 7 follow the phase combinations below.
    QStringList choices{ATexts.Text("fb_other")};
    const QString prod = ATexts.Text("fb_prod");
    for (const char* phases : {"L1", "L2", "L3", "L1+L2", "L2+L3", "L1+L3", "L1+L2+L3"})
        choices << prod + QLatin1String(" ") + QLatin1String(phases);
    return choices;
}

QString PrioritiesMessage(const TLanguageTexts& ATexts) {
    // Six lines joined by line breaks into one message text.
    return TextsOf(ATexts, {"err_priorities1", "err_priorities2", "err_priorities3", "err_priorities4",
                            "err_priorities5", "err_priorities6"})
        .join(QLatin1Char('\n'));
}

QString IncompatibleFirmwareMessage(const TLanguageTexts& ATexts) {
    // Two lines joined by a line break.
    return TextsOf(ATexts, {"err_incompatiblefirmware1", "err_incompatiblefirmware2"})
        .join(QLatin1Char('\n'));
}

QString FormatLanguageText(const QString& AFormat, const QString& AFirst, const QString& ASecond) {
    // toStdString gives UTF-8, so FormatText works on UTF-8 and fromStdString decodes the result
    // the same way.
    const std::string format = AFormat.toStdString(), first = AFirst.toStdString(),
                      second = ASecond.toStdString();
    // Exactly two arguments: formats such as err_filewrite have two "%s" for them.
    return QString::fromStdString(FormatText(format, {first, second}));
}

QString FileDialogFilter(const QString& AText) {
    const qsizetype bar = AText.indexOf(QLatin1Char('|'));
    // Without a "|" the text is already a filter and is returned as it is.
    if (bar < 0)
        return AText;
    const QString description = AText.left(bar).trimmed(), pattern = AText.mid(bar + 1).trimmed();
    // When the description already names the pattern, as in "CSV files (*.csv)|*.csv", the
    // description alone is returned. An empty pattern also leaves the description alone.
    if (pattern.isEmpty() || description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return description;
    // "CSV files|*.csv" becomes "CSV files (*.csv)", the "description (pattern)" form QFileDialog
    // reads.
    return QStringLiteral("%1 (%2)").arg(description, pattern);
}
