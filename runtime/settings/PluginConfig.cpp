/*
 * Holds one plug-in configuration: a display name, an identifier that is normalized on every path
 * except Assign, and the plug-in's settings text. Each setter goes through SetAndSignal, so a
 * change is signalled only when a value really differs. Assign and Load run their setters inside a
 * TUpdateGuard. DoUpdate passes each update to the object's own OnChanged hook and then to the
 * owning list. Save and Load round-trip the three fields as child elements.
 */
#include "PluginConfig.h"

#include "PluginConfigs.h"
#include "Xml.h"
#include "base/Identifiers.h"
#include "base/SettingsUtils.h"

TPluginConfig::TPluginConfig(const std::string& AName, const std::string& AID, const std::string& AConfig)
    : FID(NormalizeIdentifier(AID)), FConfig(AConfig), FName(AName) {}

void TPluginConfig::SetID(const std::string& AValue) {
    SetAndSignal(*this, FID, NormalizeIdentifier(AValue));
}

void TPluginConfig::SetConfig(const std::string& AValue) {
    SetAndSignal(*this, FConfig, AValue);
}

void TPluginConfig::SetName(const std::string& AValue) {
    SetAndSignal(*this, FName, AValue);
}

void TPluginConfig::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TPluginConfig*>(&ASource);
    if (!source || source == this)
        return;
    TUpdateGuard guard(*this);
    SetName(source->FName);
    // FID is copied directly rather than through SetID, because the source's identifier was
    // already normalized when it was stored there.
    SetAndSignal(*this, FID, source->FID);
    SetConfig(source->FConfig);
}

bool TPluginConfig::EqualProperties(const TPluginConfig& AOther) const {
    return FName == AOther.FName && FID == AOther.FID && FConfig == AOther.FConfig;
}

void TPluginConfig::DoUpdate() {
    if (OnChanged)
        OnChanged();
    // The parent turns this into a gePluginConfigChanged event carrying this configuration; it is
    // skipped while the item belongs to no list.
    if (FParent)
        FParent->ItemChanged(*this);
}

void TPluginConfig::Save(TXmlNode& ANode) const {
    AddTextChild(ANode, "pc_name", FName);
    AddTextChild(ANode, "pc_id", FID);
    NestXmlText(*ANode.Children().Add("pc_config"), FConfig);
}

void TPluginConfig::Load(const TXmlNode& ANode) {
    TUpdateGuard guard(*this);
    // Each read passes the current value as its fallback, so an element missing from the document
    // leaves that field as it was; a missing "pc_config" likewise keeps the old configuration
    // text.
    SetName(ANode.ChildAsString("pc_name", FName));
    SetID(ANode.ChildAsString("pc_id", FID));
    if (const TXmlNode* config = ANode.FindChild("pc_config"))
        SetConfig(ChildrenAsXmlText(*config));
}
