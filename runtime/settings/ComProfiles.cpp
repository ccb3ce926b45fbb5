/*
 * Implements the profile list. Every query filters the owned profiles through OfSystem, where a
 * negative system id matches all of them, and counts positions only among the matching profiles,
 * so position 0 of system 2 may be the fifth element overall. Mutating methods hold a TUpdateGuard
 * across their adds, deletes and activations. While updates are locked, Report calls Changed()
 * instead of raising the per-item event, and DoUpdate raises the list-wide geComProfilesChanged
 * through OnUpdate. Notify keeps each profile's parent pointer in step with its membership.
 */
#include "ComProfiles.h"

#include "Xml.h"
#include "base/SettingsUtils.h"
#include "plugins/PluginList.h"

TComProfiles::TComProfiles() = default;

// The base destroys the elements; nobody is told any more.
TComProfiles::~TComProfiles() {
    OnUpdate = nullptr;
}

bool TComProfiles::OfSystem(const TComProfile& AProfile, int32_t ASystemID) {
    // Example: a filter of -1 matches a profile of any system, while a filter of 2 matches only a
    // profile whose SystemID is 2.
    return ASystemID < 0 || AProfile.SystemID() == ASystemID;
}

void TComProfiles::AddDefaults(const TPluginList& ADrivers, const TPluginList& AProtocols) {
    TUpdateGuard guard(*this);
    Clear();
    auto profile = std::make_unique<TComProfile>();
    profile->SetActive(true);
    profile->SetName("Application");
    profile->SetTargetMode(tmApplication);
    profile->DriverConfigs().AddDefaults(ADrivers);
    profile->ProtocolConfigs().AddDefaults(AProtocols);
    // The first configuration is selected only when the plugin list produced one; an empty list
    // leaves the item index as it was.
    if (profile->DriverConfigs().Count() > 0)
        profile->DriverConfigs().SetItemIndex(0);
    if (profile->ProtocolConfigs().Count() > 0)
        profile->ProtocolConfigs().SetItemIndex(0);
    Add(std::move(profile));
}

void TComProfiles::Assign(const TComProfiles& ASource, int32_t ASystemID) {
    // Without this check, ClearBySystemID would delete the very profiles the loop below then
    // copies from.
    if (&ASource == this)
        return;
    TUpdateGuard guard(*this);
    // Only this system's profiles are removed; the others stay in place and the copies are
    // appended after them, so the system's profiles end up at the tail.
    ClearBySystemID(ASystemID);
    for (const auto& source : ASource) {
        if (!OfSystem(*source, ASystemID))
            continue;
        auto profile = std::make_unique<TComProfile>();
        profile->Assign(*source);
        Add(std::move(profile));
    }
}

void TComProfiles::ClearBySystemID(int32_t ASystemID) {
    TUpdateGuard guard(*this);
    // Walking backwards means that Delete(i) shifts only elements already visited.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (OfSystem(*Items(i), ASystemID))
            Delete(i);
}

int32_t TComProfiles::CountBySystemID(int32_t ASystemID) const {
    int32_t count = 0;
    for (const auto& profile : *this)
        if (OfSystem(*profile, ASystemID))
            ++count;
    return count;
}

bool TComProfiles::EqualProperties(const TComProfiles& AOther, int32_t ASystemID) const {
    const int32_t count = CountBySystemID(ASystemID);
    if (count != AOther.CountBySystemID(ASystemID))
        return false;
    // Pairs are matched by position, so the same profiles in a different order compare unequal.
    for (int32_t i = 0; i < count; ++i)
        if (!GetItemBySystemID(ASystemID, i)->EqualProperties(*AOther.GetItemBySystemID(ASystemID, i)))
            return false;
    return true;
}

// Example: with profiles of systems [1, 2, 1], asking for system 1 at index 1 skips the system-2
// profile and returns the third element.
TComProfile* TComProfiles::GetItemBySystemID(int32_t ASystemID, int32_t AIndex) const {
    int32_t position = 0;
    for (const auto& profile : *this) {
        if (!OfSystem(*profile, ASystemID))
            continue;
        if (position == AIndex)
            return profile.get();
        ++position;
    }
    return nullptr;
}

// The result is a position within the system, which is what SetActiveIndex expects. Example:
// [sys1/A, sys2/B, sys1/B] with system 1 and mode B gives 1, not list index 2.
int32_t TComProfiles::GetItemByTargetMode(int32_t ASystemID, TTargetMode AMode) const {
    int32_t position = 0;
    for (const auto& profile : *this) {
        if (!OfSystem(*profile, ASystemID))
            continue;
        if (profile->TargetMode() == AMode)
            return position;
        ++position;
    }
    return -1;
}

bool TComProfiles::SetItemByTargetMode(int32_t ASystemID, TTargetMode AMode) {
    const int32_t index = GetItemByTargetMode(ASystemID, AMode);
    if (index < 0)
        return false;
    SetActiveIndex(ASystemID, index);
    return true;
}

TComProfile* TComProfiles::ActiveProfile(int32_t ASystemID) const {
    for (const auto& profile : *this)
        if (OfSystem(*profile, ASystemID) && profile->Active())
            return profile.get();
    return nullptr;
}

int32_t TComProfiles::ActiveIndex(int32_t ASystemID) const {
    int32_t position = 0;
    for (const auto& profile : *this) {
        if (!OfSystem(*profile, ASystemID))
            continue;
        if (profile->Active())
            return position;
        ++position;
    }
    return -1;
}

// Each profile of the system becomes active exactly when its position equals AIndex, so an AIndex
// of -1 or one past the end deactivates all of them. Profiles of other systems are not touched.
void TComProfiles::SetActiveIndex(int32_t ASystemID, int32_t AIndex) {
    TUpdateGuard guard(*this);
    int32_t position = 0;
    for (const auto& profile : *this) {
        if (!OfSystem(*profile, ASystemID))
            continue;
        profile->SetActive(position == AIndex);
        ++position;
    }
}

void TComProfiles::SetSystemID(int32_t ASystemID) {
    for (const auto& profile : *this)
        profile->SetSystemID(ASystemID);
}

void TComProfiles::ItemChanged(TComProfile& AItem) {
    Report(TGlobalEventType::geComProfileChanged, &AItem);
}

void TComProfiles::Report(TGlobalEventType AType, void* AItem) {
    // Inside a locked update the item event is not sent, and Changed() is called instead; outside
    // one, OnUpdate receives the item event directly.
    if (!UpdateUnlocked()) {
        Changed();
        return;
    }
    if (OnUpdate)
        OnUpdate(AType, AItem);
}

void TComProfiles::DoUpdate() {
    if (OnUpdate)
        OnUpdate(TGlobalEventType::geComProfilesChanged, this);
}

// Any action other than lnAdded is treated as a removal, which clears the parent and reports
// geComProfileRemoved.
void TComProfiles::Notify(TComProfile* AItem, TListNotification AAction) {
    if (AAction == TListNotification::lnAdded) {
        AItem->SetParent(this);
        Report(TGlobalEventType::geComProfileAdded, AItem);
    } else {
        AItem->SetParent(nullptr);
        Report(TGlobalEventType::geComProfileRemoved, AItem);
    }
}

void TComProfiles::Save(TXmlNode& ANode) const {
    TXmlNode& list = *ANode.Children().Add("communication_profiles");
    for (const auto& profile : *this)
        profile->Save(*list.Children().Add("communication_profile"));
}

void TComProfiles::Load(const TXmlNode& ANode) {
    const TXmlNode* list = ANode.FindChild("communication_profiles");
    // A node without the list leaves the current profiles untouched instead of clearing them.
    if (!list)
        return;
    TUpdateGuard guard(*this);
    Clear();
    int32_t activeIndex = -1;
    bool hasActiveIndex = false;
    for (const auto& child : list->Children()) {
        if (child->Name() == "communication_profile") {
            auto profile = std::make_unique<TComProfile>();
            profile->Load(*child);
            Add(std::move(profile));
        } else if (child->Name() == "active_index") {
            // The fallback is the position of the first active profile among those already added,
            // or -1 when this node comes before any active profile.
            activeIndex = NodeAsInteger(*child, ActiveIndex(-1));
            hasActiveIndex = true;
        }
    }
    // Without "active_index" the stored flags stay as they were written.
    if (hasActiveIndex)
        SetActiveIndex(-1, activeIndex);
}
