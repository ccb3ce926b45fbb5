// Value conversion of data items: texts of every format and the readers behind them.
#include "ItemTestSupport.h"
#include "model/FloatText.h"
#include "model/IntText.h"
#include "model/PackedDateTime.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Count, Multiplier and Digits default to 1, 1.0 and -1, so most cases name only the type and
// format.
struct TItemSetup {
    TItemDataType Type;
    TItemFormat Format;
    int Count = 1;
    double Multiplier = 1.0;
    int Digits = -1;
};

// Applies the setup to a fresh item in a fixed order: data type, format, count, multiplier,
// digits.
void Apply(TDataItem& AItem, const TItemSetup& ASetup) {
    AItem.SetDataType(ASetup.Type);
    AItem.SetFormat(ASetup.Format);
    AItem.SetCount(ASetup.Count);
    AItem.SetMultiplier(ASetup.Multiplier);
    AItem.SetDigits(ASetup.Digits);
}

// Packs a time the way these cases expect it. Seconds sit in the low 6 bits, minutes are
// multiplied by 64 and hours by 4096. For example, 13:45:30 gives 53248 + 2880 + 30 = 56158.
uint32_t Hours(uint32_t h, uint32_t m, uint32_t s) {
    return h * 4096 + m * 64 + s;
}

} // namespace

struct TToTextCase {
    TItemSetup Setup;
    TValue Value;
    const char* Text;
};

TEST(ValueConv, ValueToTextPerTypeAndFormat) {
    TRegionalScope regional('.', '/', ':');
    // Count above 1 drops the "0x" prefix and the "b" suffix: 255 as U8 hex is "0xff" alone but
    // "ff" with count 4. The month field 13 in 13 << 22 shows as February, since 13 mod 12 + 1 =
    // 2.
    const TToTextCase cases[] = {
        {{idtU8, ifHex}, TValue::Int(255), "0xff"},
        {{idtU8, ifHex, 4}, TValue::Int(255), "ff"},
        {{idtI8, ifHex}, TValue::Int(-1), "0xff"},
        {{idtU32, ifHex}, TValue::Int(0xABCD), "0x0000abcd"},
        {{idtI16, ifBin}, TValue::Int(5), "0000000000000101b"},
        {{idtU8, ifBin, 2}, TValue::Int(5), "00000101"},
        {{idtI16, ifOct}, TValue::Int(8), "010"},
        {{idtI16, ifOct}, TValue::Int(0), "00"},
        {{idtI16, ifOct}, TValue::Int(-8), "-010"},
        {{idtI16, ifDec}, TValue::Int(-42), "-42"},
        {{idtI16, ifDec, 1, 1.0, 4}, TValue::Int(-42), "-0042"},
        {{idtU64, ifDec}, TValue::Int(-1), "18446744073709551615"},
        {{idtI64, ifDec}, TValue::Int(INT64_MIN), "-9223372036854775808"},
        {{idtU16, ifDec, 1, 0.1}, TValue::Int(1234), "123.4"},
        {{idtU16, ifDec, 1, 0.01, 3}, TValue::Int(1234), "12.340"},
        {{idtF32, ifDec, 1, 1.0, 2}, TValue::Float(1.5), "1.50"},
        {{idtF32, ifDec, 1, 1.0, 2}, TValue::Float(1e9), "1E09"},
        {{idtF32, ifDec}, TValue::Float(0.00005), "5E-5"},
        {{idtF32, ifDec}, TValue::Float(0.0005), "0.0005"},
        {{idtF32, ifDec}, TValue::Float(1e8), "1E8"},
        {{idtF32, ifDec}, TValue::Float(0.1f), "0.1"},
        {{idtF64, ifDec}, TValue::Float(0.1), "0.1"},
        {{idtF64, ifDec, 1, 2.0}, TValue::Float(-1.25), "-2.5"},
        {{idtU32, ifDate}, TValue::Int(0), "01/01/2000"},
        {{idtU32, ifDate}, TValue::Int(13 << 22), "01/02/2000"},
        {{idtU32, ifTime}, TValue::Int(Hours(13, 45, 30)), "13:45:30"},
        {{idtU32, ifDateTime},
         TValue::Int((21u << 26) | (5u << 22) | (14u << 17) | Hours(8, 5, 9)),
         "15/06/2021 08:05:09"},
        {{idtU32, ifHMS}, TValue::Int(Hours(100, 5, 7)), "100:05:07"},
        {{idtEnumeration, ifDec}, TValue::Int(7), "(7)"},
        {{idtOther, ifHex}, TValue::Int(0x1234), "0x00001234"},
    };
    // A fresh item for each case keeps the settings of one case from leaking into the next.
    for (const TToTextCase& c : cases) {
        TDataItem item;
        Apply(item, c.Setup);
        EXPECT_EQ(item.ValueToText(c.Value), c.Text)
            << DataTypeToXml(c.Setup.Type) << " " << FormatToXml(c.Setup.Format);
    }
}

TEST(ValueConv, AsciiFormatWritesCharactersOfEachByte) {
    TDataItem item;
    Apply(item, {idtU32, ifAscii});
    // Each byte becomes one character, least significant first, so 0x00434241 gives "ABC" followed
    // by a NUL for the fourth byte.
    EXPECT_EQ(item.ValueToText(TValue::Int(0x00434241)), std::string("ABC\0", 4));
    EXPECT_EQ(item.TextToValue("ABC").AsInt(), 0x434241);
    // Latin-1 bytes travel as UTF-8 characters and come back as the same byte.
    EXPECT_EQ(item.ValueToText(TValue::Int(0xE9)), std::string("\xC3\xA9\0\0\0", 5));
    // The two-byte UTF-8 form of a Latin-1 character reads back as that single byte, 0xE9.
    EXPECT_EQ(item.TextToValue("\xC3\xA9").AsInt(), 0xE9);
    // A character outside Latin-1 is stored as '?'.
    EXPECT_EQ(item.TextToValue("\xE2\x82\xAC").AsInt(), '?'); // outside Latin-1
}

TEST(ValueConv, DecimalSeparatorFollowsRegionalSettings) {
    TRegionalScope regional(',');
    TDataItem item;
    Apply(item, {idtU16, ifDec, 1, 0.1});
    EXPECT_EQ(item.ValueToText(TValue::Int(1234)), "123,4");
    EXPECT_EQ(item.TextToValue("123,4").AsInt(), 1234);
    // With ',' as the regional separator, "123.4" is still read as 123.4.
    EXPECT_EQ(item.TextToValue("123.4").AsInt(), 1234);
}

struct TToValueCase {
    TItemSetup Setup;
    const char* Text;
    TValue Value;
};

TEST(ValueConv, TextToValuePerTypeAndFormat) {
    TRegionalScope regional('.', '/', ':', "dd/MM/yyyy");
    // Hex reading is not saturated: "0x1FF" for U8 gives 0x1F = 31. Decimal reading saturates:
    // "300" for U8 gives 255. "15/06/1999" leaves the year field at 0. The impossible date
    // 31/02/2021 gives 0, and a minute of 75 in HMS is held at 59.
    const TToValueCase cases[] = {
        {{idtI8, ifHex}, "0xff", TValue::Int(-1)},
        {{idtI8, ifHex}, "0x7f", TValue::Int(127)},
        {{idtI8, ifHex}, "0x80", TValue::Int(-128)},
        {{idtU8, ifHex}, "0x1FF", TValue::Int(31)},
        {{idtU8, ifHex}, "$0000ff", TValue::Int(255)},
        {{idtU16, ifHex}, "12abh", TValue::Int(0x12ab)},
        {{idtU8, ifDec}, "300", TValue::Int(255)},
        {{idtU8, ifDec}, "-5", TValue::Int(0)},
        {{idtI16, ifDec}, "12x", TValue::Int(12)},
        {{idtI16, ifDec}, "+5", TValue::Int(5)},
        {{idtI16, ifDec}, "-", TValue::Int(0)},
        {{idtI64, ifDec}, "-9223372036854775808", TValue::Int(INT64_MIN)},
        {{idtU64, ifDec}, "18446744073709551615", TValue::Int(-1)},
        {{idtI16, ifOct}, "010", TValue::Int(8)},
        {{idtI16, ifBin}, "1111111111111111b", TValue::Int(-1)},
        {{idtU16, ifBin}, "101", TValue::Int(5)},
        {{idtU16, ifDec, 1, 0.1}, "123.4", TValue::Int(1234)},
        {{idtU16, ifDec, 1, 0.1}, "junk", TValue::Int(0)},
        {{idtI16, ifDec, 1, 0.5}, "0.25", TValue::Int(0)}, // 0.5 rounds half to even
        {{idtI16, ifDec, 1, 0.5}, "0.75", TValue::Int(2)},
        {{idtU8, ifDec, 1, 0.1}, "100", TValue::Int(255)}, // scaled values saturate too
        {{idtF32, ifDec}, "1e40", TValue::Float(static_cast<float>(3.4e38))},
        {{idtF32, ifDec}, "0.1", TValue::Float(static_cast<float>(0.1))},
        {{idtF64, ifDec}, "-2,5", TValue::Float(-2.5)},
        {{idtF64, ifDec, 1, 2.0}, "5", TValue::Float(2.5)},
        {{idtU32, ifDate}, "15/06/2021", TValue::Int((21u << 26) | (5u << 22) | (14u << 17))},
        {{idtU32, ifDate}, "15/06/1999", TValue::Int((5u << 22) | (14u << 17))},
        {{idtU32, ifDate}, "31/02/2021", TValue::Int(0)},
        {{idtU32, ifTime}, "13:45:30", TValue::Int(Hours(13, 45, 30))},
        {{idtU32, ifDateTime},
         "15/06/2021 08:05:09",
         TValue::Int((21u << 26) | (5u << 22) | (14u << 17) | Hours(8, 5, 9))},
        {{idtU32, ifHMS}, "100:05:07", TValue::Int(Hours(100, 5, 7))},
        {{idtU32, ifHMS}, "100:75:07", TValue::Int(Hours(100, 59, 7))},
        {{idtU32, ifHMS}, "100", TValue::Int(0)},
        {{idtEnumeration, ifDec}, "unknown", TValue::Int(0)},
        {{idtOther, ifDec}, "4294967296", TValue::Int(4294967295LL)},
    };
    for (const TToValueCase& c : cases) {
        TDataItem item;
        Apply(item, c.Setup);
        const TValue v = item.TextToValue(c.Text);
        // Only the form the expected value uses is compared: FIVal for integers, FFVal for floats.
        EXPECT_EQ(v.FHasInt, c.Value.FHasInt) << c.Text;
        if (c.Value.FHasInt) {
            EXPECT_EQ(v.FIVal, c.Value.FIVal) << DataTypeToXml(c.Setup.Type) << " " << c.Text;
        } else {
            EXPECT_DOUBLE_EQ(v.FFVal, c.Value.FFVal) << c.Text;
        }
    }
}

// The ends of every integer type, plain and scaled by 0.01: at the end a text is taken,
// one step beyond it saturates there; nothing wraps.
struct TRangeCase {
    TItemDataType Type;
    double Multiplier;
    const char* Text;
    int64_t Raw;
    TTextValue Result;
};

// Changed means the text was read but the stored value differs from it. With multiplier 0.01,
// "327.68" scales to 32768 and is held at 32767. Exponent texts such as "2.5e1" are read as 25.
TEST(ValueConv, IntegerTextsSaturateAtBothEndsOfEveryType) {
    TRegionalScope regional('.');
    constexpr auto T = TTextValue::Taken, C = TTextValue::Changed;
    const TRangeCase cases[] = {
        {idtI8, 1, "127", 127, T},
        {idtI8, 1, "128", 127, C},
        {idtI8, 1, "-128", -128, T},
        {idtI8, 1, "-129", -128, C},
        {idtU8, 1, "255", 255, T},
        {idtU8, 1, "256", 255, C},
        {idtU8, 1, "0", 0, T},
        {idtU8, 1, "-1", 0, C},
        {idtI16, 1, "32767", 32767, T},
        {idtI16, 1, "32768", 32767, C},
        {idtI16, 1, "-32768", -32768, T},
        {idtI16, 1, "-32769", -32768, C},
        {idtU16, 1, "65535", 65535, T},
        {idtU16, 1, "65536", 65535, C},
        {idtU16, 1, "-1", 0, C},
        {idtI32, 1, "2147483647", INT32_MAX, T},
        {idtI32, 1, "2147483648", INT32_MAX, C},
        {idtI32, 1, "-2147483648", INT32_MIN, T},
        {idtI32, 1, "-2147483649", INT32_MIN, C},
        {idtU32, 1, "4294967295", UINT32_MAX, T},
        {idtU32, 1, "4294967296", UINT32_MAX, C},
        {idtU32, 1, "-1", 0, C},
        {idtI64, 1, "9223372036854775807", INT64_MAX, T},
        {idtI64, 1, "9223372036854775808", INT64_MAX, C},
        {idtI64, 1, "-9223372036854775808", INT64_MIN, T},
        {idtI64, 1, "-9223372036854775809", INT64_MIN, C},
        {idtU64, 1, "18446744073709551615", -1, T},
        {idtU64, 1, "18446744073709551616", -1, C},
        {idtU64, 1, "-1", 0, C},
        {idtI8, 0.01, "1.27", 127, T},
        {idtI8, 0.01, "1.28", 127, C},
        {idtI8, 0.01, "-1.28", -128, T},
        {idtI8, 0.01, "-1.29", -128, C},
        {idtU8, 0.01, "2.55", 255, T},
        {idtU8, 0.01, "2.56", 255, C},
        {idtU8, 0.01, "-0.01", 0, C},
        {idtI16, 0.01, "327.67", 32767, T},
        {idtI16, 0.01, "327.68", 32767, C},
        {idtI16, 0.01, "-327.68", -32768, T},
        {idtI16, 0.01, "-327.69", -32768, C},
        {idtU16, 0.01, "655.35", 65535, T},
        {idtU16, 0.01, "655.36", 65535, C},
        {idtU16, 0.01, "-0.01", 0, C},
        {idtI32, 0.01, "21474836.47", INT32_MAX, T},
        {idtI32, 0.01, "21474836.48", INT32_MAX, C},
        {idtI32, 0.01, "-21474836.48", INT32_MIN, T},
        {idtI32, 0.01, "-21474836.49", INT32_MIN, C},
        {idtU32, 0.01, "42949672.95", UINT32_MAX, T},
        {idtU32, 0.01, "42949672.96", UINT32_MAX, C},
        {idtU32, 0.01, "-0.01", 0, C},
        {idtI64, 0.01, "-92233720368547758.08", INT64_MIN, T},
        {idtI64, 0.01, "92233720368547758.08", INT64_MAX, C},
        {idtU64, 0.01, "0", 0, T},
        {idtU64, 0.01, "184467440737095516.16", -1, C},
        {idtI32, 0.01, "1e10", INT32_MAX, C},
        {idtI16, 1, "1e3", 1000, T},
        {idtI16, 1, "1E3", 1000, T},
        {idtI16, 1, "2.5e1", 25, T},
        {idtI8, 1, "1e3", 127, C},
        {idtI16, 1, "1e-400", 0, T},
    };
    for (const TRangeCase& c : cases) {
        TDataItem item;
        Apply(item, {c.Type, ifDec, 1, c.Multiplier});
        // Starting from Refused makes sure TextToValue writes the result every time.
        TTextValue result = TTextValue::Refused;
        EXPECT_EQ(item.TextToValue(c.Text, &result).FIVal, c.Raw) << DataTypeToXml(c.Type) << " " << c.Text;
        EXPECT_EQ(result, c.Result) << DataTypeToXml(c.Type) << " " << c.Text;
    }
}

TEST(ValueConv, HugeNumbersInfinitiesAndNaNOfEveryType) {
    TRegionalScope regional('.');
    for (TItemDataType type :
         {idtI8, idtU8, idtI16, idtU16, idtI32, idtU32, idtI64, idtU64, idtF32, idtF64}) {
        for (double multiplier : {1.0, 0.01}) {
            TDataItem item;
            Apply(item, {type, ifDec, 1, multiplier});
            // "-1e999" and "1e999" give the lowest and highest value of the type. Every huge text
            // below must land exactly on these.
            const TValue low = item.TextToValue("-1e999"), high = item.TextToValue("1e999");
            const std::string what = std::string(DataTypeToXml(type)) + " x" + std::to_string(multiplier);
            std::vector<std::string> huge{"inf", "+Infinity", "1e999"}, hugeNegative{"-inf", "-1e999"};
            // 1e300 and twenty nines fit in a double but not in any integer type, so they are
            // added only for integer items.
            if (item.HasInt()) { // beyond every integer type, within a double
                huge.insert(huge.end(), {"1e300", "99999999999999999999"});
                hugeNegative.insert(hugeNegative.end(), {"-1e300", "-99999999999999999999"});
            }
            for (const auto& [texts, end] : {std::pair{huge, high}, std::pair{hugeNegative, low}}) {
                for (const std::string& text : texts) {
                    TTextValue result = TTextValue::Taken;
                    EXPECT_TRUE(ValueEqual(item.TextToValue(text, &result), end)) << what << " " << text;
                    EXPECT_EQ(result, TTextValue::Changed) << what << " " << text;
                }
            }
            if (item.HasInt()) {
                EXPECT_EQ(high.AsInt(), item.DataTypeHigh().AsInt()) << what;
                EXPECT_EQ(low.AsInt(), item.DataTypeLow().AsInt()) << what;
            } else {
                // Floats saturate at ±3.4e38 as a float for F32 and ±1.7e308 for F64.
                EXPECT_EQ(high.AsFloat(), type == idtF32 ? double(float(3.4e38)) : 1.7e308) << what;
                EXPECT_EQ(low.AsFloat(), -high.AsFloat()) << what;
            }
            // NaN in any spelling, empty text, a lone sign and text starting with a letter are
            // refused, not read as 0.
            for (const char* text : {"nan", "NaN", "-nan", "", "-", "x1"}) {
                TTextValue result = TTextValue::Taken;
                (void)item.TextToValue(text, &result);
                EXPECT_EQ(result, TTextValue::Refused) << what << " '" << text << "'";
            }
        }
    }
}

TEST(ValueConv, SettersRefuseUnreadableTextAndStoreSaturatedText) {
    TRegionalScope regional('.');
    TDataItem item;
    Apply(item, {idtI32, ifDec, 1, 0.01});
    ASSERT_TRUE(item.SetValueAsText("12.34"));
    EXPECT_EQ(item.ValueAsInt(), 1234);
    // A refused text returns false and leaves the stored value at 1234.
    EXPECT_FALSE(item.SetValueAsText("nan"));
    EXPECT_FALSE(item.SetValueAsText("junk"));
    EXPECT_EQ(item.ValueAsInt(), 1234);
    // A saturated text is still stored: 1e10 becomes INT32_MAX and -1e300 becomes INT32_MIN.
    EXPECT_TRUE(item.SetValueAsText("1e10"));
    EXPECT_EQ(item.ValueAsInt(), INT32_MAX);
    EXPECT_TRUE(item.SetValueAsText("-1e300"));
    EXPECT_EQ(item.ValueAsInt(), INT32_MIN);
    EXPECT_FALSE(item.SetMaximumAsText("nan"));
    EXPECT_TRUE(item.SetMaximumAsText("5"));
    // The maximum is kept in raw units: "5" with multiplier 0.01 becomes 500.
    EXPECT_EQ(item.Maximum().AsInt(), 500);
}

TEST(ValueConv, RecalculatedValuesKeepTheirDigits) {
    TRegionalScope regional('.');
    TDataItem item;
    Apply(item, {idtI32, ifDec, 1, 0.01});
    // Each text must come back unchanged through raw value and back, including both ends of I32
    // scaled by 0.01.
    for (const char* text : {"123456.78", "-21474836.48", "21474836.47", "0.01"}) {
        ASSERT_TRUE(item.SetValueAsText(text));
        EXPECT_EQ(item.ValueAsText(), text);
    }
    item.SetDigits(2);
    ASSERT_TRUE(item.SetValueAsText("123456.78"));
    EXPECT_EQ(item.ValueAsText(), "123456.78");
}

TEST(ValueConv, DatesFollowTheShortDateFormatAndSeparators) {
    TRegionalScope regional(',', '.', '.', "MM.dd.yyyy");
    TDataItem item;
    Apply(item, {idtU32, ifDateTime});
    // Input follows the month-first short date format with '.' separators. The packed value has
    // year 21, month field 5 and day field 14.
    const TValue v = item.TextToValue("06.15.2021 08.05.09");
    EXPECT_EQ(v.AsInt(), (21 << 26) | (5 << 22) | (14 << 17) | Hours(8, 5, 9));
    // Shown always day first, with the regional separators.
    EXPECT_EQ(item.ValueToText(v), "15.06.2021 08.05.09");
}

TEST(ValueConv, EnumerationUsesAliasesExactly) {
    TDataItem item;
    Apply(item, {idtEnumeration, ifDec});
    TValueAliases aliases;
    aliases.AddAlias(1, "on");
    // Value 1 has two aliases. The first one added is shown, and either one reads back as 1.
    aliases.AddAlias(1, "also on");
    aliases.AddAlias(0, "off");
    item.SetValueAliases(aliases);
    EXPECT_EQ(item.ValueToText(TValue::Int(1)), "on");
    EXPECT_EQ(item.TextToValue("off").AsInt(), 0);
    EXPECT_EQ(item.TextToValue("also on").AsInt(), 1);
    // Alias matching is case-sensitive: "ON" matches nothing and gives 0.
    EXPECT_EQ(item.TextToValue("ON").AsInt(), 0);
}

TEST(ValueConv, BitFieldTextIsClampedToItsWidth) {
    TDataItem item;
    Apply(item, {idtBitField, ifEdit});
    // Offset 3, width 4: values run from 0 to 15. "20" is held at 15 and "-3" at 0.
    item.SetAddressAsText("0x10.3:4");
    EXPECT_EQ(item.ValueToText(TValue::Int(9)), "9");
    EXPECT_EQ(item.TextToValue("20").AsInt(), 15);
    EXPECT_EQ(item.TextToValue("-3").AsInt(), 0);
    EXPECT_EQ(item.TextToValue("$A").AsInt(), 10);
}

TEST(ValueConv, FloatForms) {
    struct {
        double Value;
        int Precision, Decimals; // decimals < 0: general form
        const char* Text;
    } const cases[] = {
        {0, 15, -1, "0"},
        {1e20, 15, -1, "1E20"},
        {1.25e-7, 15, -1, "1.25E-7"},
        {-2.5, 15, -1, "-2.5"},
        {123456789012345678.0, 15, -1, "1.23456789012346E17"},
        {123456789012345.0, 15, -1, "123456789012345"},
        {0.0001, 7, -1, "0.0001"},
        {123456.789, 7, 3, "123456.800"},
        {1000000000, 7, 2, "1E09"},
        {1000000000, 7, 6, "1E9"},
        {2.675, 7, 0, "3"},
        {-0.001, 7, 2, "0.00"},
        {5, 7, 0, "5"},
    };
    for (const auto& c : cases) {
        const std::string text = c.Decimals < 0 ? FloatToGeneral(c.Value, c.Precision, '.')
                                                : FloatToFixed(c.Value, c.Precision, c.Decimals, '.');
        EXPECT_EQ(text, c.Text) << c.Value;
    }
}

TEST(ValueConv, IntegerReadersAndWriters) {
    EXPECT_EQ(ReadDec("-0012ab"), -12);
    // ReadDec wraps instead of saturating: 99999999999999999999 minus 5 × 18446744073709551616
    // leaves 7766279631452241919.
    EXPECT_EQ(ReadDec("99999999999999999999"), static_cast<int64_t>(7766279631452241919ULL)); // wraps
    EXPECT_EQ(ReadHex("0X00ff", 2, true), -1);
    EXPECT_EQ(ReadHex("xFfFfFfFfFfFfFfFf", 0, true), -1);
    EXPECT_EQ(ReadHex("g1", 4, false), 0);
    EXPECT_EQ(ReadBin("0001111", 3, false), 7);
    EXPECT_EQ(ReadOct("0777"), 511);
    EXPECT_EQ(ReadChars("AB", 1), 'A');
    EXPECT_EQ(WriteDec(5, true, 3), "005");
    EXPECT_EQ(WriteDec(-5, true, 3), "-005");
    EXPECT_EQ(WriteDec(-1, false, 0), "18446744073709551615");
    EXPECT_EQ(WriteHex(-1, 4, "0x"), "0xffff");
    // A width of 40 still gives 16 digits, the most a 64-bit value needs.
    EXPECT_EQ(WriteHex(1, 40, ""), "0000000000000001");
    EXPECT_EQ(WriteBin(2, 0, "b"), "0b");
    // INT64_MIN has magnitude 2^63 = 8^21, written with a leading '0' and a minus sign rather than
    // wrapping.
    EXPECT_EQ(WriteOct(INT64_MIN), "-01000000000000000000000");
}

TEST(ValueConv, PackedDateTimeDecodesEveryWord) {
    const TDateTimeParts p = DecodePackedDateTime(0xFFFFFFFFu);
    EXPECT_EQ(p.Year, 2063);
    EXPECT_EQ(p.Month, 4);         // 15 mod 12 + 1
    EXPECT_EQ(p.Day, 31 % 30 + 1); // April has 30 days
    EXPECT_EQ(p.Hour, 31 % 24);
    EXPECT_EQ(p.Minute, 63 % 60);
    EXPECT_EQ(p.Second, 63 % 60);
    TDateTimeParts late;
    late.Year = 2100, late.Month = 1, late.Day = 1;
    // 2100 is beyond what the six-bit year field holds. The test expects the field at its top
    // value of 63.
    EXPECT_EQ(EncodePackedDateTime(late) >> 26, 63u);
}

TEST(ValueConv, DigitsToDisplay) {
    struct {
        TItemSetup Setup;
        const char* Units;
        int Width;
    } const cases[] = {
        {{idtI16, ifDec}, "mV", 9},        {{idtU8, ifDec}, "", 3},
        {{idtI8, ifHex}, "", 4},           {{idtU16, ifHex, 2}, "", 4},
        {{idtI32, ifDec, 1, 0.1}, "", 15}, {{idtU32, ifDateTime}, "", 19},
        {{idtU64, ifBin}, "", 65},         {{idtF64, ifDec}, "W", 24},
        {{idtEnumeration, ifDec}, "", 12}, {{idtBitField, ifToggle}, "", 1},
    };
    // Units count toward the width. DateTime needs 19, the length of "15/06/2021 08:05:09", and
    // U64 binary needs 65, that is, 64 digits and the "b" suffix.
    for (const auto& c : cases) {
        TDataItem item;
        Apply(item, c.Setup);
        item.SetUnits(c.Units);
        EXPECT_EQ(item.DigitsToDisplay(), c.Width)
            << DataTypeToXml(c.Setup.Type) << " " << FormatToXml(c.Setup.Format);
    }
}
