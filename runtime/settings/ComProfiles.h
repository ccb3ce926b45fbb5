#pragma once
// The communication profiles of a project (or of the process-wide settings), for every
// target system; exactly one profile per system is active after every activation.
// Positions are counted among the profiles of one system (all profiles for a negative id).
#include "ComProfile.h"
#include "base/Base.h"

#include <cstdint>

class TPluginList;
class TXmlNode;

class TComProfiles : public TBaseObjectList<TComProfile> {
public:
    TComProfiles();
    ~TComProfiles() override;

    // Replaces the list by one active "Application" profile with a default configuration
    // per available driver and protocol.
    void AddDefaults(const TPluginList& ADrivers, const TPluginList& AProtocols);
    // Replaces the profiles of ASystemID by copies of the source's profiles of that id.
    void Assign(const TComProfiles& ASource, int32_t ASystemID);
    using TBaseObjectList<TComProfile>::Assign;
    void ClearBySystemID(int32_t ASystemID);
    int32_t CountBySystemID(int32_t ASystemID) const;
    bool EqualProperties(const TComProfiles& AOther, int32_t ASystemID) const;
    // The profile at position AIndex among those of the system; null when none.
    TComProfile* GetItemBySystemID(int32_t ASystemID, int32_t AIndex) const;
    int32_t GetItemByTargetMode(int32_t ASystemID, TTargetMode AMode) const;
    // Activates the system's profile for the mode; false (and no change) when none serves it.
    bool SetItemByTargetMode(int32_t ASystemID, TTargetMode AMode);
    TComProfile* ActiveProfile(int32_t ASystemID) const;
    int32_t ActiveIndex(int32_t ASystemID) const;
    void SetActiveIndex(int32_t ASystemID, int32_t AIndex);
    void SetSystemID(int32_t ASystemID);

    // "communication_profiles" with one "communication_profile" per profile.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

    // A profile changed (called by the profile).
    void ItemChanged(TComProfile& AItem);

    TGlobalEvent OnUpdate;

protected:
    void DoUpdate() override;
    void Notify(TComProfile* AItem, TListNotification AAction) override;

private:
    static bool OfSystem(const TComProfile& AProfile, int32_t ASystemID);
    void Report(TGlobalEventType AType, void* AItem);
};
