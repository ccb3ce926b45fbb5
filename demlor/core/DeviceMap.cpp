/*
 * Builds every data item the configurator exchanges with the unit from static tables of address,
 * type, usage, multiplier, format and count. AddItem is the single entry point: it creates the
 * item in the shared data-item list, owns it in FDataItemList, and indexes it by ident, by handle
 * and in FLimits. CreateAll fixes the order in which items enter FDataItemList. Later writes go
 * through SetRaw, which rounds and clamps to the limits recorded at creation.
 */
#include "DeviceMap.h"

#include "Conversions.h"

#include <algorithm>

namespace {

// One-letter aliases keep the table rows short. P marks parameters, the items ParameterTexts
// collects; V marks all other items.
constexpr TPXItemUsage V = pxduValue;
constexpr TPXItemUsage P = pxduParam;

struct TMainItemDef {
    const char* Ident; // nullptr: never saved to configuration files
    // Pointer to the TMainItems member that receives the created item.
    TPXDataItem* TMainItems::*Field;
    uint32_t Address;
    TPXItemDataType Type;
    TPXItemUsage Usage;
    double Mul;
    TPXItemFormat Format;
    int32_t Count;
};

// M(f) names the member FDItem<f>. The ident and the field need not match: RegSetup fills
// FDItemRegMode and Description fills FDItemDesc.
#define M(f) &TMainItems::FDItem##f
// Rows are created in this order. Two rows share address 328, and SetResetRequest keeps them in
// agreement.
const TMainItemDef KMainItems[] = {
    {"FWVersion", M(FWVersion), 8, pxdtU16, V, 1, pxdfAscii, 1},
    {"FWType", M(FWType), 7, pxdtU8, V, 1, pxdfAscii, 1},
    {"SN", M(SN), 76, pxdtU32, V, 1, pxdfHex, 1},
    {"PowerL1", M(PowerL1), 64, pxdtI32, V, 0.01, pxdfDec, 1},
    {"PowerL2", M(PowerL2), 68, pxdtI32, V, 0.01, pxdfDec, 1},
    {"PowerL3", M(PowerL3), 72, pxdtI32, V, 0.01, pxdfDec, 1},
    {"PowerSum", M(PowerSum), 120, pxdtI32, V, 0.01, pxdfDec, 1},
    {"Errors", M(Errors), 28, pxdtU32, V, 1, pxdfDec, 1},
    {"IDir1", M(IDir1), 216, pxdtU8, P, 1, pxdfDec, 1},
    {"IDir2", M(IDir2), 217, pxdtU8, P, 1, pxdfDec, 1},
    {"IDir3", M(IDir3), 218, pxdtU8, P, 1, pxdfDec, 1},
    {"RegSetup", M(RegMode), 99, pxdtU8, P, 1, pxdfDec, 1},
    {"PhaseOrder", M(PhaseOrder), 107, pxdtU8, P, 1, pxdfDec, 1},
    {"PowerOffset", M(PowerOffset), 116, pxdtI32, P, 0.01, pxdfDec, 1},
    {"DelayTimeTD", M(DelayTimeTD), 92, pxdtI32, P, 1, pxdfDec, 1},
    {"TimeTD", M(TimeTD), 284, pxdtI32, V, 1, pxdfDec, 1},
    {"TDProductionLimit", M(TDProductionLimit), 112, pxdtI32, P, 0.01, pxdfDec, 1},
    {"Day", M(Day), 240, pxdtU8, V, 1, pxdfDec, 1},
    {"Month", M(Month), 241, pxdtU8, V, 1, pxdfDec, 1},
    {"Year", M(Year), 242, pxdtU16, V, 1, pxdfDec, 1},
    {"Hour", M(Hour), 244, pxdtU8, V, 1, pxdfDec, 1},
    {"Min", M(Min), 245, pxdtU8, V, 1, pxdfDec, 1},
    {"Sec", M(Sec), 246, pxdtU8, V, 1, pxdfDec, 1},
    {"IsDST", M(IsDST), 247, pxdtU8, V, 1, pxdfDec, 1},
    {"SetDay", M(SetDay), 248, pxdtU8, P, 1, pxdfDec, 1},
    {"SetMonth", M(SetMonth), 249, pxdtU8, P, 1, pxdfDec, 1},
    {"SetYear", M(SetYear), 250, pxdtU16, P, 1, pxdfDec, 1},
    {"SetHour", M(SetHour), 252, pxdtU8, P, 1, pxdfDec, 1},
    {"SetMin", M(SetMin), 253, pxdtU8, P, 1, pxdfDec, 1},
    {"SetSec", M(SetSec), 254, pxdtU8, P, 1, pxdfDec, 1},
    {"UseDST", M(UseDST), 255, pxdtU8, P, 1, pxdfDec, 1},
    {"TimeSync", M(TimeSync), 219, pxdtU8, P, 1, pxdfDec, 1},
    {"TimeZone", M(TimeZone), 39, pxdtU8, P, 1, pxdfDec, 1},
    {"Description", M(Desc), 368, pxdtU8, P, 1, pxdfAscii, 16},
    {"FB1Power", M(FB1Power), 432, pxdtU32, V, 0.01, pxdfDec, 1},
    {"FB1Energy", M(FB1Energy), 428, pxdtU32, V, 0.01, pxdfDec, 1},
    {"FB1Origin", M(FB1Origin), 424, pxdtU32, P, 0.01, pxdfDec, 1},
    {"FB1Impulses", M(FB1Impulses), 420, pxdtU32, P, 1, pxdfDec, 1},
    {"FB1Pulses", M(FB1Pulses), 416, pxdtU32, V, 1, pxdfDec, 1},
    {"FB1Prod", M(FB1Prod), 441, pxdtU8, P, 1, pxdfDec, 1},
    {"TDResetType", M(TDResetType), 159, pxdtU8, P, 1, pxdfDec, 1},
    {"TDResetHour", M(TDResetHour), 472, pxdtU8, P, 1, pxdfDec, 1},
    {"TDResetMin", M(TDResetMin), 473, pxdtU8, P, 1, pxdfDec, 1},
    {"SunriseHour", M(SunriseHour), 474, pxdtU8, V, 1, pxdfDec, 1},
    {"SunriseMin", M(SunriseMin), 475, pxdtU8, V, 1, pxdfDec, 1},
    {"Latitude", M(Latitude), 476, pxdtI16, P, 1, pxdfDec, 1},
    {"Longitude", M(Longitude), 478, pxdtI16, P, 1, pxdfDec, 1},
    {"IMul", M(IMul), 320, pxdtI32, P, 1, pxdfDec, 1},
    {"IDiv", M(IDiv), 324, pxdtI32, P, 1, pxdfDec, 1},
    {nullptr, M(Reset), 328, pxdtU8, P, 1, pxdfDec, 1},
    {"PhaseSel", M(PhaseSel), 276, pxdtU8, V, 1, pxdfDec, 1},
    {"PhaseCheck", M(PhaseCheck), 3584, pxdtU16, V, 1, pxdfDec, 60},
    {"NewMacFlag", M(NewMacFlag), 98, pxdtU8, V, 1, pxdfDec, 1},
    {"NewMac", M(NewMac), 304, pxdtU8, V, 1, pxdfHex, 8},
    {"ENCPresent", M(EncPresent), 334, pxdtU8, V, 1, pxdfDec, 1},
    {nullptr, M(RC), 341, pxdtU8, V, 1, pxdfDec, 1},
    {nullptr, M(RCDevState), 344, pxdtU8, V, 1, pxdfDec, 1},
    {nullptr, M(EEDisableReg), 23, pxdtU8, V, 1, pxdfDec, 1},
    {nullptr, M(EEWriteConfig), 21, pxdtU8, V, 1, pxdfDec, 1},
    {nullptr, M(EEReset), 328, pxdtU8, P, 1, pxdfDec, 1},
};
#undef M

// One row of the per-output and per-schedule tables: offset from the block base.
struct TBlockItemDef {
    const char* Name;
    uint32_t Offset;
    TPXItemDataType Type;
    TPXItemUsage Usage;
    double Mul;
    TPXItemFormat Format;
    int32_t Count;
};

// Output frame items, in the frame's creation order. "Station" and "Device" exist for
// wireless outputs only (the last two rows).
const TBlockItemDef KOutputItems[] = {
    {"Func", 0, pxdtU8, P, 1, pxdfDec, 1},
    {"Name", 88, pxdtU8, P, 1, pxdfAscii, 8},
    {"Prio", 1, pxdtU8, P, 1, pxdfDec, 1},
    {"Phase", 2, pxdtU8, P, 1, pxdfDec, 1},
    {"Power", 8, pxdtI32, P, 0.01, pxdfDec, 1},
    {"MinPower", 24, pxdtI32, P, 0.01, pxdfDec, 1},
    {"MaxPower", 28, pxdtI32, P, 0.01, pxdfDec, 1},
    {"PWM_I", 40, pxdtI32, P, 1, pxdfDec, 1},
    {"EnergyLimit", 16, pxdtI32, P, 0.01, pxdfDec, 1},
    {"TimeOn", 64, pxdtI32, P, 1, pxdfDec, 1},
    {"TimeOff", 68, pxdtI32, P, 1, pxdfDec, 1},
    {"FullPower", 6, pxdtU8, P, 1, pxdfDec, 1},
    {"Test", 3, pxdtU8, V, 1, pxdfDec, 1},
    {"Prepend", 87, pxdtU8, P, 1, pxdfDec, 1},
    {"Inverted", 37, pxdtU8, P, 1, pxdfDec, 1},
    {"Station", 72, pxdtU32, P, 1, pxdfDec, 1},
    {"Device", 76, pxdtU32, P, 1, pxdfDec, 1},
};
// The number of rows at the end of KOutputItems that built-in outputs skip. It must equal the
// count of wireless-only rows placed last.
constexpr int KWirelessOnlyItems = 2;

// The live state of an output, at offsets inside the same 96-byte block as its settings.
const TBlockItemDef KOutputStateItems[] = {
    {"ActPower", 12, pxdtI32, V, 0.01, pxdfDec, 1}, {"ActEnergy", 20, pxdtI32, V, 0.01, pxdfDec, 1},
    {"Active", 5, pxdtU8, V, 1, pxdfDec, 1},        {"TD", 4, pxdtU8, V, 1, pxdfDec, 1},
    {"Enforced", 83, pxdtU8, V, 1, pxdfDec, 1},     {"Restricted", 82, pxdtU8, V, 1, pxdfDec, 1},
};

// These offsets equal those of Func, Test and Active, so for a built-in output the remote-control
// items address the same bytes under other idents.
const TBlockItemDef KRemoteControlItems[] = {
    {"RCFunc", 0, pxdtU8, V, 1, pxdfDec, 1},
    {"RCTest", 3, pxdtU8, V, 1, pxdfDec, 1},
    {"RCActive", 5, pxdtU8, V, 1, pxdfDec, 1},
};

// Each schedule takes 12 bytes: two 16-bit times at offsets 0 and 2, 32-bit flags at 4 and a
// 32-bit energy at 8.
const TBlockItemDef KScheduleItems[] = {
    {"TSOnTime", 0, pxdtU16, P, 1, pxdfDec, 1},
    {"TSOffTime", 2, pxdtU16, P, 1, pxdfDec, 1},
    {"TSFlags", 4, pxdtU32, P, 1, pxdfDec, 1},
    {"TSEnergy", 8, pxdtI32, P, 0.01, pxdfDec, 1},
};

uint32_t OutputBase(int Index) {
    // Output 2 starts at 512 + 96 × 2 = 704, so its Name at offset 88 lies at 792. The highest
    // offset plus its 8 bytes fills the 96-byte block exactly.
    return 512 + 96 * static_cast<uint32_t>(Index);
}

// "Time" carries its index between "Time" and "On"/"Off"; every other name takes it at the end.
QString OutputIdent(const QString& Name, int Index) {
    // "TimeOn" with index 3 gives "Time3On" and "Power" gives "Power3". Plain "Time" has nothing
    // after the prefix, so it takes the index at the end.
    if (Name.startsWith(QLatin1String("Time")) && Name.size() > 4)
        return QStringLiteral("Time%1%2").arg(Index).arg(Name.mid(4));
    return Name + QString::number(Index);
}

int32_t DigitsOf(double Mul) {
    // Any multiplier below 1 gives two decimals; a multiplier of 1 or more gives one.
    return Mul < 1 ? 2 : 1;
}

TLimits TypeLimits(TPXItemDataType Type) {
    switch (Type) {
    case pxdtU8:
        return {0, UINT8_MAX};
    case pxdtI16:
        return {INT16_MIN, INT16_MAX};
    case pxdtU16:
        return {0, UINT16_MAX};
    case pxdtI32:
        return {INT32_MIN, INT32_MAX};
    // U32, and any type not listed above, falls to the unsigned 32-bit range.
    default:
        return {0, UINT32_MAX};
    }
}

TLimits LimitsOfIdent(const QString& Ident, TPXItemDataType Type) {
    // Output, schedule and station idents carry indexes and match no table entry, so they get
    // their type's range, as does an empty ident.
    const QByteArray ident = Ident.toLatin1();
    for (const TFieldLimits& field : KFieldLimits)
        if (ident == field.Ident)
            return field.Limits;
    return TypeLimits(Type);
}

} // namespace

// Only a reference is kept, so DataItems must outlive the map, and every item is created in it.
TDeviceMap::TDeviceMap(TPXDataItemList& DataItems) : FDataItems(DataItems) {}

TPXDataItem* TDeviceMap::AddItem(const QString& AIdent, uint32_t AAddress, int32_t ABitPos,
                                 TPXItemDataType ADataType, TPXItemUsage AUsage, double AMulDiv,
                                 int32_t ADigits, TPXItemFormat AFormat, int32_t ACount) {
    auto item = std::make_unique<TPXDataItem>(FDataItems.AddItem());
    item->SetDataType(ADataType);
    item->SetCount(ACount);
    item->SetDigits(ADigits);
    item->SetAddressValue(AAddress);
    item->SetAddressBitPos(ABitPos);
    item->SetFormat(AFormat);
    // The item's own minimum/maximum check is switched off. Its bounds are held in FLimits instead
    // and applied by SetRaw.
    item->SetMinMaxCheck(pxFalse);
    item->SetMultiplier(AMulDiv);
    item->SetTitle(AIdent.toStdString());
    item->SetUsage(AUsage);
    TPXDataItem* raw = item.get();
    // An item with an empty ident cannot be found by ident, but it is still listed and can be
    // reached by handle.
    if (!AIdent.isEmpty())
        FByIdent.insert(AIdent, raw);
    FByHandle.insert(raw->Handle(), raw);
    // Limits are fixed at creation from the ident and the data type.
    FLimits.insert(raw, LimitsOfIdent(AIdent, ADataType));
    FDataItemList.push_back({AIdent, std::move(item)});
    return raw;
}

void TDeviceMap::CreateAll() {
    // Main items come first, then all output settings, remote-control items for built-in outputs
    // only, output states, two schedules per output, station rows and statistics.
    CreateMainItems();
    for (int i = 0; i < KOutputCount; ++i)
        CreateOutputItems(i);
    for (int i = 0; i < KBuiltInOutputs; ++i)
        CreateRemoteControlItems(i);
    for (int i = 0; i < KOutputCount; ++i)
        CreateOutputStateItems(i);
    for (int o = 0; o < KOutputCount; ++o)
        for (int t = 0; t < 2; ++t)
            CreateScheduleItems(o, t);
    for (int r = 0; r < KStationRows; ++r)
        CreateStationItems(r);
    CreateStatisticsItems();
}

void TDeviceMap::CreateMainItems() {
    // Stores each new item through the member pointer. A null ident becomes an empty one, so the
    // configuration file functions skip that item.
    for (const TMainItemDef& d : KMainItems)
        this->*d.Field = AddItem(d.Ident ? QString::fromLatin1(d.Ident) : QString(), d.Address, 0, d.Type,
                                 d.Usage, d.Mul, DigitsOf(d.Mul), d.Format, d.Count);
}

void TDeviceMap::CreateOutputItems(int Index) {
    // Built-in outputs get 17 − 2 = 15 rows, without Station and Device; all other outputs get all
    // 17.
    const int rows =
        static_cast<int>(std::size(KOutputItems)) - (Index < KBuiltInOutputs ? KWirelessOnlyItems : 0);
    for (int r = 0; r < rows; ++r) {
        const TBlockItemDef& d = KOutputItems[r];
        AddItem(OutputIdent(d.Name, Index), OutputBase(Index) + d.Offset, 0, d.Type, d.Usage, d.Mul,
                DigitsOf(d.Mul), d.Format, d.Count);
    }
}

void TDeviceMap::CreateRemoteControlItems(int Index) {
    for (const TBlockItemDef& d : KRemoteControlItems)
        AddItem(OutputIdent(d.Name, Index), OutputBase(Index) + d.Offset, 0, d.Type, d.Usage, d.Mul,
                DigitsOf(d.Mul), d.Format, d.Count);
}

void TDeviceMap::CreateOutputStateItems(int Index) {
    for (const TBlockItemDef& d : KOutputStateItems)
        AddItem(OutputIdent(d.Name, Index), OutputBase(Index) + d.Offset, 0, d.Type, d.Usage, d.Mul,
                DigitsOf(d.Mul), d.Format, d.Count);
}

void TDeviceMap::CreateScheduleItems(int Output, int Schedule) {
    // Each output has 24 bytes of schedules, 12 per schedule. Output 1, schedule 1 starts at 1664
    // + 24 + 12 = 1700 and is named like "TSOnTime1n1".
    const uint32_t base = 1664 + 24 * static_cast<uint32_t>(Output) + 12 * static_cast<uint32_t>(Schedule);
    for (const TBlockItemDef& d : KScheduleItems)
        AddItem(QStringLiteral("%1%2n%3").arg(d.Name).arg(Output).arg(Schedule), base + d.Offset, 0, d.Type,
                d.Usage, d.Mul, DigitsOf(d.Mul), d.Format, d.Count);
}

void TDeviceMap::CreateStationItems(int Row) {
    // Row 2 puts its MAC at 3280 + 32 = 3312 and its name 8 bytes later, at 3320. Its device count
    // is at 3376 + 64 = 3440, with six type bytes from 3442.
    const uint32_t mac = 3280 + 16 * static_cast<uint32_t>(Row);
    const uint32_t dev = 3376 + 32 * static_cast<uint32_t>(Row);
    const QString r = QString::number(Row);
    AddItem("ENC_MAC_addr" + r, mac, 0, pxdtU8, V, 1, 1, pxdfHex, 8);
    AddItem("ENC_MAC_name" + r, mac + 8, 0, pxdtU8, P, 1, 1, pxdfAscii, 8);
    AddItem("ENC_dev_cnt" + r, dev, 0, pxdtU16, V, 1, 1, pxdfDec, 1);
    AddItem("ENC_dev_types" + r, dev + 2, 0, pxdtU8, V, 1, 1, pxdfDec, 6);
}

void TDeviceMap::CreateStatisticsItems() {
    static const char* const kinds[] = {"Surplus", "ConsHT", "ConsLT", "Prod"};
    // Every statistic is a value item in hundredths, shown with two decimals.
    auto stat = [this](const QString& Ident, uint32_t Address, TPXItemDataType Type) {
        AddItem(Ident, Address, 0, Type, V, 0.01, 2, pxdfDec, 1);
    };
    // Four periods of four 32-bit kinds, 16 bytes per period. Period 1, kind ConsLT sits at 2304 +
    // 16 + 8 = 2328 as "StatDayConsLT1".
    for (uint32_t p = 0; p < 4; ++p)
        for (uint32_t k = 0; k < 4; ++k)
            stat(QStringLiteral("StatDay%1%2").arg(kinds[k]).arg(p), 2304 + 16 * p + 4 * k, pxdtI32);
    for (uint32_t n = 0; n < 12; ++n)
        stat(QStringLiteral("StatDayOutput%1").arg(n), 2368 + 4 * n, pxdtI32);
    stat(QStringLiteral("StatDayInput0"), 2420, pxdtI32);
    for (uint32_t d = 0; d < 7; ++d) {
        // A weekday holds 4 × 4 16-bit entries (32 bytes) plus a 16-bit input at +32, hence the
        // stride of 34; day 1 starts at 2458.
        const uint32_t w = 2424 + 34 * d;
        for (uint32_t p = 0; p < 4; ++p)
            for (uint32_t k = 0; k < 4; ++k)
                stat(QStringLiteral("StatWeek%1%2_%3").arg(kinds[k]).arg(d).arg(p), w + 8 * p + 2 * k,
                     pxdtU16);
        stat(QStringLiteral("StatWeekInput%1_0").arg(d), w + 32, pxdtU16);
    }
    // Thirty-one entries of four 16-bit kinds, 8 bytes per entry.
    for (uint32_t n = 0; n < 31; ++n)
        for (uint32_t k = 0; k < 4; ++k)
            stat(QStringLiteral("StatMonth%1%2").arg(kinds[k]).arg(n), 2664 + 8 * n + 2 * k, pxdtU16);
    // Twelve entries of four 32-bit kinds, 16 bytes per entry.
    for (uint32_t n = 0; n < 12; ++n)
        for (uint32_t k = 0; k < 4; ++k)
            stat(QStringLiteral("StatYear%1%2").arg(kinds[k]).arg(n), 2912 + 16 * n + 4 * k, pxdtI32);
    // Seven rows of twelve 16-bit outputs, 24 bytes per row. "StatWeekOutput1_2" lies at 3104 + 24
    // + 4 = 3132.
    for (uint32_t d = 0; d < 7; ++d)
        for (uint32_t n = 0; n < 12; ++n)
            stat(QStringLiteral("StatWeekOutput%1_%2").arg(d).arg(n), 3104 + 24 * d + 2 * n, pxdtU16);
    AddItem(QStringLiteral("StatDateStamp"), 3272, 0, pxdtU32, V, 1, 1, pxdfDec, 1);
    // The statistics reset byte has no ident, so it is kept only in FDItemStatReset and is skipped
    // by the configuration file functions.
    FDItemStatReset = AddItem(QString(), 335, 0, pxdtU8, V, 1, 1, pxdfDec, 1);
}

TPXDataItem* TDeviceMap::OutputItem(const char* Name, int Index) const {
    // Rebuilds the ident with OutputIdent, so OutputItem("TimeOn", 2) looks up "Time2On", the name
    // CreateOutputItems gave it.
    return ByIdent(OutputIdent(QString::fromLatin1(Name), Index));
}

void TDeviceMap::SetRaw(TPXDataItem* Item, double Raw) const {
    if (!Item)
        return;
    const TLimits limits = LimitsOf(Item);
    // Rounds half to even, then clamps to the item's inclusive limits. PowerOffset given −9000.4
    // becomes −9000 and then −8000, and a NaN becomes 0 before clamping.
    Item->SetValue(static_cast<double>(std::clamp(RoundEven(Raw), limits.Min, limits.Max)));
}

// Both items of byte 328 are parameters written in one pass: they must agree, or the later one
// undoes the request.
void TDeviceMap::SetResetRequest(bool Reset) const {
    SetRaw(FDItemReset, Reset ? 1 : 0);
    SetRaw(FDItemEEReset, Reset ? 1 : 0);
}
