// Firmware download end to end through the runtime's exports: a .qmf file made with
// objcopy goes through appcodecqm_qmf.so, prtqmk.so and drvcom.so into ferrino-sim's
// boot loader, and the simulator's dump must equal the binary byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PxRuntimeApi.h"
#include "QmfFiles.h"
#include "RuntimeLib.h"
#include "SimRunner.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// PX_FN declares a member typed as a pointer to the runtime export of the same name and fills it
// by looking that name up in Lib. Members are initialised in declaration order, so Lib must stay
// declared above every PX_FN line.
#define PX_FN(Name) decltype(&::Name) Name = Lib.Get<std::remove_pointer_t<decltype(&::Name)>>(#Name)

// The runtime exports these tests call, each resolved once when the fixture builds its Rt member.
struct TDownloadRuntime {
    TRuntimeLib Lib;
    PX_FN(PXProjectGroupCreate);
    PX_FN(PXProjectGroupDestroy);
    PX_FN(PXProjectGroupIPXProjectGroupAddProject);
    PX_FN(PXProjectGroupIPXProjectGroupFinalize);
    PX_FN(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdDownload);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_FN(SetPXProjectGroupIPXProjectGroupEventsOnProgress);
    PX_FN(PXProjectIPXProjectCmdConnect);
    PX_FN(PXProjectIPXProjectCmdDownload);
    PX_FN(PXProjectGetIPXProjectDrivers);
    PX_FN(PXProjectGetIPXProjectProtocols);
    PX_FN(PXProjectGetIPXProjectApplicationCodecs);
    PX_FN(PXPluginListIPXPluginListAdd);
    PX_FN(PXPluginListIPXPluginListLoadConfig);
    PX_FN(PXPluginListIPXPluginListSelect);
};

// What the host saw, in order: "connect 0", "download 0", "log <code> <text>", "progress <code> <value>".
std::vector<std::string>* GEvents = nullptr;

// Each handler appends one line to the vector GEvents points at. SetUp points it at the fixture's
// Events before registering the handlers, and TearDown clears it only after the group is finalised
// and destroyed.
uint8_t OnConnect(IPXProjectGroupEvents, IPXProject, TPXRetCode code) {
    GEvents->push_back("connect " + std::to_string(code));
    return 1;
}
uint8_t OnDownload(IPXProjectGroupEvents, IPXProject, TPXRetCode code) {
    GEvents->push_back("download " + std::to_string(code));
    return 1;
}
// A null text is recorded as an empty one, so the line still reads "log <code> " and prefix
// searches keep working.
uint8_t OnError(IPXProjectGroupEvents, TPXErrorCode code, const char* text) {
    GEvents->push_back("log " + std::to_string(code) + " " + (text ? text : ""));
    return 1;
}
// Only the event code and value are kept; the trailing text argument is ignored.
uint8_t OnProgress(IPXProjectGroupEvents, TPXProgressEvent code, int32_t value, const char*) {
    GEvents->push_back("progress " + std::to_string(code) + " " + std::to_string(value));
    return 1;
}

class DownloadEndToEnd : public ::testing::Test {
protected:
    // GEvents is set before any handler is registered, so nothing the group reports, even while
    // adding the project, goes unrecorded.
    void SetUp() override {
        GEvents = &Events;
        ASSERT_TRUE(Rt.PXProjectGroupCreate(&Group));
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect(Group, 1, &OnConnect);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdDownload(Group, 1, &OnDownload);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnError(Group, 1, &OnError);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnProgress(Group, 1, &OnProgress);
        ASSERT_TRUE(Rt.PXProjectGroupIPXProjectGroupAddProject(Group, &Project));
    }
    void TearDown() override {
        // Finalize runs while GEvents still points at Events, so anything reported during shutdown
        // is still captured before the pointer is cleared.
        EXPECT_TRUE(Rt.PXProjectGroupIPXProjectGroupFinalize(Group));
        Rt.PXProjectGroupDestroy(Group);
        GEvents = nullptr;
    }

    // Adds the module from PX_BIN_DIR to AList, loads AConfig into it and selects it. A negative
    // index means the list refused the module, and the test stops there.
    void AddPlugin(IPXPluginList AList, const std::string& AModule, const std::string& AConfig) {
        int32_t index = -1;
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListAdd(AList, (std::string(PX_BIN_DIR) + "/" + AModule).c_str(),
                                                    &index));
        ASSERT_GE(index, 0) << AModule;
        TPXBool ok = 0;
        ASSERT_TRUE(Rt.PXPluginListIPXPluginListLoadConfig(AList, index, AConfig.c_str(), &ok));
        Rt.PXPluginListIPXPluginListSelect(AList, index, &ok);
    }

    // The configurator's plug-ins and default settings, on the simulator's port.
    void AddPlugins(const std::string& APort) {
        // One list per plug-in role: driver, protocol and application codec are each added and
        // selected separately.
        IPXPluginList drivers = 0, protocols = 0, codecs = 0;
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectDrivers(Project, &drivers));
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectProtocols(Project, &protocols));
        ASSERT_TRUE(Rt.PXProjectGetIPXProjectApplicationCodecs(Project, &codecs));
        AddPlugin(drivers, "drvcom.so",
                  "<serial_driver_configuration><port>" + APort +
                      "</port><baud_rate>9</baud_rate><data_bits>1</data_bits><stop_bits>0</stop_bits>"
                      "<parity>0</parity><read_timeout>500</read_timeout><inter_byte_timeout>5</"
                      "inter_byte_timeout><reset_delay>0</reset_delay></serial_driver_configuration>");
        AddPlugin(protocols, "prtqmk.so",
                  "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
                  "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</"
                  "error_delay><max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing></"
                  "quenmark_protocol_settings>");
        AddPlugin(
            codecs, "appcodecqm_qmf.so",
            "<qm_qmf_application_codec_settings><segment_size>256</segment_size><expected_firmware_code>FNO</"
            "expected_firmware_code></qm_qmf_application_codec_settings>");
    }

    // Every wait in these tests goes through here. It calls RunPeriodic on the group between
    // checks of APredicate, polling every 10 ms, and reports false if ATimeout passes first.
    bool Pump(const std::function<bool()>& APredicate, std::chrono::milliseconds ATimeout = 60s) {
        return WaitUntil(
            APredicate, [&] { Rt.PXProjectGroupIPXProjectGroupRunPeriodic(Group); }, ATimeout, 10ms);
    }

    // Downloads AQmf; whether the download ended (done or failed) in time.
    bool DownloadEnds(const std::string& AQmf) {
        // If the runtime refuses the command, nothing is pumped. The prefix "download " matches
        // any outcome code, so a failed download also ends the wait.
        return Rt.PXProjectIPXProjectCmdDownload(Project, AQmf.c_str()) &&
               Pump([&] { return Has("download "); }, 180s);
    }

    // The image the simulator dumped when it restarted into the application; empty when none.
    std::vector<uint8_t> Dumped(const std::string& ADump) {
        // Polls for up to 10 s for a non-empty dump file, then parses it relative to the temp
        // folder.
        if (!Pump([&] { return !ReadFileBytes(ADump).empty(); }, 10s))
            return {};
        return HexFileData(Folder.Path(), ADump);
    }

    bool Has(const std::string& AEvent) const { return Index(AEvent) >= 0; }
    // Position of the first event starting with APrefix, -1 when none.
    int Index(const std::string& APrefix) const {
        for (size_t i = 0; i < Events.size(); ++i)
            if (Events[i].rfind(APrefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    }
    // Blocks until the connect handler reported code 0, failing the test after 30 s.
    void Connect() {
        ASSERT_TRUE(Rt.PXProjectIPXProjectCmdConnect(Project));
        ASSERT_TRUE(Pump([&] { return Has("connect 0"); }, 30s));
    }

    // Rt is declared first, so the runtime library is loaded before Events, Folder and the handles
    // are set up.
    TDownloadRuntime Rt;
    std::vector<std::string> Events;
    TTempFolder Folder;
    IPXProjectGroup Group = 0;
    IPXProject Project = 0;
};

// Builds the failure messages: one event per line, in the order received.
std::string Joined(const std::vector<std::string>& AEvents) {
    std::string text;
    for (const auto& e : AEvents)
        text += e + "\n";
    return text;
}

TEST_F(DownloadEndToEnd, FirmwareArrivesInTheUnitByteForByte) {
    const std::string dump = Folder.Path("dump.hex");
    TSimRunner sim({"--fw-dump", dump, "--reset-ms", "100"});
    AddPlugins(sim.SlavePath());
    Connect();

    // 1500 bytes at 0x4000 split into 256-byte segments gives ceil(1500/256) = 6: five full
    // segments and a last one of 220 bytes.
    const std::vector<uint8_t> image = RandomImage(1500, 11);
    const std::string qmf = MakeQmf(Folder.Path(), image, 0x4000);
    ASSERT_TRUE(DownloadEnds(qmf)) << Joined(Events);
    EXPECT_TRUE(Has("download 0")) << Joined(Events);

    // Six segments of at most 256 bytes: start with the count, an advance per segment, stop.
    const int start = Index("progress " + std::to_string(pxpeStart) + " 6");
    // Index returns the first start event whose value begins with 6, so the stop event must come
    // after that one.
    ASSERT_GE(start, 0) << Joined(Events);
    // The advance values 0 to 5 are only checked for presence, not for their order.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Has("progress " + std::to_string(pxpeAdvance) + " " + std::to_string(i))) << i;
    EXPECT_GT(Index("progress " + std::to_string(pxpeStop)), start);
    const std::vector<std::string> infos{"Entering bootloader...",
                                         "Bootloader has been entered.",
                                         "File downloading... (\"" + qmf + "\").",
                                         "File has been successfully downloaded (\"" + qmf + "\").",
                                         "Resetting unit...",
                                         "Unit has been successfully reset."};
    // The hints must appear in the listed order. A missing one gives -1, which fails the
    // comparison even for the first hint, since -1 is not greater than -1.
    int previous = -1;
    for (const auto& info : infos) {
        const int at = Index("log " + std::to_string(pxerrHint) + " " + info);
        EXPECT_GT(at, previous) << info << "\n" << Joined(Events);
        previous = at;
    }

    // The simulator writes its dump when it restarts into the application.
    EXPECT_EQ(Dumped(dump), image);
}

TEST_F(DownloadEndToEnd, CorruptRecordIsADecodeErrorWithoutBootloaderEntry) {
    TSimRunner sim({"--reset-ms", "100"});
    AddPlugins(sim.SlavePath());
    Connect();

    std::string text = ReadFileBytes(MakeQmf(Folder.Path(), std::vector<uint8_t>(100, 0x5A), 0x4000));
    // Three characters past the second ':' lands in the second record's text.
    const size_t second = text.find(":", text.find(":") + 1) + 3; // a digit inside the 2nd record
    // Toggling between '0' and '1' guarantees the character differs from the original, whatever it
    // was.
    text[second] = text[second] == '0' ? '1' : '0';
    const std::string bad = Folder.Path("bad.qmf");
    std::ofstream(bad, std::ios::binary) << text;

    // The command is issued directly instead of through DownloadEnds, which shortens the wait to
    // 60 s.
    ASSERT_TRUE(Rt.PXProjectIPXProjectCmdDownload(Project, bad.c_str()));
    ASSERT_TRUE(Pump([&] { return Has("download "); }, 60s)) << Joined(Events);
    EXPECT_FALSE(Has("download 0"));
    const std::string all = Joined(Events);
    EXPECT_NE(all.find("could not decode file \"" + bad + "\""), std::string::npos) << all;
    // The codec's own reason reaches the user too: which line and what is wrong with it.
    EXPECT_NE(all.find("line 3: record checksum is wrong"), std::string::npos) << all;
    // Neither a bootloader hint nor any progress event may appear: decoding must fail before the
    // unit is addressed.
    EXPECT_EQ(all.find("Entering bootloader"), std::string::npos) << all;
    EXPECT_EQ(Index("progress "), -1) << all;
}

// Over a line that damages 5 % and loses 2 % of the replies the download retries what
// failed; it ends with the image in the unit byte for byte, or with a failure in words, never
// with a wrong image reported as written.
TEST_F(DownloadEndToEnd, OverAFlakyLineTheImageIsRightOrTheFailureIsSaid) {
    const std::string dump = Folder.Path("dump.hex");
    // A fixed seed makes the simulator damage and drop the same replies on every run.
    TSimRunner sim({"--fw-dump", dump, "--reset-ms", "100", "--corrupt-rate", "0.05", "--drop-rate", "0.02",
                    "--seed", "23"});
    AddPlugins(sim.SlavePath());
    Connect();

    // 6000 bytes make ceil(6000/256) = 24 segments, giving the faulty line many chances to hit.
    const std::vector<uint8_t> image = RandomImage(6000, 5);
    ASSERT_TRUE(DownloadEnds(MakeQmf(Folder.Path(), image, 0x4000))) << Joined(Events);
    // A failed download is accepted only if the events carry a "Kernel error" text. A reported
    // success must be backed by a byte-exact dump.
    if (!Has("download 0")) {
        EXPECT_NE(Joined(Events).find("Kernel error"), std::string::npos) << Joined(Events);
        return;
    }
    EXPECT_EQ(Dumped(dump), image);
}

} // namespace
