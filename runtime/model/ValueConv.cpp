// Value conversion of data items: element values to display texts and back, the display
// width, and the text forms of the definition properties.
#include "DataItem.h"
#include "FloatText.h"
#include "FormatText.h"
#include "IntText.h"
#include "NumberText.h"
#include "PackedDateTime.h"
#include "RegionalSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

std::string TDataItem::ValueToText(const TValue& AValue) const {
    const std::shared_ptr<const TRegionalSettings> regional = RegionalSettings();
    const char separator = regional->DecimalSeparator;
    // Shown value = raw × FMultiplier + FOffset. A negative FDigits selects general form;
    // otherwise FDigits is the number of fixed decimals.
    const auto floatForm = [&](double AScaled, int APrecision) {
        return FDigits < 0 ? FloatToGeneral(AScaled, APrecision, separator)
                           : FloatToFixed(AScaled, APrecision, FDigits, separator);
    };
    switch (FDataType) {
    case idtF32:
        return floatForm(AValue.AsFloat() * FMultiplier + FOffset, 7);
    case idtF64:
        return floatForm(AValue.AsFloat() * FMultiplier + FOffset, 15);
    case idtBitField:
        // Bit fields always show as plain unsigned decimal, whatever FFormat is.
        return WriteDec(AValue.AsInt(), false, 0);
    case idtEnumeration:
        return FValueAliases.FindText(static_cast<int32_t>(AValue.AsInt()));
    default:
        break;
    }
    const int64_t value = AValue.AsInt();
    const int byteSize = DataTypeByteSize();
    // The date and time formats use only the low 32 bits of the value.
    const auto packed = static_cast<uint32_t>(value);
    switch (FFormat) {
    case ifDec:
        // 15 digits: a recalculated 32-bit value has up to 10, and must read back the same.
        if (FDataType != idtOther && ReCalc())
            return floatForm(AValue.AsFloat() * FMultiplier + FOffset, 15);
        return WriteDec(value, Signed(), FDigits);
    case ifHex:
        // Hex gets two digits per byte and binary eight, and the prefix is left out when FCount is
        // above 1.
        return WriteHex(value, 2 * byteSize, FCount <= 1 ? "0x" : "");
    case ifBin:
        return WriteBin(value, 8 * byteSize, FCount <= 1 ? "b" : "");
    case ifOct:
        return WriteOct(value);
    case ifAscii:
        // With FXmlExchange, ASCII values are written as hex, matching the hex reading in
        // ConvertText.
        return FXmlExchange ? WriteHex(value, 2 * byteSize, "0x") : WriteChars(value, byteSize);
    case ifDate:
        return PackedDateText(packed, *regional);
    case ifTime:
        return PackedTimeText(packed, *regional);
    case ifDateTime:
        return PackedDateTimeText(packed, *regional);
    case ifHMS:
        return PackedHoursText(packed, *regional);
    default:
        return "0";
    }
}

namespace {

using TWide = __int128;
// AddDigit caps values at 2^100, so multiplying by a base of at most 10 never overflows __int128.
// A capped value still lies outside every type's range, so SaturateToType reports it as Changed.
constexpr TWide kWideLimit = TWide{1} << 100; // far beyond every type: saturation stays exact

TWide AddDigit(TWide AValue, int ABase, int ADigit) {
    return std::min(AValue * ABase + ADigit, kWideLimit);
}

// An optional "-" and digits of the base up to the end of the text; saturating.
bool ReadWholeInteger(std::string_view AText, int ABase, TWide& AValue) {
    // An empty text or a lone "-" is refused. Any character outside the base refuses the whole
    // text, so "12a" and " 12" both fail. Digits run from '0' upward, so the base must be at most
    // 10.
    const bool negative = !AText.empty() && AText[0] == '-';
    if (negative)
        AText.remove_prefix(1);
    if (AText.empty())
        return false;
    TWide value = 0;
    for (char c : AText) {
        if (c < '0' || c >= '0' + ABase)
            return false;
        value = AddDigit(value, ABase, c - '0');
    }
    AValue = negative ? -value : value;
    return true;
}

// The readable beginning: an optional "-" and the digits before the first other character.
bool ReadIntegerPrefix(std::string_view AText, int ABase, TWide& AValue) {
    // "12a" gives 12 and true; "abc" or "-" give 0 and false. AValue is set in every case.
    const bool negative = !AText.empty() && AText[0] == '-';
    if (negative)
        AText.remove_prefix(1);
    TWide value = 0;
    size_t digits = 0;
    for (; digits < AText.size() && AText[digits] >= '0' && AText[digits] < '0' + ABase; ++digits)
        value = AddDigit(value, ABase, AText[digits] - '0');
    AValue = negative ? -value : value;
    return digits > 0;
}

// Rounded to the nearest integer, halves to even; infinities saturate.
TWide FloatToWide(double AValue) {
    // Values beyond ±2^100, infinities included, saturate at that limit. nearbyint follows the
    // current rounding mode, which by default rounds 2.5 to 2.
    if (AValue >= static_cast<double>(kWideLimit))
        return kWideLimit;
    if (AValue <= -static_cast<double>(kWideLimit))
        return -kWideLimit;
    return static_cast<TWide>(std::nearbyint(AValue));
}

// Relies on the order Taken < Changed < Refused, so a result can only get worse.
void Worst(TTextValue& AResult, TTextValue AAlso) {
    AResult = std::max(AResult, AAlso);
}

// A number text that may use an exponent or a fraction; refused: 0.
double ReadNumberChecked(const std::string& AText, TTextValue& AResult) {
    double value = 0;
    if (!TryReadFloatTextOrInfinity(AText, value)) {
        Worst(AResult, TTextValue::Refused);
        return 0.0;
    }
    return value;
}

// A NaN is refused as 0. Values beyond ±ALimit, infinities included, saturate and mark Changed.
double ClampFloat(double AValue, double ALimit, TTextValue& AResult) {
    if (std::isnan(AValue)) {
        Worst(AResult, TTextValue::Refused);
        return 0.0;
    }
    if (AValue < -ALimit || AValue > ALimit)
        Worst(AResult, TTextValue::Changed);
    return std::clamp(AValue, -ALimit, ALimit);
}

// Integer text of the plain decimal and octal formats: exact integers (saturated), number
// texts with exponent or fraction (decimal only), else the readable beginning.
TWide ReadIntegerText(const std::string& AText, int ABase, TTextValue& AResult) {
    // For example, in base 10, "1e3" reads as 1000 and "12.7" as 13, both still Taken. "12x" gives
    // 12 marked Changed, and "x" gives 0 marked Refused. In octal, "19" skips the float step and
    // gives 1 marked Changed.
    TWide value = 0;
    if (ReadWholeInteger(AText, ABase, value))
        return value;
    double number = 0;
    if (ABase == 10 && TryReadFloatTextOrInfinity(AText, number))
        return FloatToWide(number);
    Worst(AResult, ReadIntegerPrefix(AText, ABase, value) ? TTextValue::Changed : TTextValue::Refused);
    return value;
}

} // namespace

TValue TDataItem::SaturateToType(__int128 AValue, TTextValue& AResult) const {
    // For example, with U8, 300 becomes 255 and -5 becomes 0, both marked Changed.
    const TWide low = DataTypeLow().FIVal;
    TWide high = DataTypeHigh().FIVal;
    // high < low can only mean U64, whose top is stored as -1.
    if (high < low) // unsigned 64 bits: the top is held as -1
        high = UINT64_MAX;
    if (AValue < low || AValue > high)
        Worst(AResult, TTextValue::Changed);
    // An unsigned 64-bit value above INT64_MAX is held as its bit pattern.
    return TValue::Int(static_cast<int64_t>(static_cast<uint64_t>(std::clamp(AValue, low, high))));
}

// AResult may be null when the caller wants only the value.
TValue TDataItem::TextToValue(const std::string& AText, TTextValue* AResult) const {
    TTextValue result = TTextValue::Taken;
    const TValue value = ConvertText(AText, result);
    if (AResult)
        *AResult = result;
    return value;
}

TValue TDataItem::ConvertText(const std::string& AText, TTextValue& AResult) const {
    switch (FDataType) {
    case idtF32: {
        // The multiplier is never 0 (its setter refuses it), so the division is safe.
        const double x = (ReadNumberChecked(AText, AResult) - FOffset) / FMultiplier;
        // Clamping to ±3.4e38 before narrowing keeps the float cast finite; the result carries
        // float precision held in a double.
        return TValue::Float(static_cast<double>(static_cast<float>(ClampFloat(x, 3.4e38, AResult))));
    }
    case idtF64:
        return TValue::Float(
            ClampFloat((ReadNumberChecked(AText, AResult) - FOffset) / FMultiplier, 1.7e308, AResult));
    case idtBitField: {
        int32_t read = 0;
        // A text TryReadIntegerText refuses is marked Refused, but the read value still goes
        // through SaturateToType.
        if (!TryReadIntegerText(AText, read))
            Worst(AResult, TTextValue::Refused);
        return SaturateToType(read, AResult);
    }
    case idtEnumeration:
        // Nothing is written to AResult here, so any text that reaches FindKey counts as Taken.
        return TValue::Int(FValueAliases.FindKey(AText));
    default:
        break;
    }
    // Recalculated decimals read the scaled number, turn it back into a raw value, round it and
    // saturate it. For example, with multiplier 0.5 and U8, "200" gives 400, which is saved as 255
    // and marked Changed.
    if (FFormat == ifDec && FDataType != idtOther && ReCalc()) {
        const double x = (ReadNumberChecked(AText, AResult) - FOffset) / FMultiplier;
        // A NaN here is refused before FloatToWide, which must not cast a NaN to an integer.
        if (std::isnan(x)) {
            Worst(AResult, TTextValue::Refused);
            return TValue::Int(0);
        }
        return SaturateToType(FloatToWide(x), AResult);
    }
    const std::shared_ptr<const TRegionalSettings> regional = RegionalSettings();
    const int byteSize = DataTypeByteSize();
    TWide value = 0;
    switch (FFormat) {
    case ifDec:
        value = ReadIntegerText(AText, 10, AResult);
        break;
    case ifHex:
        // ReadHex, ReadBin, ReadChars and the date readers get no result argument, so only
        // SaturateToType below can mark their values, and only as Changed.
        value = ReadHex(AText, 2 * byteSize, Signed());
        break;
    case ifBin:
        value = ReadBin(AText, 8 * byteSize, Signed());
        break;
    case ifOct:
        value = ReadIntegerText(AText, 8, AResult);
        break;
    case ifAscii:
        value = FXmlExchange ? ReadHex(AText, 2 * byteSize, Signed()) : ReadChars(AText, byteSize);
        break;
    case ifDate:
        value = TextToPackedDate(AText, *regional);
        break;
    case ifTime:
        value = TextToPackedTime(AText, *regional);
        break;
    case ifDateTime:
        value = TextToPackedDateTime(AText, *regional);
        break;
    case ifHMS:
        value = TextToPackedHours(AText, *regional);
        break;
    default:
        break;
    }
    // Hexadecimal and binary texts of 64-bit types are bit patterns: never out of range.
    if ((FFormat == ifHex || FFormat == ifBin || FFormat == ifAscii) && byteSize == 8)
        return TValue::Int(static_cast<int64_t>(value));
    return SaturateToType(value, AResult);
}

bool TDataItem::TakeText(const std::string& AText, TValue& AValue) const {
    TTextValue result = TTextValue::Taken;
    // AValue is assigned even when the text is then refused.
    AValue = TextToValue(AText, &result);
    if (result == TTextValue::Refused) {
        Log(lgWarning, FormatText("Data item \"%s\": \"%s\" is not a value of this item; it was not taken.",
                                  {FTitle.empty() ? FullSymbol() : FTitle, AText}));
        return false;
    }
    if (result == TTextValue::Changed)
        Log(lgWarning,
            FormatText("Data item \"%s\": \"%s\" lies outside the item's range and was taken as %s.",
                       {FTitle.empty() ? FullSymbol() : FTitle, AText, ValueToText(AValue)}));
    return true;
}

bool TDataItem::SetValuesAsText(int32_t AIndex, const std::string& AValue) {
    TValue value;
    // A refused text returns false before the item's values are touched.
    if (!TakeText(AValue, value))
        return false;
    SetValuesAsRec(AIndex, value);
    return true;
}

bool TDataItem::SetValuesToWriteAsText(int32_t AIndex, const std::string& AValue) {
    TValue value;
    // SetValuesToWriteAsRec runs only for an accepted text, and its own result becomes the answer.
    return TakeText(AValue, value) && SetValuesToWriteAsRec(AIndex, value);
}

// For example, I16 in decimal without recalculation takes row 1, column 1, giving 5; the sign adds
// 1, and units "mV" add 3, giving 9.
int32_t TDataItem::DigitsToDisplay() const {
    // Columns: dec+ReCalc, dec, hex (count <= 1), hex (count > 1), bin, oct, ascii, date, time,
    // date&time, hours.
    static constexpr int32_t Widths[4][11] = {
        {14, 3, 4, 2, 9, 4, 1, 1, 1, 1, 1},
        {14, 5, 6, 4, 17, 7, 2, 1, 1, 1, 1},
        {14, 10, 10, 8, 33, 12, 4, 10, 8, 19, 12},
        {24, 20, 18, 16, 65, 24, 8, 1, 1, 1, 1},
    };
    int32_t width = 1;
    switch (FDataType) {
    case idtF32:
        width = 14;
        break;
    case idtF64:
        width = 22;
        break;
    case idtEnumeration:
        width = 12;
        // Enumerations are at least 12 wide, widened to the longest alias text.
        for (const auto& alias : FValueAliases)
            width = std::max<int32_t>(width, static_cast<int32_t>(alias->Text().size()));
        break;
    default: {
        // Row 0 covers I8, U8, bit fields of any other base type, and all other unlisted types.
        int row = 0;
        if (FDataType == idtI16 || FDataType == idtU16 || (FDataType == idtBitField && FBaseType == idtU16))
            row = 1;
        else if (FDataType == idtI32 || FDataType == idtU32 || FDataType == idtOther ||
                 (FDataType == idtBitField && FBaseType == idtU32))
            row = 2;
        else if (FDataType == idtI64 || FDataType == idtU64)
            row = 3;
        int column = -1;
        switch (FFormat) {
        case ifDec:
            column = ReCalc() ? 0 : 1;
            break;
        case ifHex:
            column = FCount <= 1 ? 2 : 3;
            break;
        default:
            if (FFormat >= ifBin && FFormat <= ifHMS)
                column = FFormat + 2;
            break;
        }
        if (column >= 0)
            width = Widths[row][column];
        break;
    }
    }
    const bool signedType =
        FDataType == idtI8 || FDataType == idtI16 || FDataType == idtI32 || FDataType == idtI64;
    // A sign column is added only where a "-" can appear, not in hex, binary or ASCII.
    if (signedType && FFormat != ifHex && FFormat != ifBin && FFormat != ifAscii)
        ++width;
    if (!FUnits.empty())
        width += static_cast<int32_t>(FUnits.size()) + 1;
    return width;
}

// --- text forms of definition properties

namespace {
char Separator() {
    // Read again from the regional settings on each call.
    return RegionalSettings()->DecimalSeparator;
}
} // namespace

std::string TDataItem::MultiplierAsText() const {
    return FloatToShortestText(FMultiplier, Separator());
}
std::string TDataItem::OffsetAsText() const {
    return FloatToShortestText(FOffset, Separator());
}
std::string TDataItem::ScaleAsText() const {
    return FloatToShortestText(FScale, Separator());
}

bool TDataItem::SetMultiplierAsText(const std::string& AValue) {
    // ReadNumber gets the current value along with the text. The returned bool is SetMultiplier's,
    // which refuses 0 according to the note in ConvertText.
    return SetMultiplier(ReadNumber(AValue, FMultiplier));
}
void TDataItem::SetOffsetAsText(const std::string& AValue) {
    SetOffset(ReadNumber(AValue, FOffset));
}
void TDataItem::SetScaleAsText(const std::string& AValue) {
    SetScale(ReadNumber(AValue, FScale));
}

void TDataItem::SetCountAsText(const std::string& AValue) {
    SetCount(static_cast<int32_t>(ReadCommonInt(AValue, FCount)));
}
void TDataItem::SetDigitsAsText(const std::string& AValue) {
    SetDigits(static_cast<int32_t>(ReadCommonInt(AValue, FDigits)));
}
void TDataItem::SetAddrOffsetAsText(const std::string& AValue) {
    SetAddressOffset(static_cast<int32_t>(ReadCommonInt(AValue, FAddressOffset)));
}
void TDataItem::SetRetypedAsText(const std::string& AValue) {
    // Any nonzero integer sets Retyped.
    SetRetyped(ReadCommonInt(AValue, FRetyped) != 0);
}

std::string TDataItem::MinimumAsText() const {
    // ASCII items have no numeric limits: they show "-", and both limit setters refuse to set one.
    return FFormat == ifAscii ? "-" : ValueToText(FMinimum);
}
std::string TDataItem::MaximumAsText() const {
    return FFormat == ifAscii ? "-" : ValueToText(FMaximum);
}

bool TDataItem::SetMinimumAsText(const std::string& AValue) {
    TValue value;
    // ASCII is refused before any parsing; other texts get TakeText's warnings.
    if (FFormat == ifAscii || !TakeText(AValue, value))
        return false;
    SetMinimum(value);
    return true;
}

bool TDataItem::SetMaximumAsText(const std::string& AValue) {
    TValue value;
    if (FFormat == ifAscii || !TakeText(AValue, value))
        return false;
    SetMaximum(value);
    return true;
}
