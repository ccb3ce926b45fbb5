// The communication thread against the real protocol and driver plug-ins and the unit
// simulator on a pseudo-terminal; the test thread plays the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include "../e2e/SimExchangeLog.h"
#include "../e2e/SimRunner.h"
#include "PluginDriver.h"
#include "WaitUntil.h"
#include "comm/ComThread.h"
#include "plugins/PluginList.h"
#include "plugins/PluginProtocol.h"
#include "settings/ComProfiles.h"

namespace {

using namespace std::chrono_literals;

// 3000 is 0x00000BB8 in hex, the form the write confirmation in the log uses.
constexpr uint32_t ScratchAddress = 3000; // unused by the unit's variable map
// The tests below read from here; the periodic test reads three 4-byte items at 64, 68 and 72.
constexpr uint32_t PowerL1 = 64;

// One completion notification from the thread, stored in the order of arrival.
struct TCommandEvent {
    int32_t SystemID;
    TComCommandCode Code;
    int32_t RetCode;
};

// Runs one thread against a fresh simulator, with the prtqmk protocol and drvcom driver plug-ins,
// and records its callbacks for the tests to inspect. Members are constructed in declaration order
// and destroyed in reverse. So Folder and the plug-in lists exist before Thread is built and
// outlive it.
class TKernelRig {
public:
    // ASimOptions goes to the simulator's command line. AProfile may alter the profile after the
    // defaults are filled in. AClock, when given, replaces the thread's clock for its pauses.
    explicit TKernelRig(std::vector<std::string> ASimOptions = {},
                        std::function<void(TComProfile&)> AProfile = {}, TComClock* AClock = nullptr)
        : Sim(std::make_unique<TSimRunner>(std::move(ASimOptions))) {
        if (AClock)
            Thread.SetClock(*AClock);
        // Both lists must hold their plug-in before Configure, which takes item 0 of each for the
        // profile's IDs.
        Protocols->AddByPath(std::string(PX_BIN_DIR) + "/prtqmk.so");
        Drivers->AddByPath(std::string(PX_BIN_DIR) + "/drvcom.so");
        Thread.OnCommand = [this](TComThread&, int32_t s, TComCommandCode c, int32_t r) {
            Commands.push_back({s, c, r});
        };
        Thread.OnLog = [this](TKLogType code, const std::string& text) { Log.emplace_back(code, text); };
        // The answer comes from LoginUser, LoginPassword and LoginAnswer as they are when the
        // thread asks. Tests can therefore set them after construction, provided they do so before
        // connecting.
        Thread.OnLoginRequest = [this](TComThread&, int32_t, const std::string& name, std::string& user,
                                       std::string& password, bool& result) {
            ++LoginRequests;
            LoginTargetName = name;
            user = LoginUser;
            password = LoginPassword;
            result = LoginAnswer;
        };
        Thread.SetPluginLists(Protocols.get(), Drivers.get(), nullptr);
        Thread.SetProjectFileName(Folder.Path("project.pxp"));
        // The first configuration points the driver at the simulator's pseudo-terminal; a test may
        // call Configure again to point it elsewhere.
        Configure(Sim->SlavePath(), AProfile);
        Thread.Start();
    }
    // The thread is ended first, so the recorded log and commands are complete when they are
    // printed.
    ~TKernelRig() {
        Thread.SafeTerminate();
        // The log and command history go to stderr only for a failing test, to give context to the
        // failure.
        if (::testing::Test::HasFailure()) {
            for (const auto& [code, text] : Log)
                std::cerr << "  log " << code << ": " << text << "\n";
            for (const auto& c : Commands)
                std::cerr << "  command " << int(c.Code) << " -> " << c.RetCode << "\n";
        }
    }

    // Builds a single active profile whose selected protocol and driver configs are item 0, and
    // loads it as profile 0. The hook runs last, so its changes override the defaults written
    // here.
    void Configure(const std::string& APort, const std::function<void(TComProfile&)>& AProfile) {
        TComProfiles profiles;
        auto profile = std::make_unique<TComProfile>();
        profile->SetActive(true);
        profile->ProtocolConfigs().AddConfig(
            "prtqmk", Protocols->Ref(0)->PluginID(),
            "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
            "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</error_delay>"
            "<max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing></"
            "quenmark_protocol_settings>");
        profile->DriverConfigs().AddConfig(
            "drvcom", Drivers->Ref(0)->PluginID(),
            "<serial_driver_configuration><port>" + APort +
                "</port><baud_rate>9</baud_rate><read_timeout>300</read_timeout>"
                "<inter_byte_timeout>5</inter_byte_timeout><reset_delay>0</reset_delay>"
                "</serial_driver_configuration>");
        profile->ProtocolConfigs().SetItemIndex(0);
        profile->DriverConfigs().SetItemIndex(0);
        if (AProfile)
            AProfile(*profile);
        profiles.Add(std::move(profile));
        Thread.LoadComProfiles(0, profiles);
    }

    // Runs the host's side (hand-overs) until APredicate holds or the time is up.
    bool Pump(const std::function<bool()>& APredicate, std::chrono::milliseconds ATimeout = 10s) {
        // The second function passes the thread's queued hand-overs on to the test thread between
        // checks. Callbacks such as OnCommand and OnLog run there.
        return WaitUntil(
            APredicate, [&] { Thread.RunPendingCalls(); }, ATimeout);
    }

    // Queues a command and waits for its completion notification; -1 when none came.
    int32_t Run(TComCommandCode ACode, std::unique_ptr<TComCommandParams> AParams,
                std::chrono::milliseconds ATimeout = 10s) {
        // Only notifications that arrive after this point count. An earlier completion of the same
        // code cannot be mistaken for this one.
        const size_t seen = Commands.size();
        Thread.SetCommand(ACode, std::move(AParams));
        int32_t result = -1;
        Pump(
            [&] {
                // The first new notification with a matching code is taken, whatever its system
                // ID.
                for (size_t i = seen; i < Commands.size(); ++i)
                    if (Commands[i].Code == ACode) {
                        result = Commands[i].RetCode;
                        return true;
                    }
                return false;
            },
            ATimeout);
        return result;
    }

    // A return code of 0 alone is not enough. The status must also reach connected or idle before
    // the timeout.
    bool Connect() {
        return Run(ccConnect, std::make_unique<TComCommandParams>(0)) == 0 && Pump([&] {
                   return Thread.TargetStatus(0) == csConnected || Thread.TargetStatus(0) == csIdle;
               });
    }

    bool Logged(const std::string& AText) const {
        return std::any_of(Log.begin(), Log.end(),
                           [&](const auto& e) { return e.second.find(AText) != std::string::npos; });
    }

    // On a failed read the result is empty, so any comparison with expected bytes fails as well.
    TBytes ReadBack(uint32_t AAddress, int32_t ACount) {
        if (Run(ccRead, std::make_unique<TAddressCountParams>(0, AAddress, ACount)) != 0)
            return {};
        return Thread.ReadData();
    }

    TTempFolder Folder;
    std::unique_ptr<TSimRunner> Sim;
    std::unique_ptr<TPluginList> Protocols = TPluginList::Of<TPluginProtocol>();
    std::unique_ptr<TPluginList> Drivers = TPluginList::Of<TPluginDriver>();
    // Declared after the plug-in lists and Sim, so it is destroyed before them.
    TComThread Thread{"thread0"};
    std::vector<TCommandEvent> Commands;
    std::vector<std::pair<TKLogType, std::string>> Log;
    int LoginRequests = 0;
    std::string LoginTargetName, LoginUser, LoginPassword;
    bool LoginAnswer = true;
};

TEST(ComThread, ConnectsReadsInfoAndDisconnects) {
    TKernelRig rig;
    EXPECT_EQ(rig.Thread.TargetStatus(0), csDisconnected);
    ASSERT_TRUE(rig.Connect());
    EXPECT_TRUE(rig.Thread.IsTargetConnected(0));
    EXPECT_TRUE(rig.Thread.Connected());
    TTargetSystem info;
    rig.Thread.SaveTargetSystem(0, info);
    // Ferrino is the name the simulator reports; reading the info also marks the target system as
    // modified.
    EXPECT_EQ(info.FName, "Ferrino");
    EXPECT_TRUE(info.FTargetInfoRead);
    EXPECT_TRUE(info.FModified);
    EXPECT_NE(rig.Thread.EffectiveFeatures(0) & tfReadData, 0u);
    EXPECT_TRUE(std::any_of(rig.Commands.begin(), rig.Commands.end(),
                            [](const auto& c) { return c.Code == ccInfo && c.RetCode == 0; }));

    // Connecting a connected system is refused without touching the line.
    EXPECT_EQ(rig.Run(ccConnect, std::make_unique<TComCommandParams>(0)), 1);

    EXPECT_EQ(rig.Run(ccDisconnect, std::make_unique<TComCommandParams>(0)), 0);
    EXPECT_FALSE(rig.Thread.IsTargetConnected(0));
    EXPECT_EQ(rig.Thread.TargetStatus(0), csDisconnected);
    // A second disconnect is refused with 1, just like a second connect.
    EXPECT_EQ(rig.Run(ccDisconnect, std::make_unique<TComCommandParams>(0)), 1);
}

TEST(ComThread, CommandsThatCannotRunAreAnsweredAsRejected) {
    TKernelRig rig;
    // Not connected: a read is not carried out, so it must not be reported as done.
    EXPECT_EQ(rig.Run(ccRead, std::make_unique<TAddressCountParams>(0, PowerL1, 4)), 1);
    ASSERT_TRUE(rig.Connect());
    // Upload is answered with 1 even while connected.
    EXPECT_EQ(rig.Run(ccUpload, std::make_unique<TComCommandParams>(0)), 1);
    // Wrong parameter class for the code.
    EXPECT_EQ(rig.Run(ccRead, std::make_unique<TTextParams>(0, "x")), 1);
    // A missing parameter object is rejected the same way as a wrong one.
    EXPECT_EQ(rig.Run(ccWrite, nullptr), 1);
}

TEST(ComThread, ReadsAndWritesWithAndWithoutMask) {
    TKernelRig rig;
    ASSERT_TRUE(rig.Connect());
    EXPECT_EQ(rig.Run(ccWrite, std::make_unique<TAddressDelayParams>(0, TBytes{0x50, 0x11}, TBytes{},
                                                                     ScratchAddress, 0)),
              0);
    // Read back through a separate command, so the check covers the unit's memory rather than a
    // local copy.
    EXPECT_EQ(rig.ReadBack(ScratchAddress, 2), (TBytes{0x50, 0x11}));
    EXPECT_TRUE(rig.Logged("Data has been successfully written at address 0x00000BB8."));

    // Only the low nibble of the first byte changes; the mask is shorter than the data.
    EXPECT_EQ(rig.Run(ccWrite, std::make_unique<TAddressDelayParams>(0, TBytes{0xAB, 0xCD}, TBytes{0x0F},
                                                                     ScratchAddress, 0)),
              0);
    // First byte: (0x50 & ~0x0F) | (0xAB & 0x0F) = 0x5B. The second byte has no mask byte, so 0xCD
    // is written whole.
    EXPECT_EQ(rig.ReadBack(ScratchAddress, 2), (TBytes{0x5B, 0xCD}));

    // A read of zero bytes still completes with 0 but logs nothing.
    rig.Log.clear();
    EXPECT_EQ(rig.Run(ccRead, std::make_unique<TAddressCountParams>(0, ScratchAddress, 0)), 0);
    EXPECT_TRUE(rig.Log.empty());
}

TEST(ComThread, PeriodicReadingFillsPlainAndBufferedCollections) {
    TKernelRig rig;
    const int plain = rig.Thread.ReadCollectionAdd(cmRead, 0);
    const int buffered = rig.Thread.ReadCollectionAdd(cmBufferedRead, 0);
    // Write mode is not accepted for a read collection; the index -1 marks the refusal.
    ASSERT_EQ(rig.Thread.ReadCollectionAdd(cmWrite, 0), -1);
    for (int c : {plain, buffered}) {
        // The three 4-byte items at 64, 68 and 72 sit next to each other in both collections.
        for (uint32_t a : {PowerL1, PowerL1 + 4, PowerL1 + 8})
            rig.Thread.ReadCollectionDataAdd(c, {a, 0, 0}, 4, 4, endLittle);
        rig.Thread.ReadCollectionDataFinalize(c);
    }
    ASSERT_TRUE(rig.Connect());
    TValues values;
    TTimeStamps stamps;
    bool modified = false;
    // Taking the records out flushes them in the thread's collection.
    TComCollection taken(cmRead, 0, nullptr);
    // Each call moves the thread's records into taken, so a later call only sees samples gathered
    // since. Zero means DataGet found nothing for the item at 68.
    const auto samples = [&](int c) {
        EXPECT_TRUE(rig.Thread.ReadCollectionTake(c, taken));
        return taken.DataGet({PowerL1 + 4, 0, 0}, 4, 4, endLittle, values, stamps, modified) ? values.size()
                                                                                             : 0u;
    };
    EXPECT_TRUE(rig.Pump([&] { return samples(plain) == 1; }));
    // One segment is read per pass, the two collections in turn.
    const uint32_t start = rig.Thread.ConnRun();
    // Passes are counted from here; eight more give the buffered collection several turns.
    EXPECT_TRUE(rig.Pump([&] { return rig.Thread.ConnRun() >= start + 8; }));
    EXPECT_GE(samples(buffered), 3u);
    EXPECT_EQ(values.size(), stamps.size());
    // The assertion requires the first stamp to be no older than the last.
    EXPECT_GE(stamps.front(), stamps.back());
    // One past the last index added is refused.
    EXPECT_FALSE(rig.Thread.ReadCollectionTake(buffered + 1, taken));
    EXPECT_EQ(rig.Thread.TargetStatus(0), csConnected);
}

TEST(ComThread, ClosedWriteCollectionIsWrittenAndCleared) {
    TKernelRig rig;
    const int w = rig.Thread.WriteCollectionAdd(cmWrite, 0);
    ASSERT_EQ(rig.Thread.WriteCollectionAdd(cmRead, 0), -1);
    ASSERT_TRUE(rig.Connect());
    // Bytes between the items are never written: the gap keeps what the unit held.
    const TBytes gap(8, 0xEE);
    ASSERT_EQ(
        rig.Run(ccWrite, std::make_unique<TAddressDelayParams>(0, gap, TBytes{}, ScratchAddress + 2, 0)), 0);
    rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress, 0, 0}, 2, 1, endLittle, TBytes{1, 2});
    rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress + 10, 0, 0}, 2, 1, endLittle, TBytes{3, 4});
    rig.Thread.WriteCollectionDataFinalize(w);
    rig.Thread.WriteCollectionClose(w);
    ASSERT_TRUE(rig.Pump([&] { return rig.Logged("Data collection has been written successfully."); }));
    // Items at +0 and +10 take bytes 0-1 and 10-11 of this read; the 0xEE bytes in between remain.
    EXPECT_EQ(rig.ReadBack(ScratchAddress, 12),
              (TBytes{1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 3, 4}));

    // By identifier, letter case ignored; an unknown one is refused with its message.
    rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress, 0, 0}, 1, 1, endLittle, TBytes{9});
    std::string id = rig.Thread.WriteCollectionID(w);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    // The lookup with the upper-cased identifier finds nothing, while the command below accepts
    // the same text.
    EXPECT_EQ(rig.Thread.WriteCollectionFind(id), -1);
    EXPECT_EQ(rig.Run(ccWriteCollection, std::make_unique<TTextParams>(0, id)), 0);
    EXPECT_EQ(rig.ReadBack(ScratchAddress, 1), TBytes{9});
    EXPECT_EQ(rig.Run(ccWriteCollection, std::make_unique<TTextParams>(0, "_nope_")), 1);
    EXPECT_TRUE(rig.Logged("Kernel error: Data collection not found (id: _nope_)."));
}

// The thread hands its log over while it writes a collection; a host that fills the
// write collection at the same time must not wait on the thread, nor the thread on it.
TEST(ComThread, HostFillingWriteCollectionWhileThreadLogsDoesNotDeadlock) {
    TKernelRig rig({}, [](TComProfile& p) { p.SetLogCommunication(true); });
    const int w = rig.Thread.WriteCollectionAdd(cmWrite, 0);
    ASSERT_TRUE(rig.Connect());
    int written = 0;
    // Replaces the rig's logger. Every log line handed over, including those produced while a
    // collection is being written, adds to the collection from the host's side.
    rig.Thread.OnLog = [&](TKLogType, const std::string& text) {
        rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress + 20, 0, 0}, 1, 1, endLittle, TBytes{7});
        if (text == "Data collection has been written successfully.")
            ++written;
    };
    // Each round closes the collection and waits for one more success message while the predicate
    // keeps adding. A deadlock shows up as a Pump timeout.
    for (int round = 0; round < 5; ++round) {
        rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress, 0, 0}, 4, 1, endLittle, TBytes{1, 2, 3, 4});
        rig.Thread.WriteCollectionClose(w);
        ASSERT_TRUE(rig.Pump([&] {
            rig.Thread.WriteCollectionDataAdd(w, {ScratchAddress + 30, 0, 0}, 1, 1, endLittle, TBytes{8});
            return written > round;
        }));
    }
}

TEST(ComThread, UnexpectedTargetNameBlocksCommandsAndWarnsAtEveryQuery) {
    TKernelRig rig({}, [](TComProfile& p) { p.SetExpectedTargetName("Other"); });
    // The connect itself completes with 0; only the commands that follow are blocked.
    ASSERT_EQ(rig.Run(ccConnect, std::make_unique<TComCommandParams>(0)), 0);
    EXPECT_EQ(rig.Run(ccRead, std::make_unique<TAddressCountParams>(0, PowerL1, 4)), 1);
    const auto warnings = [&] {
        return std::count_if(rig.Log.begin(), rig.Log.end(), [](const auto& e) {
            return e.first == lgWarning &&
                   e.second == "Target is invalid (expected \"Other\", detected \"Ferrino\")";
        });
    };
    // The warning must repeat, not just appear once at connect.
    EXPECT_TRUE(rig.Pump([&] { return warnings() >= 3; }));
}

TEST(ComThread, LoginAsksTheHostAndNeverLogsThePassword) {
    // The simulator requires these credentials; communication logging is on, so the exchange
    // itself is logged too.
    TKernelRig rig({"--login", "admin:s3cret"}, [](TComProfile& p) { p.SetLogCommunication(true); });
    rig.LoginUser = "admin";
    rig.LoginPassword = "s3cret";
    ASSERT_TRUE(rig.Connect());
    // Exactly one request, made with the name the unit reported.
    EXPECT_EQ(rig.LoginRequests, 1);
    EXPECT_EQ(rig.LoginTargetName, "Ferrino");
    EXPECT_TRUE(rig.Logged("Login to target, username: admin"));
    EXPECT_FALSE(rig.Logged("s3cret"));
    // A successful read shows the login was accepted.
    EXPECT_FALSE(rig.ReadBack(PowerL1, 4).empty());
}

TEST(ComThread, LoginRefusedByTheHostDisconnects) {
    TKernelRig rig({"--login", "admin:s3cret"});
    rig.LoginAnswer = false;
    // The connect command completes; the disconnect follows once the host refuses the login.
    ASSERT_EQ(rig.Run(ccConnect, std::make_unique<TComCommandParams>(0)), 0);
    EXPECT_TRUE(rig.Pump([&] { return !rig.Thread.IsTargetConnected(0); }));
    EXPECT_TRUE(
        rig.Logged("Kernel error: Target requires login but no login data specified. Disconnecting..."));
}

TEST(ComThread, ResetAndBootloaderEntryReachTheUnit) {
    TKernelRig rig;
    ASSERT_TRUE(rig.Connect());
    // 20 s is allowed since a reset waits for the unit to come back.
    EXPECT_EQ(rig.Run(ccResetToBoot, std::make_unique<TComCommandParams>(0), 20s), 0);
    EXPECT_TRUE(rig.Logged("Bootloader has been entered."));
    TTargetSystem info;
    rig.Thread.SaveTargetSystem(0, info);
    // In the bootloader the application feature flag is clear; after the reset below it is set
    // again.
    EXPECT_EQ(info.FFeatures & tfApplication, 0u);
    EXPECT_EQ(rig.Run(ccReset, std::make_unique<TComCommandParams>(0), 20s), 0);
    EXPECT_TRUE(rig.Logged("Unit has been successfully reset."));
    rig.Thread.SaveTargetSystem(0, info);
    EXPECT_NE(info.FFeatures & tfApplication, 0u);
}

// Lets the thread's pauses pass at once and adds up how long they would have taken.
class TVirtualClock final : public TComClock {
public:
    void Sleep(std::chrono::milliseconds ADuration) override {
        Slept += ADuration.count();
        // Nothing is really waited for, so yielding gives the other threads a turn.
        std::this_thread::yield();
    }
    // Written by the communication thread in Sleep and read by the test thread, hence atomic.
    std::atomic<int64_t> Slept{0};
};

// The driver's reset delay is the longest a restart may take: the thread asks the unit for
// its info meanwhile and goes on as soon as it answers.
TEST(ComThread, RestartIsAwaitedByAskingTheUnitNotByTheResetDelay) {
    const auto resetDelay = [](TComProfile& p) {
        TPluginConfig& driver = *p.DriverConfigs().Items(0);
        std::string config = driver.Config();
        // "<reset_delay>0<" is 15 characters; only the delay value changes, and the rest of the
        // driver config stays as Configure wrote it.
        config.replace(config.find("<reset_delay>0<"), 15, "<reset_delay>30<");
        driver.SetConfig(config);
    };
    // The simulator takes 300 ms to restart.
    TKernelRig rig({"--reset-ms", "300"}, resetDelay);
    ASSERT_TRUE(rig.Connect());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.Run(ccReset, std::make_unique<TComCommandParams>(0), 40s), 0);
    // The run is bounded well below Run's 40 s timeout, so passing shows the wait ended when the
    // unit answered.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
    EXPECT_TRUE(rig.Logged("Unit has been successfully reset."));
    TTargetSystem info;
    rig.Thread.SaveTargetSystem(0, info);
    EXPECT_TRUE(info.FTargetInfoRead);
}

// When every attempt failed, the protocol's error delay is waited once, on the thread's
// clock, after the profile's retries (five info requests here).
TEST(ComThread, ErrorDelayFollowsUsedUpRetriesOnTheThreadsClock) {
    TVirtualClock clock;
    TTempFolder folder;
    const std::string log = folder.Path("exchange.log");
    // A drop rate of 1 leaves every request unanswered, so no connect can succeed. The virtual
    // clock adds up the waits instead of sleeping.
    TKernelRig rig({"--drop-rate", "1", "--log", log}, {}, &clock);
    // Queued directly, without Run, because the test waits on the clock rather than on a
    // completion.
    rig.Thread.SetCommand(ccConnect, std::make_unique<TComCommandParams>(0));
    // 1000 matches the error_delay in the protocol config written by Configure.
    ASSERT_TRUE(rig.Pump([&] { return clock.Slept >= 1000; }, 20s));
    EXPECT_GE(SimRequests(log, "target info").size(), 5u);
}

// Connected with nothing to read, the unit is asked about once a second (its target info,
// and its terminal), and a lost unit is still noticed.
TEST(ComThread, IdleLinkIsQuietAndStillNoticesALostUnit) {
    TTempFolder folder;
    const std::string log = folder.Path("exchange.log");
    TKernelRig rig({"--log", log});
    ASSERT_TRUE(rig.Connect());
    const size_t before = SimLogLines(log).size();
    // The predicate never holds, so this always runs the full 3 s while passing on hand-overs.
    rig.Pump([] { return false; }, 3s); // a window to count in
    const size_t requests = SimLogLines(log).size() - before;
    // Between 2 and 8 exchanges in 3 s: some polling, but not a busy link.
    EXPECT_GE(requests, 2u);
    EXPECT_LE(requests, 8u);
    EXPECT_EQ(rig.Thread.TargetStatus(0), csConnected);
    // After the simulator is gone the status must leave connected within 3 s.
    rig.Sim->Kill();
    EXPECT_TRUE(rig.Pump([&] { return rig.Thread.TargetStatus(0) != csConnected; }, 3s));
}

TEST(ComThread, TerminalCommandStoresTheOutput) {
    TKernelRig rig;
    ASSERT_TRUE(rig.Connect());
    // The text is sent with a trailing carriage return.
    EXPECT_EQ(rig.Run(ccTerminal, std::make_unique<TTextParams>(0, "help\r")), 0);
    EXPECT_FALSE(rig.Thread.TerminalOutputData().empty());
    EXPECT_TRUE(rig.Thread.TerminalOutputData().empty()); // fetching empties it
}

TEST(ComThread, ReconnectsAfterTheUnitComesBack) {
    TTempFolder folder;
    const std::string link = folder.Path("unit");
    // The simulator serves the given link path, and the profile allows two reconnect attempts.
    TKernelRig rig({"--link", link}, [](TComProfile& p) { p.SetReconnectCount(2); });
    // Points the driver at the link path in place of the pseudo-terminal chosen in the
    // constructor.
    rig.Configure(link, [](TComProfile& p) { p.SetReconnectCount(2); });
    // A 12-byte periodic read keeps the link busy, so the loss is noticed.
    const int c = rig.Thread.ReadCollectionAdd(cmRead, 0);
    rig.Thread.ReadCollectionDataAdd(c, {PowerL1, 0, 0}, 12, 4, endLittle);
    rig.Thread.ReadCollectionDataFinalize(c);
    ASSERT_TRUE(rig.Connect());
    rig.Sim->Kill();
    EXPECT_TRUE(rig.Pump([&] {
        const auto s = rig.Thread.TargetStatus(0);
        // Any of these three statuses shows the loss was detected.
        return s == csNoResponse || s == csReconnecting || s == csNoInfo;
    }));
    // A new simulator on the same link path stands for the unit returning.
    rig.Sim = std::make_unique<TSimRunner>(std::vector<std::string>{"--link", link});
    EXPECT_TRUE(rig.Pump([&] { return rig.Thread.TargetStatus(0) == csConnected; }, 30s));
}

TEST(ComThread, SafeTerminateDisconnectsAndEndsPromptly) {
    TKernelRig rig;
    ASSERT_TRUE(rig.Connect());
    const auto start = std::chrono::steady_clock::now();
    rig.Thread.SafeTerminate();
    // Ending must be prompt, not held up by the connected link.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(rig.Thread.Running());
    EXPECT_FALSE(rig.Thread.IsTargetConnected(0));
}

} // namespace
