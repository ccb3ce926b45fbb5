// Element access of a data item: local values, writes to the target, all-values text.
#include "Clock.h"
#include "DataItem.h"
#include "IntText.h"
#include "ItemProject.h"
#include "ItemText.h"
#include "settings/Localization.h"

#include <cstdio>

namespace {

// The text form is character codes only for one-byte ASCII items that are not exchanged as XML.
bool AsciiText(const TDataItem& AItem) {
    return AItem.Format() == ifAscii && AItem.DataTypeByteSize() == 1 && !AItem.XmlExchange();
}

} // namespace

// The offset is AIndex * size. NoElement is returned for an index outside 0..FCount-1, a
// non-positive type size, or a sample too short to hold the whole element. With size 4 and index
// 2, end is 12, so the sample needs at least 12 bytes and the offset is 8.
size_t TDataItem::ElementOffset(const TItemBytes& ASample, int32_t AIndex) const {
    const int32_t size = DataTypeByteSize();
    if (AIndex < 0 || AIndex >= FCount || size <= 0)
        return NoElement;
    const size_t end = static_cast<size_t>(AIndex + 1) * static_cast<size_t>(size);
    return end <= ASample.size() ? end - static_cast<size_t>(size) : NoElement;
}

TValue TDataItem::ElementOf(const TItemBytes& ASample, int32_t AIndex) const {
    const size_t offset = ElementOffset(ASample, AIndex);
    return offset != NoElement ? DecodeElement(Layout(), ASample.data() + offset) : Zero();
}

TValue TDataItem::ValuesAsRec(int32_t AIndex) const {
    return FValues.empty() ? Zero() : ElementOf(FValues[0], AIndex);
}

// An out-of-range sample reads as Zero(), and the setter below ignores it.
TValue TDataItem::SampleValue(int32_t ASample, int32_t AIndex) const {
    if (ASample < 0 || ASample >= static_cast<int32_t>(FValues.size()))
        return Zero();
    return ElementOf(FValues[static_cast<size_t>(ASample)], AIndex);
}

void TDataItem::SetSampleValue(int32_t ASample, int32_t AIndex, const TValue& AValue) {
    if (ASample < 0 || ASample >= static_cast<int32_t>(FValues.size()))
        return;
    TItemBytes& sample = FValues[static_cast<size_t>(ASample)];
    const size_t offset = ElementOffset(sample, AIndex);
    if (offset != NoElement)
        EncodeElement(Layout(), sample.data() + offset, AValue);
}

// A missing time stamp reads as the current precise time.
double TDataItem::TimeStamps(int32_t AIndex) const {
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(FTimeStamps.size()))
        return PreciseNow();
    return FTimeStamps[static_cast<size_t>(AIndex)];
}

void TDataItem::SetTimeStamp(int32_t AIndex, double AValue) {
    if (AIndex >= 0 && AIndex < static_cast<int32_t>(FTimeStamps.size()))
        FTimeStamps[static_cast<size_t>(AIndex)] = AValue;
}

// --- min/max check and observed range

bool TDataItem::CheckMinMax(int32_t AIndex) {
    // Returns true only when clamping changed the value and it was written back into sample 0.
    if (!FMinMaxCheck || FFormat == ifAscii || FValues.empty() ||
        ElementOffset(FValues[0], AIndex) == NoElement)
        return false;
    TValue value = ValuesAsRec(AIndex);
    if (!ValueClamp(value, FMinimum, FMaximum, Signed()))
        return false;
    SetSampleValue(0, AIndex, value);
    return true;
}

bool TDataItem::CheckMinMaxAll() {
    bool changed = false;
    // The call comes before the || so every element is checked even after one has changed.
    for (int32_t i = 0; i < FCount; ++i)
        changed = CheckMinMax(i) || changed;
    return changed;
}

// At most one bound moves per call, and the maximum is tested first.
bool TDataItem::WidenRangeWith(const TValue& AValue) {
    if (ValueGreater(AValue, FMaximum, Signed())) {
        FMaximum = AValue;
        return true;
    }
    if (ValueLess(AValue, FMinimum, Signed())) {
        FMinimum = AValue;
        return true;
    }
    return false;
}

bool TDataItem::WidenRange() {
    bool moved = false;
    for (int32_t i = 0; i < FCount; ++i)
        moved = WidenRangeWith(ValuesAsRec(i)) || moved;
    return moved;
}

// --- local values

void TDataItem::SetValuesAsRec(int32_t AIndex, const TValue& AValue) {
    if (FValues.empty() || ElementOffset(FValues[0], AIndex) == NoElement)
        return;
    const TValue old = ValuesAsRec(AIndex);
    if (ValueEqual(old, AValue))
        return;
    SetSampleValue(0, AIndex, AValue);
    // While updates are locked the value is stored, but there is no clamping or widening and no
    // notification.
    if (!UpdateUnlocked())
        return;
    bool minMaxUpdated = false;
    if (FUsage == iuParam)
        CheckMinMax(AIndex);
    else
        minMaxUpdated = WidenRangeWith(ValuesAsRec(AIndex));
    // The value flag compares against the clamped result, so a value clamped back to the old one
    // reports no change.
    RaiseValueUpdate(!ValueEqual(old, ValuesAsRec(AIndex)), minMaxUpdated);
}

// --- writes

void TDataItem::LogCannotWrite() const {
    Log(lgError, LocalizedFormat("err_data_write_unknown", {FullSymbol(), Title()}));
}

// Logs and fails without a project, a connection or a project able to write. Otherwise it waits in
// WriteAndWait.
bool TDataItem::WriteBlock(uint32_t AAddress, TItemBytes AData, TItemBytes AMask, int32_t ADelayMS) {
    TItemProject* project = Project();
    if (!project || !Connected() || !project->CanComWrite()) {
        Log(lgError, LocalizedFormat("err_data_write", {FullSymbol(), Title()}));
        return false;
    }
    project->WriteAndWait(AAddress, std::move(AData), std::move(AMask), ADelayMS);
    return true;
}

bool TDataItem::SetValuesToWriteAsRec(int32_t AIndex, const TValue& AValue) {
    if (FValues.empty())
        return false;
    if (!CanWrite()) {
        LogCannotWrite();
        return false;
    }
    if (ElementOffset(FValues[0], AIndex) == NoElement)
        return false;
    // A parameter only changes its local sample here, then is clamped and notified.
    if (FUsage == iuParam) {
        const TValue old = ValuesAsRec(AIndex);
        SetSampleValue(0, AIndex, AValue);
        CheckMinMax(AIndex);
        RaiseValueUpdate(!ValueEqual(old, ValuesAsRec(AIndex)), false);
        return true;
    }
    // A value: write just this element (whole target addresses), masked to its bytes.
    const int32_t bpa = BytesPerAddress();
    const int32_t size = DataTypeByteSize();
    // b is the element size rounded up to whole addresses, a is the element's first address, and
    // within is its byte position in that address. With bpa 2, size 3 and index 1: b = 4, a = 2,
    // within = 0.
    const int32_t b = (size + bpa - 1) / bpa * bpa;
    const int32_t a = AIndex * b / bpa;
    const int32_t within = AIndex * b % bpa;
    TItemBytes data(static_cast<size_t>(b), 0), mask(static_cast<size_t>(b), 0);
    const TItemBytes& sample = FValues[0];
    // The block starts as the current bytes, and bytes beyond the sample stay 0.
    for (int32_t k = 0; k < b; ++k) {
        const size_t from = static_cast<size_t>(a) * static_cast<size_t>(bpa) + static_cast<size_t>(k);
        if (from < sample.size())
            data[static_cast<size_t>(k)] = sample[from];
    }
    // Only the element's bytes are marked. If it does not fit, the mask stays all zero.
    if (within + size <= b) {
        EncodeElement(Layout(), data.data() + within, AValue);
        MarkElement(Layout(), mask.data() + within);
    }
    return WriteBlock(FAddress.Value + static_cast<uint32_t>(FAddressOffset) + static_cast<uint32_t>(a),
                      std::move(data), std::move(mask), FWriteDelayMS);
}

// --- all values as one text

std::string TDataItem::AllValuesAsText() const {
    // Stops at the first zero code, and each code becomes one Latin-1 character.
    if (AsciiText(*this)) {
        std::string text;
        for (int32_t i = 0; i < FCount; ++i) {
            const int64_t code = ValuesAsInt(i);
            if ((code & 0xFF) == 0)
                break;
            AppendLatin1(text, static_cast<uint8_t>(code & 0xFF));
        }
        return text;
    }
    std::vector<std::string> fields;
    fields.reserve(static_cast<size_t>(std::max(0, FCount)));
    for (int32_t i = 0; i < FCount; ++i)
        fields.push_back(ValuesAsText(i));
    return JoinDelimited(fields, ';');
}

namespace {
// Character i of the text as a Latin-1 code (0 beyond the text).
std::vector<int64_t> CharCodes(const std::string& AText, int32_t ACount) {
    // Codes above 0xFF become '?', missing positions stay 0, and extra characters are dropped. For
    // "hé" with count 4 the codes are 'h', 0xE9, 0, 0.
    std::vector<int64_t> codes(static_cast<size_t>(std::max(0, ACount)), 0);
    size_t at = 0;
    for (size_t i = 0; i < codes.size() && at < AText.size(); ++i) {
        const uint32_t code = NextCodePoint(AText, at);
        codes[i] = code > 0xFF ? '?' : code;
    }
    return codes;
}
} // namespace

bool TDataItem::SetAllValuesAsText(const std::string& AValue) {
    if (AsciiText(*this)) {
        const std::vector<int64_t> codes = CharCodes(AValue, FCount);
        // The zero fill past the text ends the string that AllValuesAsText reads back.
        for (int32_t i = 0; i < FCount; ++i)
            SetValuesAsRec(i, TValue::Int(codes[static_cast<size_t>(i)]));
        return true;
    }
    const std::vector<std::string> parts = SplitDelimited(AValue, ';');
    // Extra parts are ignored, and with fewer parts the remaining elements keep their values.
    const auto n = std::min<size_t>(parts.size(), static_cast<size_t>(std::max(0, FCount)));
    bool taken = true;
    for (size_t i = 0; i < n; ++i)
        taken = SetValuesAsText(static_cast<int32_t>(i), parts[i]) && taken;
    return taken;
}

bool TDataItem::SetAllValuesToWriteAsText(const std::string& AValue) {
    if (FFormat != ifAscii || DataTypeByteSize() != 1 || FValues.empty())
        return false;
    if (!CanWrite()) {
        LogCannotWrite();
        return false;
    }
    const std::vector<int64_t> codes = CharCodes(AValue, FCount);
    // For values the changes go into this copy, and the local sample is left as it is here.
    TItemBytes data = FValues[0];
    bool changed = false;
    for (int32_t i = 0; i < FCount; ++i) {
        const TValue code = TValue::Int(codes[static_cast<size_t>(i)]);
        if (ValueEqual(ValuesAsRec(i), code))
            continue;
        changed = true;
        if (FUsage == iuParam) {
            SetSampleValue(0, i, code);
            CheckMinMax(i);
        } else if (ElementOffset(data, i) != NoElement) {
            EncodeElement(Layout(), data.data() + ElementOffset(data, i), code);
        }
    }
    // Identical text writes nothing and still succeeds.
    if (!changed)
        return true;
    if (FUsage == iuParam) {
        RaiseValueUpdate(true, false);
        return true;
    }
    // The whole sample is written with no mask and no delay.
    return WriteBlock(FAddress.Value + static_cast<uint32_t>(FAddressOffset), std::move(data), {}, 0);
}
