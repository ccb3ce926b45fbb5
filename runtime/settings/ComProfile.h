/*
 * Holds one communication profile as plain fields with in-class defaults, two owned plugin
 * configuration lists for drivers and protocols, a target system id and a pointer back to the
 * TComProfiles list that holds it. Getters are inline, while setters, Assign, EqualProperties,
 * Save and Load are defined elsewhere. The owning list sets the parent pointer when the profile is
 * added and sets it to null when the profile is removed, so a profile outside any list has no
 * parent.
 */
#pragma once
// A communication profile: which driver and protocol configurations a target system is
// reached with, and how the communication thread behaves (retries, merging, reconnects).
#include "PluginConfigs.h"
#include "TargetInfo.h"
#include "base/Base.h"

#include <cstdint>
#include <string>

class TComProfiles;
class TXmlNode;

class TComProfile : public TBaseObject {
public:
    // Initial value of FName, so a newly constructed profile carries this name until it is
    // renamed.
    static constexpr const char* DefaultName = "Nameless profile";

    // Numbers read from a document are kept inside these ranges so that a bad document
    // can neither stall the thread (huge pauses, retries) nor make it flood the target.
    static constexpr int32_t MaxDataFillIn = 4096;
    static constexpr int32_t MinCollectionSize = 1;
    static constexpr int32_t MaxCollectionSizeLimit = 65536;
    static constexpr int32_t MaxRetryCount = 100;
    static constexpr int32_t MaxReconnectCount = 1000;
    static constexpr int32_t MaxThreadSlowDown = 10000; // milliseconds

    TComProfile();
    ~TComProfile() override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& AValue);
    bool Active() const { return FActive; }
    void SetActive(bool AValue);
    bool AutoSwitchMode() const { return FAutoSwitchMode; }
    void SetAutoSwitchMode(bool AValue);
    int32_t DataFillIn() const { return FDataFillIn; }
    void SetDataFillIn(int32_t AValue);
    const std::string& ExpectedTargetName() const { return FExpectedTargetName; }
    void SetExpectedTargetName(const std::string& AValue);
    bool LogCommunication() const { return FLogCommunication; }
    void SetLogCommunication(bool AValue);
    int32_t MaxCollectionSize() const { return FMaxCollectionSize; }
    void SetMaxCollectionSize(int32_t AValue);
    int32_t ReadRetryCount() const { return FReadRetryCount; }
    void SetReadRetryCount(int32_t AValue);
    bool ReadTargetInfo() const { return FReadTargetInfo; }
    void SetReadTargetInfo(bool AValue);
    int32_t ReconnectCount() const { return FReconnectCount; }
    void SetReconnectCount(int32_t AValue);
    int32_t ThreadSlowDown() const { return FThreadSlowDown; }
    void SetThreadSlowDown(int32_t AValue);
    bool SortAppSegments() const { return FSortAppSegments; }
    void SetSortAppSegments(bool AValue);
    TTargetMode TargetMode() const { return FTargetMode; }
    void SetTargetMode(TTargetMode AValue);
    int32_t WriteRetryCount() const { return FWriteRetryCount; }
    void SetWriteRetryCount(int32_t AValue);
    int32_t SystemID() const { return FSystemID; }
    void SetSystemID(int32_t AValue);

    // The non-const accessors hand out the owned lists for filling in place, as
    // TComProfiles::AddDefaults does before selecting item 0.
    TPluginConfigs& DriverConfigs() { return FDriverConfigs; }
    const TPluginConfigs& DriverConfigs() const { return FDriverConfigs; }
    TPluginConfigs& ProtocolConfigs() { return FProtocolConfigs; }
    const TPluginConfigs& ProtocolConfigs() const { return FProtocolConfigs; }

    TComProfiles* Parent() const { return FParent; }
    void SetParent(TComProfiles* AValue) { FParent = AValue; }

    // Every stored field, the system identifier and both configuration lists; one update.
    void Assign(const TBaseObject& ASource) override;
    // TComProfiles::EqualProperties calls this pair by pair in position order, so two lists
    // compare equal only when the profiles at each position compare equal here.
    bool EqualProperties(const TComProfile& AOther) const;

    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

protected:
    void DoUpdate() override;

private:
    std::string FName = DefaultName;
    // TComProfiles::SetActiveIndex sets this on the one profile of a system at the given position
    // and clears it on the others of that system; ActiveProfile returns the first profile with it
    // set.
    bool FActive = false;
    bool FAutoSwitchMode = false;
    int32_t FDataFillIn = 3;
    std::string FExpectedTargetName;
    bool FLogCommunication = false;
    int32_t FMaxCollectionSize = 512;
    int32_t FReadRetryCount = 5;
    bool FReadTargetInfo = true;
    int32_t FReconnectCount = 10;
    int32_t FThreadSlowDown = 0;
    bool FSortAppSegments = true;
    // TComProfiles::GetItemByTargetMode picks the first profile of a system whose mode matches
    // this.
    TTargetMode FTargetMode = tmApplication;
    int32_t FWriteRetryCount = 5;
    TPluginConfigs FDriverConfigs;
    TPluginConfigs FProtocolConfigs;
    // TComProfiles matches this against a filter id in which a negative value matches every
    // profile, so 0 is an ordinary system id here.
    int32_t FSystemID = 0;
    // Not owned: the list owns the profile.
    TComProfiles* FParent = nullptr;
};
