#pragma once
// Addresses of the unit's memory as the configurator maps it.
#include <cstddef>
#include <cstdint>

namespace DeviceMap {

constexpr size_t MemorySize = 4096;

constexpr uint32_t FWType = 7;
constexpr uint32_t FWVersion = 8; // two ASCII digits, major then minor
constexpr uint32_t EEWriteConfig = 21;
constexpr uint32_t EEDisableReg = 23;
constexpr uint32_t Errors = 28;
constexpr uint32_t TimeZone = 39;
constexpr uint32_t PowerL1 = 64; // L2 at +4, L3 at +8
constexpr uint32_t SerialNumber = 76;
constexpr uint32_t DelayTimeTD = 92;
constexpr uint32_t NewMacFlag = 98;
constexpr uint32_t RegSetup = 99;
constexpr uint32_t PhaseOrder = 107;
constexpr uint32_t TDProductionLimit = 112;
constexpr uint32_t PowerOffset = 116;
constexpr uint32_t PowerSum = 120;
constexpr uint32_t TDResetType = 159;
constexpr uint32_t IDir1 = 216;
constexpr uint32_t TimeSync = 219;
constexpr uint32_t Day = 240;    // Month 241, Year 242 (16 bit), Hour 244, Min 245, Sec 246, IsDST 247
constexpr uint32_t SetDay = 248; // SetMonth 249, SetYear 250 (16 bit), SetHour 252, SetMin 253, SetSec 254
constexpr uint32_t UseDST = 255;
constexpr uint32_t PhaseSel = 276;
constexpr uint32_t TimeTD = 284;
constexpr uint32_t NewMac = 304;
constexpr uint32_t IMul = 320;
constexpr uint32_t IDiv = 324;
constexpr uint32_t Reset = 328;
constexpr uint32_t ENCPresent = 334;
constexpr uint32_t StatReset = 335;
constexpr uint32_t RC = 341;
constexpr uint32_t RCDevState = 344;
constexpr uint32_t Description = 368; // 16 characters
constexpr uint32_t FB1Pulses = 416;
constexpr uint32_t FB1Impulses = 420;
constexpr uint32_t FB1Origin = 424;
constexpr uint32_t FB1Energy = 428;
constexpr uint32_t FB1Power = 432;
constexpr uint32_t FB1Prod = 441;
constexpr uint32_t TDResetHour = 472;
constexpr uint32_t TDResetMin = 473;
constexpr uint32_t SunriseHour = 474;
constexpr uint32_t SunriseMin = 475;
constexpr uint32_t Latitude = 476;
constexpr uint32_t Longitude = 478;

// Twelve outputs of 96 bytes each.
constexpr int OutputCount = 12;
constexpr uint32_t OutputBase = 512;
constexpr uint32_t OutputSize = 96;
constexpr uint32_t Output(int AIndex) {
    return OutputBase + OutputSize * static_cast<uint32_t>(AIndex);
}
namespace Out {
constexpr uint32_t Func = 0, Prio = 1, Phase = 2, Test = 3, TD = 4, Active = 5, FullPower = 6, Power = 8,
                   ActPower = 12, EnergyLimit = 16, ActEnergy = 20, MinPower = 24, MaxPower = 28,
                   Inverted = 37, PWM_I = 40, TimeOn = 64, TimeOff = 68, Station = 72, Device = 76,
                   Restricted = 82, Enforced = 83, Prepend = 87, Name = 88;
}

// Two time schedules of 12 bytes per output.
constexpr uint32_t Schedule(int AOutput, int ASchedule) {
    return 1664 + 24 * static_cast<uint32_t>(AOutput) + 12 * static_cast<uint32_t>(ASchedule);
}
namespace Sched {
constexpr uint32_t OnTime = 0, OffTime = 2, Flags = 4, Energy = 8; // minutes of the day U16, U32, I32
}

// Statistics.
constexpr uint32_t StatFirst = 2304;
constexpr uint32_t StatDayPhase = 2304;  // 4 phases x (surplus, cons HT, cons LT, prod), I32
constexpr uint32_t StatDayOutput = 2368; // 12 x I32
constexpr uint32_t StatDayInput = 2420;  // I32
constexpr uint32_t StatWeek = 2424;      // 7 days x 34 bytes, U16
constexpr uint32_t StatWeekDaySize = 34;
constexpr uint32_t StatMonth = 2664;      // 31 days x 4 x U16
constexpr uint32_t StatYear = 2912;       // 12 months x 4 x I32
constexpr uint32_t StatWeekOutput = 3104; // 7 days x 12 x U16
constexpr uint32_t StatDateStamp = 3272;  // year*65536 + month*256 + day
constexpr uint32_t StatEnd = 3272;        // statistics values end here (date stamp excluded)

// Wireless stations: six rows.
constexpr int StationCount = 6;
constexpr uint32_t StationMac(int ARow) {
    return 3280 + 16 * static_cast<uint32_t>(ARow);
} // name at +8
constexpr uint32_t StationDevices(int ARow) {
    return 3376 + 32 * static_cast<uint32_t>(ARow);
} // count U16, types +2
constexpr int StationDeviceTypes = 6;
constexpr uint32_t StationNameSize = 8;

constexpr uint32_t PhaseCheck = 3584; // 60 x U16
constexpr int PhaseCheckSamples = 60;

// Raw energy units of today's phase and output counters per hundredth kWh.
constexpr int32_t EnergyMultiplier = 3600;

} // namespace DeviceMap
