#pragma once
// One named configuration of one plug-in: the plug-in's identifier and its settings XML.
#include "base/Base.h"

#include <functional>
#include <string>

class TPluginConfigs;
class TXmlNode;

class TPluginConfig : public TBaseObject {
public:
    static constexpr const char* DefaultName = "Nameless configuration";

    TPluginConfig() = default;
    TPluginConfig(const std::string& AName, const std::string& AID, const std::string& AConfig);

    const std::string& ID() const { return FID; }
    // Normalized as identifiers are.
    void SetID(const std::string& AValue);
    const std::string& Config() const { return FConfig; }
    void SetConfig(const std::string& AValue);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& AValue);
    TPluginConfigs* Parent() const { return FParent; }
    void SetParent(TPluginConfigs* AValue) { FParent = AValue; }

    // Name, identifier and configuration text.
    void Assign(const TBaseObject& ASource) override;
    bool EqualProperties(const TPluginConfig& AOther) const;

    // "pc_name", "pc_id" and "pc_config" holding the configuration's elements nested.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

    std::function<void()> OnChanged;

protected:
    void DoUpdate() override;

private:
    std::string FID;
    std::string FConfig;
    std::string FName = DefaultName;
    TPluginConfigs* FParent = nullptr;
};
