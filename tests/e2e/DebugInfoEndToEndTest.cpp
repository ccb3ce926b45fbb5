// The unit's packed debug information end to end through the runtime's exports: uploaded
// after the first connect and kept as a backup file beside the project, taken from that
// file by the next project, uploaded again on request.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Crc16.h"
#include "RuntimeHost.h"
#include "SimExchangeLog.h"
#include "SimRunner.h"
#include "debuginfo/DebugInfoWrapper.h"

namespace {

using namespace std::chrono_literals;
using TBytes = std::vector<uint8_t>;

constexpr uint32_t DebugInfoAddress = 0x00040000; // where ferrino-sim keeps it
constexpr size_t UploadChunk = 128;

void Put32(TBytes& AOut, uint32_t AValue) {
    for (int i = 0; i < 4; ++i)
        AOut.push_back(static_cast<uint8_t>(AValue >> (8 * i)));
}
void PutName(TBytes& AOut, const std::string& AName) {
    AOut.insert(AOut.end(), AName.begin(), AName.end());
    AOut.push_back(0);
}

// A "DDI" stream with one compile unit and two base-type symbols at the phase-power and
// firmware-type addresses, packed by the runtime's own debug-information store as the
// firmware build would: LZMA behind an 8-byte header of total length and CRC.
TBytes PackedDebugInfo() {
    TBytes stream;
    PutName(stream, "DDI");
    Put32(stream, 2); // version
    Put32(stream, 1); // compile units
    PutName(stream, "main");
    Put32(stream, 2); // symbols
    for (const auto& [address, kind, name] : {std::tuple<uint32_t, uint32_t, std::string>{64, 5, "power_l1"},
                                              std::tuple<uint32_t, uint32_t, std::string>{7, 2, "fw_type"}}) {
        Put32(stream, address);
        Put32(stream, 0); // attributes
        Put32(stream, kind);
        Put32(stream, 0); // type index
        PutName(stream, name);
    }
    for (int table = 0; table < 5; ++table) // arrays, bit fields, enumerations, pointers, structures
        Put32(stream, 0);
    Put32(stream, 1); // bytes per address
    TDebugInfoWrapper store;
    TBytes image;
    if (!store.LoadFromStream(stream) || !store.SaveToPackedData(image))
        throw std::runtime_error("the debug-information store cannot pack the test table");
    return image;
}

TBytes ReadBytes(const std::string& APath) {
    std::ifstream file(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DebugInfoEndToEnd : public ::testing::Test {
protected:
    // The simulator with AImage as its debug information.
    void StartUnit(const TBytes& AImage, std::vector<std::string> AOptions = {}) {
        std::ofstream(ImagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(AImage.data()), static_cast<std::streamsize>(AImage.size()));
        AOptions.insert(AOptions.end(), {"--debug-info", ImagePath, "--log", SimLogPath});
        Sim = std::make_unique<TSimRunner>(AOptions);
    }

    // A project in the project folder on the simulator, connecting; AProfile adjusts its
    // profile first.
    std::unique_ptr<TRuntimeHost> ConnectingProject(const std::function<void(TRuntimeHost&)>& AProfile = {},
                                                    bool AWithCodec = true) {
        auto host = std::make_unique<TRuntimeHost>(PX_BIN_DIR);
        EXPECT_TRUE(host->Rt.PXProjectSetIPXProjectDirectory(host->Project, ProjectDir.c_str()));
        host->AddPlugins({Sim->SlavePath()}, AWithCodec);
        if (AProfile)
            AProfile(*host);
        EXPECT_TRUE(host->Rt.PXProjectIPXProjectCmdConnect(host->Project));
        return host;
    }
    // ... and connected (the upload belongs to the connect and ends before it completes).
    std::unique_ptr<TRuntimeHost> ConnectedProject(const std::function<void(TRuntimeHost&)>& AProfile = {}) {
        auto host = ConnectingProject(AProfile);
        EXPECT_TRUE(host->Pump([&] { return host->Has("connect 0"); }));
        return host;
    }

    bool DebugInfoValid(TRuntimeHost& AHost) {
        IPXTargetSystem target = 0;
        TPXBool valid = 0;
        AHost.Rt.PXProjectGetIPXProjectTargetSystem(AHost.Project, &target);
        AHost.Rt.PXTargetSystemGetIPXTargetSystemDebugInfoValid(target, &valid);
        return valid;
    }

    // The name the backup carries: address, size and checksum from the info block.
    std::string BackupPath(const TBytes& AImage) const {
        char name[64];
        std::snprintf(name, sizeof name, "%.8x_%.8x_%.8x.ddp", DebugInfoAddress,
                      static_cast<unsigned>(AImage.size()),
                      static_cast<unsigned>(Crc16(AImage.data() + 8, AImage.size() - 8, 0)));
        return ProjectDir + "metadata/debug_info/" + name;
    }

    size_t Uploads() const { return SimRequests(SimLogPath, "upload").size(); }

    TTempFolder Folder;
    const std::string ProjectDir = Folder.Path("project/");
    const std::string ImagePath = Folder.Path("image.ddp");
    const std::string SimLogPath = Folder.Path("exchange.log");
    const TBytes Image = PackedDebugInfo();
    std::unique_ptr<TSimRunner> Sim;
};

// An upload that cannot finish leaves no backup and no valid debug information behind: a
// buffer the unit never filled must not pass for its debug information.
class UnfinishedUpload : public DebugInfoEndToEnd {
protected:
    UnfinishedUpload() {
        for (size_t i = 0; i < Large.size(); ++i)
            Large[i] = static_cast<uint8_t>(i * 31 + (i >> 7));
    }

    // A slow line, one attempt per piece, and no codec: the chunk size is the profile's
    // collection size.
    std::unique_ptr<TRuntimeHost> StartUpload(int32_t ACollectionSize) {
        StartUnit(Large, {"--baud", "9600"});
        return ConnectingProject(
            [&](TRuntimeHost& AHost) {
                AHost.Rt.PXComProfileSetIPXComProfileMaxCollectionSize(AHost.Profile, ACollectionSize);
                AHost.Rt.PXComProfileSetIPXComProfileReadRetryCount(AHost.Profile, 1);
            },
            false);
    }

    void ExpectNothingKept(TRuntimeHost& AHost) {
        ASSERT_EQ(AHost.WaitForCommand("debuginfo", 0, 30s), 0) << AHost.LogText();
        EXPECT_TRUE(AHost.Logged("Kernel error: Error while uploading debug info!")) << AHost.LogText();
        EXPECT_FALSE(AHost.Logged("saved to backup file")) << AHost.LogText();
        EXPECT_FALSE(std::filesystem::exists(BackupPath(Large)));
        EXPECT_FALSE(DebugInfoValid(AHost));
        EXPECT_LT(AHost.Finalize(), 11s);
    }

    TBytes Large = TBytes(24 * 1024); // slow enough at 9600 Bd to lose the unit halfway
};

TEST_F(UnfinishedUpload, ChunksOfNothingReadNothingAndKeepNothing) {
    {
        // A codec loaded by an earlier test of this process would set the chunk size; this
        // suite comes first in the file so that it runs before any.
        TRuntimeHost probe(PX_BIN_DIR);
        IPXPluginList codecs = 0;
        int32_t count = 0;
        probe.Rt.PXProjectGetIPXProjectApplicationCodecs(probe.Project, &codecs);
        probe.Rt.PXPluginListGetIPXPluginListCount(codecs, &count);
        if (count > 0)
            GTEST_SKIP() << "a codec is already loaded in this process; run this test on its own";
    }
    auto host = StartUpload(0);
    ExpectNothingKept(*host);
    EXPECT_EQ(Uploads(), 0u);
}

TEST_F(UnfinishedUpload, UnitLostMidUploadKeepsNothing) {
    auto host = StartUpload(256);
    ASSERT_TRUE(host->Pump([&] { return Uploads() >= 2; }, 20s));
    Sim->Kill();
    ExpectNothingKept(*host);
}

TEST_F(DebugInfoEndToEnd, UploadedOnceThenTakenFromTheBackup) {
    StartUnit(Image);
    const size_t chunks = (Image.size() + UploadChunk - 1) / UploadChunk;
    {
        // An item known only by its symbol learns address and type from the uploaded
        // information, and then reads the unit.
        IPXDataItem power = 0;
        auto host = ConnectedProject([&](TRuntimeHost& AHost) {
            power = AHost.AddItem({});
            AHost.Rt.PXDataItemSetIPXDataItemFullSymbol(power, "power_l1");
            AHost.BuildCollections();
        });
        ASSERT_EQ(host->WaitForCommand("debuginfo", 0), 0) << host->LogText();
        uint32_t symbolAddress = 0;
        TPXItemDataType symbolType = -1;
        EXPECT_TRUE(host->Pump([&] {
            TPXBool exists = 0;
            host->Rt.PXDataItemGetIPXDataItemSymbolExists(power, &exists);
            return exists && host->DistinctValues(power) >= 2;
        })) << host->LogText();
        host->Rt.PXDataItemGetIPXDataItemAddressValue(power, &symbolAddress);
        host->Rt.PXDataItemGetIPXDataItemDataType(power, &symbolType);
        EXPECT_EQ(symbolAddress, 64u);
        EXPECT_EQ(symbolType, pxdtI32);
        EXPECT_TRUE(host->Logged("Debug info has been successfuly uploaded.")) << host->LogText();
        EXPECT_TRUE(host->Logged("Debug info has been saved to backup file \"" + BackupPath(Image) + "\"."))
            << host->LogText();
        EXPECT_EQ(ReadBytes(BackupPath(Image)), Image);
        // In pieces of at most 128 bytes, the last one shorter.
        std::vector<std::string> expected;
        for (size_t offset = 0; offset < Image.size(); offset += UploadChunk)
            expected.push_back(SimBytesAt(std::min(UploadChunk, Image.size() - offset),
                                          DebugInfoAddress + static_cast<uint32_t>(offset)));
        EXPECT_EQ(SimRequests(SimLogPath, "upload"), expected);

        IPXTargetSystem target = 0;
        ASSERT_TRUE(host->Rt.PXProjectGetIPXProjectTargetSystem(host->Project, &target));
        uint32_t address = 0, size = 0;
        host->Rt.PXTargetSystemGetIPXTargetSystemDebugInfoAddress(target, &address);
        host->Rt.PXTargetSystemGetIPXTargetSystemDebugInfoSize(target, &size);
        EXPECT_TRUE(DebugInfoValid(*host));
        EXPECT_EQ(address, DebugInfoAddress);
        EXPECT_EQ(size, Image.size());
        EXPECT_LT(host->Finalize(), 11s);
    }
    ASSERT_EQ(Uploads(), chunks);

    // The next project finds the backup and does not talk to the unit for it.
    auto host = ConnectedProject();
    ASSERT_EQ(host->WaitForCommand("debuginfo", 0), 0) << host->LogText();
    EXPECT_TRUE(host->Logged("Debug info has been loaded from backup file \"" + BackupPath(Image) + "\"."))
        << host->LogText();
    EXPECT_EQ(Uploads(), chunks);

    // Asked for, the upload forgets the backup and reads the unit again.
    const size_t seen = host->Events.size();
    ASSERT_TRUE(host->Rt.PXProjectIPXProjectCmdUploadDebugInfo(host->Project));
    ASSERT_EQ(host->WaitForCommand("debuginfo", seen), 0) << host->LogText();
    EXPECT_EQ(Uploads(), 2 * chunks);
    EXPECT_EQ(ReadBytes(BackupPath(Image)), Image);
    EXPECT_LT(host->Finalize(), 11s);
}

} // namespace
