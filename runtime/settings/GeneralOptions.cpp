/*
 * Implements the general options as six plain fields. Each setter goes through SetAndSignal, and
 * Assign copies all six inside one update guard. Save and Load map the fields to children of
 * "general_options", and Load hands each field's current value to the reader as its default.
 */
#include "GeneralOptions.h"

#include "Xml.h"
#include "base/SettingsUtils.h"

// The last check date starts at the local time of construction rather than at an empty date.
TGeneralOptions::TGeneralOptions() : FLastUpdateCheckDate(LocalNow()) {}

void TGeneralOptions::SetBackupFiles(bool AValue) {
    SetAndSignal(*this, FBackupFiles, AValue);
}
void TGeneralOptions::SetCheckForUpdates(bool AValue) {
    SetAndSignal(*this, FCheckForUpdates, AValue);
}
void TGeneralOptions::SetUpdateCheckPeriod(int32_t AValue) {
    SetAndSignal(*this, FUpdateCheckPeriod, AValue);
}
void TGeneralOptions::SetShowQuickNavigation(bool AValue) {
    SetAndSignal(*this, FShowQuickNavigation, AValue);
}
void TGeneralOptions::SetShowWelcomePage(bool AValue) {
    SetAndSignal(*this, FShowWelcomePage, AValue);
}
void TGeneralOptions::SetLastUpdateCheckDate(TDateTime AValue) {
    SetAndSignal(*this, FLastUpdateCheckDate, AValue);
}

void TGeneralOptions::Assign(const TBaseObject& ASource) {
    // A source of another type yields null from the cast, and then nothing is copied; assigning an
    // object to itself is ignored too.
    const auto* source = dynamic_cast<const TGeneralOptions*>(&ASource);
    if (!source || source == this)
        return;
    // The guard spans all six setter calls, so they run as one update.
    TUpdateGuard guard(*this);
    SetBackupFiles(source->FBackupFiles);
    SetCheckForUpdates(source->FCheckForUpdates);
    SetUpdateCheckPeriod(source->FUpdateCheckPeriod);
    SetShowQuickNavigation(source->FShowQuickNavigation);
    SetShowWelcomePage(source->FShowWelcomePage);
    SetLastUpdateCheckDate(source->FLastUpdateCheckDate);
}

void TGeneralOptions::Save(TXmlNode& ANode) const {
    TXmlNode& options = *ANode.Children().Add("general_options");
    AddBoolChild(options, "backup_files", FBackupFiles);
    AddBoolChild(options, "check_for_updates", FCheckForUpdates);
    AddIntChild(options, "update_check_period", FUpdateCheckPeriod);
    AddBoolChild(options, "show_quick_navigation", FShowQuickNavigation);
    AddBoolChild(options, "show_welcome_page", FShowWelcomePage);
    options.Children().Add("last_update_check_date")->SetAsDateTime(FLastUpdateCheckDate);
}

void TGeneralOptions::Load(const TXmlNode& ANode) {
    const TXmlNode* options = ANode.FindChild("general_options");
    // When the node is missing, the options and their update state are left untouched.
    if (!options)
        return;
    TUpdateGuard guard(*this);
    SetBackupFiles(options->ChildAsBoolean("backup_files", FBackupFiles));
    SetCheckForUpdates(options->ChildAsBoolean("check_for_updates", FCheckForUpdates));
    SetUpdateCheckPeriod(options->ChildAsInteger("update_check_period", FUpdateCheckPeriod));
    SetShowQuickNavigation(options->ChildAsBoolean("show_quick_navigation", FShowQuickNavigation));
    SetShowWelcomePage(options->ChildAsBoolean("show_welcome_page", FShowWelcomePage));
    SetLastUpdateCheckDate(options->ChildAsDateTime("last_update_check_date", FLastUpdateCheckDate));
}
