#pragma once
// The configurations of the plug-ins of one kind, with a selected configuration.
#include "PluginConfig.h"
#include "base/Base.h"

#include <cstdint>
#include <string>

class TPluginList;
class TXmlNode;

class TPluginConfigs : public TBaseObjectList<TPluginConfig> {
public:
    TPluginConfigs();
    ~TPluginConfigs() override;

    TPluginConfig* AddConfig(const std::string& AName, const std::string& AID, const std::string& AConfig);
    // One configuration per available plug-in: its description, identifier, empty text.
    void AddDefaults(const TPluginList& APlugins);
    // Deep copy, the selection included.
    void Assign(const TBaseObjectList<TPluginConfig>& ASource) override;
    bool EqualProperties(const TPluginConfigs& AOther) const;
    // First configuration whose identifier equals AID ignoring letter case (AID is not
    // normalized); -1 when none.
    int32_t FindByID(const std::string& AID) const;
    // The selected configuration or null.
    TPluginConfig* Selected() const;

    int32_t ItemIndex() const { return FItemIndex; }
    // Clamped to -1 .. count - 1.
    void SetItemIndex(int32_t AValue);

    // One "plugin_configuration" per configuration, then "active_index".
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

    // A configuration changed (called by the configuration).
    void ItemChanged(TPluginConfig& AItem);

    TGlobalEvent OnUpdate;

protected:
    void DoUpdate() override;
    void Notify(TPluginConfig* AItem, TListNotification AAction) override;

private:
    void Report(TGlobalEventType AType, void* AItem);

    int32_t FItemIndex = -1;
};
