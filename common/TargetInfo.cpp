/*
 * Reads and writes the target information block of TTargetSystem and keeps the list of targets in
 * TTargetSystems. A block is either legacy (no "DI" signature, body at offset 4, strings from 28)
 * or signed, with an 8-byte header of "DI", a 16-bit layout version and a 32-bit subsystem count,
 * then a body whose size depends on the version, then a string area. Numbers are little-endian,
 * and text fields in the body hold 1-based indexes into the string area's LF-separated Latin-1
 * items, 0 meaning empty. SetInfoString accepts every layout; GetInfoString always writes the
 * current one. TTargetSystems finds systems by FSystemID and can add them on demand.
 */
#include "TargetInfo.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Body size after the 8-byte header, by layout version.
size_t BodySize(uint16_t AVersion) {
    // Versions 0 and 1 share one size; any version above 2 is sized and later parsed like version
    // 3.
    if (AVersion <= 1)
        return 56;
    if (AVersion == 2)
        return 68;
    return 76;
}

constexpr size_t DIHeaderSize = 8;
constexpr size_t LegacyBodyStart = 4;
// The legacy body spans offsets 4 to 27; version-0 parsing reads its first 24 bytes.
constexpr size_t LegacyStringStart = 28;

bool HasSignature(std::span<const uint8_t> ABlock) {
    return ABlock.size() >= 2 && ABlock[0] == 'D' && ABlock[1] == 'I';
}

uint16_t Get16(std::span<const uint8_t> AData, size_t AOffset) {
    // Low byte first: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(AData[AOffset] | (AData[AOffset + 1] << 8));
}

uint32_t Get32(std::span<const uint8_t> AData, size_t AOffset) {
    return static_cast<uint32_t>(AData[AOffset]) | (static_cast<uint32_t>(AData[AOffset + 1]) << 8) |
           (static_cast<uint32_t>(AData[AOffset + 2]) << 16) |
           (static_cast<uint32_t>(AData[AOffset + 3]) << 24);
}

void Put16(std::vector<uint8_t>& AData, size_t AOffset, uint16_t AValue) {
    AData[AOffset] = static_cast<uint8_t>(AValue);
    AData[AOffset + 1] = static_cast<uint8_t>(AValue >> 8);
}

void Put32(std::vector<uint8_t>& AData, size_t AOffset, uint32_t AValue) {
    for (size_t i = 0; i < 4; ++i)
        AData[AOffset + i] = static_cast<uint8_t>(AValue >> (8 * i));
}

// Latin-1 code points equal byte values, so a byte of 0x80 or above becomes two UTF-8 bytes: 0xE9
// gives 0xC3 0xA9.
std::string Latin1ToUtf8(const std::string& AText) {
    std::string result;
    for (unsigned char c : AText) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// Characters outside Latin-1 (and broken sequences) become "?".
std::string Utf8ToLatin1(const std::string& AText) {
    std::string result;
    for (size_t i = 0; i < AText.size();) {
        const auto c = static_cast<unsigned char>(AText[i]);
        size_t length = 1;
        uint32_t code = c;
        // The lead byte fixes the sequence length and its payload bits; a stray continuation byte
        // (0x80 to 0xBF) is replaced by '?' with length 1.
        if (c >= 0xF0) {
            length = 4;
            code = c & 0x07;
        } else if (c >= 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0x80) {
            code = '?';
        }
        // A sequence cut off by the end of the text is invalid.
        bool valid = i + length <= AText.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(AText[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is consumed on failure, so the following bytes are examined again
            // as new characters.
            length = 1;
            code = '?';
        }
        // "é" (C3 A9) decodes to 0xE9 and is kept; "€" (E2 82 AC) decodes to 0x20AC and becomes
        // '?'.
        result += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return result;
}

// Splits the string area into LF-separated items; a zero byte ends the area. Empty result
// for an unterminated quoted item.
std::optional<std::vector<std::string>> SplitStrings(std::span<const uint8_t> AArea) {
    std::vector<std::string> items;
    size_t pos = 0;
    const size_t end = AArea.size();
    // An empty area or a leading zero byte means no items, which is a valid result, not a failure.
    if (end == 0 || AArea[0] == 0)
        return items;
    for (;;) {
        std::string item;
        // A quoted item may hold LF and zero bytes; a doubled quote inside it stands for one
        // quote, so "x""y" reads as x"y.
        if (pos < end && AArea[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < end) {
                if (AArea[pos] == '"') {
                    if (pos + 1 < end && AArea[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                item += static_cast<char>(AArea[pos++]);
            }
            // SetInfoString treats this as a malformed block and fails.
            if (!closed)
                return std::nullopt;
            // Anything between the closing quote and the next LF is not part of the item.
            while (pos < end && AArea[pos] != '\n' && AArea[pos] != 0)
                ++pos;
        } else {
            while (pos < end && AArea[pos] != '\n' && AArea[pos] != 0)
                item += static_cast<char>(AArea[pos++]);
        }
        items.push_back(Latin1ToUtf8(item));
        // A trailing LF produces one final empty item: "a\n" gives "a" and "".
        if (pos >= end || AArea[pos] == 0)
            break;
        ++pos; // LF
    }
    return items;
}

std::string ItemAt(const std::vector<std::string>& AItems, uint16_t AIndex) {
    // Indexes are 1-based; 0 or one past the item count yields an empty string.
    if (AIndex == 0 || AIndex > AItems.size())
        return {};
    return AItems[AIndex - 1u];
}

std::string QuoteIfNeeded(const std::string& AItem) {
    // The string is built with length 3 so the zero byte is part of the search set; an unquoted
    // LF, quote or zero would split or end the area.
    if (AItem.find_first_of(std::string("\n\"\0", 3)) == std::string::npos)
        return AItem;
    std::string result = "\"";
    for (char c : AItem) {
        // Doubles quotes the way SplitStrings undoes them: a"b becomes "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

// No bounds check; SetInfoString's offsets stay within the body size that ClsInfoSizeIsCorrect
// checked (version 1 ends at 56, version 2 at 68, later ones at 76).
void CopyBytes(std::span<const uint8_t> AData, size_t AOffset, uint8_t* ADest, size_t ACount) {
    for (size_t i = 0; i < ACount; ++i)
        ADest[i] = AData[AOffset + i];
}

} // namespace

// A signed block needs 4 bytes to read its version, then header plus body, e.g. at least 76 bytes
// for version 2; a legacy one needs 28. The string area may be empty.
bool TTargetSystem::ClsInfoSizeIsCorrect(std::span<const uint8_t> ABlock) {
    if (ABlock.empty())
        return false;
    if (HasSignature(ABlock)) {
        if (ABlock.size() < 4)
            return false;
        return ABlock.size() >= BodySize(Get16(ABlock, 2)) + DIHeaderSize;
    }
    return ABlock.size() >= LegacyStringStart;
}

bool TTargetSystem::SetInfoString(std::span<const uint8_t> ABlock) {
    // Clearing first means a rejected block leaves the object cleared, including its connection
    // state.
    Clear();
    if (!ClsInfoSizeIsCorrect(ABlock))
        return false;
    const bool signature = HasSignature(ABlock);
    // Legacy blocks are parsed as version 0.
    const uint16_t version = signature ? Get16(ABlock, 2) : 0;
    const size_t bodyStart = signature ? DIHeaderSize : LegacyBodyStart;
    const size_t stringStart = signature ? DIHeaderSize + BodySize(version) : LegacyStringStart;
    // Strings are split before any field is set, so a bad quoted item leaves every field cleared.
    const auto items = SplitStrings(ABlock.subspan(stringStart));
    if (!items)
        return false;

    const auto body = ABlock.subspan(bodyStart);
    if (signature) {
        FInfoSignature = "DI";
        FInfoVersion = version;
        FSubsystemCount = static_cast<int32_t>(Get32(ABlock, 4));
    }
    // Offsets 0 to 19 of the body are shared by every layout.
    FVerMajor = body[0];
    FVerMinor = body[1];
    FVersionString = ItemAt(*items, Get16(body, 2));
    FVerMajorBL = body[4];
    FVerMinorBL = body[5];
    FVersionStringBL = ItemAt(*items, Get16(body, 6));
    FName = ItemAt(*items, Get16(body, 8));
    FDescription = ItemAt(*items, Get16(body, 10));
    FReserved = Get32(body, 12);
    FFeatures = Get32(body, 16);

    if (version == 0) {
        CopyBytes(body, 20, FIdentBlock1.data(), 4);
    } else if (version == 1) {
        FBaseAddress = Get32(body, 20);
        CopyBytes(body, 24, FIdentBlock1.data(), 16);
        CopyBytes(body, 40, FIdentBlock2.data(), 16);
    } else {
        FDIAddress = Get32(body, 20);
        FDISize = Get32(body, 24);
        FDICRC = Get32(body, 28);
        CopyBytes(body, 32, FIdentBlock1.data(), 16);
        CopyBytes(body, 48, FIdentBlock2.data(), 16);
        FBaseAddress = Get32(body, 64);
        if (version == 2) {
            // Version 2 has no application range; its end is taken from the DI address and its
            // start stays 0.
            FAppEndAddress = FDIAddress;
        } else {
            FAppStartAddress = Get32(body, 68);
            FAppEndAddress = Get32(body, 72);
        }
    }
    return true;
}

std::vector<uint8_t> TTargetSystem::GetInfoString() const {
    // Always written as a signed block of the current version, with every field of that layout.
    std::vector<uint8_t> block(CurrentHeaderSize, 0);
    block[0] = 'D';
    block[1] = 'I';
    Put16(block, 2, CurrentVersion);
    Put32(block, 4, static_cast<uint32_t>(FSubsystemCount));

    std::vector<std::string> items;
    auto addItem = [&items](const std::string& AText) -> uint16_t {
        // Empty text gets index 0, which ItemAt reads back as empty; other text gets the next
        // 1-based index.
        if (AText.empty())
            return 0;
        // Lossy: characters outside Latin-1 come back as '?'.
        items.push_back(QuoteIfNeeded(Utf8ToLatin1(AText)));
        return static_cast<uint16_t>(items.size());
    };
    const size_t body = DIHeaderSize;
    block[body + 0] = static_cast<uint8_t>(FVerMajor);
    block[body + 1] = static_cast<uint8_t>(FVerMinor);
    Put16(block, body + 2, addItem(FVersionString));
    block[body + 4] = static_cast<uint8_t>(FVerMajorBL);
    block[body + 5] = static_cast<uint8_t>(FVerMinorBL);
    Put16(block, body + 6, addItem(FVersionStringBL));
    Put16(block, body + 8, addItem(FName));
    Put16(block, body + 10, addItem(FDescription));
    Put32(block, body + 12, FReserved);
    Put32(block, body + 16, FFeatures);
    Put32(block, body + 20, FDIAddress);
    Put32(block, body + 24, FDISize);
    Put32(block, body + 28, FDICRC);
    std::copy(FIdentBlock1.begin(), FIdentBlock1.end(), block.begin() + body + 32);
    std::copy(FIdentBlock2.begin(), FIdentBlock2.end(), block.begin() + body + 48);
    Put32(block, body + 64, FBaseAddress);
    Put32(block, body + 68, FAppStartAddress);
    Put32(block, body + 72, FAppEndAddress);

    // Items are joined by LF with no trailing LF or zero byte; the area ends with the block, and
    // with no items the block is header and body only.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            block.push_back('\n');
        block.insert(block.end(), items[i].begin(), items[i].end());
    }
    return block;
}

uint32_t TTargetSystem::ClsTranslateDeviceFeatures(uint32_t ADeviceFeatures, uint32_t AReserved) {
    struct TMap {
        uint32_t Source;
        bool FromReserved;
        uint32_t Result;
    };
    // Each entry tests its Source bit in the device features or, when FromReserved, in the
    // reserved word.
    static constexpr TMap map[] = {
        {dfApplication, false, tfApplication},   {dfMultiTarget, false, tfMultipleTargets},
        {dfLogin, false, tfTargetLogin},         {drReadData, true, tfReadData},
        {drWriteData, true, tfWriteData},        {dfBootloader, false, tfEnterBootloader},
        {dfTerminal, false, tfTerminal},         {dfUninterpreted, false, tfUninterpreted},
        {dfDownload, false, tfFirmwareDownload}, {drUpload, true, tfFirmwareUpload},
    };
    // tfReset is set whatever the inputs.
    uint32_t result = tfReset;
    for (const auto& entry : map) {
        if (((entry.FromReserved ? AReserved : ADeviceFeatures) & entry.Source) != 0)
            result |= entry.Result;
    }
    return result;
}

// Resets the session state as well as the target info; FSystemID becomes -1, and DI address, size
// and CRC are cleared too.
void TTargetSystem::Clear() {
    FActiveMode = tmApplication;
    FAppCodecID.clear();
    FAppCodecPropString.clear();
    FDebugInfoValid = false;
    FDebugInfoPacked.clear();
    FModified = false;
    FReconnectCount = 0;
    FReconnecting = false;
    FSystemID = -1;
    FTargetConnected = false;
    FTargetWasConnected = false;
    FTargetUsername.clear();
    FTargetPassword.clear();
    ClearTargetInfo(false);
}

void TTargetSystem::ClearTargetInfo(bool APreserveDIProps) {
    FIdentBlock1.fill(0);
    FIdentBlock2.fill(0);
    FAppStartAddress = 0;
    FAppEndAddress = 0;
    FBaseAddress = 0;
    FDescription.clear();
    FFeatures = 0;
    FReserved = 0;
    FInfoSignature.clear();
    FInfoVersion = 0;
    FName.clear();
    FSubsystemCount = 0;
    FVerMajor = FVerMinor = FVerMajorBL = FVerMinorBL = 0;
    FVersionString.clear();
    FVersionStringBL.clear();
    FTargetComError = false;
    FTargetInfoRead = false;
    FTargetLoggedOn = false;
    FTargetValid = false;
    // These three fields make up GetDebugInfoBackupFileName, so preserving them keeps that name.
    if (!APreserveDIProps) {
        FDIAddress = 0;
        FDISize = 0;
        FDICRC = 0;
    }
}

// FTargetComError, FReconnectCount, FModified and the codec strings are not copied.
void TTargetSystem::Assign(const TTargetSystem& ASource) {
    FActiveMode = ASource.FActiveMode;
    FDebugInfoPacked = ASource.FDebugInfoPacked;
    FDebugInfoValid = ASource.FDebugInfoValid;
    FReconnecting = ASource.FReconnecting;
    FSystemID = ASource.FSystemID;
    FTargetConnected = ASource.FTargetConnected;
    FTargetInfoRead = ASource.FTargetInfoRead;
    FTargetLoggedOn = ASource.FTargetLoggedOn;
    FTargetUsername = ASource.FTargetUsername;
    FTargetPassword = ASource.FTargetPassword;
    FTargetValid = ASource.FTargetValid;
    FTargetWasConnected = ASource.FTargetWasConnected;
    AssignTargetInfo(ASource);
}

void TTargetSystem::AssignTargetInfo(const TTargetSystem& ASource) {
    FAppStartAddress = ASource.FAppStartAddress;
    FAppEndAddress = ASource.FAppEndAddress;
    FBaseAddress = ASource.FBaseAddress;
    FDescription = ASource.FDescription;
    FDIAddress = ASource.FDIAddress;
    FDISize = ASource.FDISize;
    FDICRC = ASource.FDICRC;
    FFeatures = ASource.FFeatures;
    FInfoSignature = ASource.FInfoSignature;
    FInfoVersion = ASource.FInfoVersion;
    FName = ASource.FName;
    FSubsystemCount = ASource.FSubsystemCount;
    FIdentBlock1 = ASource.FIdentBlock1;
    FIdentBlock2 = ASource.FIdentBlock2;
    FVerMajor = ASource.FVerMajor;
    FVerMinor = ASource.FVerMinor;
    FVerMajorBL = ASource.FVerMajorBL;
    FVerMinorBL = ASource.FVerMinorBL;
    FVersionString = ASource.FVersionString;
    FVersionStringBL = ASource.FVersionStringBL;
}

bool TTargetSystem::EqualTargetInfoProperties(const TTargetSystem& AOther) const {
    // Covers the fields AssignTargetInfo copies; the DI fields are compared through
    // DebugInfoPropertiesEqual.
    return FAppStartAddress == AOther.FAppStartAddress && FAppEndAddress == AOther.FAppEndAddress &&
           FBaseAddress == AOther.FBaseAddress && FDescription == AOther.FDescription &&
           DebugInfoPropertiesEqual(AOther) && FFeatures == AOther.FFeatures &&
           FInfoSignature == AOther.FInfoSignature && FInfoVersion == AOther.FInfoVersion &&
           FName == AOther.FName && FSubsystemCount == AOther.FSubsystemCount &&
           FIdentBlock1 == AOther.FIdentBlock1 && FIdentBlock2 == AOther.FIdentBlock2 &&
           FVerMajor == AOther.FVerMajor && FVerMinor == AOther.FVerMinor &&
           FVerMajorBL == AOther.FVerMajorBL && FVerMinorBL == AOther.FVerMinorBL &&
           FVersionString == AOther.FVersionString && FVersionStringBL == AOther.FVersionStringBL;
}

bool TTargetSystem::EqualProperties(const TTargetSystem& AOther) const {
    // Compares the fields Assign copies, plus the target info.
    return FActiveMode == AOther.FActiveMode && FDebugInfoPacked == AOther.FDebugInfoPacked &&
           FDebugInfoValid == AOther.FDebugInfoValid && FReconnecting == AOther.FReconnecting &&
           FSystemID == AOther.FSystemID && FTargetConnected == AOther.FTargetConnected &&
           FTargetInfoRead == AOther.FTargetInfoRead && FTargetLoggedOn == AOther.FTargetLoggedOn &&
           FTargetUsername == AOther.FTargetUsername && FTargetPassword == AOther.FTargetPassword &&
           FTargetValid == AOther.FTargetValid && FTargetWasConnected == AOther.FTargetWasConnected &&
           EqualTargetInfoProperties(AOther);
}

std::string TTargetSystem::GetDebugInfoBackupFileName() const {
    char name[64];
    // Each value is padded to eight hex digits: 0x8000, 0x200 and 0xABCD give
    // "00008000_00000200_0000abcd.ddp".
    std::snprintf(name, sizeof(name), "%.8x_%.8x_%.8x.ddp", FDIAddress, FDISize, FDICRC);
    return name;
}

std::string TTargetSystem::GetFeaturesAsText() const {
    static constexpr struct {
        uint32_t Bit;
        const char* Name;
    } names[] = {
        {tfApplication, "application"},
        {tfMultipleTargets, "multiple targets"},
        {tfTargetLogin, "target login"},
        {tfReadData, "read data"},
        {tfWriteData, "write data"},
        {tfReset, "reset"},
        {tfEnterBootloader, "enter bootloader"},
        {tfTerminal, "terminal"},
        {tfFirmwareDownload, "firmware download"},
        {tfFirmwareUpload, "firmware upload"},
    };
    char head[16];
    // The text starts with "0x" and eight hex digits; known bits follow on a new line in
    // parentheses, e.g. "(application, reset)".
    std::snprintf(head, sizeof(head), "0x%.8x", FFeatures);
    std::string text = head;
    std::string separator = "\r\n(";
    for (const auto& entry : names) {
        if ((FFeatures & entry.Bit) == 0)
            continue;
        text += separator;
        text += entry.Name;
        separator = ", ";
    }
    // The separator changes only after a name is written, so the closing parenthesis appears only
    // when one was.
    if (separator == ", ")
        text += ")";
    return text;
}

const TTargetSystem* TTargetSystems::Find(int32_t ASystemID) const {
    // Linear search returning the first system with that ID.
    for (const auto& item : FItems) {
        if (item->FSystemID == ASystemID)
            return item.get();
    }
    return nullptr;
}

// Returns the index or -1; with AAdd, an unknown ID appends a default system carrying only that
// ID.
int TTargetSystems::GetBySystemID(int32_t ASystemID, bool AAdd) {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->FSystemID == ASystemID)
            return static_cast<int>(i);
    }
    if (!AAdd)
        return -1;
    auto item = std::make_unique<TTargetSystem>();
    item->FSystemID = ASystemID;
    FItems.push_back(std::move(item));
    return static_cast<int>(FItems.size()) - 1;
}

// ADefault creates the system when the ID is unknown.
TTargetSystem* TTargetSystems::GetSystemBySystemID(int32_t ASystemID, bool ADefault) {
    const int index = GetBySystemID(ASystemID, ADefault);
    return index < 0 ? nullptr : FItems[static_cast<size_t>(index)].get();
}

void TTargetSystems::ClearTargetInfos(bool APreserveDIProps) {
    for (auto& item : FItems)
        item->ClearTargetInfo(APreserveDIProps);
}

TTargetMode TTargetSystems::GetActiveMode(int32_t ASystemID) const {
    const auto* item = Find(ASystemID);
    // An unknown ID reports tmApplication.
    return item ? item->FActiveMode : tmApplication;
}

void TTargetSystems::SetActiveMode(int32_t ASystemID, TTargetMode AMode) {
    // An unknown ID is ignored; no system is created.
    if (auto* item = GetSystemBySystemID(ASystemID, false))
        item->FActiveMode = AMode;
}

bool TTargetSystems::GetTargetComError(int32_t ASystemID) const {
    const auto* item = Find(ASystemID);
    // An unknown ID reports no error.
    return item && item->FTargetComError;
}

TTargetSystem* TTargetSystems::SetTargetComError(int32_t ASystemID, bool AError) {
    // Returns null for an unknown ID without adding a system.
    auto* item = GetSystemBySystemID(ASystemID, false);
    if (item)
        item->FTargetComError = AError;
    return item;
}
