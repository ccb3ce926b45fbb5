/*
 * Builds the full device map over a fresh item list for each test and checks its layout: how many
 * items the families create, their order and idents, and the address, type, usage, multiplier,
 * digits, format and count of sample items from each family. BindRuntime runs first because the
 * map creates its items through the runtime, and TearDown destroys the map before the list it was
 * built on.
 */
#include "DeviceMap.h"
#include "RuntimeBinding.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class DeviceMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        BindRuntime();
        FList = std::make_unique<TPXDataItemList>();
        FMap = std::make_unique<TDeviceMap>(*FList);
        FMap->CreateAll();
    }
    void TearDown() override {
        FMap.reset();
        FList.reset();
    }
    std::unique_ptr<TPXDataItemList> FList;
    std::unique_ptr<TDeviceMap> FMap;
};

TEST_F(DeviceMapTest, HoldsEveryFamilyInOrder) {
    // 60 main items, 6 x 15 + 6 x 17 output items, 18 remote-control, 72 state, 96 schedule,
    // 24 station and 406 statistics items.
    ASSERT_EQ(FMap->Items().size(), 868u);
    EXPECT_EQ(FList->Count(), 868);
    const auto& items = FMap->Items();
    EXPECT_EQ(items.front().Ident, QStringLiteral("FWVersion"));
    // Output items start after the 60 main items. 60 + 6 × 15 + 6 × 17 = 252 puts RCFunc0 at index
    // 252. Then 252 + 18 = 270, 270 + 72 = 342, 342 + 96 = 438 and 438 + 24 = 462 place the first
    // item of each later family.
    EXPECT_EQ(items[60].Ident, QStringLiteral("Func0"));
    EXPECT_EQ(items[61].Ident, QStringLiteral("Name0"));
    EXPECT_EQ(items[60 + 15].Ident, QStringLiteral("Func1"));
    EXPECT_EQ(items[252].Ident, QStringLiteral("RCFunc0"));
    EXPECT_EQ(items[270].Ident, QStringLiteral("ActPower0"));
    EXPECT_EQ(items[342].Ident, QStringLiteral("TSOnTime0n0"));
    EXPECT_EQ(items[438].Ident, QStringLiteral("ENC_MAC_addr0"));
    EXPECT_EQ(items[462].Ident, QStringLiteral("StatDaySurplus0"));
    EXPECT_TRUE(items.back().Ident.isEmpty());
    // The handle of each item is the one the list hands out.
    EXPECT_EQ(FList->Item(100), items[100].Item->Handle());

    QSet<QString> idents;
    int unnamed = 0;
    for (const auto& entry : items) {
        if (entry.Ident.isEmpty())
            ++unnamed;
        else
            idents.insert(entry.Ident);
    }
    EXPECT_EQ(unnamed, 7); // six main items and the statistics reset byte
    // The set drops duplicates, so this equality proves every named item has a distinct ident.
    EXPECT_EQ(idents.size(), 868 - unnamed);
}

TEST_F(DeviceMapTest, AttributesOfEachFamily) {
    // Addresses are a family base plus a stride per index plus an offset in the record; for
    // example, Name11 is 512 + 96 × 11 + 88 = 1656.
    struct {
        const char* Ident;
        uint32_t Address;
        TPXItemDataType Type;
        TPXItemUsage Usage;
        double Mul;
        int32_t Digits;
        TPXItemFormat Format;
        int32_t Count;
    } const cases[] = {
        {"FWVersion", 8, pxdtU16, pxduValue, 1, 1, pxdfAscii, 1},
        {"PowerOffset", 116, pxdtI32, pxduParam, 0.01, 2, pxdfDec, 1},
        {"Description", 368, pxdtU8, pxduParam, 1, 1, pxdfAscii, 16},
        {"PhaseCheck", 3584, pxdtU16, pxduValue, 1, 1, pxdfDec, 60},
        {"Time3On", 512 + 96 * 3 + 64, pxdtI32, pxduParam, 1, 1, pxdfDec, 1},
        {"Name11", 512 + 96 * 11 + 88, pxdtU8, pxduParam, 1, 1, pxdfAscii, 8},
        {"Device7", 512 + 96 * 7 + 76, pxdtU32, pxduParam, 1, 1, pxdfDec, 1},
        {"RCActive5", 512 + 96 * 5 + 5, pxdtU8, pxduValue, 1, 1, pxdfDec, 1},
        {"TSEnergy11n1", 1664 + 24 * 11 + 12 + 8, pxdtI32, pxduParam, 0.01, 2, pxdfDec, 1},
        {"ENC_dev_types5", 3376 + 32 * 5 + 2, pxdtU8, pxduValue, 1, 1, pxdfDec, 6},
        {"StatDayInput0", 2420, pxdtI32, pxduValue, 0.01, 2, pxdfDec, 1},
        {"StatWeekInput6_0", 2424 + 34 * 6 + 32, pxdtU16, pxduValue, 0.01, 2, pxdfDec, 1},
        {"StatMonthProd30", 2664 + 8 * 30 + 6, pxdtU16, pxduValue, 0.01, 2, pxdfDec, 1},
        {"StatWeekOutput6_11", 3104 + 24 * 6 + 22, pxdtU16, pxduValue, 0.01, 2, pxdfDec, 1},
        {"StatDateStamp", 3272, pxdtU32, pxduValue, 1, 1, pxdfDec, 1},
    };
    for (const auto& c : cases) {
        TPXDataItem* item = FMap->ByIdent(QString::fromLatin1(c.Ident));
        ASSERT_NE(item, nullptr) << c.Ident;
        EXPECT_EQ(item->AddressValue(), c.Address) << c.Ident;
        EXPECT_EQ(item->DataType(), c.Type) << c.Ident;
        EXPECT_EQ(item->Usage(), c.Usage) << c.Ident;
        EXPECT_DOUBLE_EQ(item->Multiplier(), c.Mul) << c.Ident;
        EXPECT_EQ(item->Digits(), c.Digits) << c.Ident;
        EXPECT_EQ(item->Format(), c.Format) << c.Ident;
        EXPECT_EQ(item->Count(), c.Count) << c.Ident;
        // None of the sampled items has MinMaxCheck enabled in the runtime, and each item's title
        // equals its ident.
        EXPECT_EQ(item->MinMaxCheck(), pxFalse) << c.Ident;
        EXPECT_EQ(item->Title(), c.Ident);
    }
    EXPECT_EQ(FMap->ByIdent(QStringLiteral("Station5")), nullptr);
    EXPECT_EQ(FMap->FDItemReset->AddressValue(), 328u);
    EXPECT_EQ(FMap->FDItemEEReset->AddressValue(), 328u);
    // Reset and EEReset share address 328 but are separate items, which is why the configuration
    // test collects the reset request into both.
    EXPECT_NE(FMap->FDItemReset, FMap->FDItemEEReset);
    EXPECT_EQ(FMap->ByHandle(FMap->FDItemRC->Handle()), FMap->FDItemRC);
}

} // namespace
