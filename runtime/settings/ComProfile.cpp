/*
 * Holds one communication profile's settings and its driver and protocol configuration lists, and
 * reports changes to a parent collection. Each setter goes through SetAndSignal, and both lists'
 * OnUpdate handlers call Changed. DoUpdate forwards to the parent's ItemChanged when a parent is
 * set. Assign and Load run their many setters inside a TUpdateGuard. Load passes bounds for the
 * numeric values it reads, and reads the element names that Save writes.
 */
#include "ComProfile.h"

#include "ComProfiles.h"
#include "Xml.h"
#include "base/SettingsUtils.h"

TComProfile::TComProfile() {
    // A change in either configuration list is a change of the profile.
    auto listChanged = [this](TGlobalEventType, void*) { Changed(); };
    FDriverConfigs.OnUpdate = listChanged;
    FProtocolConfigs.OnUpdate = listChanged;
}

TComProfile::~TComProfile() {
    // The handlers capture this, so they are cleared before the lists are destroyed after this
    // body. A list update during that destruction then cannot call back into the profile.
    FDriverConfigs.OnUpdate = nullptr;
    FProtocolConfigs.OnUpdate = nullptr;
}

void TComProfile::SetName(const std::string& AValue) {
    SetAndSignal(*this, FName, AValue);
}
void TComProfile::SetActive(bool AValue) {
    SetAndSignal(*this, FActive, AValue);
}
void TComProfile::SetAutoSwitchMode(bool AValue) {
    SetAndSignal(*this, FAutoSwitchMode, AValue);
}
void TComProfile::SetDataFillIn(int32_t AValue) {
    SetAndSignal(*this, FDataFillIn, AValue);
}
void TComProfile::SetExpectedTargetName(const std::string& AValue) {
    SetAndSignal(*this, FExpectedTargetName, AValue);
}
void TComProfile::SetLogCommunication(bool AValue) {
    SetAndSignal(*this, FLogCommunication, AValue);
}
void TComProfile::SetMaxCollectionSize(int32_t AValue) {
    SetAndSignal(*this, FMaxCollectionSize, AValue);
}
void TComProfile::SetReadRetryCount(int32_t AValue) {
    SetAndSignal(*this, FReadRetryCount, AValue);
}
void TComProfile::SetReadTargetInfo(bool AValue) {
    SetAndSignal(*this, FReadTargetInfo, AValue);
}
void TComProfile::SetReconnectCount(int32_t AValue) {
    SetAndSignal(*this, FReconnectCount, AValue);
}
void TComProfile::SetThreadSlowDown(int32_t AValue) {
    SetAndSignal(*this, FThreadSlowDown, AValue);
}
void TComProfile::SetSortAppSegments(bool AValue) {
    SetAndSignal(*this, FSortAppSegments, AValue);
}
void TComProfile::SetTargetMode(TTargetMode AValue) {
    SetAndSignal(*this, FTargetMode, AValue);
}
void TComProfile::SetWriteRetryCount(int32_t AValue) {
    SetAndSignal(*this, FWriteRetryCount, AValue);
}
void TComProfile::SetSystemID(int32_t AValue) {
    SetAndSignal(*this, FSystemID, AValue);
}

void TComProfile::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TComProfile*>(&ASource);
    // A source of another type, or the profile itself, is ignored.
    if (!source || source == this)
        return;
    // The guard spans every setter below and both list assignments.
    TUpdateGuard guard(*this);
    SetName(source->FName);
    SetActive(source->FActive);
    SetAutoSwitchMode(source->FAutoSwitchMode);
    SetDataFillIn(source->FDataFillIn);
    SetExpectedTargetName(source->FExpectedTargetName);
    SetLogCommunication(source->FLogCommunication);
    SetMaxCollectionSize(source->FMaxCollectionSize);
    SetReadRetryCount(source->FReadRetryCount);
    SetReadTargetInfo(source->FReadTargetInfo);
    SetReconnectCount(source->FReconnectCount);
    SetThreadSlowDown(source->FThreadSlowDown);
    SetSortAppSegments(source->FSortAppSegments);
    SetTargetMode(source->FTargetMode);
    SetWriteRetryCount(source->FWriteRetryCount);
    SetSystemID(source->FSystemID);
    // Each list is compared first, and an equal list is left as it is.
    if (!FDriverConfigs.EqualProperties(source->FDriverConfigs))
        FDriverConfigs.Assign(source->FDriverConfigs);
    if (!FProtocolConfigs.EqualProperties(source->FProtocolConfigs))
        FProtocolConfigs.Assign(source->FProtocolConfigs);
}

bool TComProfile::EqualProperties(const TComProfile& AOther) const {
    // This compares the same fields Assign copies, in the same order, plus both lists.
    return FName == AOther.FName && FActive == AOther.FActive && FAutoSwitchMode == AOther.FAutoSwitchMode &&
           FDataFillIn == AOther.FDataFillIn && FExpectedTargetName == AOther.FExpectedTargetName &&
           FLogCommunication == AOther.FLogCommunication && FMaxCollectionSize == AOther.FMaxCollectionSize &&
           FReadRetryCount == AOther.FReadRetryCount && FReadTargetInfo == AOther.FReadTargetInfo &&
           FReconnectCount == AOther.FReconnectCount && FThreadSlowDown == AOther.FThreadSlowDown &&
           FSortAppSegments == AOther.FSortAppSegments && FTargetMode == AOther.FTargetMode &&
           FWriteRetryCount == AOther.FWriteRetryCount && FSystemID == AOther.FSystemID &&
           FDriverConfigs.EqualProperties(AOther.FDriverConfigs) &&
           FProtocolConfigs.EqualProperties(AOther.FProtocolConfigs);
}

void TComProfile::DoUpdate() {
    // Without a parent, the update goes nowhere.
    if (FParent)
        FParent->ItemChanged(*this);
}

void TComProfile::Save(TXmlNode& ANode) const {
    AddTextChild(ANode, "com_profile_name", FName);
    AddBoolChild(ANode, "active", FActive);
    AddBoolChild(ANode, "auto_switch_mode", FAutoSwitchMode);
    AddIntChild(ANode, "com_data_fill_in", FDataFillIn);
    AddTextChild(ANode, "com_target_name_expected", FExpectedTargetName);
    AddBoolChild(ANode, "com_log_communication", FLogCommunication);
    AddIntChild(ANode, "com_max_coll_size", FMaxCollectionSize);
    AddIntChild(ANode, "com_thread_read_retry_count", FReadRetryCount);
    AddBoolChild(ANode, "com_read_target_info", FReadTargetInfo);
    AddIntChild(ANode, "com_reconnect_count", FReconnectCount);
    AddIntChild(ANode, "com_thread_slowdown", FThreadSlowDown);
    AddBoolChild(ANode, "com_thread_sort_app_data_segments", FSortAppSegments);
    // The enum is written as its integer value.
    AddIntChild(ANode, "com_target_mode", FTargetMode);
    AddIntChild(ANode, "com_thread_write_retry_count", FWriteRetryCount);
    // Each list writes into its own child element, which Load finds by the same name.
    FDriverConfigs.Save(*ANode.Children().Add("com_driver_configurations"));
    FProtocolConfigs.Save(*ANode.Children().Add("com_protocol_configurations"));
}

void TComProfile::Load(const TXmlNode& ANode) {
    TUpdateGuard guard(*this);
    // Each current value is passed as the fallback, so a missing element keeps the profile's
    // present setting.
    SetName(ANode.ChildAsString("com_profile_name", FName));
    SetActive(ANode.ChildAsBoolean("active", FActive));
    SetAutoSwitchMode(ANode.ChildAsBoolean("auto_switch_mode", FAutoSwitchMode));
    // ClampedChild gets the current value as fallback and the bounds 0 and MaxDataFillIn.
    SetDataFillIn(ClampedChild(ANode, "com_data_fill_in", FDataFillIn, 0, MaxDataFillIn));
    SetExpectedTargetName(ANode.ChildAsString("com_target_name_expected", FExpectedTargetName));
    SetLogCommunication(ANode.ChildAsBoolean("com_log_communication", FLogCommunication));
    SetMaxCollectionSize(ClampedChild(ANode, "com_max_coll_size", FMaxCollectionSize, MinCollectionSize,
                                      MaxCollectionSizeLimit));
    // Read and write retry counts have a lower bound of 1; reconnect count and slowdown have 0.
    SetReadRetryCount(ClampedChild(ANode, "com_thread_read_retry_count", FReadRetryCount, 1, MaxRetryCount));
    SetReadTargetInfo(ANode.ChildAsBoolean("com_read_target_info", FReadTargetInfo));
    SetReconnectCount(ClampedChild(ANode, "com_reconnect_count", FReconnectCount, 0, MaxReconnectCount));
    SetThreadSlowDown(ClampedChild(ANode, "com_thread_slowdown", FThreadSlowDown, 0, MaxThreadSlowDown));
    SetSortAppSegments(ANode.ChildAsBoolean("com_thread_sort_app_data_segments", FSortAppSegments));
    // The integer is bounded by tmUnknown and tmBootloader before it is cast back to TTargetMode.
    SetTargetMode(static_cast<TTargetMode>(
        ClampedChild(ANode, "com_target_mode", FTargetMode, tmUnknown, tmBootloader)));
    SetWriteRetryCount(
        ClampedChild(ANode, "com_thread_write_retry_count", FWriteRetryCount, 1, MaxRetryCount));
    // A missing list element leaves that list unchanged.
    if (const TXmlNode* configs = ANode.FindChild("com_driver_configurations"))
        FDriverConfigs.Load(*configs);
    if (const TXmlNode* configs = ANode.FindChild("com_protocol_configurations"))
        FProtocolConfigs.Load(*configs);
}
