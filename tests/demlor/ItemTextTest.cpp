/*
 * Tests the conversions between text and byte-array data items: blank-padded Latin-1 names cut to
 * the item's count, MAC addresses copied byte by byte, and dot-separated decimal arrays. Each test
 * binds the runtime first, then builds its items with ByteArray.
 */
#include "ItemText.h"
#include "RuntimeBinding.h"

#include <gtest/gtest.h>

namespace {

// Builds an unsigned-byte item of Count elements shown in Format. The caller owns the returned
// item.
std::unique_ptr<TPXDataItem> ByteArray(int32_t Count, TPXItemFormat Format) {
    auto item = std::make_unique<TPXDataItem>();
    item->SetDataType(pxdtU8);
    item->SetCount(Count);
    item->SetFormat(Format);
    return item;
}

TEST(ItemText, NamesCutTrailingBlanksAndKeepEmbeddedZeros) {
    BindRuntime();
    auto item = ByteArray(8, pxdfAscii);
    TextToItem(*item, QStringLiteral("AB"));
    // "AB" in eight bytes pads position 2 onward with blanks, and ItemToText cuts those blanks
    // again.
    EXPECT_EQ(item->ValuesAsInt(2), ' ');
    EXPECT_EQ(ItemToText(*item), QStringLiteral("AB"));

    // Ten characters in eight bytes lose the last two.
    TextToItem(*item, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(ItemToText(*item), QStringLiteral("ABCDEFGH"));

    TextToItem(*item, QString());
    EXPECT_EQ(ItemToText(*item), QString());

    // A zero inside the text is kept as a character. Only the blanks after "y" are cut, so the
    // result has length 3.
    item->SetValuesAsInt(0, 'x');
    item->SetValuesAsInt(1, 0);
    item->SetValuesAsInt(2, 'y');
    EXPECT_EQ(ItemToText(*item), QString::fromLatin1("x\0y", 3));

    TextToItem(*item, QStringLiteral("Ž€é")); // outside Latin-1 becomes "?"
    EXPECT_EQ(item->ValuesAsInt(0), '?');
    EXPECT_EQ(item->ValuesAsInt(1), '?');
    // 'é' lies inside Latin-1, so it keeps its code 0xE9.
    EXPECT_EQ(item->ValuesAsInt(2), 0xE9);
}

TEST(ItemText, MacAddresses) {
    BindRuntime();
    auto item = ByteArray(8, pxdfHex);
    MacToItem(*item, TMacAddress{0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(FormatMAC(ItemToMac(*item)), QStringLiteral("00 01 02 03 04 05 06 07"));
    // Bytes print as lowercase hex, and a shorter address is filled with 00 up to eight bytes.
    EXPECT_EQ(FormatMAC(TMacAddress{0xAB, 0xFF}), QStringLiteral("ab ff 00 00 00 00 00 00"));
    auto shorter = ByteArray(4, pxdfHex);
    // A four-byte item stores only the first four bytes, and reading it back fills the rest with
    // zeros.
    MacToItem(*shorter, TMacAddress{9, 8, 7, 6, 5, 4, 3, 2});
    EXPECT_EQ(ItemToMac(*shorter), (TMacAddress{9, 8, 7, 6, 0, 0, 0, 0}));
}

TEST(ItemText, DottedArrays) {
    BindRuntime();
    auto item = ByteArray(6, pxdfDec);
    // The seventh field has no byte left in a six-byte item, so it is ignored.
    StrToIPItem(*item, QStringLiteral("1.2.3.4.5.6.7"));
    EXPECT_EQ(IPItemToStr(*item), QStringLiteral("1.2.3.4.5.6"));
    // The empty field and "x" both become 255. The fields after the text ends keep their old
    // values 4, 5 and 6.
    StrToIPItem(*item, QStringLiteral("9..x"));
    EXPECT_EQ(IPItemToStr(*item), QStringLiteral("9.255.255.4.5.6"));
}

} // namespace
