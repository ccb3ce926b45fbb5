// The simulator answers every request of the wire protocol as a unit does.
#include <gtest/gtest.h>

#include <fstream>

#include "SimHarness.h"
#include "TargetInfo.h"

namespace {

// The firmware type byte is directly followed by the two version digits: the three-byte read at
// FWTypeAddress below returns 'B', '0', '9'.
constexpr uint32_t FWTypeAddress = 7, FWVersionAddress = 8, DescriptionAddress = 368;

// A failed parse only records a test failure. The partly filled struct is still returned, so the
// caller's field checks also report what went wrong.
TTargetSystem ParseInfo(const TBytes& ABlock) {
    TTargetSystem info;
    EXPECT_TRUE(info.SetInfoString(ABlock));
    return info;
}

TEST(SimWire, PrintsItsTerminalAndMakesTheLink) {
    const std::string link = TempPath("unit-link");
    {
        TSimProcess sim({"--link", link});
        ASSERT_EQ(sim.SlavePath().rfind("/dev/pts/", 0), 0u) << sim.SlavePath();
        TSimLine line(link);
        EXPECT_TRUE(line.Info());
    }
    EXPECT_FALSE(std::ifstream(link).good()) << "the link is removed at the end";
}

TEST(SimWire, SecondsOptionEndsTheRun) {
    // The clock starts before the process, so the 10 s bound covers start-up as well as the 0.3 s
    // run.
    const auto start = std::chrono::steady_clock::now();
    TSimProcess sim({"--seconds", "0.3"});
    ASSERT_FALSE(sim.SlavePath().empty());
    // Polling until the process is gone, with a generous bound.
    TSimLine line(sim.SlavePath());
    // Each round sends a one-byte request and waits for its reply. The loop ends when sending
    // throws or no reply comes within 300 ms, which happens once the run time has passed.
    while (std::chrono::steady_clock::now() - start < 10s) {
        try {
            line.Send({0xF0});
        } catch (const std::exception&) {
            break; // the line closed between the last reply and this request
        }
        if (!line.LengthReply(0xB0, 300ms))
            break;
    }
    // Stop gives the exit status, and a run that ends by its --seconds limit must exit with 0.
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(SimWire, InfoDescribesTheApplication) {
    TSimProcess sim({"--name", "Ferrino Test", "--fw-version", "1.3"});
    TSimLine line(sim.SlavePath());
    const auto block = line.Info();
    ASSERT_TRUE(block);
    const auto info = ParseInfo(*block);
    EXPECT_EQ(info.FInfoSignature, "DI");
    EXPECT_EQ(info.FName, "Ferrino Test");
    EXPECT_EQ(info.FVerMajor, 1);
    EXPECT_EQ(info.FVerMinor, 3);
    EXPECT_EQ(info.FVersionString, "1.3");
    EXPECT_EQ(info.FSubsystemCount, 0);
    // The feature bits are carried in two fields of the block. The translation joins them into one
    // mask, which is tested against the tf flags.
    const uint32_t features = TTargetSystem::ClsTranslateDeviceFeatures(info.FFeatures, info.FReserved);
    for (uint32_t bit : {tfApplication, tfReadData, tfWriteData, tfReset, tfEnterBootloader, tfTerminal,
                         tfFirmwareDownload, tfFirmwareUpload})
        EXPECT_NE(features & bit, 0u) << std::hex << bit;
    // Without --login or --multi-target, neither of these two features may be announced.
    EXPECT_EQ(features & (tfTargetLogin | tfMultipleTargets), 0u);
}

TEST(SimWire, InfoWithZeroPrefixStartsWithAZeroByte) {
    TSimProcess sim({"--info-zero-prefix"});
    TSimLine line(sim.SlavePath());
    const auto block = line.Info();
    ASSERT_TRUE(block);
    // Indexes 0 and 1 are read below and the rest is parsed, so at least three bytes are needed.
    ASSERT_GE(block->size(), 3u);
    EXPECT_EQ((*block)[0], 0);
    EXPECT_EQ((*block)[1], 'D');
    // With the zero byte skipped, the block parses like any other info block; without --name the
    // name is "Ferrino".
    EXPECT_EQ(ParseInfo(TBytes(block->begin() + 1, block->end())).FName, "Ferrino");
}

TEST(SimWire, MemoryHoldsIdentityAndConfiguration) {
    TSimProcess sim({"--fw-version", "0.9", "--fw-type", "B", "--serial", "0x12345678"});
    TSimLine line(sim.SlavePath());
    const auto identity = line.Read(FWTypeAddress, 3);
    ASSERT_TRUE(identity);
    // --fw-version 0.9 is stored as the digits '0' and '9' without the dot, right after the type
    // byte.
    EXPECT_EQ(*identity, (TBytes{'B', '0', '9'}));
    // The serial is read as a signed 32-bit value and cast back, so 0x12345678 compares bit for
    // bit.
    EXPECT_EQ(static_cast<uint32_t>(line.ReadI32(76)), 0x12345678u);
    const auto description = line.Read(DescriptionAddress, 16);
    ASSERT_TRUE(description);
    // The description is always 16 bytes, padded with spaces.
    EXPECT_EQ(std::string(description->begin(), description->end()), "Ferrino demo    ");
    // A few defaults the configurator relies on.
    EXPECT_EQ(line.ReadU8(39), 13);          // time zone GMT+1
    EXPECT_EQ(line.ReadI32(116), -10);       // power offset
    EXPECT_EQ(line.ReadI32(320), 1);         // current transformer multiplier
    EXPECT_EQ(line.ReadU8(512), 1);          // output 0 is an SSR
    EXPECT_EQ(line.ReadU8(512 + 96 * 4), 0); // output 4 is a relay
    EXPECT_EQ(line.ReadU8(334), 1);          // wireless module fitted
}

TEST(SimWire, WriteIsAcknowledgedAndReadBack) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    const TBytes name{'P', 'u', 'm', 'p', ' ', ' ', ' ', ' '};
    // Output records are 96 bytes from 512 (output 4 is read at 512 + 96 * 4 above), so this
    // writes 8 bytes at offset 88 of output 2's record.
    ASSERT_TRUE(line.Write(512 + 96 * 2 + 88, name));
    EXPECT_EQ(line.Read(512 + 96 * 2 + 88, 8), name);
    // A whole payload of 256 bytes in one frame, across the schedules.
    TBytes block(256);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(line.Write(1664, block));
    EXPECT_EQ(line.Read(1664, 256), block);
}

TEST(SimWire, ReadsBeyondTheMemoryGiveZeros) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    // None of the twelve bytes comes back as anything but zero, and the read is still answered
    // rather than refused.
    EXPECT_EQ(line.Read(4090, 12), (TBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A write far outside the memory is acknowledged, but nothing is kept, as the zero read-back
    // shows.
    EXPECT_TRUE(line.Write(0x10000000, {1, 2, 3}));
    EXPECT_EQ(line.Read(0x10000000, 3), (TBytes{0, 0, 0}));
}

TEST(SimWire, PayloadAboveTheMaximumIsRefused) {
    TSimProcess sim({"--max-payload", "64", "--gap-ms", "20"});
    TSimLine line(sim.SlavePath());
    // The first payload byte here is 65, one more than --max-payload 64. The frame gets no reply
    // at all, and a 64-byte read afterwards still works, so the refusal leaves the line usable.
    line.Send(line.Frame(0xF1, {65, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(line.Silent());
    EXPECT_TRUE(line.Read(0, 64));
}

TEST(SimWire, CrcAndAddressOptionsShapeTheFrames) {
    TSimProcess sim({"--crc-poly", "0x8005", "--crc-start", "0", "--address-bytes", "2"});
    TWireFormat format;
    format.Polynomial = 0x8005;
    format.Start = 0;
    format.AddressBytes = 2;
    // The line must use the same polynomial, start value and address width as the simulator's
    // options, or the two sides would not accept each other's frames.
    TSimLine line(sim.SlavePath(), format);
    ASSERT_TRUE(line.Info());
    const auto version = line.Read(FWVersionAddress, 2);
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (TBytes{'1', '0'}));
    // With two address bytes, the description at 368 can still be written and read back.
    EXPECT_TRUE(line.Write(368, {'X'}));
    EXPECT_EQ(line.ReadU8(368), 'X');
}

TEST(SimWire, BaseAddressIsReportedAndApplied) {
    TSimProcess sim({"--base-address", "0x20000000"});
    TSimLine line(sim.SlavePath());
    const auto block = line.Info();
    ASSERT_TRUE(block);
    EXPECT_EQ(ParseInfo(*block).FBaseAddress, 0x20000000u);
    // Memory offsets are added to the reported base address; the version digits keep their offset
    // 8.
    EXPECT_EQ(line.Read(0x20000000 + FWVersionAddress, 2), (TBytes{'1', '0'}));
}

TEST(SimWire, LoginIsDemandedBeforeDataAccess) {
    TSimProcess sim({"--login", "admin:s3cret", "--gap-ms", "20"});
    TSimLine line(sim.SlavePath());
    const auto block = line.Info();
    ASSERT_TRUE(block);
    const auto info = ParseInfo(*block);
    EXPECT_NE(TTargetSystem::ClsTranslateDeviceFeatures(info.FFeatures, info.FReserved) & tfTargetLogin, 0u);

    // Each refused read waits only 300 ms for a reply that never comes.
    EXPECT_FALSE(line.Read(FWVersionAddress, 2, 0, 300ms)) << "no data before the login";
    EXPECT_FALSE(line.Login("admin", "wrong"));
    // The user name must match exactly, case included, so "Admin" is refused even with the right
    // password.
    EXPECT_FALSE(line.Login("Admin", "s3cret"));
    // Failed logins leave data access closed.
    EXPECT_FALSE(line.Read(FWVersionAddress, 2, 0, 300ms));
    EXPECT_TRUE(line.Login("admin", "s3cret"));
    EXPECT_EQ(line.Read(FWVersionAddress, 2), (TBytes{'1', '0'}));

    // A reset forgets the login.
    ASSERT_TRUE(line.Reset(0x2C));
    // The unit answers info again only after its restart. The test waits for that, so the refused
    // read below really checks the forgotten login.
    ASSERT_TRUE(WaitForInfo(line));
    EXPECT_FALSE(line.Read(FWVersionAddress, 2, 0, 300ms));
}

TEST(SimWire, LoginWithoutDemandIsAcknowledged) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    // Without --login, any name and password are acknowledged.
    EXPECT_TRUE(line.Login("anyone", "anything"));
}

TEST(SimWire, MultiTargetAnswersSubsystems) {
    TSimProcess sim({"--multi-target", "--subsystems", "3", "--gap-ms", "20"});
    TWireFormat format;
    format.MultiTarget = true;
    TSimLine line(sim.SlavePath(), format);
    const auto main = line.Info(0);
    ASSERT_TRUE(main);
    const auto mainInfo = ParseInfo(*main);
    EXPECT_EQ(mainInfo.FSubsystemCount, 3);
    EXPECT_NE(TTargetSystem::ClsTranslateDeviceFeatures(mainInfo.FFeatures, mainInfo.FReserved) &
                  tfMultipleTargets,
              0u);
    // Subsystems are numbered up to the count 3 reported by the main target; 4 is past it and gets
    // no reply.
    const auto sub = line.Info(3);
    ASSERT_TRUE(sub);
    EXPECT_EQ(ParseInfo(*sub).FName, "Ferrino subsystem 3");
    EXPECT_EQ(line.Read(FWVersionAddress, 2, 2), (TBytes{'1', '0'}));
    EXPECT_FALSE(line.Info(4, 300ms)) << "no such subsystem";
}

TEST(SimWire, SubsystemInfoIsUnknownInSingleTargetMode) {
    TSimProcess sim({"--gap-ms", "20"});
    TSimLine line(sim.SlavePath());
    // Single-target mode leaves this request unanswered. The next info request is retried for up
    // to 2 s, because an answer only comes once the 20 ms gap has passed.
    EXPECT_FALSE(line.Info(1, 300ms));
    EXPECT_TRUE(Eventually([&] { return line.Info().has_value(); }, 2s))
        << "once the line has been quiet for its gap";
}

TEST(SimWire, TerminalEchoesWithAPrompt) {
    TSimProcess sim({"--max-payload", "16"});
    TSimLine line(sim.SlavePath());
    // The start-up banner waits for the first poll, at most one payload per reply.
    std::string banner;
    // Empty input polls the banner piece by piece until an empty reply. The 37 characters at 16
    // per reply take three replies (16, 16, 5); the 20 rounds bound the loop.
    for (int i = 0; i < 20; ++i) {
        const auto output = line.Terminal("");
        ASSERT_TRUE(output);
        if (output->empty())
            break;
        EXPECT_LE(output->size(), 16u);
        banner.append(output->begin(), output->end());
    }
    EXPECT_EQ(banner, "Ferrino firmware 1.0 ready\r\nferrino> ");
    // Input is echoed back in full and followed by the prompt again.
    const auto echo = line.Terminal("help\r\n");
    ASSERT_TRUE(echo);
    EXPECT_EQ(std::string(echo->begin(), echo->end()), "help\r\nferrino> ");
    const auto nothing = line.Terminal("");
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->empty());
}

TEST(SimWire, UnknownResetSubCodeGetsNoReply) {
    TSimProcess sim({});
    TSimLine line(sim.SlavePath());
    // Sub-code 0x11 is not a reset the simulator knows, so the frame is dropped without a reply.
    line.Send(line.Frame(0xF7, {0x11, 0x00}));
    EXPECT_TRUE(line.Silent());
}

TEST(SimWire, NoResetReplyOption) {
    TSimProcess sim({"--no-reset-reply", "--reset-ms", "100"});
    TSimLine line(sim.SlavePath());
    // With --no-reset-reply, the reset request times out, yet the unit still restarts; --reset-ms
    // 100 keeps that restart short.
    EXPECT_FALSE(line.Reset(0x2C, 300ms));
    EXPECT_TRUE(WaitForInfo(line));
}

} // namespace

namespace {

TEST(SimWire, OptionsOutsideTheirRangeAreRefused) {
    // The dates are a 30 February, a different format, trailing characters and a day before 1970.
    // Each must stop the simulator before it prints a terminal path, with exit status 2.
    const std::vector<std::vector<std::string>> cases = {
        {"--stat-date", "2018-02-30"}, {"--stat-date", "13.06.2018"}, {"--stat-date", "2018-06-13x"},
        {"--stat-date", "1969-12-31"}, {"--wireless", "7"},           {"--baud", "5"},
    };
    for (const auto& arguments : cases) {
        TSimProcess sim(arguments);
        EXPECT_TRUE(sim.SlavePath().empty()) << arguments[0] << " " << arguments[1];
        EXPECT_EQ(sim.Stop(), 2) << arguments[0] << " " << arguments[1];
    }
}

} // namespace
