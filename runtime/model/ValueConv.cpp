// Value conversion of data items: element values to display texts and back, the display
// width, and the text forms of the definition properties.
#include "DataItem.h"
#include "FloatText.h"
#include "IntText.h"
#include "PackedDateTime.h"
#include "RegionalSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int64_t ClampInt(int64_t AValue, int64_t ALow, int64_t AHigh) {
    return AValue < ALow ? ALow : AValue > AHigh ? AHigh : AValue;
}

} // namespace

std::string TDataItem::ValueToText(const TValue& AValue) const {
    const std::shared_ptr<const TRegionalSettings> regional = RegionalSettings();
    const char separator = regional->DecimalSeparator;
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
        return WriteDec(AValue.AsInt(), false, 0);
    case idtEnumeration:
        return FValueAliases.FindText(static_cast<int32_t>(AValue.AsInt()));
    default:
        break;
    }
    const int64_t value = AValue.AsInt();
    const int byteSize = DataTypeByteSize();
    const auto packed = static_cast<uint32_t>(value);
    switch (FFormat) {
    case ifDec:
        if (FDataType != idtOther && ReCalc())
            return floatForm(AValue.AsFloat() * FMultiplier + FOffset, 7);
        return WriteDec(value, Signed(), FDigits);
    case ifHex:
        return WriteHex(value, 2 * byteSize, FCount <= 1 ? "0x" : "");
    case ifBin:
        return WriteBin(value, 8 * byteSize, FCount <= 1 ? "b" : "");
    case ifOct:
        return WriteOct(value);
    case ifAscii:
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

TValue TDataItem::TextToValue(const std::string& AText) const {
    switch (FDataType) {
    case idtF32: {
        // The multiplier is never 0 (its setter refuses it), so the division is safe.
        double x = (ReadNumber(AText, 0.0) - FOffset) / FMultiplier;
        x = static_cast<double>(static_cast<float>(std::clamp(x, -3.4e38, 3.4e38)));
        return TValue::Float(std::isnan(x) ? 0.0 : x);
    }
    case idtF64: {
        const double x = (ReadNumber(AText, 0.0) - FOffset) / FMultiplier;
        return TValue::Float(std::isnan(x) ? 0.0 : std::clamp(x, -1.7e308, 1.7e308));
    }
    case idtBitField: {
        const int64_t high = DataTypeHigh().FIVal; // -1: a 64-bit field takes every value
        return TValue::Int(ClampInt(ReadCommonInt(AText, 0), 0, high < 0 ? INT64_MAX : high));
    }
    case idtEnumeration:
        return TValue::Int(FValueAliases.FindKey(AText));
    default:
        break;
    }
    if (FFormat == ifDec && FDataType != idtOther && ReCalc()) {
        // Not clamped to the type: a parameter's min/max check applies when it is stored.
        return TValue::Int(TValue::Float((ReadNumber(AText, 0.0) - FOffset) / FMultiplier).AsInt());
    }
    const std::shared_ptr<const TRegionalSettings> regional = RegionalSettings();
    const int byteSize = DataTypeByteSize();
    int64_t value = 0;
    switch (FFormat) {
    case ifDec:
        value = ReadDec(AText);
        break;
    case ifHex:
        value = ReadHex(AText, 2 * byteSize, Signed());
        break;
    case ifBin:
        value = ReadBin(AText, 8 * byteSize, Signed());
        break;
    case ifOct:
        value = ReadOct(AText);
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
        value = 0;
        break;
    }
    if (FDataType != idtI64 && FDataType != idtU64)
        value = ClampInt(value, DataTypeLow().FIVal, DataTypeHigh().FIVal);
    return TValue::Int(value);
}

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
        for (const auto& alias : FValueAliases)
            width = std::max<int32_t>(width, static_cast<int32_t>(alias->Text().size()));
        break;
    default: {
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
    if (signedType && FFormat != ifHex && FFormat != ifBin && FFormat != ifAscii)
        ++width;
    if (!FUnits.empty())
        width += static_cast<int32_t>(FUnits.size()) + 1;
    return width;
}

// --- text forms of definition properties

namespace {
char Separator() {
    return RegionalSettings()->DecimalSeparator;
}
} // namespace

std::string TDataItem::MultiplierAsText() const {
    return FloatToGeneral(FMultiplier, 15, Separator());
}
std::string TDataItem::OffsetAsText() const {
    return FloatToGeneral(FOffset, 15, Separator());
}
std::string TDataItem::ScaleAsText() const {
    return FloatToGeneral(FScale, 15, Separator());
}

bool TDataItem::SetMultiplierAsText(const std::string& AValue) {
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
    SetRetyped(ReadCommonInt(AValue, FRetyped) != 0);
}

std::string TDataItem::MinimumAsText() const {
    return FFormat == ifAscii ? "-" : ValueToText(FMinimum);
}
std::string TDataItem::MaximumAsText() const {
    return FFormat == ifAscii ? "-" : ValueToText(FMaximum);
}

void TDataItem::SetMinimumAsText(const std::string& AValue) {
    if (FFormat != ifAscii)
        SetMinimum(TextToValue(AValue));
}

void TDataItem::SetMaximumAsText(const std::string& AValue) {
    if (FFormat != ifAscii)
        SetMaximum(TextToValue(AValue));
}
