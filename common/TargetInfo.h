#pragma once
// What a unit says about itself (the target-information block) and the runtime's
// per-system record around it. Shared by the runtime, the protocol plug-in and the
// unit simulator.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum TTargetMode : int32_t { tmUnknown = 0, tmApplication = 1, tmBootloader = 2 };

// Feature bits of TTargetSystem::FFeatures as the runtime understands them.
enum TTargetFeature : uint32_t {
    tfApplication = 0x1,
    tfMultipleTargets = 0x2,
    tfTargetLogin = 0x100,
    tfReadData = 0x200,
    tfWriteData = 0x400,
    tfReset = 0x800,
    tfEnterBootloader = 0x1000,
    tfTerminal = 0x2000,
    tfUninterpreted = 0x4000,
    tfFirmwareDownload = 0x8000,
    tfFirmwareUpload = 0x10000,
};

// Feature and reserved word bits as the unit itself reports them in its block; the
// protocol plug-in folds them into the runtime's word (TTargetSystem::ClsTranslateDeviceFeatures).
enum TDeviceFeature : uint32_t {
    dfApplication = 0x1,   // D bit 0
    dfTerminal = 0x2,      // D bit 1
    dfDownload = 0x4,      // D bit 2
    dfUninterpreted = 0x8, // D bit 3
    dfLogin = 0x10,        // D bit 4
    dfBootloader = 0x20,   // D bit 5
    dfMultiTarget = 0x40,  // D bit 6
};
enum TDeviceReserved : uint32_t {
    drReadData = 0x1,  // R bit 0
    drWriteData = 0x2, // R bit 1
    drUpload = 0x8,    // R bit 3
};

using TIdentBlock = std::array<uint8_t, 16>;

class TTargetSystem {
public:
    // Size of the block in the current layout (version 4) without its string area.
    static constexpr size_t CurrentHeaderSize = 84;
    static constexpr uint16_t CurrentVersion = 4;
    static constexpr uint32_t MaxDebugInfoSize = 0x100000;

    TTargetSystem() { Clear(); }

    // --- target-info fields (from the block); texts are UTF-8 here, Latin-1 in the block
    std::string FInfoSignature;
    uint16_t FInfoVersion = 0;
    int32_t FSubsystemCount = 0;
    int32_t FVerMajor = 0, FVerMinor = 0;
    std::string FVersionString;
    int32_t FVerMajorBL = 0, FVerMinorBL = 0;
    std::string FVersionStringBL;
    std::string FName;
    std::string FDescription;
    uint32_t FReserved = 0;
    uint32_t FFeatures = 0;
    uint32_t FBaseAddress = 0;
    uint32_t FAppStartAddress = 0, FAppEndAddress = 0;
    uint32_t FDIAddress = 0, FDISize = 0, FDICRC = 0;
    TIdentBlock FIdentBlock1{};
    TIdentBlock FIdentBlock2{};

    // --- runtime state (kept by the communication thread)
    int32_t FSystemID = -1;
    TTargetMode FActiveMode = tmApplication;
    std::string FAppCodecID, FAppCodecPropString;
    std::vector<uint8_t> FDebugInfoPacked;
    bool FDebugInfoValid = false;
    bool FTargetConnected = false, FTargetWasConnected = false;
    bool FTargetInfoRead = false, FTargetValid = false, FTargetLoggedOn = false;
    bool FTargetComError = false;
    std::string FTargetUsername, FTargetPassword; // raw 8-bit bytes
    int32_t FReconnectCount = 0;
    bool FReconnecting = false;
    bool FModified = false;

    // Parses a block. Returns false (every target-info field cleared) for a block that is
    // too short, or malformed (a "DI" block without a complete header, an unterminated
    // quoted text). Clears the runtime state too: meant for a fresh record.
    bool SetInfoString(std::span<const uint8_t> ABlock);
    // Encodes the record in the current layout (version 4).
    std::vector<uint8_t> GetInfoString() const;
    static bool ClsInfoSizeIsCorrect(std::span<const uint8_t> ABlock);
    // Runtime feature word from the unit's feature (D) and reserved (R) words.
    static uint32_t ClsTranslateDeviceFeatures(uint32_t ADeviceFeatures, uint32_t AReserved);

    void Clear();
    void ClearTargetInfo(bool APreserveDIProps);
    void Assign(const TTargetSystem& ASource);
    void AssignTargetInfo(const TTargetSystem& ASource);
    bool EqualTargetInfoProperties(const TTargetSystem& AOther) const;
    bool EqualProperties(const TTargetSystem& AOther) const;

    bool DebugInfoPropertiesValid() const { return FDISize != 0 && FDISize < MaxDebugInfoSize; }
    bool DebugInfoPropertiesEqual(const TTargetSystem& AOther) const {
        return FDIAddress == AOther.FDIAddress && FDICRC == AOther.FDICRC && FDISize == AOther.FDISize;
    }
    // "%.8x_%.8x_%.8x.ddp" of address, size and CRC.
    std::string GetDebugInfoBackupFileName() const;
    // "0x%.8x", then CR LF and the names of the set bits in parentheses.
    std::string GetFeaturesAsText() const;

    std::vector<uint8_t> GetDebugInfoPacked() const { return FDebugInfoPacked; }
    void SetDebugInfoPacked(std::span<const uint8_t> AData) {
        FDebugInfoPacked.assign(AData.begin(), AData.end());
    }
};

// Owning list of per-system records, searched by system id.
class TTargetSystems {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TTargetSystem& operator[](int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
    const TTargetSystem& operator[](int AIndex) const { return *FItems.at(static_cast<size_t>(AIndex)); }

    // Index of the first record with that id; with AAdd a missing one is appended; else -1.
    int GetBySystemID(int32_t ASystemID, bool AAdd);
    TTargetSystem* GetSystemBySystemID(int32_t ASystemID, bool ADefault);
    void ClearTargetInfos(bool APreserveDIProps);
    void Clear() { FItems.clear(); }

    TTargetMode GetActiveMode(int32_t ASystemID) const;
    void SetActiveMode(int32_t ASystemID, TTargetMode AMode);
    bool GetTargetComError(int32_t ASystemID) const;
    TTargetSystem* SetTargetComError(int32_t ASystemID, bool AError);

private:
    const TTargetSystem* Find(int32_t ASystemID) const;
    std::vector<std::unique_ptr<TTargetSystem>> FItems;
};
