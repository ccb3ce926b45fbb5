/*
 * Tests conversions between UTF-8, UTF-16 and Latin-1. This includes surrogate pairs, replacing
 * broken sequences with U+FFFD, and the '?' mark for characters that Latin-1 cannot hold.
 */
#include "TextConv.h"

#include <gtest/gtest.h>

TEST(TextConv, Utf16RoundTripIncludingSurrogatePairs) {
    const std::string text = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z"; // A, a-umlaut, euro, emoji, z
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', 0x00E4, 0x20AC, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_EQ(Utf16ToUtf8(wide.c_str()), text);
    // A null UTF-16 pointer converts to an empty string.
    EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

TEST(TextConv, BrokenInputBecomesReplacementCharacter) {
    struct TCase {
        std::string Utf8;
        std::u16string Wide;
    };
    const TCase cases[] = {
        {"a\xC3", u"a\uFFFD"},                   // truncated sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFF"
         "b",
         u"\uFFFDb"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Wide);
    // A lone high surrogate is replaced by U+FFFD, written in UTF-8 as EF BF BD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

TEST(TextConv, Latin1KeepsItsRangeAndMarksTheRest) {
    // A character above U+00FF becomes one '?' whatever its UTF-8 length.
    EXPECT_EQ(Utf8ToLatin1("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80!"), "Gr\xFC\xDF ? ?!");
    EXPECT_EQ(Latin1ToUtf8("Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F");
    std::string all;
    // Byte 0 is left out, so every other Latin-1 byte must survive the trip through UTF-8
    // unchanged.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(all)), all);
}
