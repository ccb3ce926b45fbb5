// The wire protocol through the real prtqmk.so and drvcom.so against a scripted peer on a
// pseudo-terminal: exact request bytes, reply checks, chunking, and the failure texts.
#include "PrtQmkLib.h"
#include "PtyPeer.h"
#include "TargetInfo.h"
#include "WaitUntil.h"

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

class PrtQmkWire : public testing::Test {
protected:
    // The log capture is process-wide, so each test starts from an empty list.
    void SetUp() override { TLogCapture::Clear(); }
    // Tests also call this directly to drop one instance before Start opens the next; it leaves
    // FHandle unchanged.
    void TearDown() override {
        if (FHandle != 0) {
            FLib.Disconnect(FHandle);
            EXPECT_TRUE(FLib.Close(FHandle));
        }
    }

    // An instance on the peer's line; settings children are added to a zero error delay.
    void Start(const std::string& ASettings = {}, const char* ADriver = "drvcom.so", int AReadTimeout = 300) {
        FHandle = FLib.Open();
        ASSERT_NE(FHandle, 0u);
        ASSERT_TRUE(FLib.SetCallbackTarget(FHandle, 42));
        ASSERT_TRUE(FLib.SetLogCallback(FHandle, TLogCapture::Callback));
        // An absolute driver path is used as it is; any other name is resolved under the build
        // directory by DriverPath.
        const std::string driver = ADriver[0] == '/' ? ADriver : FromPluginText(DriverPath(ADriver).c_str());
        ASSERT_TRUE(FLib.SetDriver(FHandle, ToPluginText(driver).c_str()));
        // The driver settings go in after SetDriver, because setting a new driver clears any given
        // earlier.
        ASSERT_TRUE(FLib.DriverPropLoad(FHandle, DriverSettings(FPeer.SlavePath(), AReadTimeout).c_str()));
        ASSERT_TRUE(
            FLib.PropLoad(FHandle, ProtocolSettings("<error_delay>0</error_delay>" + ASettings).c_str()));
        // An ASSERT in a void helper only returns from Start, so the calling test goes on with
        // whatever was set up.
        ASSERT_TRUE(FLib.Connect(FHandle));
    }

    std::string Description() { return FromPluginText(FLib.GetConnectionDescription(FHandle)); }

    TPrtQmkLib FLib;
    TPtyPeer FPeer;
    TPlgHandle FHandle = 0;
};

// One operation with the request the peer must see and the reply it gives.
struct TExchange {
    const char* Name;
    std::string Settings;
    // Applied through ppMultiTarget before the operation runs; when set, the target number follows
    // the command byte.
    bool MultiTarget;
    std::function<bool(TPrtQmkLib&, TPlgHandle)> Operation;
    std::vector<TPtyPeer::TStep> Script; // Expect = size of the exact request below
    std::vector<TBytes> Requests;
};

// The peer waits for as many bytes as the request holds and answers with AReply; the received
// bytes are compared later through Finish.
TPtyPeer::TStep Step(const TBytes& ARequest, const TBytes& AReply) {
    return {ARequest.size(), AReply};
}

std::vector<TExchange> Exchanges() {
    // Static because the lambdas capture nothing and the buffers must outlive the table.
    static uint8_t readBuffer[16];
    static const uint8_t writeData[3] = {0xAA, 0xBB, 0xCC};
    const TBytes data3{0x11, 0x22, 0x33};
    std::vector<TExchange> table;
    auto add = [&](const char* AName, std::string ASettings, bool AMulti,
                   std::function<bool(TPrtQmkLib&, TPlgHandle)> AOperation, TBytes ARequest, TBytes AReply) {
        table.push_back({AName,
                         std::move(ASettings),
                         AMulti,
                         std::move(AOperation),
                         {Step(ARequest, AReply)},
                         {ARequest}});
    };
    // In this table each reply code is the request code minus 0x40; for example, 0xF1 is answered
    // by 0xB1.
    const TBytes info = WithCrc({0xB0, 0x00, 0x00});
    // Single-target info is the bare byte 0xF0, with no length or CRC, and the reply carries a
    // zero length.
    add(
        "info single target", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) {
            const uint8_t* block = nullptr;
            uint32_t count = 0;
            return l.Info(h, 0, &block, &count) && count > 0;
        },
        {0xF0}, info);
    add(
        "info multi-target subsystem 0", "", true,
        [](TPrtQmkLib& l, TPlgHandle h) {
            const uint8_t* block = nullptr;
            uint32_t count = 0;
            return l.Info(h, 0, &block, &count);
        },
        {0xF0}, info);
    // Subsystem 0 is asked for exactly as a single target is. Subsystem 3 is sent as 0xF4 followed
    // by its number and a CRC, and is answered by 0xB4.
    add(
        "info multi-target subsystem 3", "", true,
        [](TPrtQmkLib& l, TPlgHandle h) {
            const uint8_t* block = nullptr;
            uint32_t count = 0;
            return l.Info(h, 3, &block, &count);
        },
        WithCrc({0xF4, 0x03}), WithCrc({0xB4, 0x00, 0x00}));
    // A read sends the command, the count low byte then high byte, and then as many little-endian
    // address bytes as address_range gives. So 0x12345678 goes out as 78 56 34 12 with range 4,
    // and as 78 56 with range 2.
    add(
        "read, address range 4", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.DataRead(h, 0, 0x12345678, readBuffer, 3); },
        WithCrc({0xF1, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12}), WithCrc(Concat({{0xB1}, data3})));
    add(
        "read, address range 2", "<address_range>2</address_range>", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.DataRead(h, 0, 0x12345678, readBuffer, 3); },
        WithCrc({0xF1, 0x03, 0x00, 0x78, 0x56}), WithCrc(Concat({{0xB1}, data3})));
    // In multi-target mode the low byte of the target, 0x05 from 0x105, comes before the count.
    add(
        "read, multi-target", "<address_range>1</address_range>", true,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.DataRead(h, 0x105, 0x80, readBuffer, 3); },
        WithCrc({0xF1, 0x05, 0x03, 0x00, 0x80}), WithCrc(Concat({{0xB1}, data3})));
    // A write carries its data after the address. A write with reply is acknowledged by the bare
    // byte 0xB2 without a CRC, and a write without reply gets no answer at all.
    add("write with reply", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.DataWrite(h, 0, 0x200, writeData, 3, 1); },
        WithCrc({0xF2, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC}), {0xB2});
    add("write without reply", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.DataWrite(h, 0, 0x200, writeData, 3, 0); },
        WithCrc({0xF2, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC}), {});
    // With address_range 3, the download address 0x10000 goes out as 00 00 01.
    add("download", "<address_range>3</address_range>", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.Download(h, 0, 0x10000, writeData, 3); },
        WithCrc({0xFE, 0x03, 0x00, 0x00, 0x00, 0x01, 0xAA, 0xBB, 0xCC}), {0xBE});
    add(
        "upload", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) { return l.Upload(h, 0, 0x4000, readBuffer, 3); },
        WithCrc({0xFA, 0x03, 0x00, 0x00, 0x40, 0x00, 0x00}), WithCrc(Concat({{0xBA}, data3})));
    // Login sends the total length of both zero-terminated strings, 3 + 4 = 7 for "ab" and "xyz",
    // and then the strings themselves.
    add("login", "", false, [](TPrtQmkLib& l, TPlgHandle h) { return l.Login(h, 0, "ab", "xyz"); },
        WithCrc({0xF3, 0x07, 0x00, 'a', 'b', 0x00, 'x', 'y', 'z', 0x00}), {0xB3});
    // With multi-target, target byte 2 comes before the length, which is 2 here because both
    // strings are empty and only their terminators are sent.
    add("login, multi-target", "", true, [](TPrtQmkLib& l, TPlgHandle h) { return l.Login(h, 2, "", ""); },
        WithCrc({0xF3, 0x02, 0x02, 0x00, 0x00, 0x00}), {0xB3});
    // Reset and boot mode both use 0xF7 and differ in the byte that follows it; the multi-target
    // boot mode puts target 1 first.
    add("reset", "", false, [](TPrtQmkLib& l, TPlgHandle h) { return l.Reset(h, 0); },
        WithCrc({0xF7, 0x2C, 0x00}), {0xB7});
    add("boot mode, multi-target", "", true, [](TPrtQmkLib& l, TPlgHandle h) { return l.BootMode(h, 1); },
        WithCrc({0xF7, 0x01, 0x37, 0x00}), {0xB7});
    // A poll sends no input and gets a zero-length answer; the call must then report no output,
    // setting the count of 7 to zero and leaving out as null.
    add(
        "terminal poll", "", false,
        [](TPrtQmkLib& l, TPlgHandle h) {
            const uint8_t* out = nullptr;
            uint32_t count = 7;
            return l.Terminal(h, 0, 0, nullptr, 0, &out, &count) && count == 0 && out == nullptr;
        },
        WithCrc({0xFC, 0x00, 0x00}), WithCrc({0xBC, 0x00, 0x00}));
    return table;
}

// These are the check values of the reference CRC for the nine ASCII digits, once from start 0 and
// once from start 0x8000.
TEST(PrtQmkCrc, ReferenceVectors) {
    const TBytes digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ReferenceCrc(digits, 0x1021, 0), 0x31C3);
    EXPECT_EQ(ReferenceCrc(digits, 0x1021, 0x8000), 0x8E71);
}

// Each row restarts the instance. FHandle is zeroed after TearDown, so a failing Start cannot make
// the fixture close the old handle a second time.
TEST_F(PrtQmkWire, RequestBytesOfEveryCommand) {
    for (const TExchange& exchange : Exchanges()) {
        SCOPED_TRACE(exchange.Name);
        TearDown();
        FHandle = 0;
        TLogCapture::Clear();
        Start(exchange.Settings);
        ASSERT_TRUE(FLib.PropSet(FHandle, ppMultiTarget, exchange.MultiTarget ? 1 : 0));
        FPeer.Run(exchange.Script);
        EXPECT_TRUE(exchange.Operation(FLib, FHandle));
        EXPECT_EQ(FPeer.Finish(), exchange.Requests);
        // Drain collects whatever else arrives, and any byte beyond the request counts as an
        // error.
        EXPECT_TRUE(FPeer.Drain(20).empty()) << "more bytes than the request";
        EXPECT_TRUE(TLogCapture::Take().empty());
    }
}

// The request's CRC and the check on the reply both use the configured polynomial $8005 and start
// value 0x8000.
TEST_F(PrtQmkWire, SettingsPolynomialAndStartValueShapeBothDirections) {
    Start("<crc_polynomial>$8005</crc_polynomial><crc_start>0x8000</crc_start>");
    const TBytes request = WithCrc({0xF1, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00}, 0x8005, 0x8000);
    FPeer.Run({Step(request, WithCrc({0xB1, 0x5A, 0xA5}, 0x8005, 0x8000))});
    uint8_t data[2] = {};
    ASSERT_TRUE(FLib.DataRead(FHandle, 0, 0x10, data, 2));
    EXPECT_EQ(FPeer.Finish()[0], request);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(data[1], 0xA5);
}

TEST_F(PrtQmkWire, ReadSplitsAtMaxMsgSize) {
    Start("<max_msg_size>10</max_msg_size>");
    TBytes first(10);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<uint8_t>(i + 1);
    // With max_msg_size 10, a read of 11 bytes from 0xFFFFFFFA goes out as 10 bytes there and 1
    // byte at 0xFFFFFFFA + 10, which wraps to 0x00000004.
    const TBytes request1 = WithCrc({0xF1, 0x0A, 0x00, 0xFA, 0xFF, 0xFF, 0xFF});
    // The second chunk's address wraps around 32 bits.
    const TBytes request2 = WithCrc({0xF1, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00});
    FPeer.Run({Step(request1, WithCrc(Concat({{0xB1}, first}))), Step(request2, WithCrc({0xB1, 0x77}))});
    uint8_t data[11] = {};
    ASSERT_TRUE(FLib.DataRead(FHandle, 0, 0xFFFFFFFA, data, 11));
    EXPECT_EQ(FPeer.Finish(), (std::vector<TBytes>{request1, request2}));
    EXPECT_EQ(TBytes(data, data + 10), first);
    EXPECT_EQ(data[10], 0x77);
}

TEST_F(PrtQmkWire, WriteWithoutReplySendsEveryChunkAndReadsNothing) {
    // The 15 bytes, with a maximum of 10, go out as 10 bytes at 0x20 and 5 at 0x2A, each in its
    // own frame with its own CRC.
    Start("<max_msg_size>10</max_msg_size><address_range>1</address_range>");
    TBytes data(15, 0xEE);
    const TBytes request1 = WithCrc(Concat({{0xF2, 0x0A, 0x00, 0x20}, TBytes(10, 0xEE)}));
    const TBytes request2 = WithCrc(Concat({{0xF2, 0x05, 0x00, 0x2A}, TBytes(5, 0xEE)}));
    // A stray byte on the line must not be taken for an answer.
    FPeer.Write({0xB2});
    FPeer.Run({Step(request1, {}), Step(request2, {})});
    ASSERT_TRUE(FLib.DataWrite(FHandle, 0, 0x20, data.data(), 15, 0));
    EXPECT_EQ(FPeer.Finish(), (std::vector<TBytes>{request1, request2}));
}

TEST_F(PrtQmkWire, UnreadAcknowledgementIsDroppedBeforeTheNextRequest) {
    Start("<address_range>1</address_range>");
    const uint8_t data[1] = {0x5A};
    const TBytes write = WithCrc({0xF2, 0x01, 0x00, 0x30, 0x5A});
    const TBytes read = WithCrc({0xF1, 0x01, 0x00, 0x30});
    // The unit acknowledges every write, also the ones sent without waiting for it.
    FPeer.Run({Step(write, {0xB2}), Step(read, WithCrc({0xB1, 0x5A}))});
    ASSERT_TRUE(FLib.DataWrite(FHandle, 0, 0x30, data, 1, 0));
    ASSERT_TRUE(FPeer.WaitPending(1));
    uint8_t back[1] = {};
    // The read succeeds and returns 0x5A, so the leftover 0xB2 was not taken as the start of its
    // reply.
    ASSERT_TRUE(FLib.DataRead(FHandle, 0, 0x30, back, 1));
    EXPECT_EQ(back[0], 0x5A);
    EXPECT_EQ(FPeer.Finish(), (std::vector<TBytes>{write, read}));
    EXPECT_TRUE(TLogCapture::Take().empty()) << "dropping it is no error";
}

// A count of zero succeeds for both read and write without sending anything.
TEST_F(PrtQmkWire, ZeroCountNeedsNoTraffic) {
    Start();
    uint8_t data[1] = {};
    EXPECT_TRUE(FLib.DataRead(FHandle, 0, 0x100, data, 0));
    EXPECT_TRUE(FLib.DataWrite(FHandle, 0, 0x100, data, 0, 1));
    EXPECT_TRUE(FPeer.Drain(30).empty());
}

// A null buffer with a nonzero count is refused before any byte is sent, for read, for write and
// for terminal input alike.
TEST_F(PrtQmkWire, NullBufferWithCountFailsWithoutTraffic) {
    Start();
    EXPECT_FALSE(FLib.DataRead(FHandle, 0, 0x100, nullptr, 4));
    EXPECT_FALSE(FLib.DataWrite(FHandle, 0, 0x100, nullptr, 4, 1));
    const uint8_t* out = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(FLib.Terminal(FHandle, 0, 0, nullptr, 5, &out, &count));
    EXPECT_TRUE(FPeer.Drain(30).empty());
}

TEST_F(PrtQmkWire, ReplyFaultsFailWithTheirTexts) {
    struct TCase {
        const char* Name;
        TBytes Reply;
        TLogType Type;
        std::string Text;
    };
    const TBytes request = WithCrc({0xF1, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00});
    const TBytes good = WithCrc({0xB1, 0x12, 0x34});
    std::vector<TCase> cases;
    // Flipping the low bit of any byte after the code, whether data or CRC, breaks the CRC check.
    for (size_t i = 0; i < good.size(); ++i) {
        if (i == 0)
            continue; // a changed code is a bad response, below
        TBytes bad = good;
        bad[i] ^= 0x01;
        cases.push_back({"altered byte", bad, lWarning, "Protocol error: Bad CRC detected!"});
    }
    cases.push_back({"wrong reply code", WithCrc({0xB2, 0x12, 0x34}), lWarning,
                     "Protocol error: Bad response while performing \"read\" command!"});
    Start();
    // Each failure drains what is left of the broken reply, so the next case starts clean.
    ASSERT_TRUE(FLib.PropSet(FHandle, ppCallerErrorDelay, 1));
    // The description exists only after Start, so this case is added afterwards. A two-byte reply
    // ends before its CRC and so fails as a read error.
    cases.push_back({"short reply",
                     {0xB1, 0x12},
                     lWarning,
                     "Protocol error: Error while reading data from device " + Description() + "!"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture::Clear();
        FPeer.Run({Step(request, c.Reply)});
        uint8_t data[2] = {};
        EXPECT_FALSE(FLib.DataRead(FHandle, 0, 0x100, data, 2));
        // Each case's script is closed before the next case starts a new one.
        FPeer.Finish();
        EXPECT_TRUE(TLogCapture::Has(c.Type, c.Text));
    }
}

// drvcom.so waits for the reset answer and fails when none comes within the read time-out. The
// noreply test driver instead lets boot mode succeed when the line stays silent.
TEST_F(PrtQmkWire, ResetWaitsForTheAnswerOnlyWhenTheDriverSaysTheUnitGivesOne) {
    Start();
    FPeer.Run({Step(WithCrc({0xF7, 0x2C, 0x00}), {})});
    EXPECT_FALSE(FLib.Reset(FHandle, 0)); // no answer within the read time-out
    FPeer.Finish();
    TearDown();
    Start({}, "../tests/plugins/drvcom_noreply.so");
    FPeer.Run({Step(WithCrc({0xF7, 0x37, 0x00}), {})});
    EXPECT_TRUE(FLib.BootMode(FHandle, 0));
    FPeer.Finish();
}

// Left to the caller, a failure costs no error delay here: the rest of the broken reply,
// still trickling in, is drained until the line is quiet, and the next request is answered
// cleanly.
TEST_F(PrtQmkWire, CallerErrorDelayDrainsTheLineInsteadOfSleeping) {
    Start();
    // The time limit checked below, 1500 ms, is half the value of this error delay.
    ASSERT_TRUE(FLib.PropLoad(FHandle, ProtocolSettings("<error_delay>3000</error_delay>").c_str()));
    EXPECT_EQ(FLib.PropGet(FHandle, ppErrorDelay), 3000u);
    ASSERT_TRUE(FLib.PropSet(FHandle, ppCallerErrorDelay, 1));
    const TBytes request = WithCrc({0xF1, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00});
    FPeer.Run({Step(request, {0xB2})}); // a damaged reply code; its tail follows
    // After Finish returns, the tail thread sends ten more two-byte pieces about 1 ms apart, and
    // the failing read has to drain them.
    std::thread tail([&] {
        FPeer.Finish();
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            FPeer.Write({0x12, 0x34});
        }
    });
    uint8_t data[2] = {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FLib.DataRead(FHandle, 0, 0x100, data, 2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    tail.join();
    // This exchange succeeds with the right data only if nothing of the tail was left on the line.
    FPeer.Run({Step(request, WithCrc({0xB1, 0x56, 0x78}))});
    EXPECT_TRUE(FLib.DataRead(FHandle, 0, 0x100, data, 2));
    EXPECT_EQ(FPeer.Finish()[0], request);
    EXPECT_EQ(TBytes(data, data + 2), (TBytes{0x56, 0x78}));
}

TEST_F(PrtQmkWire, LoginTooLongSendsNothing) {
    Start("<max_msg_size>10</max_msg_size><error_delay>10000</error_delay>");
    EXPECT_FALSE(FLib.Login(FHandle, 0, "user", "pass1")); // 5 + 6 = 11 > 10
    // The error names the configured size, 10.
    EXPECT_TRUE(TLogCapture::Has(
        lError, "Username and password strings too long for preset message payload size (10)"));
    EXPECT_TRUE(FPeer.Drain(30).empty());
}

TEST_F(PrtQmkWire, LoginTraceMasksTheCredentials) {
    Start();
    ASSERT_TRUE(FLib.PropSet(FHandle, ppLogCommunication, 1));
    // The length 0x0D is 13: the six bytes of "admin" with its terminator plus the seven bytes of
    // "secret" with its terminator.
    const TBytes request =
        WithCrc({0xF3, 0x0D, 0x00, 'a', 'd', 'm', 'i', 'n', 0, 's', 'e', 'c', 'r', 'e', 't', 0});
    FPeer.Run({Step(request, {0xB3})});
    ASSERT_TRUE(FLib.Login(FHandle, 0, "admin", "secret"));
    EXPECT_EQ(FPeer.Finish()[0], request);
    const auto lines = TLogCapture::Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Type, lInfo);
    // The 16 frame bytes and 2 CRC bytes make 18. The trace shows the header and replaces
    // everything after it with "**".
    EXPECT_EQ(lines[0].Text, "Writing 18 bytes: F3 0D 00 **");
    EXPECT_EQ(lines[1].Text, "Reading 1 bytes: B3");
}

TEST_F(PrtQmkWire, TraceShowsEveryFrameInHex) {
    Start();
    ASSERT_TRUE(FLib.PropSet(FHandle, ppLogCommunication, 1));
    FPeer.Run({Step(WithCrc({0xF1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}), WithCrc({0xB1, 0xAB}))});
    uint8_t data[1] = {};
    ASSERT_TRUE(FLib.DataRead(FHandle, 0, 0, data, 1));
    FPeer.Finish();
    const TBytes request = WithCrc({0xF1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    const TBytes reply = WithCrc({0xB1, 0xAB});
    char expected[64];
    // The CRC bytes are computed at run time, so the expected text is formatted instead of written
    // out.
    std::snprintf(expected, sizeof(expected), "Writing 9 bytes: F1 01 00 00 00 00 00 %02X %02X", request[7],
                  request[8]);
    // The reply is read in two parts, first the code byte and then the data byte with its CRC, and
    // each part gets its own trace line.
    const auto lines = TLogCapture::Take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text, expected);
    EXPECT_EQ(lines[1].Text, "Reading 1 bytes: B1");
    std::snprintf(expected, sizeof(expected), "Reading 3 bytes: AB %02X %02X", reply[2], reply[3]);
    EXPECT_EQ(lines[2].Text, expected);
}

TEST_F(PrtQmkWire, TerminalSendsOneCompleteFramePerChunk) {
    Start("<max_msg_size>10</max_msg_size>");
    TBytes input(20);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>('a' + i);
    // Twenty input bytes with a maximum of 10 go out as two terminal frames of ten bytes each,
    // both with length 0x0A. The outputs of the two replies, "ok" and "!", are joined.
    const TBytes request1 = WithCrc(Concat({{0xFC, 0x0A, 0x00}, TBytes(input.begin(), input.begin() + 10)}));
    const TBytes request2 = WithCrc(Concat({{0xFC, 0x0A, 0x00}, TBytes(input.begin() + 10, input.end())}));
    FPeer.Run({Step(request1, WithCrc({0xBC, 0x02, 0x00, 'o', 'k'})),
               Step(request2, WithCrc({0xBC, 0x01, 0x00, '!'}))});
    const uint8_t* out = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(FLib.Terminal(FHandle, 0, 0, input.data(), 20, &out, &count));
    EXPECT_EQ(FPeer.Finish(), (std::vector<TBytes>{request1, request2}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), count), "ok!");
}

TEST_F(PrtQmkWire, RawTerminalPassesBytesUnframed) {
    Start();
    const TBytes input{'h', 'i', '\r'};
    FPeer.Run({Step(input, {'>', ' '})});
    const uint8_t* out = nullptr;
    uint32_t count = 0;
    // Mode 1 sends the input bytes as they are, with no command byte, length or CRC.
    ASSERT_TRUE(FLib.Terminal(FHandle, 0, 1, input.data(), 3, &out, &count));
    EXPECT_EQ(FPeer.Finish()[0], input);
    // The reply may still be on its way: poll until it is there.
    std::string output(reinterpret_cast<const char*>(out), count);
    // Polls with no input, and each successful call appends whatever output has arrived so far.
    EXPECT_TRUE(WaitUntil([&] {
        if (FLib.Terminal(FHandle, 0, 1, nullptr, 0, &out, &count))
            output.append(reinterpret_cast<const char*>(out), count);
        return output.size() >= 2;
    }));
    EXPECT_EQ(output, "> ");
}

TEST_F(PrtQmkWire, TerminalFailureIsReported) {
    Start();
    // A read reply code given to a terminal command logs both the bad response and the terminal
    // failure.
    FPeer.Run({Step(WithCrc({0xFC, 0x00, 0x00}), {0xB1})});
    const uint8_t* out = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(FLib.Terminal(FHandle, 0, 0, nullptr, 0, &out, &count));
    FPeer.Finish();
    EXPECT_TRUE(
        TLogCapture::Has(lWarning, "Protocol error: Bad response while performing \"terminal\" command!"));
    EXPECT_TRUE(TLogCapture::Has(lWarning, "Protocol error: Cannot read from terminal service!"));
}

TEST_F(PrtQmkWire, InfoBlockIsReencodedWithTranslatedFeatures) {
    Start();
    TTargetSystem unit;
    unit.FSubsystemCount = 2;
    unit.FVerMajor = 3;
    unit.FVerMinor = 14;
    unit.FVersionString = "3.14";
    unit.FName = "Ferrino";
    unit.FFeatures = 0x01 | 0x02 | 0x10 | 0x40; // application, terminal, login, multi-target
    unit.FReserved = 0x01 | 0x08;               // read data, upload
    unit.FBaseAddress = 0x8000;
    TBytes block = unit.GetInfoString();
    block.insert(block.begin(), 0x00); // some units put a zero byte before the signature
    // The length field counts the whole block, including that zero byte.
    const auto length = static_cast<uint16_t>(block.size());
    FPeer.Run({Step(
        {0xF0},
        WithCrc(Concat({{0xB0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)}, block})))});
    const uint8_t* info = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(FLib.Info(FHandle, 0, &info, &count));
    FPeer.Finish();
    TTargetSystem parsed;
    parsed.SetInfoString({info, count});
    // The block handed back is in info version 4. The unit's reserved bits, read data and upload,
    // reappear as features, and tfReset is added to them.
    EXPECT_EQ(parsed.FInfoVersion, 4);
    EXPECT_EQ(parsed.FName, "Ferrino");
    EXPECT_EQ(parsed.FVersionString, "3.14");
    EXPECT_EQ(parsed.FBaseAddress, 0x8000u);
    EXPECT_EQ(parsed.FReserved, 0u);
    EXPECT_EQ(parsed.FFeatures,
              static_cast<uint32_t>(tfApplication | tfTerminal | tfTargetLogin | tfMultipleTargets |
                                    tfReadData | tfFirmwareUpload | tfReset));
}

TEST_F(PrtQmkWire, ShortInfoBlockStillAnswersWithTheResetFeature) {
    Start();
    // Even a two-byte block yields an info block whose only feature is tfReset.
    FPeer.Run({Step({0xF0}, WithCrc({0xB0, 0x02, 0x00, 'D', 'I'}))});
    const uint8_t* info = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(FLib.Info(FHandle, 0, &info, &count));
    FPeer.Finish();
    TTargetSystem parsed;
    parsed.SetInfoString({info, count});
    EXPECT_EQ(parsed.FFeatures, static_cast<uint32_t>(tfReset));
}

TEST_F(PrtQmkWire, InfoLengthBeyondAnySaneBlockIsRefused) {
    Start();
    // A length of 0xFFFF is refused, the count passed in as 5 is set to zero, and exactly two
    // lines are logged.
    FPeer.Run({Step({0xF0}, {0xB0, 0xFF, 0xFF})});
    const uint8_t* info = nullptr;
    uint32_t count = 5;
    EXPECT_FALSE(FLib.Info(FHandle, 0, &info, &count));
    FPeer.Finish();
    EXPECT_EQ(count, 0u);
    const auto lines = TLogCapture::Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, "Protocol error: Bad response while performing \"target info\" command!");
    EXPECT_EQ(lines[1].Text, "Protocol error: Cannot read target info!");
}

TEST_F(PrtQmkWire, VirtualAddressing) {
    struct TCase {
        const char* Name;
        std::string Settings;
        uint64_t Property4;
        uint32_t ReadAt;   // DataRead address 0x10 goes here
        uint32_t UploadAt; // Upload address 0x10 goes here
    };
    // Property4 is the value ppBaseAddress is set to. Mode 0 leaves DataRead address 0x10
    // unchanged. Mode 2 adds base_address $100, giving 0x110. Mode 1 uses the property instead,
    // giving 0x3010. Upload goes to 0x10 in every mode.
    for (const TCase& c :
         {TCase{"none", "<virtual_addressing>0</virtual_addressing>", 0x3000, 0x10, 0x10},
          TCase{"explicit", "<virtual_addressing>2</virtual_addressing><base_address>$100</base_address>",
                0x3000, 0x110, 0x10},
          TCase{"from info", "<virtual_addressing>1</virtual_addressing><base_address>$100</base_address>",
                0x3000, 0x3010, 0x10}}) {
        SCOPED_TRACE(c.Name);
        TearDown();
        // Address range 4 makes every address go out as four bytes.
        Start(c.Settings + "<address_range>4</address_range>");
        EXPECT_TRUE(FLib.PropSet(FHandle, ppBaseAddress, c.Property4));
        // Builds a one-byte read or upload request with four little-endian address bytes.
        auto request = [](uint8_t ACommand, uint32_t AAddress) {
            return WithCrc({ACommand, 0x01, 0x00, static_cast<uint8_t>(AAddress),
                            static_cast<uint8_t>(AAddress >> 8), static_cast<uint8_t>(AAddress >> 16),
                            static_cast<uint8_t>(AAddress >> 24)});
        };
        FPeer.Run({Step(request(0xF1, c.ReadAt), WithCrc({0xB1, 0x01})),
                   Step(request(0xFA, c.UploadAt), WithCrc({0xBA, 0x02}))});
        uint8_t data[1] = {};
        EXPECT_TRUE(FLib.DataRead(FHandle, 0, 0x10, data, 1));
        EXPECT_TRUE(FLib.Upload(FHandle, 0, 0x10, data, 1));
        const auto received = FPeer.Finish();
        EXPECT_EQ(received[0], request(0xF1, c.ReadAt));
        EXPECT_EQ(received[1], request(0xFA, c.UploadAt));
    }
}

TEST_F(PrtQmkWire, VanishedLineFailsFastWithTheDriversText) {
    // The read time-out is long, so the test relies on the driver's own text and the dropped
    // connection status, not on a time limit.
    Start({}, "drvcom.so", 10000);
    FPeer.Vanish();
    uint8_t data[4] = {};
    EXPECT_FALSE(FLib.DataRead(FHandle, 0, 0, data, 4));
    bool driverText = false;
    for (const auto& line : TLogCapture::Take())
        driverText = driverText || line.Text.find("is no longer available") != std::string::npos;
    EXPECT_TRUE(driverText);
    EXPECT_FALSE(FLib.GetConnectionStatus(FHandle));
}

} // namespace

namespace {

// The host asks for status and description while the transfer thread works the line.
TEST_F(PrtQmkWire, StatusAndDescriptionAreSafeDuringTransfers) {
    Start();
    const std::string description = Description();
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0;
    // Counts every poll in which the status drops or the description differs while the twenty
    // reads run.
    std::thread host([&] {
        while (!done) {
            if (!FLib.GetConnectionStatus(FHandle) || Description() != description)
                ++wrong;
        }
    });
    const TBytes request = WithCrc({0xF1, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    const TBytes reply = WithCrc({0xB1, 1, 2, 3, 4});
    // Twenty identical exchanges, so the host thread overlaps many transfers.
    std::vector<TPtyPeer::TStep> script(20, Step(request, reply));
    FPeer.Run(script);
    for (int i = 0; i < 20; ++i) {
        uint8_t data[4] = {};
        EXPECT_TRUE(FLib.DataRead(FHandle, 0, 0, data, 4));
    }
    FPeer.Finish();
    done = true;
    host.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace

namespace {

// Instances are independent: two lines worked at once while the host reconfigures the
// default instance.
TEST(PrtQmkInstances, WorkConcurrentlyOnTheirOwnLines) {
    TPrtQmkLib lib;
    std::atomic<int> failures = 0;
    // Each worker has its own peer and marker byte, so a reply that carries the other worker's
    // marker would show that the lines got crossed.
    auto worker = [&](uint8_t AMarker) {
        TPtyPeer peer;
        const TPlgHandle handle = lib.Open();
        lib.SetDriver(handle, DriverPath().c_str());
        lib.DriverPropLoad(handle, DriverSettings(peer.SlavePath()).c_str());
        // Explicit settings make the instance independent of the template, which the main thread
        // keeps changing while the instance is opened.
        lib.PropLoad(handle,
                     ProtocolSettings("<max_msg_size>256</max_msg_size><crc_start>0</crc_start>").c_str());
        if (!lib.Connect(handle)) {
            ++failures;
            return;
        }
        const TBytes request = WithCrc({0xF1, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
        // Ten scripted exchanges, one for each of the ten reads below.
        peer.Run(std::vector<TPtyPeer::TStep>(10, {request.size(), WithCrc({0xB1, AMarker})}));
        for (int i = 0; i < 10; ++i) {
            uint8_t data = 0;
            if (!lib.DataRead(handle, 0, 0, &data, 1) || data != AMarker)
                ++failures;
        }
        peer.Finish();
        lib.Close(handle);
    };
    std::thread first(worker, 0x11);
    std::thread second(worker, 0x22);
    // Meanwhile the default instance is reloaded twenty times, with max_msg_size running from 100
    // to 119.
    for (int i = 0; i < 20; ++i)
        lib.PropLoad(
            0, ProtocolSettings("<max_msg_size>" + std::to_string(100 + i) + "</max_msg_size>").c_str());
    first.join();
    second.join();
    // Gives the default instance back its 256 for later tests in the process.
    lib.PropLoad(0, ProtocolSettings("<max_msg_size>256</max_msg_size>").c_str());
    EXPECT_EQ(failures, 0);
}

} // namespace
