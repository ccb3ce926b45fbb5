// The serial driver plug-in through its real exports, against a pseudo-terminal peer.
#include "AdapterLatency.h"
#include "PluginDriver.h"
#include "PtyPeer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kDriverPath = std::string(PX_BIN_DIR) + "/drvcom.so";

struct TLogLine {
    TLogType Type;
    std::string Text;
};
// The lock guards gLog, so CaptureLog, Logged and the clearing in SetUp never touch the vector at
// the same time.
std::mutex gLogLock;
std::vector<TLogLine> gLog;

// Log callback handed to the driver; the first argument is not used, and the UTF-16 text is
// converted with FromPluginText before it is stored.
void CaptureLog(uint64_t, TLogType AType, const char16_t* AText) {
    std::lock_guard<std::mutex> guard(gLogLock);
    gLog.push_back({AType, FromPluginText(AText)});
}

// Looks for the part as a substring of any line logged since SetUp.
bool Logged(const std::string& APart) {
    std::lock_guard<std::mutex> guard(gLogLock);
    for (const auto& line : gLog)
        if (line.Text.find(APart) != std::string::npos)
            return true;
    return false;
}

std::string Document(const std::string& AChildren) {
    return "<?xml version=\"1.0\"?><serial_driver_configuration>" + AChildren +
           "</serial_driver_configuration>";
}

// Baud index 12 is shown by the driver as 115200 Bd; the time-outs default to 300 and 50.
std::string LineDocument(const std::string& APort, int AReadTimeout = 300, int AInterByteTimeout = 50) {
    return Document("<port>" + APort + "</port><baud_rate>12</baud_rate><data_bits>1</data_bits>" +
                    "<stop_bits>0</stop_bits><parity>0</parity><read_timeout>" +
                    std::to_string(AReadTimeout) + "</read_timeout><inter_byte_timeout>" +
                    std::to_string(AInterByteTimeout) + "</inter_byte_timeout>");
}

// The value of one element in a saved document, "" when absent.
std::string Element(const std::string& AXml, const std::string& AName) {
    // Only the first occurrence is read, and the closing tag is searched for from that point, so
    // an empty element such as <port></port> gives "".
    const std::string open = "<" + AName + ">";
    const size_t start = AXml.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = AXml.find("</" + AName + ">", start);
    return AXml.substr(start + open.size(), end - start - open.size());
}

class DrvCom : public testing::Test {
protected:
    // Each test loads the plug-in afresh and starts with an empty log, so Logged sees only its own
    // lines.
    void SetUp() override {
        FDriver = TPlugin::Create<TPluginDriver>(kDriverPath);
        ASSERT_TRUE(FDriver->Loaded()) << FDriver->LoadError();
        std::lock_guard<std::mutex> guard(gLogLock);
        gLog.clear();
    }
    void TearDown() override {
        // Closes every handle that OpenInstance recorded.
        for (const TPlgHandle handle : FHandles)
            FDriver->Close(handle);
        // Handle 0 keeps its settings for the whole module life: put the defaults back.
        FDriver->PropLoad(0,
                          Document("<port></port><baud_rate>9</baud_rate><data_bits>1</data_bits><stop_bits>0"
                                   "</stop_bits><parity>0</parity><read_timeout>1000</read_timeout>"
                                   "<inter_byte_timeout>5</inter_byte_timeout><reset_delay>2</reset_delay>"));
    }

    // Value 7 is passed as the callback target; CaptureLog ignores it. The handle is recorded so
    // that TearDown closes it.
    TPlgHandle OpenInstance() {
        TPlgHandle handle = 0;
        EXPECT_TRUE(FDriver->Open(handle));
        FDriver->SetCallbackTarget(handle, 7);
        FDriver->SetLogCallback(handle, CaptureLog);
        FHandles.push_back(handle);
        return handle;
    }
    // Failures here are EXPECT, not ASSERT, so a failed connect lets the test go on to its own
    // checks.
    TPlgHandle ConnectTo(TPtyPeer& APeer, int AReadTimeout = 300, int AInterByteTimeout = 50) {
        const TPlgHandle handle = OpenInstance();
        EXPECT_TRUE(
            FDriver->PropLoad(handle, LineDocument(APeer.SlavePath(), AReadTimeout, AInterByteTimeout)));
        EXPECT_TRUE(FDriver->Connect(handle));
        return handle;
    }
    // AWanted goes in as the count; on success the count holds the number delivered and data
    // points at the driver's bytes, which are copied at once. A failure gives an empty vector.
    std::vector<uint8_t> Receive(TPlgHandle AHandle, int32_t AWanted, bool& AOk) {
        const uint8_t* data = nullptr;
        int32_t count = AWanted;
        AOk = FDriver->DataReceive(AHandle, data, count);
        return AOk ? std::vector<uint8_t>(data, data + count) : std::vector<uint8_t>();
    }

    std::unique_ptr<TPluginDriver> FDriver;
    std::vector<TPlgHandle> FHandles;
};

TEST_F(DrvCom, IdentifiesAsSerialDriverThatAnswersResets) {
    EXPECT_EQ(FDriver->PluginID(), "drvcom");
    EXPECT_EQ(FDriver->Kind(), static_cast<uint32_t>(pkDriver));
    EXPECT_EQ(FDriver->IntfVersion(), 1u);
    EXPECT_TRUE(FDriver->ResetReplies());
    EXPECT_TRUE(FDriver->ExclusiveAccess());
    EXPECT_FALSE(FDriver->HasProps());
    EXPECT_FALSE(FDriver->Description().empty());
}

// Besides the values, the elements must appear in this order: each one's position must lie after
// the previous one's.
TEST_F(DrvCom, SettingsDocumentDefaultsAndRoundTrip) {
    std::string xml;
    ASSERT_TRUE(FDriver->PropSave(0, xml));
    const std::vector<std::pair<std::string, std::string>> defaults{
        {"port", ""},    {"baud_rate", "9"},       {"data_bits", "1"},         {"stop_bits", "0"},
        {"parity", "0"}, {"read_timeout", "1000"}, {"inter_byte_timeout", "5"}};
    size_t last = 0;
    for (const auto& [name, value] : defaults) {
        EXPECT_EQ(Element(xml, name), value) << name;
        const size_t at = xml.find("<" + name + ">");
        EXPECT_GT(at, last) << name << " out of order";
        last = at;
    }

    // Root in other letter case; a value that is not a number keeps the old one.
    const TPlgHandle handle = OpenInstance();
    ASSERT_TRUE(FDriver->PropLoad(handle, "<Serial_Driver_Configuration><port>/dev/ttyS3</port>"
                                          "<baud_rate>12</baud_rate><parity>x</parity>"
                                          "<read_timeout>250</read_timeout></Serial_Driver_Configuration>"));
    ASSERT_TRUE(FDriver->PropSave(handle, xml));
    EXPECT_EQ(Element(xml, "port"), "/dev/ttyS3");
    EXPECT_EQ(Element(xml, "baud_rate"), "12");
    EXPECT_EQ(Element(xml, "parity"), "0");
    EXPECT_EQ(Element(xml, "read_timeout"), "250");
    EXPECT_EQ(FDriver->ConnectionDescription(handle), "/dev/ttyS3 (115200 Bd)");

    // Text that is not XML, or a document with another root, is refused and leaves the earlier
    // settings in place.
    EXPECT_FALSE(FDriver->PropLoad(handle, "this is not xml"));
    EXPECT_FALSE(FDriver->PropLoad(handle, "<other><port>x</port></other>"));
    ASSERT_TRUE(FDriver->PropSave(handle, xml));
    EXPECT_EQ(Element(xml, "port"), "/dev/ttyS3");
}

TEST_F(DrvCom, TimeoutsAreClampedOnLoad) {
    struct TCase {
        const char* Element;
        const char* Loaded;
        const char* Stored;
    };
    // Read time-outs are clamped to 10 through 10000 and inter-byte time-outs to at least 1, so 5
    // becomes 10, 20000 becomes 10000, and 0 or −7 become 1.
    for (const TCase& c : {TCase{"read_timeout", "5", "10"}, TCase{"read_timeout", "20000", "10000"},
                           TCase{"inter_byte_timeout", "0", "1"}, TCase{"inter_byte_timeout", "-7", "1"}}) {
        const TPlgHandle handle = OpenInstance();
        const std::string name = c.Element;
        ASSERT_TRUE(FDriver->PropLoad(handle, Document("<" + name + ">" + c.Loaded + "</" + name + ">")));
        std::string xml;
        ASSERT_TRUE(FDriver->PropSave(handle, xml));
        EXPECT_EQ(Element(xml, name), c.Stored) << name << " " << c.Loaded;
    }
}

// A new instance copies handle 0's settings at Open; an instance opened earlier keeps the empty
// port it copied before.
TEST_F(DrvCom, NewInstancesStartFromTheDefaultInstance) {
    const TPlgHandle before = OpenInstance();
    ASSERT_TRUE(FDriver->PropLoad(0, Document("<port>/dev/ttyUSB7</port>")));
    const TPlgHandle after = OpenInstance();
    std::string xml;
    ASSERT_TRUE(FDriver->PropSave(after, xml));
    EXPECT_EQ(Element(xml, "port"), "/dev/ttyUSB7");
    ASSERT_TRUE(FDriver->PropSave(before, xml));
    EXPECT_EQ(Element(xml, "port"), "");
}

TEST_F(DrvCom, HandleRules) {
    // Handle 0 holds the defaults and cannot connect, and an unknown handle is refused as well.
    EXPECT_FALSE(FDriver->Connect(0));
    EXPECT_FALSE(FDriver->Connect(987654));
    TPlgHandle handle = 0;
    ASSERT_TRUE(FDriver->Open(handle));
    EXPECT_TRUE(FDriver->Close(handle));
    // A handle can be closed only once, and a closed handle reports no connection.
    EXPECT_FALSE(FDriver->Close(handle));
    EXPECT_FALSE(FDriver->ConnectionStatus(handle));
}

TEST_F(DrvCom, SendsAndReceivesExactCounts) {
    TPtyPeer peer;
    const TPlgHandle handle = ConnectTo(peer);
    EXPECT_TRUE(FDriver->ConnectionStatus(handle));

    const std::vector<uint8_t> request{0xF1, 0x00, 0x10, 0x7F};
    // The peer waits for the four request bytes, then sends ten bytes, which the two reads take as
    // 4 and then 6.
    peer.Run({{request.size(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}});
    ASSERT_TRUE(FDriver->DataSend(handle, request.data(), static_cast<int32_t>(request.size())));
    bool ok = false;
    EXPECT_EQ(Receive(handle, 4, ok), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Receive(handle, 6, ok), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(peer.Finish()[0], request);

    // Wanted count 0: whatever is pending, possibly nothing.
    EXPECT_TRUE(Receive(handle, 0, ok).empty());
    EXPECT_TRUE(ok);
    peer.Write({0x41, 0x42, 0x43});
    // Waiting until the three bytes are pending keeps the zero-count read from running before they
    // are there.
    ASSERT_TRUE(peer.WaitPending(3));
    EXPECT_EQ(Receive(handle, 0, ok), (std::vector<uint8_t>{0x41, 0x42, 0x43}));
    EXPECT_TRUE(ok);
}

// The driver takes more than a count asks for when it is there already; those bytes come next,
// in order, and are part of what a pending read (the purge before a request) returns.
TEST_F(DrvCom, BytesReadBeyondACountComeNextAndArePending) {
    TPtyPeer peer;
    const TPlgHandle handle = ConnectTo(peer);
    peer.Write({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(peer.WaitPending(8));
    bool ok = false;
    // Eight bytes are pending; reading 1 and then 3 leaves 5 to 8 for the zero-count read, after
    // which nothing is left.
    EXPECT_EQ(Receive(handle, 1, ok), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Receive(handle, 3, ok), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(Receive(handle, 0, ok), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Receive(handle, 0, ok).empty());
    // A count that takes part of what was read ahead and waits for the rest.
    peer.Write({9, 10, 11});
    ASSERT_TRUE(peer.WaitPending(3));
    // Reading 1 of 9, 10, 11 leaves 10 and 11 read ahead; the count of 4 takes them and then waits
    // for 12 and 13, written afterwards.
    EXPECT_EQ(Receive(handle, 1, ok), (std::vector<uint8_t>{9}));
    peer.Write({12, 13});
    EXPECT_EQ(Receive(handle, 4, ok), (std::vector<uint8_t>{10, 11, 12, 13}));
    EXPECT_TRUE(ok);
}

TEST_F(DrvCom, ShortDeliveryFailsAfterTheTimeouts) {
    TPtyPeer peer;
    // The read time-out of 100 keeps the failing reads short; 3 of 5 bytes fail, and the count of
    // what came is logged.
    const TPlgHandle handle = ConnectTo(peer, 100);
    peer.Write({1, 2, 3});
    bool ok = true;
    Receive(handle, 5, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Logged("received 3 of 5 bytes before the time-out"));
    // Nothing at all: the read time-out.
    Receive(handle, 1, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Logged("received 0 of 1 bytes"));
    // Time-outs do not drop the connection.
    EXPECT_TRUE(FDriver->ConnectionStatus(handle));
}

// A reply that trickles in at line speed arrives whole however the driver paces its reads;
// one that stops half-way still fails with what came.
TEST_F(DrvCom, PacedReplyArrivesWholeAndAStoppedOneFails) {
    // 1000 sends the whole reply; 500 stops half-way. The pattern i*7, cut to a byte, makes a lost
    // or reordered byte show in the compare.
    for (const size_t sent : {1000u, 500u}) {
        SCOPED_TRACE(sent);
        TPtyPeer peer;
        const TPlgHandle handle = ConnectTo(peer);
        std::vector<uint8_t> reply(1000);
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = static_cast<uint8_t>(i * 7);
        std::thread sender([&] {
            // 50 characters every 4 ms: about the 115200 Bd the line is set to.
            for (size_t offset = 0; offset < sent; offset += 50) {
                peer.Write(std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(offset),
                                                reply.begin() + static_cast<std::ptrdiff_t>(offset + 50)));
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        });
        bool ok = false;
        const std::vector<uint8_t> received = Receive(handle, static_cast<int32_t>(reply.size()), ok);
        sender.join();
        // Only the full delivery may succeed; the stopped one logs 500 of 1000.
        EXPECT_EQ(ok, sent == reply.size());
        if (ok)
            EXPECT_EQ(received, reply);
        else
            EXPECT_TRUE(Logged("received 500 of 1000 bytes before the time-out"));
    }
}

// A USB adapter passes received bytes on when its latency timer runs out (16 ms by
// default), so a reply comes in bursts that far apart; with the configurator's 5 ms
// inter-byte time-out on a loaded host it must still arrive whole.
TEST_F(DrvCom, ReplyInLateBurstsArrivesWhole) {
    TPtyPeer peer;
    // With an inter-byte time-out of 5, the 16 ms gaps between the four 16-byte bursts are far
    // longer than that time-out, yet the read must still collect all 64 bytes.
    const TPlgHandle handle = ConnectTo(peer, 300, 5);
    std::vector<uint8_t> reply(64);
    for (size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<uint8_t>(i * 3 + 1);
    std::thread sender([&] {
        for (size_t offset = 0; offset < reply.size(); offset += 16) {
            if (offset > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            peer.Write(std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(offset),
                                            reply.begin() + static_cast<std::ptrdiff_t>(offset + 16)));
        }
    });
    bool ok = false;
    const std::vector<uint8_t> received = Receive(handle, static_cast<int32_t>(reply.size()), ok);
    sender.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(received, reply);
}

// The rates after the configurator's thirteen: old settings keep their meaning.
TEST_F(DrvCom, FasterBaudRatesFollowTheOldIndexes) {
    TPtyPeer peer;
    // Each instance first gets the full line settings, then a document holding only baud_rate,
    // which changes that element alone. The Disconnect frees the line for the next instance,
    // because a line in use is refused.
    for (const auto& [index, text] : std::vector<std::pair<int, std::string>>{
             {12, "115200 Bd"}, {13, "230400 Bd"}, {14, "460800 Bd"}, {15, "921600 Bd"}}) {
        const TPlgHandle handle = OpenInstance();
        ASSERT_TRUE(FDriver->PropLoad(handle, LineDocument(peer.SlavePath())));
        ASSERT_TRUE(
            FDriver->PropLoad(handle, Document("<baud_rate>" + std::to_string(index) + "</baud_rate>")));
        EXPECT_EQ(FDriver->ConnectionDescription(handle), peer.SlavePath() + " (" + text + ")");
        EXPECT_TRUE(FDriver->Connect(handle)) << text;
        FDriver->Disconnect(handle);
    }
}

// The protocol drains a broken reply until the line has been quiet this long.
TEST_F(DrvCom, QuietTimeCoversTwoCharactersOnTheOpenLine) {
    TPtyPeer peer;
    const TPlgHandle handle = OpenInstance();
    // The quiet time reads 0 until a connection is made.
    EXPECT_EQ(FDriver->PropGet(handle, dpQuietTime), 0u);
    ASSERT_TRUE(FDriver->PropLoad(handle, LineDocument(peer.SlavePath())));
    ASSERT_TRUE(FDriver->Connect(handle));
    const uint64_t quiet = FDriver->PropGet(handle, dpQuietTime);
    // The lower bound 2*1000000*10/115200 = 173 is two 10-bit characters at 115200 Bd, counted in
    // millionths of a second.
    EXPECT_GE(quiet, 2u * 1000000u * 10u / 115200u);
    EXPECT_LT(quiet, 50000u);
}

TEST_F(DrvCom, VanishedLineFailsAtOnceWithAClearText) {
    auto peer = std::make_unique<TPtyPeer>();
    // The read time-out of 10000 shows that the failure comes from the line vanishing, not from
    // waiting out the time.
    const TPlgHandle handle = ConnectTo(*peer, 10000);
    peer->Vanish();
    bool ok = true;
    Receive(handle, 4, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Logged("is no longer available"));
    EXPECT_FALSE(FDriver->ConnectionStatus(handle));
    const uint8_t byte = 0x55;
    EXPECT_FALSE(FDriver->DataSend(handle, &byte, 1));
    // Disconnect still succeeds on a line that is already gone.
    EXPECT_TRUE(FDriver->Disconnect(handle));
}

TEST_F(DrvCom, ConnectFailuresAreLoggedInWords) {
    struct TCase {
        std::string Settings;
        std::string Text;
    };
    // An unknown device, an empty port and a device that is not a terminal each fail to connect
    // with their own logged text.
    for (const TCase& c :
         {TCase{Document("<port>/dev/no-such-port</port>"), "Cannot open serial port /dev/no-such-port"},
          TCase{Document("<port></port>"), "no port selected"},
          TCase{Document("<port>/dev/null</port>"), "not a terminal device"}}) {
        const TPlgHandle handle = OpenInstance();
        ASSERT_TRUE(FDriver->PropLoad(handle, c.Settings));
        EXPECT_FALSE(FDriver->Connect(handle)) << c.Text;
        EXPECT_TRUE(Logged(c.Text)) << c.Text;
        EXPECT_FALSE(FDriver->ConnectionStatus(handle));
    }
}

// Two connections on one line would mix their bytes: the second is refused in words until the
// first lets the line go.
TEST_F(DrvCom, ALineInUseIsRefusedUntilItIsFree) {
    TPtyPeer peer;
    // The second instance uses the same slave path as the first and connects only after the first
    // disconnects.
    const TPlgHandle first = ConnectTo(peer);
    ASSERT_TRUE(FDriver->ConnectionStatus(first));
    const TPlgHandle second = OpenInstance();
    ASSERT_TRUE(FDriver->PropLoad(second, LineDocument(peer.SlavePath())));
    EXPECT_FALSE(FDriver->Connect(second));
    EXPECT_TRUE(Logged("Cannot open serial port " + peer.SlavePath() + ": in use by another program"));
    FDriver->Disconnect(first);
    EXPECT_TRUE(FDriver->Connect(second));
}

TEST_F(DrvCom, BadSettingIndexIsRefusedAtConnect) {
    TPtyPeer peer;
    // PropLoad accepts an out-of-range baud index; it is refused only at Connect, with the index
    // in the logged text.
    for (const int index : {-1, 16}) { // 16: one past the fastest rate
        const TPlgHandle handle = OpenInstance();
        ASSERT_TRUE(FDriver->PropLoad(handle, LineDocument(peer.SlavePath())));
        ASSERT_TRUE(
            FDriver->PropLoad(handle, Document("<baud_rate>" + std::to_string(index) + "</baud_rate>")));
        EXPECT_FALSE(FDriver->Connect(handle));
        EXPECT_TRUE(Logged("no baud rate selected (index " + std::to_string(index) + ")"));
    }
}

TEST_F(DrvCom, ResetDelayComesFromTheSettingsAtConnect) {
    TPtyPeer peer;
    const TPlgHandle handle = OpenInstance();
    // The driver reports 2 until a connect reads the instance's reset_delay, here 0.
    EXPECT_EQ(FDriver->ResetDelay(), 2);
    ASSERT_TRUE(FDriver->PropLoad(handle, LineDocument(peer.SlavePath())));
    ASSERT_TRUE(FDriver->PropLoad(handle, Document("<reset_delay>0</reset_delay>")));
    ASSERT_TRUE(FDriver->Connect(handle));
    EXPECT_EQ(FDriver->ResetDelay(), 0);
}

TEST_F(DrvCom, EmptySendIsRefusedWithoutCallingTheDriver) {
    TPtyPeer peer;
    const TPlgHandle handle = ConnectTo(peer);
    // A null buffer and a count of 0 are both refused, and Drain shows that no byte reached the
    // line.
    EXPECT_FALSE(FDriver->DataSend(handle, nullptr, 4));
    const uint8_t byte = 1;
    EXPECT_FALSE(FDriver->DataSend(handle, &byte, 0));
    EXPECT_TRUE(peer.Drain(50).empty());
}

} // namespace

namespace {

const std::string kTestPlugins = std::string(PX_BIN_DIR) + "/../tests/plugins/";

// The library loads as a module but is not usable as a driver; Open works because it is a common
// export, while DataSend and Connect fail.
TEST(PluginDriver, LibraryOfAnotherKindIsLoadedButNotUsable) {
    const auto driver = TPlugin::Create<TPluginDriver>(kTestPlugins + "drvcom_otherkind.so");
    EXPECT_NE(driver->Module(), nullptr);
    EXPECT_FALSE(driver->Loaded());
    TPlgHandle handle = 0;
    ASSERT_TRUE(driver->Open(handle)); // a common export
    const uint8_t byte = 0;
    EXPECT_FALSE(driver->DataSend(handle, &byte, 1));
    EXPECT_FALSE(driver->Connect(handle));
    driver->Close(handle);
}

// A test library that reports received bytes without a buffer must make DataReceive fail, with a
// count of 0 as well as 3.
TEST(PluginDriver, BytesClaimedWithoutABufferAreAFailure) {
    const auto driver = TPlugin::Create<TPluginDriver>(kTestPlugins + "drvcom_nullbuffer.so");
    ASSERT_TRUE(driver->Loaded());
    TPlgHandle handle = 0;
    ASSERT_TRUE(driver->Open(handle));
    // Without "PropGet" the reset delay becomes 0 at the first connect.
    EXPECT_EQ(driver->ResetDelay(), 2);
    EXPECT_TRUE(driver->Connect(handle));
    EXPECT_EQ(driver->ResetDelay(), 0);
    for (const int32_t wanted : {0, 3}) {
        const uint8_t* data = nullptr;
        int32_t count = wanted;
        EXPECT_FALSE(driver->DataReceive(handle, data, count)) << wanted;
    }
}

} // namespace

namespace {

// A sysfs tree and device folder of our own, as the kernel lays them out for USB adapters.
class AdapterLatencyTest : public testing::Test {
protected:
    // The tree lives in the temporary folder under a name holding the process id. The by-id link
    // is relative, ../../ttyUSB7, so it resolves to dev/ttyUSB7 inside the tree.
    void SetUp() override {
        FRoot = std::filesystem::temp_directory_path() / ("drvcom-sysfs-" + std::to_string(getpid()));
        std::filesystem::create_directories(FRoot / "dev/serial/by-id");
        for (const char* name : {"ttyUSB7", "ttyACM0", "ttyUSB9", "ttyUSB8"})
            std::ofstream(FRoot / "dev" / name).put('\n');
        std::filesystem::create_symlink("../../ttyUSB7", FRoot / "dev/serial/by-id/usb-adapter-if00");
        // The timers hold 16, 1000 (above the bound) and "fast" (not a number); ttyACM0 gets no
        // timer file, and ttyUSB5 has no device at all.
        Timer("ttyUSB7", "16\n");
        Timer("ttyUSB9", "1000\n");
        Timer("ttyUSB8", "fast\n");
    }
    void TearDown() override { std::filesystem::remove_all(FRoot); }

    // Writes the latency_timer file under sys/class/tty/<device>/device, where AdapterLatency
    // reads it.
    void Timer(const std::string& ADevice, const std::string& AText) {
        const auto folder = FRoot / "sys/class/tty" / ADevice / "device";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "latency_timer") << AText;
    }
    std::chrono::milliseconds Latency(const std::string& ADevice) {
        // AdapterLatency takes the device path and the root of the sysfs tree to look in.
        return AdapterLatency((FRoot / "dev" / ADevice).string(), (FRoot / "sys").string());
    }

    std::filesystem::path FRoot;
};

TEST_F(AdapterLatencyTest, ReadFromSysfsThroughLinksAndBounded) {
    const struct {
        const char* Device;
        int Ms;
    } cases[] = {
        {"serial/by-id/usb-adapter-if00", 16}, // a link resolves to the adapter
        {"ttyUSB7", 16},
        {"ttyACM0", 0},   // no latency timer
        {"ttyUSB9", 255}, // the kernel's largest
        {"ttyUSB8", 0},   // not a number
        {"ttyUSB5", 0},   // no such port
    };
    // A link resolves to its adapter, 1000 is clamped to 255, and a missing timer, text that is
    // not a number or a missing port all give 0.
    for (const auto& c : cases)
        EXPECT_EQ(Latency(c.Device).count(), c.Ms) << c.Device;
}

} // namespace
