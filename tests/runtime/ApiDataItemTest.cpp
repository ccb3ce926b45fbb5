/*
 * Checks the single data item exports: scalar properties, enumeration fallbacks, value scaling and
 * text formats, indexed elements, refused writes and the text transfer protocol. A fixture binds
 * one member per export and adds helpers that create free items, lists and list members and read
 * texts through Text. Result 1 means a call was taken and 0 that it was refused. Outputs are
 * preset to marker values such as -5, so a call that leaves them untouched fails the check.
 */
#include "ApiTestLib.h"

#include <cmath>

namespace {
// Helpers use EXPECT_EQ, not ASSERT_EQ, since gtest fatal assertions need a void function; a
// failed create returns the 0 handle.
struct TItemApi : TApiLib {
    PX_BIND(PXDataItemCreate);
    PX_BIND(PXDataItemDestroy);
    PX_BIND(PXDataItemListCreate);
    PX_BIND(PXDataItemListDestroy);
    PX_BIND(PXDataItemListIPXDataItemListAddItem);
    PX_BIND(PXDataItemListIPXDataItemListIndexOf);
    PX_BIND(PXDataItemListGetIPXDataItemListCount);
    PX_BIND(PXDataItemListGetIPXDataItemListItem);
    PX_BIND(PXDataItemGetIPXDataItemAddressValue);
    PX_BIND(PXDataItemSetIPXDataItemAddressValue);
    PX_BIND(PXDataItemGetIPXDataItemAddressBitPos);
    PX_BIND(PXDataItemSetIPXDataItemAddressBitPos);
    PX_BIND(PXDataItemGetIPXDataItemAddressBitWidth);
    PX_BIND(PXDataItemSetIPXDataItemAddressBitWidth);
    PX_BIND(PXDataItemGetIPXDataItemCount);
    PX_BIND(PXDataItemSetIPXDataItemCount);
    PX_BIND(PXDataItemGetIPXDataItemDataType);
    PX_BIND(PXDataItemSetIPXDataItemDataType);
    PX_BIND(PXDataItemGetIPXDataItemFormat);
    PX_BIND(PXDataItemSetIPXDataItemFormat);
    PX_BIND(PXDataItemGetIPXDataItemUsage);
    PX_BIND(PXDataItemSetIPXDataItemUsage);
    PX_BIND(PXDataItemGetIPXDataItemMultiplier);
    PX_BIND(PXDataItemSetIPXDataItemMultiplier);
    PX_BIND(PXDataItemGetIPXDataItemValue);
    PX_BIND(PXDataItemSetIPXDataItemValue);
    PX_BIND(PXDataItemGetIPXDataItemValueAsInt);
    PX_BIND(PXDataItemSetIPXDataItemValueAsInt);
    PX_BIND(PXDataItemGetIPXDataItemValues);
    PX_BIND(PXDataItemSetIPXDataItemValues);
    PX_BIND(PXDataItemGetIPXDataItemValuesAsInt);
    PX_BIND(PXDataItemGetIPXDataItemValuesAsText);
    PX_BIND(PXDataItemSetIPXDataItemValuesAsText);
    PX_BIND(PXDataItemGetIPXDataItemTitle);
    PX_BIND(PXDataItemSetIPXDataItemTitle);
    PX_BIND(PXDataItemGetIPXDataItemValueAsText);
    PX_BIND(PXDataItemSetIPXDataItemValueAsText);
    PX_BIND(PXDataItemGetIPXDataItemWriteDelayMS);
    PX_BIND(PXDataItemSetIPXDataItemWriteDelayMS);
    PX_BIND(PXDataItemGetIPXDataItemMinMaxCheck);
    PX_BIND(PXDataItemSetIPXDataItemMinMaxCheck);
    PX_BIND(PXDataItemSetIPXDataItemValueToWrite);
    PX_BIND(PXDataItemSetIPXDataItemValueToWriteAsInt);
    PX_BIND(PXDataItemSetIPXDataItemValuesToWrite);
    PX_BIND(PXDataItemSetIPXDataItemValuesToWriteAsInt);

    IPXDataItem NewItem() {
        IPXDataItem item = 0;
        EXPECT_EQ(PXDataItemCreate(&item), 1);
        return item;
    }
    IPXDataItemList NewList() {
        IPXDataItemList list = 0;
        EXPECT_EQ(PXDataItemListCreate(&list), 1);
        return list;
    }
    IPXDataItem AddItem(IPXDataItemList AList) {
        IPXDataItem item = 0;
        EXPECT_EQ(PXDataItemListIPXDataItemListAddItem(AList, &item), 1);
        return item;
    }
    // Both go through the fixture's Text helper, which takes the getter export and the handle.
    std::string Title(IPXDataItem AItem) { return Text(PXDataItemGetIPXDataItemTitle, AItem); }
    std::string ValueText(IPXDataItem AItem) { return Text(PXDataItemGetIPXDataItemValueAsText, AItem); }
};
} // namespace

TEST(ApiDataItem, ScalarPropertiesRoundTrip) {
    TItemApi api;
    IPXDataItem item = api.NewItem();
    uint32_t address = 0;
    int32_t bitPos = -1, bitWidth = -1, count = 0;
    // The item is made a bit field before its address parts are set; value 0x1234, bit 3 and width
    // 5 are each set in their own call and all three read back.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemDataType(item, pxdtBitField), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemAddressValue(item, 0x1234), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemAddressBitPos(item, 3), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemAddressBitWidth(item, 5), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemAddressValue(item, &address), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemAddressBitPos(item, &bitPos), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemAddressBitWidth(item, &bitWidth), 1);
    // Setting position or width keeps the other parts of the address.
    EXPECT_EQ(address, 0x1234u);
    EXPECT_EQ(bitPos, 3);
    EXPECT_EQ(bitWidth, 5);

    ASSERT_EQ(api.PXDataItemSetIPXDataItemCount(item, 4), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemCount(item, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemCount(item, -1), 0) << "a negative count is refused";

    uint32_t delay = 0;
    ASSERT_EQ(api.PXDataItemSetIPXDataItemWriteDelayMS(item, 250), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemWriteDelayMS(item, &delay), 1);
    EXPECT_EQ(delay, 250u);

    // Starting at pxTrue means the pxFalse read back after setting 2 must have been written by the
    // getter.
    TPXBool check = pxTrue;
    // Only 1 is true across the interface.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemMinMaxCheck(item, 2), 1);
    ASSERT_EQ(api.PXDataItemGetIPXDataItemMinMaxCheck(item, &check), 1);
    EXPECT_EQ(check, pxFalse);
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

TEST(ApiDataItem, EnumerationsMapAndUnknownValuesFallBack) {
    TItemApi api;
    IPXDataItem item = api.NewItem();
    struct TCase {
        TPXItemDataType Set;
        TPXItemDataType Expected;
    };
    // Known types read back as set, while 99 and -1 fall back to pxdtOther; the setter still
    // returns 1 for them, and type starts at -5 so an unwritten output fails.
    for (TCase c : {TCase{pxdtU16, pxdtU16}, TCase{pxdtEnumeration, pxdtEnumeration},
                    TCase{pxdtOther, pxdtOther}, TCase{99, pxdtOther}, TCase{-1, pxdtOther}}) {
        TPXItemDataType type = -5;
        ASSERT_EQ(api.PXDataItemSetIPXDataItemDataType(item, c.Set), 1);
        ASSERT_EQ(api.PXDataItemGetIPXDataItemDataType(item, &type), 1);
        EXPECT_EQ(type, c.Expected) << "set " << c.Set;
    }
    ASSERT_EQ(api.PXDataItemSetIPXDataItemDataType(item, pxdtU32), 1);
    struct TFormatCase {
        TPXItemFormat Set;
        TPXItemFormat Expected;
    };
    // Unknown formats 42 and -3 fall back to pxdfDec; the item is a U32 while this runs.
    for (TFormatCase c :
         {TFormatCase{pxdfHex, pxdfHex}, TFormatCase{42, pxdfDec}, TFormatCase{-3, pxdfDec}}) {
        TPXItemFormat format = -5;
        ASSERT_EQ(api.PXDataItemSetIPXDataItemFormat(item, c.Set), 1);
        ASSERT_EQ(api.PXDataItemGetIPXDataItemFormat(item, &format), 1);
        EXPECT_EQ(format, c.Expected) << "set " << c.Set;
    }
    using TUsagePair = std::pair<TPXItemUsage, TPXItemUsage>;
    // Unknown usages 7 and -1 fall back to pxduValue; pxduParam is set again before -1, so that
    // fallback is seen coming from param and not left over from 7.
    for (auto [set, expected] :
         {TUsagePair{pxduParam, pxduParam}, TUsagePair{pxduValue, pxduValue}, TUsagePair{7, pxduValue},
          TUsagePair{pxduParam, pxduParam}, TUsagePair{-1, pxduValue}}) {
        TPXItemUsage usage = -5;
        ASSERT_EQ(api.PXDataItemSetIPXDataItemUsage(item, set), 1);
        ASSERT_EQ(api.PXDataItemGetIPXDataItemUsage(item, &usage), 1);
        EXPECT_EQ(usage, expected) << "set " << set;
    }
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

TEST(ApiDataItem, ValuesAndFormatsThroughTheExports) {
    TItemApi api;
    IPXDataItem item = api.NewItem();
    struct TCase {
        TPXItemDataType Type;
        TPXItemFormat Format;
        double Multiplier;
        const char* Text;
        const char* Shown;
        int64_t Raw;
    };
    // Each row sets type, format and multiplier before the text, which is read through them: 12.34
    // with multiplier 0.01 stores raw 1234, U16 hex 1F is shown as four digits 0x001f, U8 binary
    // 101 as eight digits 00000101b with raw 5.
    const TCase cases[] = {
        {pxdtU16, pxdfDec, 0.01, "12.34", "12.34", 1234},
        {pxdtU16, pxdfHex, 1.0, "1F", "0x001f", 0x1F},
        {pxdtI16, pxdfDec, 1.0, "-5", "-5", -5},
        {pxdtU8, pxdfBin, 1.0, "101", "00000101b", 5},
    };
    for (const TCase& c : cases) {
        // SCOPED_TRACE tags any failure with the row's input text.
        SCOPED_TRACE(c.Text);
        ASSERT_EQ(api.PXDataItemSetIPXDataItemDataType(item, c.Type), 1);
        ASSERT_EQ(api.PXDataItemSetIPXDataItemFormat(item, c.Format), 1);
        ASSERT_EQ(api.PXDataItemSetIPXDataItemMultiplier(item, c.Multiplier), 1);
        ASSERT_EQ(api.PXDataItemSetIPXDataItemValueAsText(item, c.Text), 1);
        double value = 0;
        ASSERT_EQ(api.PXDataItemGetIPXDataItemValue(item, &value), 1);
        // Values are the raw elements; their text is scaled.
        EXPECT_EQ(value, static_cast<double>(c.Raw));
        EXPECT_EQ(api.ValueText(item), c.Shown);
    }
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

// A zero multiplier is refused with 0 and 0.5 stays, so reading back 0.5 proves the refused call
// changed nothing.
TEST(ApiDataItem, MultiplierZeroIsRefusedAndTheOldOneStays) {
    TItemApi api;
    IPXDataItem item = api.NewItem();
    ASSERT_EQ(api.PXDataItemSetIPXDataItemMultiplier(item, 0.5), 1);
    EXPECT_EQ(api.PXDataItemSetIPXDataItemMultiplier(item, 0.0), 0);
    double multiplier = 0;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemMultiplier(item, &multiplier), 1);
    EXPECT_EQ(multiplier, 0.5);
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

TEST(ApiDataItem, IndexedElementsOfTheLocalCopy) {
    TItemApi api;
    IPXDataItem item = api.NewItem();
    // Three I32 elements: element 2 is set as the double 42, element 1 through the text -7, and
    // element 0 is never set and reads 0.0.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemDataType(item, pxdtI32), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemCount(item, 3), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemValues(item, 2, 42.0), 1);
    ASSERT_EQ(api.PXDataItemSetIPXDataItemValuesAsText(item, 1, "-7"), 1);
    int64_t asInt = 0;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemValuesAsInt(item, 2, &asInt), 1);
    EXPECT_EQ(asInt, 42);
    EXPECT_EQ(api.Text(api.PXDataItemGetIPXDataItemValuesAsText, item, int32_t{1}), "-7");
    double element0 = -1;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemValues(item, 0, &element0), 1);
    EXPECT_EQ(element0, 0.0);
    // Out of range reads the zero of the item's kind.
    ASSERT_EQ(api.PXDataItemGetIPXDataItemValuesAsInt(item, 9, &asInt), 1);
    EXPECT_EQ(asInt, 0);
    EXPECT_EQ(api.PXDataItemDestroy(item), 1);
}

// Both a free item and one owned by a list have no connected project, so each of the four write
// exports returns 0 while the local value 5 set just before stays.
TEST(ApiDataItem, WritesAreRefusedWithoutAConnectedProject) {
    TItemApi api;
    IPXDataItemList list = api.NewList();
    IPXDataItem items[] = {api.NewItem(), api.AddItem(list)};
    for (IPXDataItem item : items) {
        ASSERT_EQ(api.PXDataItemSetIPXDataItemValueAsInt(item, 5), 1);
        EXPECT_EQ(api.PXDataItemSetIPXDataItemValueToWrite(item, 1.0), 0);
        EXPECT_EQ(api.PXDataItemSetIPXDataItemValueToWriteAsInt(item, 1), 0);
        EXPECT_EQ(api.PXDataItemSetIPXDataItemValuesToWrite(item, 0, 1.0), 0);
        EXPECT_EQ(api.PXDataItemSetIPXDataItemValuesToWriteAsInt(item, 0, 1), 0);
        int64_t value = 0;
        ASSERT_EQ(api.PXDataItemGetIPXDataItemValueAsInt(item, &value), 1);
        EXPECT_EQ(value, 5) << "a refused write leaves the local copy";
    }
    EXPECT_EQ(api.PXDataItemDestroy(items[0]), 1);
    EXPECT_EQ(api.PXDataItemListDestroy(list), 1);
}

TEST(ApiDataItem, TextTransferCopiesFromTheCacheOfTheFirstCall) {
    TItemApi api;
    IPXDataItem first = api.NewItem(), second = api.NewItem();
    ASSERT_EQ(api.PXDataItemSetIPXDataItemTitle(first, "Leistung \xC3\xA4"), 1); // ends in a 2-byte "ä"
    ASSERT_EQ(api.PXDataItemSetIPXDataItemTitle(second, "other"), 1);

    int32_t size = -1;
    // A call with a null buffer fills this export's cache with the title and reports its byte
    // length, 11: nine bytes for the word and space, two for the final character.
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(first, nullptr, &size), 1);
    ASSERT_EQ(size, 11);
    // The second call names another item of the same kind: the bytes are the first item's.
    std::string buffer(16, '#');
    // The copy call writes Size bytes from that cache into the 16-byte buffer, so 11 bytes land
    // and 5 '#' remain.
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(second, buffer.data(), &size), 1);
    EXPECT_EQ(size, 11) << "Size stays unchanged";
    EXPECT_EQ(buffer, "Leistung \xC3\xA4#####") << "no terminator written";

    // A smaller Size copies exactly that many bytes, even inside a UTF-8 sequence.
    std::string cut(12, '#');
    // With Size 10 the copy stops after the first byte 0xC3 of the two-byte character, leaving the
    // last two '#' of the 12-byte buffer.
    int32_t small = 10;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(first, cut.data(), &small), 1);
    EXPECT_EQ(cut, "Leistung \xC3##");
    EXPECT_EQ(small, 10);

    // Another export keeps its own cache.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemValueAsText(second, "3"), 1);
    EXPECT_EQ(api.ValueText(second), "3");
    std::string again(11, '#');
    // The title cache still holds the first item's text after the value-text export filled its
    // own, so this copy call returns the same 11 bytes.
    size = 11;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(first, again.data(), &size), 1);
    EXPECT_EQ(again, "Leistung \xC3\xA4");

    // Null and empty texts.
    ASSERT_EQ(api.PXDataItemSetIPXDataItemTitle(first, nullptr), 1);
    size = -1;
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(first, nullptr, &size), 1);
    EXPECT_EQ(size, 0);
    std::string untouched(2, '#');
    ASSERT_EQ(api.PXDataItemGetIPXDataItemTitle(first, untouched.data(), &size), 1);
    EXPECT_EQ(untouched, "##");
    EXPECT_EQ(api.PXDataItemDestroy(first), 1);
    EXPECT_EQ(api.PXDataItemDestroy(second), 1);
}
