#pragma once
// Facade of a plug-in list it does not own, with at most one source of configurations:
// the configurations of a profile (one per plug-in identifier) or one explicit
// configuration whose changes go back to its owner.
#include "PXFacade.h"

#include <functional>
#include <memory>

class TPlugin;
class TPluginConfig;
class TPluginConfigs;
class TPluginList;

class TPXPluginList : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::PluginList;
    // Each throws TPXModelGone when the owner of the configurations is gone.
    using TConfigsResolver = std::function<TPluginConfigs*()>;
    using TExplicitResolver = std::function<TPluginConfig*()>;
    using TChangedHandler = std::function<void(TPluginConfig&)>;

    TPXPluginList() : TPXFacade(ClassKind) {}
    explicit TPXPluginList(TPluginList* AList) : TPXFacade(ClassKind), FList(AList) {}
    TPXPluginList(TPluginList* AList, TConfigsResolver AConfigs);
    TPXPluginList(TPluginList* AList, TExplicitResolver AExplicit, TChangedHandler AChanged);

    TPluginList* PluginList() const { return FList; }
    // The plug-in at AIndex, null without a list or outside it.
    std::shared_ptr<TPlugin> Plugin(int32_t AIndex) const;
    // The configuration of a plug-in (by identifier), null when it has none.
    TPluginConfig* ConfigOf(const TPlugin& APlugin) const;
    TPluginConfigs* PluginConfigs() const { return FConfigs ? FConfigs() : nullptr; }
    TPluginConfig* ExplicitConfig() const { return FExplicit ? FExplicit() : nullptr; }
    // Tells the explicit configuration's owner about a change.
    void ConfigChanged(TPluginConfig& AConfig) const;

    int32_t Add(const std::string& APath) const;
    bool Configure(int32_t AIndex, uint64_t AAppHandle) const;
    bool LoadConfig(int32_t AIndex, const std::string& AConfigXml) const;
    bool SaveConfig(int32_t AIndex, std::string& AConfigXml) const;
    bool Select(int32_t AIndex) const;

private:
    void StoreConfig(TPluginConfig& AConfig, const std::string& AText) const;

    TPluginList* FList = nullptr;
    TConfigsResolver FConfigs;
    TExplicitResolver FExplicit;
    TChangedHandler FChanged;
};
