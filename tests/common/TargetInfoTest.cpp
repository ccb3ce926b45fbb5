/*
 * Tests TTargetSystem, which reads and writes a binary target-info block, and the TTargetSystems
 * list keyed by system id. A block is either a legacy layout of at least 28 bytes or a "DI"
 * layout. The "DI" layout holds a 2-byte signature, a little-endian 16-bit version, a 32-bit field
 * read as the subsystem count, a fixed body whose size grows with the version, and then
 * newline-separated strings picked by 1-based indexes in the body. SetInfoString parses a block
 * into the public fields and clears them all on failure, while GetInfoString encodes the fields
 * back; the tests compare both directions. Equality, clearing, feature text and the debug-info
 * backup file name are checked on the same fields.
 */
#include "TargetInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// Writes a 16-bit value low byte first, matching the block's little-endian fields.
void Put16(TBytes& AData, size_t AOffset, uint16_t AValue) {
    AData[AOffset] = static_cast<uint8_t>(AValue);
    AData[AOffset + 1] = static_cast<uint8_t>(AValue >> 8);
}

void Put32(TBytes& AData, size_t AOffset, uint32_t AValue) {
    for (size_t i = 0; i < 4; ++i)
        AData[AOffset + i] = static_cast<uint8_t>(AValue >> (8 * i));
}

void Append(TBytes& AData, const std::string& AText) {
    AData.insert(AData.end(), AText.begin(), AText.end());
}

// A "DI" block of the given version with the common body filled and string indexes 1..4.
TBytes DIBlock(uint16_t AVersion, size_t ABodySize, const std::string& AStrings) {
    // Offsets below are block offsets, not body offsets. From byte 8 they hold: major 2, minor 7,
    // version string index 1, bootloader version 1.4 with string index 2, name index 3,
    // description index 4, the reserved word, and then features at 24.
    TBytes block(8 + ABodySize, 0);
    block[0] = 'D';
    block[1] = 'I';
    Put16(block, 2, AVersion);
    Put32(block, 4, 3);
    block[8] = 2;
    block[9] = 7;
    Put16(block, 10, 1);
    block[12] = 1;
    block[13] = 4;
    Put16(block, 14, 2);
    Put16(block, 16, 3);
    Put16(block, 18, 4);
    Put32(block, 20, 0xA5A5A5A5);
    Put32(block, 24, 0x2B01);
    Append(block, AStrings);
    return block;
}

TEST(TargetInfo, SizeCheckByLayout) {
    struct TCase {
        const char* Name;
        TBytes Block;
        bool Expected;
    };
    // Legacy blocks need 28 bytes. "DI" blocks need 64 bytes for versions 0 and 1, 76 for version
    // 2, and 84 from version 3 on, including the unknown version 9. A "DI" block too short to hold
    // its version fails.
    const TCase cases[] = {
        {"empty", {}, false},
        {"legacy 27", TBytes(27, 1), false},
        {"legacy 28", TBytes(28, 1), true},
        {"DI 2 bytes", {'D', 'I'}, false},
        {"DI 3 bytes", {'D', 'I', 0}, false},
        {"DI v0 63", DIBlock(0, 55, ""), false},
        {"DI v0 64", DIBlock(0, 56, ""), true},
        {"DI v1 64", DIBlock(1, 56, ""), true},
        {"DI v2 75", DIBlock(2, 67, ""), false},
        {"DI v2 76", DIBlock(2, 68, ""), true},
        {"DI v3 83", DIBlock(3, 75, ""), false},
        {"DI v3 84", DIBlock(3, 76, ""), true},
        {"DI v9 84", DIBlock(9, 76, ""), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTargetSystem::ClsInfoSizeIsCorrect(c.Block), c.Expected) << c.Name;
}

TEST(TargetInfo, ShortOrMalformedBlocksLeaveEverythingCleared) {
    // The last two blocks have a valid size, but an unterminated or lone quote in the string area
    // fails the whole block.
    const TBytes blocks[] = {
        {'D', 'I'},
        {'D', 'I', 4},
        TBytes(27, 0x41),
        DIBlock(3, 75, ""),
        DIBlock(3, 76, "1.0\n\"unterminated"),
        DIBlock(3, 76, "\""),
    };
    for (const auto& block : blocks) {
        TTargetSystem system;
        // Fields start non-default so the test can see that a failed parse clears them, with
        // FSystemID reset to -1.
        system.FSystemID = 5;
        system.FName = "old";
        EXPECT_FALSE(system.SetInfoString(block)) << block.size();
        EXPECT_EQ(system.FName, "");
        EXPECT_EQ(system.FVerMajor, 0);
        EXPECT_EQ(system.FInfoSignature, "");
        EXPECT_EQ(system.FSystemID, -1);
    }
}

TEST(TargetInfo, LegacyBlockOfExactly28BytesHasNoStrings) {
    // Legacy layout: major at 4, minor at 5, features at 20, and bytes 24 to 27 fill the first
    // four bytes of FIdentBlock1. The rest of that array stays zero and no strings follow.
    TBytes block(28, 0);
    block[4] = 3;
    block[5] = 9;
    Put16(block, 6, 1);
    Put32(block, 20, 0x13);
    block[24] = 0xDE;
    block[27] = 0xEF;
    TTargetSystem system;
    ASSERT_TRUE(system.SetInfoString(block));
    EXPECT_EQ(system.FInfoSignature, "");
    EXPECT_EQ(system.FInfoVersion, 0);
    EXPECT_EQ(system.FSubsystemCount, 0);
    EXPECT_EQ(system.FVerMajor, 3);
    EXPECT_EQ(system.FVerMinor, 9);
    EXPECT_EQ(system.FVersionString, "");
    EXPECT_EQ(system.FFeatures, 0x13u);
    EXPECT_EQ(system.FIdentBlock1[0], 0xDE);
    EXPECT_EQ(system.FIdentBlock1[3], 0xEF);
    EXPECT_EQ(system.FIdentBlock1[4], 0);
}

TEST(TargetInfo, VersionDependentFieldsAreReadFromTheirOffsets) {
    const std::string strings = "1.2.3\nBL 1.4\nFerrino\nSurplus controller";
    // Version 1 puts the base address at body offset 20 and the two ident blocks at 24 and 40.
    TBytes v1 = DIBlock(1, 56, strings);
    Put32(v1, 8 + 20, 0x20000000);
    v1[8 + 24] = 0x11;
    v1[8 + 40] = 0x22;
    // Version 2 uses body offsets 20 for the debug-info address, 24 for its size, 28 for its CRC,
    // 32 and 48 for the ident blocks, and 64 for the base address.
    TBytes v2 = DIBlock(2, 68, strings);
    Put32(v2, 8 + 20, 0x8000);
    Put32(v2, 8 + 24, 0x1234);
    Put32(v2, 8 + 28, 0xBEEF);
    v2[8 + 32] = 0x33;
    v2[8 + 48] = 0x44;
    Put32(v2, 8 + 64, 0x10000);
    TBytes v3 = v2;
    // Version 3 inserts 8 bytes after the version 2 body for the application start and end
    // addresses, giving an 84-byte block.
    v3.insert(v3.begin() + 8 + 68, 8, 0);
    Put16(v3, 2, 3);
    Put32(v3, 8 + 68, 0x400);
    Put32(v3, 8 + 72, 0x7000);

    TTargetSystem s1, s2, s3;
    ASSERT_TRUE(s1.SetInfoString(v1));
    ASSERT_TRUE(s2.SetInfoString(v2));
    ASSERT_TRUE(s3.SetInfoString(v3));
    for (const TTargetSystem* s : {&s1, &s2, &s3}) {
        EXPECT_EQ(s->FInfoSignature, "DI");
        EXPECT_EQ(s->FSubsystemCount, 3);
        EXPECT_EQ(s->FVerMajor, 2);
        EXPECT_EQ(s->FVerMinor, 7);
        EXPECT_EQ(s->FVersionString, "1.2.3");
        EXPECT_EQ(s->FVerMajorBL, 1);
        EXPECT_EQ(s->FVerMinorBL, 4);
        EXPECT_EQ(s->FVersionStringBL, "BL 1.4");
        EXPECT_EQ(s->FName, "Ferrino");
        EXPECT_EQ(s->FDescription, "Surplus controller");
        EXPECT_EQ(s->FReserved, 0xA5A5A5A5u);
        EXPECT_EQ(s->FFeatures, 0x2B01u);
    }
    EXPECT_EQ(s1.FBaseAddress, 0x20000000u);
    EXPECT_EQ(s1.FIdentBlock1[0], 0x11);
    EXPECT_EQ(s1.FIdentBlock2[0], 0x22);
    EXPECT_EQ(s1.FDISize, 0u);

    EXPECT_EQ(s2.FDIAddress, 0x8000u);
    // Version 2 has no application addresses, so the end address is taken from the debug-info
    // address and the start is 0.
    EXPECT_EQ(s2.FAppEndAddress, 0x8000u);
    EXPECT_EQ(s2.FAppStartAddress, 0u);
    EXPECT_EQ(s2.FIdentBlock1[0], 0x33);
    EXPECT_EQ(s2.FIdentBlock2[0], 0x44);
    EXPECT_EQ(s2.FBaseAddress, 0x10000u);

    EXPECT_EQ(s3.FDICRC, 0xBEEFu);
    EXPECT_EQ(s3.FAppStartAddress, 0x400u);
    EXPECT_EQ(s3.FAppEndAddress, 0x7000u);
}

TEST(TargetInfo, StringAreaRules) {
    struct TCase {
        const char* Name;
        std::string Area;
        std::string Version, BLVersion, Name3, Description;
    };
    const TCase cases[] = {
        {"quoted with doubled quotes", "\"a \"\"b\"\"\nc\"\nx\ny\nz", "a \"b\"\nc", "x", "y", "z"},
        {"zero ends the area", std::string("v\nw\0x\ny", 7), "v", "w", "", ""},
        {"CR stays", "v\r\nw", "v\r", "w", "", ""},
        {"empty items", "\n\nname", "", "", "name", ""},
        {"latin-1 becomes utf-8", "Gr\xfc\xdf", "Gr\xc3\xbc\xc3\x9f", "", "", ""},
    };
    for (const auto& c : cases) {
        TTargetSystem system;
        ASSERT_TRUE(system.SetInfoString(DIBlock(4, 76, c.Area))) << c.Name;
        EXPECT_EQ(system.FVersionString, c.Version) << c.Name;
        EXPECT_EQ(system.FVersionStringBL, c.BLVersion) << c.Name;
        EXPECT_EQ(system.FName, c.Name3) << c.Name;
        EXPECT_EQ(system.FDescription, c.Description) << c.Name;
    }
    TBytes outOfRange = DIBlock(4, 76, "only");
    // Index 0 and an index past the last string both yield empty strings without failing the
    // parse.
    Put16(outOfRange, 16, 0);
    Put16(outOfRange, 18, 0xFFFF);
    TTargetSystem system;
    ASSERT_TRUE(system.SetInfoString(outOfRange));
    EXPECT_EQ(system.FName, "");
    EXPECT_EQ(system.FDescription, "");
}

TTargetSystem FullRecord() {
    TTargetSystem system;
    system.FInfoSignature = "DI";
    system.FInfoVersion = 4;
    system.FSubsystemCount = 2;
    system.FVerMajor = 0x105; // only the low byte survives
    system.FVerMinor = 2;
    system.FVersionString = "1.2";
    system.FVerMajorBL = 3;
    system.FVerMinorBL = 4;
    // The quote and the newline force quoting when encoded, and the two-byte UTF-8 character is
    // stored as the single Latin-1 byte 0xE9.
    system.FName = "Fer\"rino\n\xc3\xa9";
    system.FDescription = "desc";
    system.FFeatures = 0x1FF01;
    system.FBaseAddress = 0x100;
    system.FAppStartAddress = 0x200;
    system.FAppEndAddress = 0x300;
    system.FDIAddress = 0x400;
    system.FDISize = 0x500;
    system.FDICRC = 0x600;
    for (uint8_t i = 0; i < 16; ++i) {
        system.FIdentBlock1[i] = i;
        system.FIdentBlock2[i] = static_cast<uint8_t>(0xF0 + i);
    }
    return system;
}

TEST(TargetInfo, EncodingRoundTripsTheTargetInfo) {
    const TTargetSystem source = FullRecord();
    const TBytes block = source.GetInfoString();
    ASSERT_GE(block.size(), TTargetSystem::CurrentHeaderSize);
    // Encoding writes version 4, the layout whose string area starts at byte 84 below.
    EXPECT_EQ(block[2], 4);
    // Version string 1, no bootloader text, name 2 (quoted), description 3.
    EXPECT_EQ(block[10], 1);
    // The bootloader string index is 0 because FVersionStringBL is empty, even though the
    // bootloader version numbers are set.
    EXPECT_EQ(block[14], 0);
    EXPECT_EQ(block[16], 2);
    EXPECT_EQ(block[18], 3);
    EXPECT_EQ(std::string(block.begin() + 84, block.end()), "1.2\n\"Fer\"\"rino\n\xe9\"\ndesc");

    TTargetSystem parsed;
    ASSERT_TRUE(parsed.SetInfoString(block));
    EXPECT_EQ(parsed.FVerMajor, 5);
    // Restores the truncated major version so the remaining fields can be compared as a whole.
    parsed.FVerMajor = source.FVerMajor;
    EXPECT_TRUE(parsed.EqualTargetInfoProperties(source));
    EXPECT_EQ(parsed.FInfoSignature, "DI");
    EXPECT_EQ(parsed.FInfoVersion, 4);
}

TEST(TargetInfo, EncodingIndexesOnlyNonEmptyStrings) {
    TTargetSystem system;
    system.FVersionString = "2.0";
    system.FName = "unit";
    const TBytes block = system.GetInfoString();
    // Indexes go in order to non-empty strings only, so the name takes index 2 and the empty
    // description gets 0.
    EXPECT_EQ(block[10], 1);
    EXPECT_EQ(block[14], 0);
    EXPECT_EQ(block[16], 2);
    EXPECT_EQ(block[18], 0);
    EXPECT_EQ(std::string(block.begin() + 84, block.end()), "2.0\nunit");
}

TEST(TargetInfo, AssignAndEquality) {
    TTargetSystem source = FullRecord();
    source.FSystemID = 4;
    source.FTargetUsername = "user";
    source.FDebugInfoPacked = {1, 2, 3};
    source.FReserved = 77;
    TTargetSystem copy;
    copy.Assign(source);
    EXPECT_TRUE(copy.EqualProperties(source));
    // Assign copies the fields compared by EqualProperties, including id, user name and packed
    // debug info, but leaves FReserved at 0.
    EXPECT_EQ(copy.FReserved, 0u);

    copy.FDebugInfoPacked[2] = 9;
    // EqualProperties compares the packed debug info while EqualTargetInfoProperties ignores it,
    // and the name comparison is case-sensitive.
    EXPECT_FALSE(copy.EqualProperties(source));
    EXPECT_TRUE(copy.EqualTargetInfoProperties(source));
    copy.FName = "ferrino";
    EXPECT_FALSE(copy.EqualTargetInfoProperties(source));
}

TEST(TargetInfo, ClearKeepsDebugInfoIdentityOnlyWhenAsked) {
    TTargetSystem system = FullRecord();
    system.FTargetInfoRead = true;
    // Passing true keeps the debug-info size that identifies stored debug info, while false clears
    // it as well; both reset the target-info fields.
    system.ClearTargetInfo(true);
    EXPECT_EQ(system.FName, "");
    EXPECT_FALSE(system.FTargetInfoRead);
    EXPECT_EQ(system.FDISize, 0x500u);
    system.ClearTargetInfo(false);
    EXPECT_EQ(system.FDISize, 0u);
}

TEST(TargetInfo, DebugInfoPropertiesAndBackupName) {
    TTargetSystem system;
    for (const auto& [size, valid] :
         {std::pair{0u, false}, {1u, true}, {0xFFFFFu, true}, {0x100000u, false}}) {
        system.FDISize = size;
        EXPECT_EQ(system.DebugInfoPropertiesValid(), valid) << size;
    }
    system.FDIAddress = 0x8000;
    system.FDISize = 0x1234;
    system.FDICRC = 0xBEEF;
    // The name joins address, size and CRC, each as eight lowercase hex digits, with underscores
    // and adds the .ddp extension.
    EXPECT_EQ(system.GetDebugInfoBackupFileName(), "00008000_00001234_0000beef.ddp");
}

TEST(TargetInfo, FeaturesAsText) {
    // The text is the value as eight hex digits. When a named bit is set, a CRLF and a
    // parenthesized list of names follow; 0x4000 names nothing, so it gets no list.
    const std::pair<uint32_t, std::string> cases[] = {
        {0, "0x00000000"},
        {0x4000, "0x00004000"},
        {0x2B01, "0x00002b01\r\n(application, target login, read data, reset, terminal)"},
        {0x18002, "0x00018002\r\n(multiple targets, firmware download, firmware upload)"},
    };
    for (const auto& [features, text] : cases) {
        TTargetSystem system;
        system.FFeatures = features;
        EXPECT_EQ(system.GetFeaturesAsText(), text);
    }
}

TEST(TargetInfo, DeviceFeatureTranslation) {
    // The reset feature is set even when no device feature is, and all-ones input maps to the
    // known bits only, 0x1FF03.
    EXPECT_EQ(TTargetSystem::ClsTranslateDeviceFeatures(0, 0), uint32_t(tfReset));
    EXPECT_EQ(TTargetSystem::ClsTranslateDeviceFeatures(0xFFFFFFFF, 0xFFFFFFFF), 0x1FF03u);
    EXPECT_EQ(TTargetSystem::ClsTranslateDeviceFeatures(dfApplication | dfDownload, drReadData),
              uint32_t(tfApplication | tfFirmwareDownload | tfReadData | tfReset));
    EXPECT_EQ(TTargetSystem::ClsTranslateDeviceFeatures(dfMultiTarget | dfLogin, drUpload),
              uint32_t(tfMultipleTargets | tfTargetLogin | tfFirmwareUpload | tfReset));
}

TEST(TargetSystems, LookupAddsOnlyWhenAsked) {
    TTargetSystems systems;
    // With the add flag false, lookups return -1 or nullptr. With true, the id is added once and
    // is found at index 0 after that.
    EXPECT_EQ(systems.GetBySystemID(3, false), -1);
    EXPECT_EQ(systems.GetSystemBySystemID(3, false), nullptr);
    EXPECT_EQ(systems.GetBySystemID(3, true), 0);
    EXPECT_EQ(systems.GetBySystemID(3, true), 0);
    EXPECT_EQ(systems.Count(), 1);
    EXPECT_EQ(systems[0].FSystemID, 3);

    // An id not in the list reports application mode, and setting a com error on it returns
    // nullptr.
    EXPECT_EQ(systems.GetActiveMode(7), tmApplication);
    systems.SetActiveMode(3, tmBootloader);
    EXPECT_EQ(systems.GetActiveMode(3), tmBootloader);
    EXPECT_EQ(systems.SetTargetComError(7, true), nullptr);
    EXPECT_EQ(systems.SetTargetComError(3, true), &systems[0]);
    EXPECT_TRUE(systems.GetTargetComError(3));
    EXPECT_FALSE(systems.GetTargetComError(7));

    systems[0].FDISize = 9;
    systems[0].FName = "x";
    // Clearing the list clears each entry as ClearTargetInfo does, here keeping FDISize.
    systems.ClearTargetInfos(true);
    EXPECT_EQ(systems[0].FName, "");
    EXPECT_EQ(systems[0].FDISize, 9u);
}

} // namespace

namespace {

// Every prefix of a real block and a run of random blocks parse without reading past the end
// (the sanitizer builds watch the reads).
TEST(TargetInfo, TruncatedAndRandomBlocksAreSafe) {
    TTargetSystem source;
    source.FVersionString = "1.0";
    source.FName = "with \"quotes\"\nand lines";
    source.FDescription = "desc";
    const TBytes block = source.GetInfoString();
    for (size_t length = 0; length <= block.size(); ++length) {
        // Each prefix from empty to the full block is parsed. Prefixes shorter than the current
        // header must fail, and only the full block must restore the name with its quotes and line
        // break.
        const TBytes prefix(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
        TTargetSystem parsed;
        const bool ok = parsed.SetInfoString(prefix);
        if (length < TTargetSystem::CurrentHeaderSize) {
            EXPECT_FALSE(ok) << length;
        }
        if (length == block.size()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(parsed.FName, source.FName);
        }
    }
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, taking bits 16 to 23, keeps the random blocks
    // the same on every run.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 2000; ++round) {
        TBytes random(next() % 120);
        for (auto& b : random)
            b = next();
        // Every other block gets the "DI" signature and a version from 0 to 5, so the versioned
        // parsing paths are reached and not just the legacy one.
        if (round % 2 == 0 && random.size() >= 4) {
            random[0] = 'D';
            random[1] = 'I';
            random[3] = 0;
            random[2] = static_cast<uint8_t>(random[2] % 6);
        }
        TTargetSystem parsed;
        parsed.SetInfoString(random);
    }
}

} // namespace
