/*
 * Describes one value in the unit's memory: symbol or address, data type, count, scaling, range
 * and value aliases, plus a batch of raw sample images with time stamps. Facts such as address
 * width and endianness come from the project of the parent list, with fixed fallbacks for an item
 * outside a list. Every setter runs the change cycle: BeginChange keeps a serialized snapshot when
 * the parent tracks changes, and EndChange marks parameters or attributes as changed, resizes the
 * samples and reports the old content to the parent. DoUpdate later validates changed parameters
 * against the debug information and raises the update callbacks.
 */
#include "DataItem.h"

#include "DataItemList.h"
#include "ItemProject.h"
#include "base/Identifiers.h"

#include <cmath>

// A new item starts with one sample of two zero bytes and one zero time stamp.
TDataItem::TDataItem() : FID(NewIdentifier()), FTimeStamps(1, 0.0), FValues(1, TItemBytes(2, 0)) {}

TDataItem::~TDataItem() = default;

// --- derived facts

TItemProject* TDataItem::Project() const {
    return FParent ? FParent->Project() : nullptr;
}

int32_t TDataItem::ListIndex() const {
    return FParent ? FParent->IndexOfItem(this) : -1;
}

int32_t TDataItem::DataTypeByteSize() const {
    switch (FDataType) {
    case idtBitField:
        // A bit field needs at least its base type's size and at least the bytes its bits span.
        return std::max(BitFieldBaseSize(FBaseType), BitFieldSpan(FAddress.BitOffset, FAddress.BitWidth));
    case idtEnumeration: {
        if (FValueAliasByteSize != 0)
            return FValueAliasByteSize;
        int64_t largest = 0;
        for (const auto& alias : FValueAliases)
            largest = std::max<int64_t>(largest, std::llabs(alias->Key()));
        // Without an explicit size, the largest absolute key decides: keys -3 and 200 give 1 byte,
        // 300 gives 2 and 70000 gives 4.
        return largest > 65536 ? 4 : largest < 257 ? 1 : 2;
    }
    default:
        return DataTypeInfo(FDataType).ByteSize;
    }
}

int32_t TDataItem::BytesPerAddress() const {
    const TItemProject* project = Project();
    // A project reporting 0 bytes per address still gives 1.
    return project ? std::max(1, project->BytesPerAddress()) : 1;
}

TEndianness TDataItem::Endianness() const {
    const TItemProject* project = Project();
    return project ? project->Endianness() : endLittle;
}

int32_t TDataItem::AddressWidth() const {
    // A width taken from the symbol's debug information in Validate overrides the project's width.
    if (FLocalAddressWidth != 0)
        return FLocalAddressWidth;
    const TItemProject* project = Project();
    return project ? project->AddressWidth() : 1;
}

bool TDataItem::ReCalc() const {
    // Differences up to 5e-5 count as none: a multiplier of 1.00004 with offset 0 needs no
    // recalculation.
    return std::fabs(FMultiplier - 1.0) > 5e-5 || std::fabs(FOffset) > 5e-5;
}

bool TDataItem::CanRead() const {
    const TItemProject* project = Project();
    // Captions are never read; an item without symbol is readable in any project, one with a
    // symbol only when it was found and debug information is loaded.
    return FUsage != iuCaption && project &&
           (FSymbol.empty() || (FSymbolExists && project->DebugInfoLoaded()));
}

bool TDataItem::Connected() const {
    const TItemProject* project = Project();
    return project && project->Connected();
}

std::string TDataItem::FullSymbol() const {
    // SetFullSymbol splits this form again at the first '@'.
    return FCompileUnit.empty() ? FSymbol : FCompileUnit + "@" + FSymbol;
}

std::string TDataItem::DisplayName() const {
    // Without a project the title: an item outside a list must not take the process down.
    const TItemProject* project = Project();
    if (!project || !project->IsDebugInfo())
        return FTitle;
    // With debug information the symbol leads and the title follows in parentheses, or the symbol
    // alone when there is no title.
    return FTitle.empty() ? FSymbol : FSymbol + " (" + FTitle + ")";
}

TValue TDataItem::DataTypeLow() const {
    switch (FDataType) {
    case idtF32:
        return TValue::Float(-3.4e38);
    case idtF64:
        return TValue::Float(-1.7e308);
    case idtBitField:
    case idtEnumeration:
        // An enumeration's low is its smallest key; a bit field, or an enumeration without
        // aliases, starts at 0.
        if (FDataType == idtEnumeration && !FValueAliases.Empty()) {
            int64_t low = FValueAliases.First()->Key();
            for (const auto& alias : FValueAliases)
                low = std::min<int64_t>(low, alias->Key());
            return TValue::Int(low);
        }
        return TValue::Int(0);
    default:
        return TValue::Int(DataTypeInfo(FDataType).Low);
    }
}

TValue TDataItem::DataTypeHigh() const {
    switch (FDataType) {
    case idtF32:
        return TValue::Float(3.4e38);
    case idtF64:
        return TValue::Float(1.7e308);
    case idtBitField: {
        // Widths up to 64 bits: the field is an unsigned 64-bit value (all ones for 64).
        const int width = std::max<int>(1, FAddress.BitWidth);
        // Width 3 gives 7; width 0 is taken as 1 and gives 1; width 64 gives -1, whose bits are
        // all ones.
        return TValue::Int(width >= 64 ? -1 : static_cast<int64_t>((uint64_t{1} << width) - 1));
    }
    case idtEnumeration: {
        int64_t high = 0;
        if (!FValueAliases.Empty()) {
            high = FValueAliases.First()->Key();
            for (const auto& alias : FValueAliases)
                high = std::max<int64_t>(high, alias->Key());
        }
        return TValue::Int(high);
    }
    default:
        return TValue::Int(DataTypeInfo(FDataType).High);
    }
}

int32_t TDataItem::FormatCount() const {
    if (FUsage == iuCaption)
        return 0;
    const TDataTypeInfo& info = DataTypeInfo(FDataType);
    // The count of formats in the type's contiguous range from FirstFormat to LastFormat.
    return info.LastFormat - info.FirstFormat + 1;
}

int32_t TDataItem::FormatIndex() const {
    return FUsage == iuCaption ? 0 : FFormat - DataTypeInfo(FDataType).FirstFormat;
}

TRawLayout TDataItem::Layout() const {
    return TRawLayout{FDataType,         DataTypeByteSize(), FAddress.BitOffset,
                      FAddress.BitWidth, Endianness(),       AddressWidth()};
}

// --- change cycle

void TDataItem::BeginChange() {
    // The snapshot is taken only while the parent tracks changes; an empty snapshot tells
    // EndChange there is nothing to report.
    if (FParent && FParent->TracksChanges())
        FTrackedContent = Serialize();
}

void TDataItem::EndChange(bool AParam) {
    // The parent learns of a possible range change and the samples take the new size before
    // Changed() and the parent's ItemModified run, so handlers see consistent sizes.
    RangeMayHaveChanged();
    ResizeSamples();
    (AParam ? FParamsChanged : FAttributesChanged) = true;
    Changed();
    if (!FTrackedContent.empty()) {
        // The snapshot is moved out and cleared before the parent is told, so a change made from
        // the parent's handler starts its own cycle with an empty snapshot.
        std::string old = std::move(FTrackedContent);
        FTrackedContent.clear();
        if (FParent)
            FParent->ItemModified(this, old);
    }
}

void TDataItem::RangeMayHaveChanged() const {
    if (FParent)
        FParent->ItemRangesChanged();
}

template <typename T> bool TDataItem::ChangeField(T& AField, const T& AValue, bool AParam) {
    // An equal value runs no change cycle, so nothing is flagged or reported.
    if (AField == AValue)
        return false;
    BeginChange();
    AField = AValue;
    EndChange(AParam);
    return true;
}

// Every sample keeps the item's exact memory image; the size follows type, count,
// bit position and aliases (content kept, new bytes 0).
void TDataItem::ResizeSamples() {
    // A negative value size is treated as 0; existing bytes are kept and new ones are zero.
    const auto size = static_cast<size_t>(std::max(0, ValueSize()));
    for (TItemBytes& sample : FValues)
        if (sample.size() != size)
            sample.resize(size, 0);
}

// --- setters

void TDataItem::SetID(const std::string& AValue) {
    ChangeField(FID, NormalizeIdentifier(AValue), true);
}
void TDataItem::SetAddress(const TAddress& AValue) {
    ChangeField(FAddress, AValue, true);
}

void TDataItem::SetAddressValue(uint32_t AValue) {
    TAddress address = FAddress;
    address.Value = AValue;
    SetAddress(address);
}

void TDataItem::SetAddressBitPos(int32_t AValue) {
    TAddress address = FAddress;
    // Bit offset is kept within 0 to 63 and width within 0 to 64 here; Validate narrows the width
    // further for bit fields.
    address.BitOffset = static_cast<uint8_t>(std::clamp(AValue, 0, 63));
    SetAddress(address);
}

void TDataItem::SetAddressBitWidth(int32_t AValue) {
    TAddress address = FAddress;
    address.BitWidth = static_cast<uint8_t>(std::clamp(AValue, 0, 64));
    SetAddress(address);
}

void TDataItem::SetAddressOffset(int32_t AValue) {
    ChangeField(FAddressOffset, AValue, true);
}
void TDataItem::SetBaseType(TItemDataType AValue) {
    ChangeField(FBaseType, DataTypeFromOrdinal(AValue), true);
}

void TDataItem::SetBatchCount(int32_t AValue) {
    // A count below 1 becomes 1; new samples are zero-filled at the current value size and new
    // time stamps are 0, without a change cycle.
    const auto count = static_cast<size_t>(std::max(1, AValue));
    FBatchCount = static_cast<int32_t>(count);
    FValues.resize(count, TItemBytes(static_cast<size_t>(std::max(0, ValueSize())), 0));
    FTimeStamps.resize(count, 0.0);
}

void TDataItem::SetCompileUnit(const std::string& AValue) {
    ChangeField(FCompileUnit, AValue, true);
}

bool TDataItem::SetCount(int32_t AValue) {
    // A negative count is rejected with false; an unchanged count still returns true.
    if (AValue < 0)
        return false;
    ChangeField(FCount, AValue, true);
    return true;
}

void TDataItem::SetDataType(TItemDataType AValue) {
    ChangeField(FDataType, DataTypeFromOrdinal(AValue), true);
}
void TDataItem::SetDigits(int32_t AValue) {
    ChangeField(FDigits, std::clamp(AValue, -1, MaxDigits), true);
}
void TDataItem::SetFormat(TItemFormat AValue) {
    ChangeField(FFormat, FormatFromOrdinal(AValue), true);
}

void TDataItem::SetDataTypeIndex(int32_t AValue) {
    if (FUsage != iuCaption)
        SetDataType(DataTypeFromOrdinal(AValue));
}

void TDataItem::SetFormatIndex(int32_t AValue) {
    if (FUsage == iuCaption)
        return;
    const TDataTypeInfo& info = DataTypeInfo(FDataType);
    // The index is clamped into the type's range: with FirstFormat 3 and two formats, index 5
    // selects format 4.
    SetFormat(FormatFromOrdinal(info.FirstFormat + std::clamp(AValue, 0, FormatCount() - 1)));
}

void TDataItem::SetUsageIndex(int32_t AValue) {
    SetUsage(UsageFromOrdinal(AValue));
}

namespace {
bool SameValue(const TValue& a, const TValue& b) {
    // An integer value and a float value never compare equal, even for the same number.
    return a.FHasInt == b.FHasInt && (a.FHasInt ? a.FIVal == b.FIVal : a.FFVal == b.FFVal);
}
} // namespace

void TDataItem::SetMaximum(const TValue& AValue) {
    if (SameValue(FMaximum, AValue))
        return;
    BeginChange();
    FMaximum = AValue;
    EndChange(true);
}

void TDataItem::SetMinimum(const TValue& AValue) {
    if (SameValue(FMinimum, AValue))
        return;
    BeginChange();
    FMinimum = AValue;
    EndChange(true);
}

bool TDataItem::SetMultiplier(double AValue) {
    // Zero or a non-finite multiplier is rejected, since InvScaleValue divides by it.
    if (AValue == 0.0 || !std::isfinite(AValue))
        return false;
    ChangeField(FMultiplier, AValue, true);
    return true;
}

void TDataItem::SetOffset(double AValue) {
    ChangeField(FOffset, AValue, true);
}
void TDataItem::SetResetRetypedOnMatch(bool AValue) {
    ChangeField(FResetRetypedOnMatch, AValue, true);
}
void TDataItem::SetRetyped(bool AValue) {
    ChangeField(FRetyped, AValue, true);
}

void TDataItem::SetScale(double AValue) {
    if (AValue == 0.0 || AValue == FScale)
        return;
    BeginChange();
    // The ratio of new to old scale is kept: going from 10 to 20 gives 2. A scale change flags
    // attributes, not parameters, so it triggers no validation.
    FRescaleRatio = AValue / FScale;
    FScale = AValue;
    EndChange(false);
}

void TDataItem::SetSymbol(const std::string& AValue) {
    ChangeField(FSymbol, AValue, true);
}

void TDataItem::SetFullSymbol(const std::string& AValue) {
    const size_t at = AValue.find('@');
    // Without '@' the whole text is the symbol and the compile unit becomes empty.
    const std::string unit = at == std::string::npos ? std::string() : AValue.substr(0, at);
    const std::string symbol = at == std::string::npos ? AValue : AValue.substr(at + 1);
    if (unit == FCompileUnit && symbol == FSymbol)
        return;
    BeginChange();
    FCompileUnit = unit;
    FSymbol = symbol;
    EndChange(true);
}

void TDataItem::SetTitle(const std::string& AValue) {
    ChangeField(FTitle, AValue, false);
}
void TDataItem::SetUnits(const std::string& AValue) {
    ChangeField(FUnits, AValue, false);
}
void TDataItem::SetUsage(TItemUsage AValue) {
    ChangeField(FUsage, UsageFromOrdinal(AValue), true);
}
void TDataItem::SetValueAliasByteSize(int32_t AValue) {
    ChangeField(FValueAliasByteSize, AValue, true);
}

void TDataItem::SetValueAliases(const TValueAliases& AValue) {
    if (FValueAliases.EqualProperties(AValue))
        return;
    BeginChange();
    FValueAliases.Assign(AValue);
    EndChange(false);
}

void TDataItem::SetVisible(bool AValue) {
    ChangeField(FVisible, AValue, false);
}

// --- update

void TDataItem::DoUpdate() {
    // FValidating stops a callback from re-entering the update; nothing happens while updates are
    // locked.
    if (FValues.empty() || FValidating || !UpdateUnlocked())
        return;
    FValidating = true;
    bool valueUpdated = false;
    if (FParamsChanged) {
        // Parameter changes drop the received-data state and revalidate; parameter items then
        // clamp their values to the range, the others only widen the range.
        FDataReceived = false;
        Validate();
        if (FUsage == iuParam) {
            valueUpdated = CheckMinMaxAll();
        } else {
            WidenRange();
            FTriggerParamUpdate = false;
        }
    }
    // A clamped value goes through RaiseValueUpdate, which also fires the value-change callback;
    // otherwise only the update callback sees the flags, which are cleared afterwards.
    if (valueUpdated)
        RaiseValueUpdate(true, false);
    else if (FOnUpdate)
        FOnUpdate(this, FParamsChanged, FAttributesChanged, false, false);
    FParamsChanged = false;
    FAttributesChanged = false;
    FValidating = false;
}

void TDataItem::RaiseValueUpdate(bool AValueUpdated, bool AMinMaxUpdated) {
    if (!UpdateUnlocked())
        return;
    if (FOnUpdate)
        FOnUpdate(this, false, false, AValueUpdated, AMinMaxUpdated);
    if (AValueUpdated && FOnValueChange)
        FOnValueChange(this);
}

// --- validation against the debug information

void TDataItem::ClampRangeToType() {
    const TValue low = DataTypeLow(), high = DataTypeHigh();
    // Bit fields always compare unsigned, whatever the signedness.
    const bool isSigned = Signed() && FDataType != idtBitField;
    // Unsigned 64-bit values compare unsigned; everything else as the type says.
    ValueClamp(FMinimum, low, high, isSigned);
    ValueClamp(FMaximum, low, high, isSigned);
    // A minimum above the maximum raises the maximum to it.
    if (ValueGreater(FMinimum, FMaximum, isSigned))
        FMaximum = FMinimum;
}

bool TDataItem::Validate() {
    bool changed = false;
    if (FDataType == idtBitField) {
        // For a bit field the width is kept within 1 and the bits left above the offset: offset 60
        // with width 10 gives width 4. Other types carry no bit position.
        FAddress.BitOffset = std::min<uint8_t>(FAddress.BitOffset, 63);
        FAddress.BitWidth =
            static_cast<uint8_t>(std::clamp<int>(FAddress.BitWidth, 1, 64 - FAddress.BitOffset));
    } else {
        FAddress.BitOffset = 0;
        FAddress.BitWidth = 0;
    }
    const TItemProject* project = Project();
    if (!FSymbol.empty() && project && project->DebugInfoLoaded()) {
        TSymbolInfo info;
        const bool exists = project->FindSymbol(FullSymbol(), info);
        TValueAliases reported;
        for (const auto& [key, text] : info.Aliases)
            reported.AddAlias(key, text);
        // A retyped item keeps its own aliases, type and count; only the address value follows the
        // symbol.
        const bool aliasesDiffer = !FRetyped && !reported.EqualProperties(FValueAliases);
        const bool addressDiffers =
            FRetyped ? info.Address.Value != FAddress.Value : !(info.Address == FAddress);
        // The result reports that the symbol appeared or vanished, or that a found symbol now
        // differs in unit, address, aliases or, for an item not retyped, type or count.
        changed = exists != FSymbolExists ||
                  (exists && (((info.DataType != FDataType || info.Count != FCount) && !FRetyped) ||
                              info.CompileUnit != FCompileUnit || addressDiffers || aliasesDiffer));
        FSymbolExists = exists;
        FSymbolDataType = info.DataType;
        FSymbolCount = info.Count;
        FLocalAddressWidth = info.AddressWidth;
        if (exists) {
            FCompileUnit = info.CompileUnit;
            if (aliasesDiffer)
                FValueAliases.Assign(reported);
            // Retyping is undone when the debug information matches the item exactly and the item
            // asks for that.
            if (FResetRetypedOnMatch && info.DataType == FDataType && info.Address == FAddress &&
                info.Count == FCount)
                FRetyped = false;
            if (FRetyped) {
                FAddress.Value = info.Address.Value;
            } else {
                FAddress = info.Address;
                FDataType = info.DataType;
                // A negative count from the debug information becomes 0.
                FCount = std::max(0, info.Count);
            }
        }
    } else if (FSymbol.empty()) {
        FSymbolExists = false;
        // An item without symbol cannot stay retyped, and that reset counts as a change.
        if (FRetyped) {
            changed = true;
            FRetyped = false;
        }
        if (FDataType == idtBitField) {
            const int span = BitFieldSpan(FAddress.BitOffset, FAddress.BitWidth);
            if (BitFieldBaseSize(FBaseType) < span)
                FBaseType = span == 1 ? idtU8 : span == 2 ? idtU16 : span == 4 ? idtU32 : idtU64;
        }
    }
    RangeMayHaveChanged();
    ResizeSamples();
    const TDataTypeInfo& info = DataTypeInfo(FDataType);
    // A format outside the type's range falls back to the type's first format.
    if (FFormat < info.FirstFormat || FFormat > info.LastFormat)
        FFormat = info.FirstFormat;
    ClampRangeToType();
    return changed;
}

// --- defaults and copies

void TDataItem::SetDefaults(uint32_t AMask) {
    // A default-constructed item supplies the defaults, and the guard holds updates back until all
    // setters have run.
    const TDataItem fresh;
    TUpdateGuard guard(*this);
    if (AMask & dmTitle)
        SetTitle(fresh.FTitle);
    if (AMask & dmUsage)
        SetUsage(fresh.FUsage);
    if (AMask & dmSymbol)
        SetSymbol(fresh.FSymbol);
    if (AMask & dmCount)
        SetCount(fresh.FCount);
    if (AMask & dmDataType)
        SetDataType(fresh.FDataType);
    if (AMask & dmFormat)
        SetFormat(fresh.FFormat);
    if (AMask & dmAddress)
        SetAddress(fresh.FAddress);
    if (AMask & dmAddressOffset)
        SetAddressOffset(fresh.FAddressOffset);
    if (AMask & dmMultiplier)
        SetMultiplier(fresh.FMultiplier);
    if (AMask & dmOffset)
        SetOffset(fresh.FOffset);
    if (AMask & dmDigits)
        SetDigits(fresh.FDigits);
    if (AMask & dmMinimum)
        SetMinimum(fresh.FMinimum);
    if (AMask & dmMaximum)
        SetMaximum(fresh.FMaximum);
    if (AMask & dmRetyped)
        SetRetyped(fresh.FRetyped);
    if (AMask & dmUnits)
        SetUnits(fresh.FUnits);
    if (AMask & dmVisible)
        SetVisible(fresh.FVisible);
    // Only the first FCount sample values are reset to integer 0.
    if (AMask & dmValues)
        for (int32_t i = 0; i < FCount; ++i)
            SetValuesAsRec(i, TValue::Int(0));
}

void TDataItem::Assign(const TBaseObject& ASource) {
    const auto* source = dynamic_cast<const TDataItem*>(&ASource);
    if (!source || source == this)
        return;
    // Count and data type are set before the values are copied, and the copy covers this item's
    // new count; the identifier and batch count are not copied.
    TUpdateGuard guard(*this);
    SetTitle(source->FTitle);
    SetSymbol(source->FSymbol);
    SetUsage(source->FUsage);
    SetBaseType(source->FBaseType);
    SetCompileUnit(source->FCompileUnit);
    SetCount(source->FCount);
    SetDataType(source->FDataType);
    SetFormat(source->FFormat);
    SetAddress(source->FAddress);
    SetAddressOffset(source->FAddressOffset);
    SetMultiplier(source->FMultiplier);
    SetOffset(source->FOffset);
    SetDigits(source->FDigits);
    SetMinimum(source->FMinimum);
    SetMaximum(source->FMaximum);
    SetRetyped(source->FRetyped);
    SetScale(source->FScale);
    SetUnits(source->FUnits);
    SetVisible(source->FVisible);
    for (int32_t i = 0; i < FCount; ++i)
        SetValuesAsRec(i, source->ValuesAsRec(i));
    SetValueAliases(source->FValueAliases);
    // The symbol lookup results are copied directly, outside the change cycle.
    FSymbolExists = source->FSymbolExists;
    FSymbolCount = source->FSymbolCount;
    FSymbolDataType = source->FSymbolDataType;
}

double TDataItem::InvScaleValue(double AValue) const {
    // Undoes scale, offset and multiplier in that order: with scale 1, offset 2 and multiplier 4,
    // the value 10 gives 2.
    return (AValue / FScale - FOffset) / FMultiplier;
}

void TDataItem::Log(TKLogType ACode, const std::string& AText) const {
    // An item without a parent drops its log messages.
    if (FParent)
        FParent->DoLog(ACode, AText);
}
