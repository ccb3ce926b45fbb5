/*
 * Saves and loads the process-wide settings under one "global_settings" element, passing it to
 * each part in a fixed order. The window options are held as element copies under FWindowOptions.
 * Load replaces only those of the five names that the document carries and keeps the others, and
 * Save writes back every element held.
 */
#include "Settings.h"

#include "Xml.h"

namespace {
const char* const WindowOptionNames[] = {"table_options", "chart_options", "desktop_options",
                                         "script_options", "terminal_options"};
} // namespace

TSettings::TSettings() : FWindowOptions(std::make_unique<TXmlNode>()) {}

TSettings::~TSettings() = default;

const TXmlNode* TSettings::WindowOptions(const std::string& AName) const {
    return FWindowOptions->FindChild(AName);
}

void TSettings::Save(TXmlNode& ANode) const {
    TXmlNode& settings = *ANode.Children().Add("global_settings");
    FGeneralOptions.Save(settings);
    FComProfiles.Save(settings);
    for (const auto& options : FWindowOptions->Children())
        settings.Children().Add(options->Name())->Assign(*options);
    FProjectLogins.Save(settings);
}

void TSettings::Load(const TXmlNode& ANode) {
    const TXmlNode* settings = ANode.FindChild("global_settings");
    if (!settings)
        return;
    FGeneralOptions.Load(*settings);
    FComProfiles.Load(*settings);
    for (const char* name : WindowOptionNames) {
        const TXmlNode* options = settings->FindChild(name);
        if (!options)
            continue;
        // Deleting the previous element first keeps a single element per name, so FindChild in
        // WindowOptions finds the one just loaded.
        if (TXmlNode* old = FWindowOptions->FindChild(name))
            FWindowOptions->Children().DeleteNode(old);
        FWindowOptions->Children().Add(name)->Assign(*options);
    }
    FProjectLogins.Load(*settings);
}
