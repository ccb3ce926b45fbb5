/*
 * Drives plug-ins through a list the facade does not own, keeping their settings in one of two
 * places. With a profile's configurations, each plug-in is matched by normalized identifier. With
 * one explicit configuration, only the plug-in whose identifier it holds matches, and every change
 * made through the facade is reported to its owner through FChanged. Add, Configure, LoadConfig,
 * SaveConfig and Select each fetch the plug-in by index first and fail when it is missing. A
 * plug-in with no configuration is read from or written to directly, through its global instance.
 */
#include "PXPluginList.h"

#include "TextUtils.h"
#include "base/Identifiers.h"
#include "plugins/PluginList.h"
#include "settings/PluginConfigs.h"

namespace {
// Plug-in settings calls through the plug-in's global instance.
constexpr TPlgHandle GlobalInstance = 0;

// Configurations hold normalized identifiers; plug-ins report theirs as they are.
int32_t ConfigIndex(const TPluginConfigs& AConfigs, const TPlugin& APlugin) {
    // A negative result means the profile has no configuration for this plug-in.
    return AConfigs.FindByID(NormalizeIdentifier(APlugin.PluginID()));
}
} // namespace

TPXPluginList::TPXPluginList(TPluginList* AList, TConfigsResolver AConfigs)
    : TPXFacade(ClassKind), FList(AList), FConfigs(std::move(AConfigs)) {}

TPXPluginList::TPXPluginList(TPluginList* AList, TExplicitResolver AExplicit, TChangedHandler AChanged)
    : TPXFacade(ClassKind), FList(AList), FExplicit(std::move(AExplicit)), FChanged(std::move(AChanged)) {}

std::shared_ptr<TPlugin> TPXPluginList::Plugin(int32_t AIndex) const {
    return FList ? FList->Ref(AIndex) : nullptr;
}

TPluginConfig* TPXPluginList::ConfigOf(const TPlugin& APlugin) const {
    // When a configurations resolver is set it decides alone, and the explicit configuration is
    // not consulted.
    if (TPluginConfigs* configs = PluginConfigs()) {
        const int32_t index = ConfigIndex(*configs, APlugin);
        return index >= 0 ? configs->Items(index) : nullptr;
    }
    TPluginConfig* config = ExplicitConfig();
    // The explicit configuration belongs to this plug-in only if SameTextAscii finds its ID equal
    // to the plug-in's normalized identifier.
    return config && SameTextAscii(config->ID(), NormalizeIdentifier(APlugin.PluginID())) ? config : nullptr;
}

void TPXPluginList::ConfigChanged(TPluginConfig& AConfig) const {
    // Only the explicit configuration is reported. Profile configurations change without notice.
    if (FChanged && &AConfig == ExplicitConfig())
        FChanged(AConfig);
}

void TPXPluginList::StoreConfig(TPluginConfig& AConfig, const std::string& AText) const {
    AConfig.SetConfig(AText);
    ConfigChanged(AConfig);
}

int32_t TPXPluginList::Add(const std::string& APath) const {
    if (!FList)
        return -1;
    // A negative index from AddByPath is returned as it is, and no configuration is touched.
    int32_t index = FList->AddByPath(APath);
    auto plugin = index >= 0 ? FList->Ref(index) : nullptr;
    if (!plugin)
        return index;
    if (TPluginConfigs* configs = PluginConfigs()) {
        // A plug-in new to the profile gets a configuration with its description, its identifier
        // and empty settings.
        if (ConfigIndex(*configs, *plugin) < 0)
            configs->AddConfig(plugin->Description(), plugin->PluginID(), "");
        return index;
    }
    // An explicit configuration with no identifier yet is claimed by this plug-in. One that
    // already names a plug-in stays as it is.
    if (TPluginConfig* config = ExplicitConfig(); config && config->ID().empty()) {
        config->SetID(plugin->PluginID());
        ConfigChanged(*config);
    }
    return index;
}

bool TPXPluginList::Configure(int32_t AIndex, uint64_t AAppHandle) const {
    auto plugin = Plugin(AIndex);
    if (!plugin)
        return false;
    TPluginConfig* config = ConfigOf(*plugin);
    // The stored settings are loaded into the plug-in before its dialog opens, so the dialog
    // starts from them.
    if (config)
        plugin->PropLoad(GlobalInstance, config->Config());
    // The owner window travels in the lower 32 bits.
    if (!plugin->PropConfig(GlobalInstance, AAppHandle & 0xFFFFFFFFu))
        return false;
    std::string text;
    // Settings are kept only when the plug-in saves them and a configuration exists. Without one,
    // the text is dropped after a successful dialog.
    if (plugin->PropSave(GlobalInstance, text) && config)
        StoreConfig(*config, text);
    return true;
}

bool TPXPluginList::LoadConfig(int32_t AIndex, const std::string& AConfigXml) const {
    auto plugin = Plugin(AIndex);
    if (!plugin)
        return false;
    // With a configuration, the text is stored there and the owner notified, but it is not loaded
    // into the plug-in here.
    if (TPluginConfig* config = ConfigOf(*plugin)) {
        StoreConfig(*config, AConfigXml);
        return true;
    }
    return plugin->PropLoad(GlobalInstance, AConfigXml);
}

bool TPXPluginList::SaveConfig(int32_t AIndex, std::string& AConfigXml) const {
    // Cleared first, so every failing path leaves the caller an empty text.
    AConfigXml.clear();
    auto plugin = Plugin(AIndex);
    if (!plugin)
        return false;
    if (TPluginConfig* config = ConfigOf(*plugin)) {
        AConfigXml = config->Config();
        return true;
    }
    return plugin->PropSave(GlobalInstance, AConfigXml);
}

bool TPXPluginList::Select(int32_t AIndex) const {
    auto plugin = Plugin(AIndex);
    if (!plugin)
        return false;
    if (TPluginConfigs* configs = PluginConfigs()) {
        // In a profile, a plug-in without its own configuration cannot be selected.
        const int32_t index = ConfigIndex(*configs, *plugin);
        if (index < 0)
            return false;
        configs->SetItemIndex(index);
        return true;
    }
    // With an explicit configuration, selecting means writing this plug-in's identifier into it.
    if (TPluginConfig* config = ExplicitConfig()) {
        config->SetID(plugin->PluginID());
        ConfigChanged(*config);
        return true;
    }
    return false;
}
