// Read and write collections without a thread: merging, records, extraction.
#include <gtest/gtest.h>

#include "comm/ComCollection.h"

namespace {

// Owner whose CollectionLimits returns the same Limits for any argument, so each test sets fill-in
// and maximum size directly; the brace order used below is fill-in first, maximum size second.
struct TFixedLimits : TComCollectionOwner {
    TComCollectionLimits Limits;
    TComCollectionLimits CollectionLimits(int32_t) const override { return Limits; }
};

// One DataAdd input: Address counts address units, Size counts bytes, so with two bytes per
// address an item at address 10 starts at byte 20.
struct TItem {
    uint32_t Address;
    int32_t Size;
};

// Expected shape of a finished segment: start address in address units and data size in bytes,
// compared with defaulted == and printed by the operator below when an expectation fails.
struct TSegment {
    uint32_t Address;
    int32_t Size;
    bool operator==(const TSegment&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSegment& s) {
    return os << "(" << s.Address << "," << s.Size << ")";
}

// Flattens the collection's items, in index order, into comparable pairs, so a whole merge result
// is checked with one EXPECT_EQ.
std::vector<TSegment> Segments(const TComCollection& c) {
    std::vector<TSegment> result;
    for (int i = 0; i < c.Count(); ++i)
        result.push_back({c.Items(i).Address(), c.Items(i).DataSize()});
    return result;
}

// One row of the merge table: mode, the two limits handed to the owner, address width, the items
// in the order they are added, and the segments expected after DataFinalize.
struct TMergeCase {
    const char* Name;
    TComCollectionMode Mode;
    int32_t FillIn;
    int32_t MaxSize;
    int32_t BytesPerAddress;
    std::vector<TItem> Items;
    std::vector<TSegment> Expected;
};

class MergeTest : public ::testing::TestWithParam<TMergeCase> {};

TEST_P(MergeTest, BuildsSegments) {
    const TMergeCase& c = GetParam();
    TFixedLimits owner;
    owner.Limits = {c.FillIn, c.MaxSize};
    TComCollection collection(c.Mode, 0, &owner);
    collection.SetBytesPerAddress(c.BytesPerAddress);
    for (const TItem& item : c.Items) {
        // Only writes carry bytes; reads pass an empty vector. The filler 0x5A makes write data
        // non-zero.
        const std::vector<uint8_t> data(c.Mode == cmWrite ? static_cast<size_t>(item.Size) : 0, 0x5A);
        collection.DataAdd(TAddress{item.Address, 0, 0}, item.Size, 1, endLittle, data);
    }
    // Segments are compared only after DataFinalize, which can still join segments that DataAdd
    // left apart.
    collection.DataFinalize();
    EXPECT_EQ(Segments(collection), c.Expected);
}

// Worked examples: with fill-in 3, (0,2) ends at byte 2, and (5,2) leaves a gap of 3 and merges
// into (0,7), while a gap of 4 keeps (6,2) apart. Writes join only touching items. With maximum
// size 8, a union of exactly 8 bytes stays split but 7 merges. With two bytes per address, (0,2)
// and (2,2) cover bytes 0..1 and 4..5; the gap of 2 is within fill-in, giving (0,6). Address 10 is
// byte 20, far beyond.
INSTANTIATE_TEST_SUITE_P(
    Collections, MergeTest,
    ::testing::Values(
        TMergeCase{"GapOfFillInMerges", cmRead, 3, 512, 1, {{0, 2}, {5, 2}}, {{0, 7}}},
        TMergeCase{"GapAboveFillInStaysApart", cmRead, 3, 512, 1, {{0, 2}, {6, 2}}, {{0, 2}, {6, 2}}},
        TMergeCase{"WritesNeverBridgeGaps", cmWrite, 3, 512, 1, {{0, 2}, {3, 2}}, {{0, 2}, {3, 2}}},
        TMergeCase{"WritesJoinTouchingItems", cmWrite, 3, 512, 1, {{0, 2}, {2, 2}}, {{0, 4}}},
        TMergeCase{"UnionOfMaxSizeNotMerged", cmRead, 0, 8, 1, {{0, 4}, {4, 4}}, {{0, 4}, {4, 4}}},
        TMergeCase{"UnionBelowMaxSizeMerged", cmRead, 0, 8, 1, {{0, 4}, {4, 3}}, {{0, 7}}},
        TMergeCase{"ItemOfMaxSizeGetsOwnSegment", cmRead, 3, 8, 1, {{0, 2}, {1, 10}}, {{0, 2}, {1, 10}}},
        TMergeCase{
            "FinalizeMergesSegmentsThatCameClose", cmRead, 3, 512, 1, {{0, 2}, {10, 2}, {5, 2}}, {{0, 12}}},
        TMergeCase{"ItemBelowSegmentExtendsIt", cmRead, 3, 512, 1, {{10, 2}, {8, 2}}, {{8, 4}}},
        TMergeCase{
            "AddressUnitsOfTwoBytes", cmRead, 3, 512, 2, {{0, 2}, {2, 2}, {10, 4}}, {{0, 6}, {10, 4}}}),
    [](const auto& info) { return info.param.Name; });

class CollectionTest : public ::testing::Test {
protected:
    TFixedLimits Owner;
};

// (4,2) comes first; (2,2) lands below it and the segment now starts at 2; (6,1) touches the end,
// giving one segment (2,5) whose record keeps each item's bytes at its own offset.
TEST_F(CollectionTest, WriteItemsKeepTheirBytesAtTheirAddresses) {
    TComCollection c(cmWrite, 0, &Owner);
    const std::vector<uint8_t> high{0xAA, 0xBB}, low{0xCC, 0xDD}, tail{0xEE};
    c.DataAdd({4, 0, 0}, 2, 1, endLittle, high);
    c.DataAdd({2, 0, 0}, 2, 1, endLittle, low); // below the segment: its bytes move up
    c.DataAdd({6, 0, 0}, 1, 1, endLittle, tail);
    c.DataFinalize();
    ASSERT_EQ(Segments(c), (std::vector<TSegment>{{2, 5}}));
    const auto record = c.Items(0).LastRecord();
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()),
              (std::vector<uint8_t>{0xCC, 0xDD, 0xAA, 0xBB, 0xEE}));
}

// (0,2) and (4,2) leave a gap of 2, which writes never bridge. (2,2) touches both, and the
// finished (0,6) record must hold all three items' bytes in address order.
TEST_F(CollectionTest, FinalizeCarriesWriteDataOfMergedSegments) {
    TComCollection c(cmWrite, 0, &Owner);
    c.DataAdd({0, 0, 0}, 2, 1, endLittle, std::vector<uint8_t>{1, 2});
    c.DataAdd({4, 0, 0}, 2, 1, endLittle, std::vector<uint8_t>{5, 6});
    c.DataAdd({2, 0, 0}, 2, 1, endLittle,
              std::vector<uint8_t>{3, 4}); // joins the first, then touches the second
    c.DataFinalize();
    ASSERT_EQ(Segments(c), (std::vector<TSegment>{{0, 6}}));
    const auto record = c.Items(0).LastRecord();
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// Bits 2..4 have mask 0x1C. Clearing them in 0xFF leaves 0xE3, and OR with 0x14 gives 0xF7, so the
// field value is passed already at its bit position.
TEST_F(CollectionTest, BitFieldWriteLeavesOtherBitsOfItsContainer) {
    TComCollection c(cmWrite, 0, &Owner);
    c.DataAdd({0, 0, 0}, 2, 1, endLittle, std::vector<uint8_t>{0xFF, 0xFF});
    // Bits 2..4 of byte 0 become 0b101; bits 4..11 of the big-endian 16-bit word become 0.
    c.DataAdd({0, 2, 3}, 1, 1, endLittle, std::vector<uint8_t>{0x14});
    const auto before = c.Items(0).LastRecord();
    EXPECT_EQ(before[0], 0xF7);
    // With mask 0x0FF0 cleared, 0xFFF7 becomes 0xF007, whose low byte 0x07 lands in record[0] and
    // high byte 0xF0 in record[1].
    c.DataAdd({0, 4, 8}, 2, 2, endBig, std::vector<uint8_t>{0x00, 0x00});
    const auto record = c.Items(0).LastRecord();
    // Container 0x FF F7 as a little-endian number 0xFFF7; shift 16-4-8 = 4, mask 0x0FF0.
    EXPECT_EQ(record[0], 0x07);
    EXPECT_EQ(record[1], 0xF0);
}

// The field reaches bit 63: bits 30..63 of the little-endian value set, which is 0xC0 in byte 3
// and 0xFF in bytes 4 to 7, with bytes 0 to 2 left zero.
TEST_F(CollectionTest, SixtyFourBitContainerIsHandledWhole) {
    TComCollection c(cmWrite, 0, &Owner);
    c.DataAdd({0, 0, 0}, 8, 1, endLittle, std::vector<uint8_t>(8, 0x00));
    c.DataAdd({0, 30, 34}, 8, 8, endLittle, std::vector<uint8_t>(8, 0xFF));
    const auto record = c.Items(0).LastRecord();
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

class ReadCollectionTest : public CollectionTest {
protected:
    // One read segment covering bytes [0, 8).
    TComCollection Make(TComCollectionMode AMode) {
        TComCollection c(AMode, 0, &Owner);
        // Read items carry no bytes; the two touching 4-byte items become the single segment that
        // AddWholeData fills later.
        c.DataAdd({0, 0, 0}, 4, 1, endLittle, {});
        c.DataAdd({4, 0, 0}, 4, 1, endLittle, {});
        c.DataFinalize();
        return c;
    }
    // Eight bytes counting up from AFirst, so a returned value such as 14 shows which sample and
    // which offset it came from.
    static std::vector<uint8_t> Bytes(uint8_t AFirst) {
        std::vector<uint8_t> b(8);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(AFirst + i);
        return b;
    }
    // Output arguments shared by every DataGet call in a test: one entry per delivered sample,
    // their time stamps, and whether the read bytes differ from before.
    TValues Values;
    TTimeStamps Stamps;
    bool Modified = false;
};

TEST_F(ReadCollectionTest, NothingToGetBeforeTheFirstRead) {
    TComCollection c = Make(cmRead);
    EXPECT_FALSE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
}

// Distribution is skipped while a collection has no record: then no DataGet may succeed.
TEST_F(ReadCollectionTest, RecordsAreThereFromAReadUntilTheFlush) {
    // Both read modes must behave alike here: a record exists only between AddWholeData and Flush,
    // and DataGet fails whenever none exists.
    for (TComCollectionMode mode : {cmRead, cmBufferedRead}) {
        TComCollection c = Make(mode);
        EXPECT_FALSE(c.HasRecords());
        ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(0), true));
        EXPECT_TRUE(c.HasRecords());
        EXPECT_TRUE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
        c.Flush();
        EXPECT_FALSE(c.HasRecords()) << mode;
        EXPECT_FALSE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified)) << mode;
    }
}

TEST_F(ReadCollectionTest, PlainReadKeepsOnlyTheNewestRecord) {
    TComCollection c = Make(cmRead);
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(0), true));
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(10), true));
    // Bytes(10) at offsets 4..7 is 14..17; only that newest sample comes back, as the single entry
    // and single stamp show.
    ASSERT_TRUE(c.DataGet({4, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
    EXPECT_TRUE(Modified);
    EXPECT_EQ(Values, (TValues{{14, 15, 16, 17}}));
    ASSERT_EQ(Stamps.size(), 1u);
    EXPECT_GT(Stamps[0], 40000.0); // a date-time of this century
}

TEST_F(ReadCollectionTest, BufferedReadDeliversEverySampleNewestFirst) {
    TComCollection c = Make(cmBufferedRead);
    for (uint8_t first : {0, 10, 20})
        ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(first), false));
    // Each of the three samples yields one entry of two bytes, newest first, with non-increasing
    // stamps.
    ASSERT_TRUE(c.DataGet({0, 0, 0}, 2, 1, endLittle, Values, Stamps, Modified));
    EXPECT_EQ(Values, (TValues{{20, 21}, {10, 11}, {0, 1}}));
    ASSERT_EQ(Stamps.size(), 3u);
    EXPECT_GE(Stamps[0], Stamps[1]);
    EXPECT_GE(Stamps[1], Stamps[2]);
    c.Flush();
    EXPECT_FALSE(c.DataGet({0, 0, 0}, 2, 1, endLittle, Values, Stamps, Modified));
}

// The host distributes taken records without the lock while the thread reads on.
TEST_F(ReadCollectionTest, TakenRecordsLeaveTheCollectionFlushed) {
    TComCollection c = Make(cmBufferedRead);
    // Target without an owner in plain read mode; it still delivers both buffered samples after
    // the take.
    TComCollection taken(cmRead, 0, nullptr);
    for (uint8_t first : {0, 10})
        ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(first), false));
    c.TakeRecords(taken);
    EXPECT_FALSE(c.HasRecords());
    ASSERT_TRUE(taken.DataGet({0, 0, 0}, 2, 1, endLittle, Values, Stamps, Modified));
    EXPECT_EQ(Values, (TValues{{10, 11}, {0, 1}}));
    // A read after the take is the next take's only record.
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(20), false));
    // The second take replaces what taken held: only the sample added since the first take comes
    // back, and a third take with nothing pending leaves taken without records.
    c.TakeRecords(taken);
    ASSERT_TRUE(taken.DataGet({0, 0, 0}, 2, 1, endLittle, Values, Stamps, Modified));
    EXPECT_EQ(Values, (TValues{{20, 21}}));
    c.TakeRecords(taken);
    EXPECT_FALSE(taken.HasRecords());
}

TEST_F(ReadCollectionTest, SampleOfWrongLengthIsRefused) {
    TComCollection c = Make(cmRead);
    // The only segment spans 8 bytes, so samples of 7 or 9 bytes are rejected and nothing is
    // recorded.
    EXPECT_FALSE(c.Items(0).AddWholeData(std::vector<uint8_t>(7), true));
    EXPECT_FALSE(c.Items(0).AddWholeData(std::vector<uint8_t>(9), true));
    EXPECT_EQ(c.Items(0).RecordCount(), 0);
}

TEST_F(ReadCollectionTest, ItemStraddlingTwoSegmentsIsNotFound) {
    // With fill-in 0, the one-byte gap at byte 4 keeps two segments; a request at 3 spanning 4
    // bytes crosses that gap and cannot be served by either segment, while one at 5 lies inside
    // the second.
    Owner.Limits.DataFillIn = 0;
    TComCollection c(cmRead, 0, &Owner);
    c.DataAdd({0, 0, 0}, 4, 1, endLittle, {});
    c.DataAdd({5, 0, 0}, 4, 1, endLittle, {});
    c.DataFinalize();
    ASSERT_EQ(c.Count(), 2);
    ASSERT_TRUE(c.Items(0).AddWholeData(std::vector<uint8_t>(4, 1), true));
    ASSERT_TRUE(c.Items(1).AddWholeData(std::vector<uint8_t>(4, 2), true));
    EXPECT_FALSE(c.DataGet({3, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
    EXPECT_TRUE(c.DataGet({5, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
}

TEST_F(ReadCollectionTest, ModifiedOnlyWhenBytesChange) {
    TComCollection c = Make(cmRead);
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(0), true));
    ASSERT_TRUE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
    EXPECT_TRUE(Modified);
    // Same record read again: the bytes match what this request saw before, so Modified turns
    // false.
    ASSERT_TRUE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
    EXPECT_FALSE(Modified);
}

TEST_F(ReadCollectionTest, BitFieldUnchangedWhenOnlyOtherBitsChange) {
    TComCollection c = Make(cmRead);
    std::vector<uint8_t> sample = Bytes(0);
    sample[0] = 0b0000'0100;
    ASSERT_TRUE(c.Items(0).AddWholeData(sample, true));
    // Bit offset 2, one bit: only bit 2 of byte 0 decides Modified.
    const TAddress field{0, 2, 1};
    ASSERT_TRUE(c.DataGet(field, 1, 1, endLittle, Values, Stamps, Modified));
    EXPECT_TRUE(Modified);
    sample[0] = 0b1111'0111; // bit 2 kept, every other bit flipped
    ASSERT_TRUE(c.Items(0).AddWholeData(sample, true));
    ASSERT_TRUE(c.DataGet(field, 1, 1, endLittle, Values, Stamps, Modified));
    EXPECT_FALSE(Modified);
    EXPECT_EQ(Values[0][0], 0b1111'0111); // the bytes are still taken over
}

TEST_F(ReadCollectionTest, DestinationEntriesOfAnotherSizeAreResized) {
    TComCollection c = Make(cmBufferedRead);
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(0), false));
    ASSERT_TRUE(c.Items(0).AddWholeData(Bytes(10), false));
    // Preset entries of size 0 and 9 must each come back resized to the 4 requested bytes.
    Values = {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    ASSERT_TRUE(c.DataGet({0, 0, 0}, 4, 1, endLittle, Values, Stamps, Modified));
    EXPECT_EQ(Values, (TValues{{10, 11, 12, 13}, {0, 1, 2, 3}}));
}

TEST(ComCollectionsTest, FindByIDIgnoresCaseFindByIDExactDoesNot) {
    TFixedLimits owner;
    TComCollections list;
    list.Add(std::make_unique<TComCollection>(cmWrite, 0, &owner));
    const std::string id = list[0].ID();
    std::string upper = id;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Guards the test's meaning: the generated ID must contain a lower-case letter, or upper and
    // exact would match alike.
    ASSERT_NE(upper, id);
    EXPECT_EQ(list.FindByID(upper), 0);
    EXPECT_EQ(list.FindByIDExact(upper), -1);
    EXPECT_EQ(list.FindByIDExact(id), 0);
}

} // namespace
