/*
 * Keeps the configurations of one plug-in kind as an owned list with a selected index, and turns
 * list and item changes into global events through OnUpdate. Additions and removals reach Notify,
 * which sets or clears each item's parent and keeps the selection inside the list; items call back
 * through ItemChanged. Report sends a specific event only while updates are unlocked; otherwise it
 * just marks the list changed, and DoUpdate later reports the whole list. Save writes the items
 * and then the selection; Load rebuilds both.
 */
#include "PluginConfigs.h"

#include "TextUtils.h"
#include "Xml.h"
#include "base/SettingsUtils.h"
#include "plugins/PluginList.h"

TPluginConfigs::TPluginConfigs() = default;

// The base destroys the elements; nobody is told any more.
TPluginConfigs::~TPluginConfigs() {
    OnUpdate = nullptr;
}

TPluginConfig* TPluginConfigs::AddConfig(const std::string& AName, const std::string& AID,
                                         const std::string& AConfig) {
    return Add(std::make_unique<TPluginConfig>(AName, AID, AConfig));
}

void TPluginConfigs::AddDefaults(const TPluginList& APlugins) {
    TUpdateGuard guard(*this);
    for (const TPluginEntry& entry : APlugins.Entries())
        AddConfig(entry.Item->Description(), entry.Item->PluginID(), "");
}

void TPluginConfigs::Assign(const TBaseObjectList<TPluginConfig>& ASource) {
    if (&ASource == this)
        return;
    TUpdateGuard guard(*this);
    TBaseObjectList<TPluginConfig>::Assign(ASource);
    // The selection is taken over only from another TPluginConfigs, and SetItemIndex clamps it to
    // this list's count.
    if (const auto* source = dynamic_cast<const TPluginConfigs*>(&ASource))
        SetItemIndex(source->FItemIndex);
}

bool TPluginConfigs::EqualProperties(const TPluginConfigs& AOther) const {
    if (Count() != AOther.Count() || FItemIndex != AOther.FItemIndex)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!Items(i)->EqualProperties(*AOther.Items(i)))
            return false;
    return true;
}

int32_t TPluginConfigs::FindByID(const std::string& AID) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SameTextAscii(Items(i)->ID(), AID))
            return i;
    return -1;
}

TPluginConfig* TPluginConfigs::Selected() const {
    return FItemIndex >= 0 ? Items(FItemIndex) : nullptr;
}

void TPluginConfigs::SetItemIndex(int32_t AValue) {
    // Unlike ClampSelection, -1 stays allowed on a non-empty list and means no selection; with
    // three items, 7 becomes 2 and -5 becomes -1.
    const int32_t index = std::clamp(AValue, -1, Count() - 1);
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    Report(TGlobalEventType::gePluginConfigsChanged, this);
}

void TPluginConfigs::ItemChanged(TPluginConfig& AItem) {
    Report(TGlobalEventType::gePluginConfigChanged, &AItem);
}

void TPluginConfigs::Report(TGlobalEventType AType, void* AItem) {
    // Under an update guard the specific event is dropped and replaced by Changed, so listeners
    // get the list-wide event from DoUpdate instead.
    if (!UpdateUnlocked()) {
        Changed();
        return;
    }
    if (OnUpdate)
        OnUpdate(AType, AItem);
}

void TPluginConfigs::DoUpdate() {
    if (OnUpdate)
        OnUpdate(TGlobalEventType::gePluginConfigsChanged, this);
}

void TPluginConfigs::Notify(TPluginConfig* AItem, TListNotification AAction) {
    // The selection is clamped on every addition and removal; ClampSelection turns -1 into 0 once
    // the list holds items, so a list that gains items always ends up with a selection.
    FItemIndex = ClampSelection(FItemIndex, Count());
    if (AAction == TListNotification::lnAdded) {
        AItem->SetParent(this);
        Report(TGlobalEventType::gePluginConfigAdded, AItem);
    } else {
        AItem->SetParent(nullptr);
        Report(TGlobalEventType::gePluginConfigRemoved, AItem);
    }
}

void TPluginConfigs::Save(TXmlNode& ANode) const {
    for (const auto& config : *this)
        config->Save(*ANode.Children().Add("plugin_configuration"));
    AddIntChild(ANode, "active_index", FItemIndex);
}

void TPluginConfigs::Load(const TXmlNode& ANode) {
    TUpdateGuard guard(*this);
    Clear();
    // The current selection is the fallback used when "active_index" is absent or not a number.
    int32_t index = FItemIndex;
    for (const auto& child : ANode.Children()) {
        if (child->Name() == "plugin_configuration") {
            auto config = std::make_unique<TPluginConfig>();
            config->Load(*child);
            Add(std::move(config));
        } else if (child->Name() == "active_index") {
            index = NodeAsInteger(*child, index);
        }
    }
    // FItemIndex is set directly, so SetItemIndex's own event is skipped; Changed under the guard
    // covers it, and only when the clamped index really differs.
    const int32_t clamped = ClampSelection(index, Count());
    if (clamped != FItemIndex) {
        FItemIndex = clamped;
        Changed();
    }
}
