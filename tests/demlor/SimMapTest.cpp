// The simulator keeps its own copy of the unit's memory map: it must agree with the
// configurator's map in addresses, types and sizes.
#include "../../tools/ferrino-sim/DeviceMap.h"
#include "DeviceMap.h"
#include "RuntimeBinding.h"

#include <gtest/gtest.h>

namespace {

namespace sim = ::DeviceMap;

// Bytes per element of an item type: one for U8, two for the 16-bit types and four for any other
// type.
uint32_t TypeSize(TPXItemDataType Type) {
    switch (Type) {
    case pxdtU8:
        return 1;
    case pxdtI16:
    case pxdtU16:
        return 2;
    default:
        return 4;
    }
}

// Builds the configurator's full map on a fresh item list so each item can be compared with the
// simulator's constants.
class SimMap : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime is bound before any item list is made.
        BindRuntime();
        FList = std::make_unique<TPXDataItemList>();
        // The map is built on the list, so TearDown destroys the map before the list.
        FMap = std::make_unique<TDeviceMap>(*FList);
        FMap->CreateAll();
    }
    void TearDown() override {
        FMap.reset();
        FList.reset();
    }
    // Address and size in bytes (type size times count) of a configurator item.
    void ExpectItem(TPXDataItem* Item, uint32_t Address, uint32_t Size, const std::string& What) {
        // A missing item ends only this helper; the test goes on with the next item.
        ASSERT_NE(Item, nullptr) << What;
        EXPECT_EQ(Item->AddressValue(), Address) << What;
        EXPECT_EQ(TypeSize(Item->DataType()) * static_cast<uint32_t>(Item->Count()), Size) << What;
        // Every item must also end within the simulator's memory.
        EXPECT_LE(Address + Size, sim::MemorySize) << What;
    }
    void ExpectIdent(const QString& Ident, uint32_t Address, uint32_t Size) {
        ExpectItem(FMap->ByIdent(Ident), Address, Size, Ident.toStdString());
    }
    std::unique_ptr<TPXDataItemList> FList;
    std::unique_ptr<TDeviceMap> FMap;
};

TEST_F(SimMap, MainItemsAgree) {
    // Sizes as the simulator reads and writes them (U8, U16/I16, U32/I32, texts and samples).
    const struct {
        const char* Ident;
        uint32_t Address;
        uint32_t Size;
    } items[] = {
        {"FWType", sim::FWType, 1},
        {"FWVersion", sim::FWVersion, 2},
        {"SN", sim::SerialNumber, 4},
        {"Errors", sim::Errors, 4},
        {"TimeZone", sim::TimeZone, 1},
        {"PowerL1", sim::PowerL1, 4},
        {"PowerL2", sim::PowerL1 + 4, 4},
        {"PowerL3", sim::PowerL1 + 8, 4},
        {"DelayTimeTD", sim::DelayTimeTD, 4},
        {"NewMacFlag", sim::NewMacFlag, 1},
        {"RegSetup", sim::RegSetup, 1},
        {"PhaseOrder", sim::PhaseOrder, 1},
        {"TDProductionLimit", sim::TDProductionLimit, 4},
        {"PowerOffset", sim::PowerOffset, 4},
        {"PowerSum", sim::PowerSum, 4},
        {"TDResetType", sim::TDResetType, 1},
        {"IDir1", sim::IDir1, 1},
        {"IDir3", sim::IDir1 + 2, 1},
        {"TimeSync", sim::TimeSync, 1},
        {"Day", sim::Day, 1},
        {"Month", sim::Day + 1, 1},
        {"Year", sim::Day + 2, 2},
        {"Hour", sim::Day + 4, 1},
        {"Sec", sim::Day + 6, 1},
        {"IsDST", sim::Day + 7, 1},
        {"SetDay", sim::SetDay, 1},
        {"SetYear", sim::SetDay + 2, 2},
        {"SetSec", sim::SetDay + 6, 1},
        {"UseDST", sim::UseDST, 1},
        {"PhaseSel", sim::PhaseSel, 1},
        {"TimeTD", sim::TimeTD, 4},
        {"NewMac", sim::NewMac, 8},
        {"IMul", sim::IMul, 4},
        {"IDiv", sim::IDiv, 4},
        {"ENCPresent", sim::ENCPresent, 1},
        {"Description", sim::Description, 16},
        {"FB1Pulses", sim::FB1Pulses, 4},
        {"FB1Impulses", sim::FB1Impulses, 4},
        {"FB1Origin", sim::FB1Origin, 4},
        {"FB1Energy", sim::FB1Energy, 4},
        {"FB1Power", sim::FB1Power, 4},
        {"FB1Prod", sim::FB1Prod, 1},
        {"TDResetHour", sim::TDResetHour, 1},
        {"TDResetMin", sim::TDResetMin, 1},
        {"SunriseHour", sim::SunriseHour, 1},
        {"SunriseMin", sim::SunriseMin, 1},
        {"Latitude", sim::Latitude, 2},
        {"Longitude", sim::Longitude, 2},
        {"PhaseCheck", sim::PhaseCheck, 2 * sim::PhaseCheckSamples},
        {"StatDateStamp", sim::StatDateStamp, 4},
    };
    // Items next to each other are given as offsets from a neighbour. PowerL2 sits four bytes past
    // PowerL1 because each power takes 4 bytes. The date runs Day, Month at +1, a 2-byte Year at
    // +2 and Hour at +4. PhaseCheck takes 2 bytes per sample.
    for (const auto& item : items)
        ExpectIdent(QString::fromLatin1(item.Ident), item.Address, item.Size);
    // The control bytes have no identifier.
    ExpectItem(FMap->FDItemReset, sim::Reset, 1, "Reset");
    // EEReset is expected at the same simulator address as Reset.
    ExpectItem(FMap->FDItemEEReset, sim::Reset, 1, "EEReset");
    ExpectItem(FMap->FDItemEEWriteConfig, sim::EEWriteConfig, 1, "EEWriteConfig");
    ExpectItem(FMap->FDItemEEDisableReg, sim::EEDisableReg, 1, "EEDisableReg");
    ExpectItem(FMap->FDItemRC, sim::RC, 1, "RC");
    ExpectItem(FMap->FDItemRCDevState, sim::RCDevState, 1, "RCDevState");
    // StatReset is checked as the last item the map holds.
    ExpectItem(FMap->Items().back().Item.get(), sim::StatReset, 1, "StatReset");
}

TEST_F(SimMap, FamiliesAgree) {
    const struct {
        const char* Name;
        uint32_t Offset;
        uint32_t Size;
    } outputs[] = {
        {"Func", sim::Out::Func, 1},
        {"Prio", sim::Out::Prio, 1},
        {"Phase", sim::Out::Phase, 1},
        {"Test", sim::Out::Test, 1},
        {"TD", sim::Out::TD, 1},
        {"Active", sim::Out::Active, 1},
        {"FullPower", sim::Out::FullPower, 1},
        {"Power", sim::Out::Power, 4},
        {"ActPower", sim::Out::ActPower, 4},
        {"EnergyLimit", sim::Out::EnergyLimit, 4},
        {"ActEnergy", sim::Out::ActEnergy, 4},
        {"MinPower", sim::Out::MinPower, 4},
        {"MaxPower", sim::Out::MaxPower, 4},
        {"Inverted", sim::Out::Inverted, 1},
        {"PWM_I", sim::Out::PWM_I, 4},
        {"TimeOn", sim::Out::TimeOn, 4},
        {"TimeOff", sim::Out::TimeOff, 4},
        {"Restricted", sim::Out::Restricted, 1},
        {"Enforced", sim::Out::Enforced, 1},
        {"Prepend", sim::Out::Prepend, 1},
        {"Name", sim::Out::Name, 8},
    };
    // Both sides must count the same outputs before each output's block is compared.
    ASSERT_EQ(sim::OutputCount, KOutputCount);
    for (int i = 0; i < KOutputCount; ++i) {
        // Each field lies at its offset inside output i's block, which starts at sim::Output(i).
        for (const auto& o : outputs)
            ExpectItem(FMap->OutputItem(o.Name, i), sim::Output(i) + o.Offset, o.Size,
                       std::string(o.Name) + std::to_string(i));
        // Only outputs from KBuiltInOutputs on carry Station and Device fields, four bytes each.
        if (i >= KBuiltInOutputs) {
            ExpectItem(FMap->OutputItem("Station", i), sim::Output(i) + sim::Out::Station, 4, "Station");
            ExpectItem(FMap->OutputItem("Device", i), sim::Output(i) + sim::Out::Device, 4, "Device");
        }
        // Each output has two schedule times of two bytes, named TSOnTime<output>n<time>.
        for (int t = 0; t < 2; ++t)
            ExpectIdent(QStringLiteral("TSOnTime%1n%2").arg(i).arg(t), sim::Schedule(i, t), 2);
    }
    ASSERT_EQ(sim::StationCount, KStationRows);
    for (int r = 0; r < KStationRows; ++r) {
        // Each station row holds the MAC and then its 8-byte name. The 2-byte device count and 6
        // bytes of device types follow at StationDevices.
        ExpectIdent(QStringLiteral("ENC_MAC_addr%1").arg(r), sim::StationMac(r), 8);
        ExpectIdent(QStringLiteral("ENC_MAC_name%1").arg(r), sim::StationMac(r) + 8, 8);
        ExpectIdent(QStringLiteral("ENC_dev_cnt%1").arg(r), sim::StationDevices(r), 2);
        ExpectIdent(QStringLiteral("ENC_dev_types%1").arg(r), sim::StationDevices(r) + 2, 6);
    }
    // Only the first item of each statistics family is compared, plus the start of the second week
    // day.
    ExpectIdent(QStringLiteral("StatDaySurplus0"), sim::StatDayPhase, 4);
    ExpectIdent(QStringLiteral("StatDayOutput0"), sim::StatDayOutput, 4);
    ExpectIdent(QStringLiteral("StatDayInput0"), sim::StatDayInput, 4);
    ExpectIdent(QStringLiteral("StatWeekSurplus0_0"), sim::StatWeek, 2);
    // The second day of the week starts StatWeekDaySize bytes after the first.
    ExpectIdent(QStringLiteral("StatWeekSurplus1_0"), sim::StatWeek + sim::StatWeekDaySize, 2);
    ExpectIdent(QStringLiteral("StatMonthSurplus0"), sim::StatMonth, 2);
    ExpectIdent(QStringLiteral("StatYearSurplus0"), sim::StatYear, 4);
    ExpectIdent(QStringLiteral("StatWeekOutput0_0"), sim::StatWeekOutput, 2);
}

} // namespace
