// Broken input never stops the unit, and the fault options damage replies on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "SimHarness.h"

namespace {

TEST(SimFault, RecoversFromBrokenInputAfterAQuietGap) {
    TSimProcess sim({"--gap-ms", "30"});
    TSimLine line(sim.SlavePath());
    struct TCase {
        const char* Name;
        TBytes Bytes;
    };
    TBytes badCrc = line.Frame(0xF1, {2, 0, 8, 0, 0, 0});
    badCrc.back() ^= 0x01;
    TBytes partial = line.Frame(0xF2, {4, 0, 0x70, 1, 0, 0, 'a', 'b', 'c', 'd'});
    partial.resize(7);
    TBytes hostile{0xF2, 0xFF, 0xFF, 0, 0, 0, 0}; // length beyond any payload
    TBytes garbage;
    for (int i = 0; i < 3000; ++i)
        garbage.push_back(static_cast<uint8_t>(i * 89 + 7));
    const TCase cases[] = {
        {"bad CRC", badCrc},  {"partial frame", partial},      {"hostile length", hostile},
        {"garbage", garbage}, {"single unknown byte", {0x00}},
    };
    for (const auto& c : cases) {
        line.Send(c.Bytes);
        EXPECT_TRUE(line.Silent(200ms)) << c.Name;
        EXPECT_EQ(line.Read(8, 2), (TBytes{'1', '0'})) << c.Name;
    }
    // The partial write never reached the memory.
    EXPECT_EQ(line.Read(0x170, 4), (TBytes{'F', 'e', 'r', 'r'}));
}

TEST(SimFault, DropRateOneAnswersNothing) {
    TSimProcess sim({"--drop-rate", "1"});
    TSimLine line(sim.SlavePath());
    line.Send({0xF0});
    EXPECT_TRUE(line.Silent(500ms));
}

TEST(SimFault, CorruptRateOneBreaksEveryReply) {
    TSimProcess sim({"--corrupt-rate", "1", "--seed", "5"});
    TSimLine line(sim.SlavePath());
    for (int i = 0; i < 5; ++i) {
        line.Send(line.Frame(0xF1, {16, 0, 0, 0, 0, 0}));
        const TBytes reply = line.Receive(19, 1000ms);
        ASSERT_EQ(reply.size(), 19u) << "a corrupted reply keeps its length";
        const TBytes body(reply.begin(), reply.end() - 2);
        const uint16_t crc = line.Crc(body);
        const bool intact = reply[0] == 0xB1 && reply[17] == static_cast<uint8_t>(crc) &&
                            reply[18] == static_cast<uint8_t>(crc >> 8);
        EXPECT_FALSE(intact) << i;
    }
}

// What the simulator did with each of 20 info requests, from its exchange log (independent
// of how fast the replies travel).
std::vector<std::string> FaultOutcomes(std::vector<std::string> AArguments, const std::string& ALog) {
    AArguments.insert(AArguments.end(), {"--log", ALog});
    {
        TSimProcess sim(AArguments);
        TSimLine line(sim.SlavePath());
        for (int i = 0; i < 20; ++i) {
            line.Send({0xF0});
            line.Receive(4096, 50ms);
        }
        EXPECT_EQ(sim.Stop(), 0);
    }
    std::vector<std::string> outcomes;
    const std::string text = ReadFile(ALog);
    for (size_t pos = text.find(" | target info | "); pos != std::string::npos;
         pos = text.find(" | target info | ", pos + 1)) {
        const size_t open = text.find(" (", text.find(" | TX", pos));
        outcomes.push_back(text.substr(open + 2, text.find(")\n", open) - open - 2));
    }
    return outcomes;
}

TEST(SimFault, FixedSeedRepeatsTheSameFaults) {
    const std::vector<std::string> arguments{"--corrupt-rate", "0.3", "--drop-rate", "0.2", "--seed", "42"};
    const auto first = FaultOutcomes(arguments, TempPath("faults-1.log"));
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(FaultOutcomes(arguments, TempPath("faults-2.log")), first);
    auto count = [&first](const std::string& APrefix) {
        return std::count_if(first.begin(), first.end(),
                             [&](const std::string& o) { return o.rfind(APrefix, 0) == 0; });
    };
    EXPECT_GT(count("reply dropped"), 0);
    EXPECT_GT(count("sent with byte"), 0);
    EXPECT_GT(count("sent"), count("sent with byte")) << "some replies stay intact";
    EXPECT_NE(FaultOutcomes({"--corrupt-rate", "0.3", "--drop-rate", "0.2", "--seed", "43"},
                            TempPath("faults-3.log")),
              first)
        << "another seed, other faults";
}

TEST(SimFault, DelayHoldsTheReplyBack) {
    TSimProcess sim({"--delay-ms", "600"});
    TSimLine line(sim.SlavePath());
    line.Send({0xF0});
    EXPECT_TRUE(line.Receive(1, 250ms).empty()) << "nothing before the delay";
    EXPECT_TRUE(line.LengthReply(0xB0, 3000ms));
}

TEST(SimFault, BaudRateThrottlesTheReply) {
    // 2000 baud: 200 bytes a second; a 259-byte read reply needs more than a second.
    TSimProcess sim({"--baud", "2000"});
    TSimLine line(sim.SlavePath());
    line.Send(line.Frame(0xF1, {0, 1, 0, 0, 0, 0}));
    const TBytes early = line.Receive(259, 400ms);
    EXPECT_LT(early.size(), 200u);
    const TBytes rest = line.Receive(259 - early.size(), 5000ms);
    EXPECT_EQ(early.size() + rest.size(), 259u);
}

TEST(SimFault, BaudRatePacesTheRequestToo) {
    // A request written at once still crosses the line one character time (ten bits) per
    // byte: the acknowledgement never comes before the request's line time.
    struct TCase {
        const char* Name;
        std::vector<std::string> Arguments;
        size_t DataBytes;
        double MinimumMs, MaximumMs;
    };
    const TCase cases[] = {
        {"9600 baud, 209-byte write", {"--baud", "9600"}, 200, 209 * 10 / 9.6, 2000},
        {"2400 baud, 29-byte write", {"--baud", "2400"}, 20, 29 * 10 / 2.4, 2000},
        {"no throttle", {}, 200, 0, 100},
    };
    for (const auto& c : cases) {
        TSimProcess sim(c.Arguments);
        TSimLine line(sim.SlavePath());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(line.Write(3800, TBytes(c.DataBytes, 'x'))) << c.Name; // memory no item uses
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(elapsed, c.MinimumMs) << c.Name;
        EXPECT_LT(elapsed, c.MaximumMs) << c.Name;
    }
}

TEST(SimFault, ThrottledReplyFlowsByteByByteNotInBursts) {
    // 38400 baud: a 259-byte reply takes about 67 ms. Paced every millisecond it arrives in
    // dozens of small pieces; sent in 10 ms bursts it came in 7, with gaps longer than a
    // receiver's inter-byte time-out.
    TSimProcess sim({"--baud", "38400"});
    TSimLine line(sim.SlavePath());
    line.Send(line.Frame(0xF1, {0, 1, 0, 0, 0, 0}));
    size_t received = 0;
    int pieces = 0;
    while (received < 259) {
        const TBytes piece = line.ReceivePiece(2000ms);
        ASSERT_FALSE(piece.empty()) << "after " << received << " bytes";
        received += piece.size();
        ++pieces;
    }
    EXPECT_EQ(received, 259u);
    // A reader on a busy machine wakes less often and takes several bytes at once; bursts
    // would still give no more than 7.
    EXPECT_GE(pieces, 12);
}

TEST(SimFault, LogHasOneLinePerExchangeWithoutCredentials) {
    const std::string log = TempPath("exchanges.log");
    {
        TSimProcess sim({"--log", log, "--login", "user:topsecret", "--gap-ms", "20"});
        TSimLine line(sim.SlavePath());
        ASSERT_TRUE(line.Info());
        ASSERT_TRUE(line.Login("user", "topsecret"));
        ASSERT_TRUE(line.Read(8, 2));
        line.Send({0x55, 0x66});
        EXPECT_TRUE(line.Silent(200ms));
    }
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("RX F0 | target info | TX B0"), std::string::npos) << text;
    EXPECT_NE(text.find("| login | TX B3 (sent)"), std::string::npos) << text;
    EXPECT_NE(text.find("| read 2 bytes at 0x00000008 | TX B1 31 30"), std::string::npos) << text;
    EXPECT_NE(text.find("RX 55 66 | unknown command"), std::string::npos) << text;
    EXPECT_EQ(text.find("topsecret"), std::string::npos);
    EXPECT_EQ(text.find("74 6F 70 73"), std::string::npos) << "not even in hex";
}

} // namespace
