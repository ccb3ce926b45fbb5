/*
 * Holds the project's target description. Plain setters signal through SetAndSignal, and DoUpdate
 * forwards updates to OnChanged. The system and primary project identifiers each have a stored
 * value and a pending one: the setters record the pending value, the getters prefer it, and
 * ApplySystemID and ApplyPrimaryProjectID move it into the stored field. A pending system ID below
 * 0, or an empty pending project ID, counts as no pending value. Save writes only the stored
 * identifiers; Load and ReplacePrimaryProjectID write the stored fields directly and leave the
 * pending ones as they are.
 */
#include "ProjectOptions.h"

#include "Xml.h"
#include "base/Identifiers.h"
#include "base/SettingsUtils.h"

void TProjectOptions::SetAddressWidth(int32_t AValue) {
    SetAndSignal(*this, FAddressWidth, AValue);
}
void TProjectOptions::SetAutoLoadDebugInfo(bool AValue) {
    SetAndSignal(*this, FAutoLoadDebugInfo, AValue);
}
void TProjectOptions::SetBytesPerAddress(int32_t AValue) {
    // For example, 0 becomes 1 and 8 becomes 4.
    SetAndSignal(*this, FBytesPerAddress, std::clamp(AValue, 1, 4));
}
void TProjectOptions::SetEndianness(TEndianness AValue) {
    SetAndSignal(*this, FEndianness, AValue);
}
void TProjectOptions::SetLiveUpdate(bool AValue) {
    SetAndSignal(*this, FLiveUpdate, AValue);
}
void TProjectOptions::SetProtocolEnabled(bool AValue) {
    SetAndSignal(*this, FProtocolEnabled, AValue);
}

int32_t TProjectOptions::GetSystemID() const {
    return FNewSystemID >= 0 ? FNewSystemID : FSystemID;
}

std::string TProjectOptions::GetPrimaryProjectID() const {
    return FNewPrimaryProjectID.empty() ? FPrimaryProjectID : FNewPrimaryProjectID;
}

void TProjectOptions::SetSystemID(int32_t AValue) {
    // The comparison is against the effective value: if the stored value is 5 and 7 is pending,
    // SetSystemID(5) records 5 as pending. A negative value is also recorded, and it then counts
    // as no pending value.
    if (AValue == GetSystemID())
        return;
    FNewSystemID = AValue;
    Changed();
}

void TProjectOptions::SetPrimaryProjectID(const std::string& AValue) {
    // The normalized form is compared with the effective identifier, pending or stored.
    const std::string id = NormalizeIdentifier(AValue);
    if (id == GetPrimaryProjectID())
        return;
    FNewPrimaryProjectID = id;
    Changed();
}

void TProjectOptions::ApplySystemID() {
    // The pending slot is reset to -1 even when nothing was pending.
    if (FNewSystemID >= 0)
        FSystemID = FNewSystemID;
    FNewSystemID = -1;
}

void TProjectOptions::ApplyPrimaryProjectID() {
    if (FNewPrimaryProjectID.empty())
        return;
    FPrimaryProjectID = FNewPrimaryProjectID;
    FNewPrimaryProjectID.clear();
}

void TProjectOptions::ReplacePrimaryProjectID(const std::string& AValue) {
    // Only the stored field is written; a pending value stays in place, and GetPrimaryProjectID
    // keeps returning it.
    SetAndSignal(*this, FPrimaryProjectID, NormalizeIdentifier(AValue));
}

void TProjectOptions::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TProjectOptions*>(&ASource);
    if (!source || source == this)
        return;
    TUpdateGuard guard(*this);
    SetAddressWidth(source->FAddressWidth);
    SetAutoLoadDebugInfo(source->FAutoLoadDebugInfo);
    SetBytesPerAddress(source->FBytesPerAddress);
    SetEndianness(source->FEndianness);
    SetLiveUpdate(source->FLiveUpdate);
    SetAndSignal(*this, FSystemID, source->FSystemID);
    SetAndSignal(*this, FPrimaryProjectID, source->FPrimaryProjectID);
    SetProtocolEnabled(source->FProtocolEnabled);
    // Pending values are copied too, so the copy's HasPendingIDs and getters match the source.
    SetAndSignal(*this, FNewSystemID, source->FNewSystemID);
    SetAndSignal(*this, FNewPrimaryProjectID, source->FNewPrimaryProjectID);
}

void TProjectOptions::DoUpdate() {
    if (OnChanged)
        OnChanged();
}

void TProjectOptions::Save(TXmlNode& ANode) const {
    TXmlNode& options = *ANode.Children().Add("project_options");
    AddIntChild(options, "address_width", FAddressWidth);
    AddBoolChild(options, "auto_load_debug_info", FAutoLoadDebugInfo);
    AddIntChild(options, "bytes_per_address", FBytesPerAddress);
    // Byte order is written as its integer value.
    AddIntChild(options, "endianness", FEndianness);
    AddBoolChild(options, "live_update", FLiveUpdate);
    AddIntChild(options, "system_id", FSystemID);
    AddTextChild(options, "primary_project_id", FPrimaryProjectID);
    AddBoolChild(options, "protocol_enabled", FProtocolEnabled);
}

void TProjectOptions::Load(const TXmlNode& ANode) {
    const TXmlNode* options = ANode.FindChild("project_options");
    if (!options)
        return;
    TUpdateGuard guard(*this);
    SetAddressWidth(options->ChildAsInteger("address_width", FAddressWidth));
    SetAutoLoadDebugInfo(options->ChildAsBoolean("auto_load_debug_info", FAutoLoadDebugInfo));
    SetBytesPerAddress(options->ChildAsInteger("bytes_per_address", FBytesPerAddress));
    // Any value other than endBig, including an unknown number, is read as endLittle.
    SetEndianness(options->ChildAsInteger("endianness", FEndianness) == endBig ? endBig : endLittle);
    SetLiveUpdate(options->ChildAsBoolean("live_update", FLiveUpdate));
    // This is written straight into the stored field rather than through SetSystemID, so a pending
    // system ID stays untouched.
    SetAndSignal(*this, FSystemID, options->ChildAsInteger("system_id", FSystemID));
    ReplacePrimaryProjectID(options->ChildAsString("primary_project_id", FPrimaryProjectID));
    SetProtocolEnabled(options->ChildAsBoolean("protocol_enabled", FProtocolEnabled));
}
