// The unit's outputs as the configurator's output, schedule, station and remote-control
// frames see them: states that follow tests, schedules, Tandora and the surplus, the
// wireless stations with their devices, and everything written kept in the state file.
#include <gtest/gtest.h>

#include "SimUnitMap.h"

namespace {

using namespace UnitMap;

// Only these six fields are compared. Active is checked against 100 for running and 0 for off;
// ActPower and ActEnergy are signed 32-bit values.
struct TOutputState {
    uint8_t Active, TD, Enforced, Restricted;
    int32_t ActPower, ActEnergy;
};

// One ReadRange of 96 bytes from the output's address replaces six separate requests. The view's
// base is that same address, so each field is read at its offset within the block; an offset of 96
// or more would make Bytes.at throw.
TOutputState StateOf(TSimLine& ALine, int AOutput) {
    const TMemoryView v{Output(AOutput), ALine.ReadRange(Output(AOutput), 96)};
    const uint32_t b = Output(AOutput);
    return {v.U8(b + Out::Active),     v.U8(b + Out::TD),        v.U8(b + Out::Enforced),
            v.U8(b + Out::Restricted), v.I32(b + Out::ActPower), v.I32(b + Out::ActEnergy)};
}

// Each case starts its own simulator with its own arguments, so a test byte left set by one case
// cannot reach the next.
TEST(SimOutputs, TestRunsAnOutputAtFullPowerWhereTheUnitReachesIt) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Arguments;
        int Output;
        bool Runs;
    };
    const TCase cases[] = {
        {"built-in SSR", {}, 2, true},
        {"built-in relay", {}, 5, true},
        {"wireless output on a known station", {"--wireless", "2"}, 6, true},
        {"wireless output without a station", {"--wireless", "2"}, 7, false},
        {"no wireless module", {"--no-wireless"}, 6, false},
    };
    for (const auto& c : cases) {
        TSimProcess sim(c.Arguments);
        TSimLine line(sim.SlavePath());
        // Writing 1 to the test byte starts the output test. The same byte is written back to 0 at
        // the end of the loop body.
        ASSERT_TRUE(line.Write(Output(c.Output) + Out::Test, {1})) << c.Name;
        // The configured power is read after the test starts; a running output must report exactly
        // this as ActPower.
        const int32_t power = line.ReadI32(Output(c.Output) + Out::Power);
        const auto state = StateOf(line, c.Output);
        EXPECT_EQ(state.Active, c.Runs ? 100 : 0) << c.Name;
        EXPECT_EQ(state.ActPower, c.Runs ? power : 0) << c.Name;
        // The test lamp bit is expected in every case, including the ones where the output cannot
        // run, so the lamp follows the request and not the result.
        EXPECT_NE(static_cast<uint32_t>(line.ReadI32(Errors)) & 0x40000u, 0u)
            << c.Name << ": output test lamp";
        // Only a running output accumulates energy. The snapshot taken right after the test
        // started is the baseline it must exceed within five seconds.
        if (c.Runs) {
            EXPECT_TRUE(Eventually([&] { return StateOf(line, c.Output).ActEnergy > state.ActEnergy; }))
                << c.Name << ": the assumed energy grows";
        }
        ASSERT_TRUE(line.Write(Output(c.Output) + Out::Test, {0}));
        // After the test byte is cleared, the lamp bit must be gone again at once, without
        // waiting.
        EXPECT_EQ(static_cast<uint32_t>(line.ReadI32(Errors)) & 0x40000u, 0u) << c.Name;
    }
}

// Packs one 12-byte schedule row, little-endian: from (2), to (2), flags (4), energy (4), with
// times in minutes since midnight. ScheduleBytes(660, 780, 0xFF02, 500) gives 94 02 0C 03 02 FF 00
// 00 F4 01 00 00.
TBytes ScheduleBytes(uint16_t AFrom, uint16_t ATo, uint32_t AFlags, int32_t AEnergy) {
    TBytes bytes = Le16(AFrom);
    for (const TBytes& part : {Le16(ATo), Le32(AFlags), Le32(static_cast<uint32_t>(AEnergy))})
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Taken together, the window cases need the unit's time to be at or after 11:00 and before 12:30.
// The 23:00 to 12:30 window must still cover it, while 13:00 to 14:00 must not.
TEST(SimOutputs, SchedulesEnforceAndRestrictAtTheUnitsTime) {
    // 10 kW more surplus than measured, shared by all phases: output 2 runs by regulation
    // unless a schedule restricts it; an enforcing schedule runs it whatever the surplus.
    TSimProcess sim({"--stat-date", "2018-06-13"});
    TSimLine line(sim.SlavePath());
    // Le32(1000) is the 10 kW extra surplus described above.
    CommitConfiguration(line, {{PowerOffset, Le32(1000)}, {RegSetup, {1}}, {Output(2) + Out::Prio, {5}}});
    struct TCase {
        const char* Name;
        uint16_t From, To;
        uint32_t Flags;
        int32_t Energy;
        bool Enforced, Restricted;
    };
    // Every case rewrites the same row, output 2 row 1, so each case is judged only by its own
    // schedule.
    const TCase cases[] = {
        {"enforced now", 11 * 60, 13 * 60, 0xFF02, 500, true, false},
        {"restricted now", 11 * 60, 13 * 60, 0xFF01, 500, false, true},
        {"outside its window", 13 * 60, 14 * 60, 0xFF02, 500, false, false},
        {"window across midnight", 23 * 60, 12 * 60 + 30, 0xFF02, 500, true, false},
        {"low tariff only, noon is high tariff", 11 * 60, 13 * 60, 0xFF12, 500, false, false},
        {"energy limit already reached", 11 * 60, 13 * 60, 0xFF22, 0, false, false},
        {"mode 3 counts as enforced", 11 * 60, 13 * 60, 0xFF23, 500, true, false},
        {"not used", 11 * 60, 13 * 60, 0xFF00, 500, false, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(line.Write(Schedule(2, 1), ScheduleBytes(c.From, c.To, c.Flags, c.Energy))) << c.Name;
        // The result of this wait is not checked. The three EXPECTs below report the settled
        // state, or the state found after five seconds.
        Eventually([&] {
            const auto s = StateOf(line, 2);
            // Without a restriction the surplus keeps output 2 at 100, whether or not a schedule
            // enforces it.
            return s.Enforced == (c.Enforced ? 1 : 0) && s.Restricted == (c.Restricted ? 1 : 0) &&
                   s.Active == (c.Restricted ? 0 : 100);
        });
        const auto state = StateOf(line, 2);
        EXPECT_EQ(state.Enforced, c.Enforced ? 1 : 0) << c.Name;
        EXPECT_EQ(state.Restricted, c.Restricted ? 1 : 0) << c.Name;
        EXPECT_EQ(state.Active, c.Restricted ? 0 : 100) << c.Name;
    }
}

TEST(SimOutputs, RegulationSharesTheSurplusByPriorityWithRelayDelays) {
    TSimProcess sim({"--stat-date", "2018-06-13"});
    TSimLine line(sim.SlavePath());
    // Relay 2: second priority, 2 s delays; plenty of surplus.
    const uint32_t relay = Output(5);
    // The relay gets priority 2, power 100, and on- and off-delays of 2, which the comment above
    // gives as seconds.
    CommitConfiguration(line, {{relay + Out::Prio, {2}},
                               {relay + Out::Power, Le32(100)},
                               {relay + Out::TimeOn, Le32(2)},
                               {relay + Out::TimeOff, Le32(2)},
                               {PowerOffset, Le32(1000)},
                               {RegSetup, {1}}});
    // Output 0 reaching 200 means the first priority has taken its full power.
    ASSERT_TRUE(Eventually([&] { return StateOf(line, 0).ActPower == 200; }));
    const auto boiler = StateOf(line, 0);
    EXPECT_EQ(boiler.Active, 100) << "first priority takes its full power";
    EXPECT_EQ(boiler.ActPower, 200);
    // This is read right after output 0 settles. It expects the relay still off because its
    // 2-second on-delay has not yet run out.
    EXPECT_EQ(StateOf(line, 5).Active, 0) << "the relay waits for its on-delay";
    EXPECT_TRUE(Eventually([&] { return StateOf(line, 5).Active == 100; }));
    EXPECT_GT(StateOf(line, 0).ActEnergy, boiler.ActEnergy) << "the assumed energy grows";

    // -8000 is sent as its two's-complement bit pattern, 0xFFFFE0C0, which removes the surplus.
    CommitConfiguration(line, {{PowerOffset, Le32(static_cast<uint32_t>(-8000))}});
    EXPECT_TRUE(Eventually([&] { return StateOf(line, 0).ActPower == 0; })) << "no surplus, no power";
    // Right after output 0 drops, the relay must still be on, because its off-delay holds it.
    EXPECT_EQ(StateOf(line, 5).Active, 100) << "the relay waits for its off-delay";
    EXPECT_TRUE(Eventually([&] { return StateOf(line, 5).Active == 0; }));
}

TEST(SimOutputs, TandoraTakesOverWhenProductionStaysLow) {
    TSimProcess sim({"--stat-date", "2018-06-13"});
    TSimLine line(sim.SlavePath());
    const uint32_t ssr = Output(3);
    // DelayTimeTD of 1 is the one-second delay named in the assertion below. The negative power
    // offset keeps the regulator from running the output for the surplus.
    CommitConfiguration(line, {{TDProductionLimit, Le32(2000)},
                               {DelayTimeTD, Le32(1)},
                               {ssr + Out::EnergyLimit, Le32(50)},
                               {ssr + Out::FullPower, {1}},
                               {PowerOffset, Le32(static_cast<uint32_t>(-8000))}});
    ASSERT_TRUE(Eventually([&] { return StateOf(line, 3).TD == 1; })) << "after its one-second delay";
    const auto state = StateOf(line, 3);
    EXPECT_EQ(state.Active, 100) << "at full power";
    // TimeTD reads 0 once the takeover has happened: its countdown is spent.
    EXPECT_EQ(line.ReadI32(TimeTD), 0);
    // Bit 0x20000 of Errors is the Tandora lamp, just as 0x40000 is the test lamp above.
    EXPECT_NE(static_cast<uint32_t>(line.ReadI32(Errors)) & 0x20000u, 0u) << "Tandora lamp";

    // A production limit of 1 puts production above the limit. Tandora must end, and TimeTD must
    // reload to the new full delay of 600.
    CommitConfiguration(line, {{DelayTimeTD, Le32(600)}, {TDProductionLimit, Le32(1)}});
    EXPECT_TRUE(Eventually([&] { return StateOf(line, 3).TD == 0; }));
    EXPECT_EQ(line.ReadI32(TimeTD), 600) << "production above the limit: the full delay again";
}

TEST(SimOutputs, WirelessStationsReportTheirDevices) {
    {
        // Each of the three scopes runs its own simulator. Here three stations are configured, so
        // rows 0 to 2 are filled and rows 3 to 5 are empty.
        TSimProcess sim({"--wireless", "3", "--new-station", "0.2"});
        TSimLine line(sim.SlavePath());
        EXPECT_EQ(line.ReadU8(ENCPresent), 1);
        // Six rows are checked. A nonzero MAC and a nonzero device count must appear exactly for
        // the rows below 3.
        for (int r = 0; r < 6; ++r) {
            const auto mac = line.Read(StationMac(r), 8);
            ASSERT_TRUE(mac);
            EXPECT_EQ(*mac != TBytes(8, 0), r < 3) << r;
            EXPECT_EQ(line.ReadU8(StationDevices(r)) > 0, r < 3) << r;
        }
        // Bytes 8 to 15 of a station row hold its name, padded with spaces to 8 bytes.
        EXPECT_EQ(line.Read(StationMac(1) + 8, 8), (TBytes{'P', 'o', 'o', 'l', ' ', ' ', ' ', ' '}));

        // The configurator adds the announced station to row 4 and clears row 1.
        ASSERT_TRUE(Eventually([&] { return line.ReadU8(NewMacFlag) != 0; }));
        // The announced MAC is read before the flag is cleared, then copied into row 4 below.
        const auto announced = line.Read(NewMac, 8);
        ASSERT_TRUE(announced);
        ASSERT_TRUE(line.Write(NewMacFlag, {0}));
        // A station row is 16 bytes: the 8-byte MAC, then the 8-byte name.
        TBytes row4 = *announced;
        row4.insert(row4.end(), {'C', 'a', 'r', 'p', 'o', 'r', 't', ' '});
        // A cleared row has a zero MAC and a blank name.
        TBytes cleared(8, 0);
        cleared.insert(cleared.end(), 8, ' ');
        CommitConfiguration(line, {{StationMac(4), row4}, {StationMac(1), cleared}});
        // After the commit, the newly added row must report its devices at once, and the cleared
        // row must report none.
        EXPECT_EQ(line.Read(StationDevices(4), 8), (TBytes{3, 0, 1, 0, 1, 0, 0, 0}))
            << "three devices: SSR, relay, SSR";
        EXPECT_EQ(line.Read(StationDevices(1), 8), TBytes(8, 0));
    }
    {
        // Without the wireless module, the presence byte, the station table and RC all read as
        // zero.
        TSimProcess sim({"--no-wireless"});
        TSimLine line(sim.SlavePath());
        EXPECT_EQ(line.ReadU8(ENCPresent), 0);
        EXPECT_EQ(line.Read(StationMac(0), 8), TBytes(8, 0));
        EXPECT_EQ(line.ReadU8(RC), 0);
    }
    {
        TSimProcess sim({"--remote-control"});
        TSimLine line(sim.SlavePath());
        EXPECT_EQ(line.ReadU8(RC), 1);
        EXPECT_EQ(line.ReadU8(RCDevState), 1) << "linked";
    }
}

TEST(SimOutputs, EverythingTheFramesWriteSurvivesTheStateFile) {
    const std::string state = TempPath("outputs-state.json");
    const uint32_t b = Output(8);
    // After the restart, every write is read back by the same address and length.
    const std::vector<std::pair<uint32_t, TBytes>> writes = {
        {b + Out::Func, {2, 7, 1}}, // function, priority, phase
        {b + Out::FullPower, {1}},
        {b + Out::Power, Le32(345)},
        {b + Out::EnergyLimit, Le32(1200)},
        {b + Out::MinPower, Le32(12)},
        {b + Out::MaxPower, Le32(300)},
        {b + Out::Inverted, {1}},
        {b + Out::PWM_I, Le32(250)},
        {b + Out::TimeOn, Le32(30)},
        {b + Out::TimeOff, Le32(7200)},
        {b + Out::Station, Le32(2)},
        {b + Out::Device, Le32(1)},
        {b + Out::Prepend, {3}},
        {b + Out::Name, {'W', 'a', 's', 'h', 'e', 'r', ' ', ' '}},
        {Schedule(8, 1), ScheduleBytes(6 * 60 + 15, 21 * 60 + 45, 0xFF31, 2400)},
        {StationMac(5),
         {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x33, 'S', 'h', 'e', 'd', ' ', ' ', ' ', ' '}},
    };
    {
        TSimProcess sim({"--state", state});
        TSimLine line(sim.SlavePath());
        CommitConfiguration(line, writes);
        // The test byte is set just before the stop; after the restart it must read 0.
        ASSERT_TRUE(line.Write(b + Out::Test, {1})); // a test is not kept
        EXPECT_EQ(sim.Stop(), 0);
    }
    TSimProcess sim({"--state", state});
    TSimLine line(sim.SlavePath());
    for (const auto& [address, bytes] : writes)
        EXPECT_EQ(line.Read(address, bytes.size()), bytes) << address;
    EXPECT_EQ(line.ReadU8(b + Out::Test), 0);
    // Only the MAC row was stored for station 5, yet its device count must be known again after
    // the restart.
    EXPECT_GT(line.ReadU8(StationDevices(5)), 0) << "the station's devices are known again";
}

TEST(SimOutputs, ExtremeSettingsSaturateInsteadOfWrapping) {
    // Every output, schedule, statistics and station byte at the largest or the most negative
    // value: the unit keeps answering and reports states in range.
    for (uint8_t fill : {uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
        TSimProcess sim({});
        TSimLine line(sim.SlavePath());
        // Twelve 256-byte writes cover addresses 512 through 3583.
        for (uint32_t address = 512; address < 3584; address += 256)
            ASSERT_TRUE(line.Write(address, TBytes(256, fill))) << address;
        // An Info reply proves the unit still answers after the extreme writes.
        ASSERT_TRUE(line.Info()) << int(fill);
        for (int i = 0; i < 12; ++i) {
            const auto state = StateOf(line, i);
            EXPECT_LE(state.Active, 100) << int(fill) << " output " << i;
            EXPECT_GE(state.ActPower, 0) << int(fill) << " output " << i;
        }
    }
}

} // namespace
