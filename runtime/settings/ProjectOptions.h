#pragma once
// The project's target description: system, primary project, address width, bytes per
// address, byte order, protocol use. System and primary project identifiers are changed
// in two steps: a setter records a pending value, the project applies it when it rebinds.
#include "base/Base.h"
#include "base/ItemTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class TXmlNode;

class TProjectOptions : public TBaseObject {
public:
    int32_t AddressWidth() const { return FAddressWidth; }
    void SetAddressWidth(int32_t AValue);
    bool AutoLoadDebugInfo() const { return FAutoLoadDebugInfo; }
    void SetAutoLoadDebugInfo(bool AValue);
    int32_t BytesPerAddress() const { return FBytesPerAddress; }
    // Clamped to 1 .. 4.
    void SetBytesPerAddress(int32_t AValue);
    TEndianness Endianness() const { return FEndianness; }
    void SetEndianness(TEndianness AValue);
    bool LiveUpdate() const { return FLiveUpdate; }
    void SetLiveUpdate(bool AValue);
    bool ProtocolEnabled() const { return FProtocolEnabled; }
    void SetProtocolEnabled(bool AValue);

    // The pending value when one is set, else the stored one.
    int32_t GetSystemID() const;
    std::string GetPrimaryProjectID() const;
    // Record a pending value when it differs from the getter's.
    void SetSystemID(int32_t AValue);
    void SetPrimaryProjectID(const std::string& AValue);
    int32_t StoredSystemID() const { return FSystemID; }
    const std::string& StoredPrimaryProjectID() const { return FPrimaryProjectID; }
    int32_t NewSystemID() const { return FNewSystemID; }
    const std::string& NewPrimaryProjectID() const { return FNewPrimaryProjectID; }
    bool HasPendingIDs() const { return FNewSystemID >= 0 || !FNewPrimaryProjectID.empty(); }
    void ApplySystemID();
    void ApplyPrimaryProjectID();
    // Sets the stored primary project identifier at once (reference updates of the list).
    void ReplacePrimaryProjectID(const std::string& AValue);

    void Assign(const TBaseObject& ASource) override;

    // "project_options" with its eight elements.
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

    std::function<void()> OnChanged;

protected:
    void DoUpdate() override;

private:
    int32_t FAddressWidth = 4;
    bool FAutoLoadDebugInfo = false;
    int32_t FBytesPerAddress = 1;
    TEndianness FEndianness = endLittle;
    bool FLiveUpdate = false;
    int32_t FSystemID = 0;
    std::string FPrimaryProjectID;
    bool FProtocolEnabled = true;
    int32_t FNewSystemID = -1;
    std::string FNewPrimaryProjectID;
};
