/*
 * Exposes data items to the host as C exports keyed by IPXDataItem handles. OnItem is the path
 * into the model for everything except the text getters: it resolves the handle to a TPXDataItem
 * facade through WithFacade and runs the action on its item, so a bad handle or anything thrown
 * yields 0. Getters write through Put. Setters report the model setter's bool result, or success
 * when that setter returns nothing. Text getters go through TextOut with one cache per export, and
 * macros generate the exports property by property.
 */
#include "ExportFrame.h"
#include "PXDataItem.h"
#include "PXEnumMap.h"
#include "TextTransfer.h"

#include <algorithm>
#include <limits>

namespace {
// AAction(item) returns whether the model carried the change out.
template <typename F>
TPXResult OnItem(IPXDataItem AHandle, F&& AAction, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    // Done treats an action that returns void as success, so ForceUpdate and similar calls report
    // 1 whenever the handle resolves and nothing throws.
    return WithFacade<TPXDataItem>(
        AHandle, [&](TPXDataItem& AFacade) { return Done(AAction, AFacade.Item()); }, ASite);
}

template <typename V, typename F>
TPXResult GetValue(IPXDataItem AHandle, V* AValue, F&& AGet,
                   TExportSite ASite = __builtin_FUNCTION()) noexcept {
    // The lambda returns nothing, so Done counts it as success. A null AValue makes Put throw, and
    // the export then returns 0.
    return OnItem(
        AHandle, [&](TDataItem& AItem) { Put(AValue, AGet(AItem)); }, ASite);
}

template <typename F>
TPXResult GetText(TTextCache& ACache, IPXDataItem AHandle, char* ABuffer, int32_t* ASize, F&& AGet,
                  TExportSite ASite = __builtin_FUNCTION()) noexcept {
    // The getter's result is turned into a std::string before TextOut sees it, so a getter may
    // return anything a std::string can be built from.
    return TextOut<TPXDataItem>(
        ACache, AHandle, ABuffer, ASize,
        [&](TPXDataItem& AFacade) { return std::string(AGet(AFacade.Item())); }, ASite);
}

// The interface delay is unsigned but the model's is int32, so large values are capped: 3000000000
// becomes 2147483647 instead of wrapping to a negative number.
int32_t DelayFromInterface(uint32_t AValue) {
    return static_cast<int32_t>(std::min<uint32_t>(AValue, std::numeric_limits<int32_t>::max()));
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXDataItemCreate(IPXDataItem* Handle) {
    return Construct(Handle, [] { return std::make_shared<TPXDataItem>(); });
}

// Destruct first checks that the handle names a TPXDataItem. The model object is destroyed at
// once, or only when the outermost export ends if this call is nested.
PX_EXPORT TPXResult PXDataItemDestroy(IPXDataItem Handle) {
    return Destruct<TPXDataItem>(Handle);
}

PX_EXPORT TPXResult PXDataItemIPXDataItemForceUpdate(IPXDataItem Handle) {
    return OnItem(Handle, [](TDataItem& AItem) { AItem.ForceValueUpdate(); });
}

PX_EXPORT TPXResult PXDataItemIPXDataItemResetDataReceived(IPXDataItem Handle) {
    return OnItem(Handle, [](TDataItem& AItem) { AItem.ResetDataReceived(); });
}

PX_EXPORT TPXResult PXDataItemIPXDataItemTriggerRead(IPXDataItem Handle) {
    return OnItem(Handle, [](TDataItem& AItem) { AItem.TriggerParamRead(); });
}

// Getter and setter of a scalar property; GET is an expression of AItem, SET a statement
// or expression using AItem and AValue (a bool result tells whether the model took it).
#define PX_ITEM_GET(Name, Type, GET)                                                                         \
    PX_EXPORT TPXResult PXDataItemGetIPXDataItem##Name(IPXDataItem Handle, Type* Value) {                    \
        return GetValue(Handle, Value, [](const TDataItem& AItem) { return GET; });                          \
    }
// The parameter is rebound as AValue so each SET expression can refer to it. If SET yields a bool,
// that is the export's result; otherwise Done reports success.
#define PX_ITEM_SET(Name, Type, SET)                                                                         \
    PX_EXPORT TPXResult PXDataItemSetIPXDataItem##Name(IPXDataItem Handle, Type Value) {                     \
        return OnItem(Handle, [&](TDataItem& AItem) {                                                        \
            [[maybe_unused]] const Type AValue = Value;                                                      \
            return SET;                                                                                      \
        });                                                                                                  \
    }
#define PX_ITEM_PROP(Name, Type, GET, SET)                                                                   \
    PX_ITEM_GET(Name, Type, GET)                                                                             \
    PX_ITEM_SET(Name, Type, SET)

// Each line below expands to names like PXDataItemGetIPXDataItemAddressValue. WriteDelayMS reads
// negative model delays as 0 and caps writes through DelayFromInterface. Maximum and MaximumAsInt
// read and write the same model value, as float or as integer, and so do Minimum and MinimumAsInt.
PX_ITEM_PROP(AddressValue, uint32_t, AItem.Address().Value, AItem.SetAddressValue(AValue))
PX_ITEM_PROP(AddressBitPos, int32_t, AItem.Address().BitOffset, AItem.SetAddressBitPos(AValue))
PX_ITEM_PROP(AddressBitWidth, int32_t, AItem.Address().BitWidth, AItem.SetAddressBitWidth(AValue))
PX_ITEM_PROP(Count, int32_t, AItem.Count(), AItem.SetCount(AValue))
PX_ITEM_PROP(Digits, int32_t, AItem.Digits(), AItem.SetDigits(AValue))
PX_ITEM_PROP(WriteDelayMS, uint32_t, static_cast<uint32_t>(std::max(AItem.WriteDelayMS(), 0)),
             AItem.SetWriteDelayMS(DelayFromInterface(AValue)))
PX_ITEM_GET(DataReceived, TPXBool, ToPXBool(AItem.DataReceived()))
PX_ITEM_GET(SymbolExists, TPXBool, ToPXBool(AItem.SymbolExists()))
PX_ITEM_PROP(MinMaxCheck, TPXBool, ToPXBool(AItem.MinMaxCheck()), AItem.SetMinMaxCheck(FromPXBool(AValue)))
PX_ITEM_PROP(DataType, TPXItemDataType, ToPXDataType(AItem.DataType()),
             AItem.SetDataType(FromPXDataType(AValue)))
PX_ITEM_PROP(Format, TPXItemFormat, ToPXFormat(AItem.Format()), AItem.SetFormat(FromPXFormat(AValue)))
PX_ITEM_PROP(Usage, TPXItemUsage, ToPXUsage(AItem.Usage()), AItem.SetUsage(FromPXUsage(AValue)))
PX_ITEM_PROP(Maximum, double, AItem.Maximum().AsFloat(), AItem.SetMaximum(TValue::Float(AValue)))
PX_ITEM_PROP(Minimum, double, AItem.Minimum().AsFloat(), AItem.SetMinimum(TValue::Float(AValue)))
PX_ITEM_PROP(MaximumAsInt, int64_t, AItem.Maximum().AsInt(), AItem.SetMaximum(TValue::Int(AValue)))
PX_ITEM_PROP(MinimumAsInt, int64_t, AItem.Minimum().AsInt(), AItem.SetMinimum(TValue::Int(AValue)))
PX_ITEM_PROP(Multiplier, double, AItem.Multiplier(), AItem.SetMultiplier(AValue))
PX_ITEM_PROP(Offset, double, AItem.Offset(), AItem.SetOffset(AValue))
PX_ITEM_PROP(Value, double, AItem.Value(), AItem.SetValue(AValue))
PX_ITEM_PROP(ValueAsInt, int64_t, AItem.ValueAsInt(), AItem.SetValueAsInt(AValue))
PX_ITEM_SET(ValueToWrite, double, AItem.SetValueToWrite(AValue))
PX_ITEM_SET(ValueToWriteAsInt, int64_t, AItem.SetValueToWriteAsInt(AValue))

// Text properties: two-call getter, UTF-8 setter.
#define PX_ITEM_TEXT(Name, GET, SET)                                                                         \
    PX_EXPORT TPXResult PXDataItemGetIPXDataItem##Name(IPXDataItem Handle, char* Buffer, int32_t* Size) {    \
        static TTextCache cache;                                                                             \
        return GetText(cache, Handle, Buffer, Size, [](const TDataItem& AItem) { return GET; });             \
    }                                                                                                        \
    PX_EXPORT TPXResult PXDataItemSetIPXDataItem##Name(IPXDataItem Handle, const char* Value) {              \
        return OnItem(Handle, [&](TDataItem& AItem) {                                                        \
            const std::string AValue = TextIn(Value);                                                        \
            return SET;                                                                                      \
        });                                                                                                  \
    }

PX_ITEM_TEXT(AllValuesAsText, AItem.AllValuesAsText(), AItem.SetAllValuesAsText(AValue))
PX_ITEM_TEXT(CompileUnit, AItem.CompileUnit(), AItem.SetCompileUnit(AValue))
PX_ITEM_TEXT(FullSymbol, AItem.FullSymbol(), AItem.SetFullSymbol(AValue))
PX_ITEM_TEXT(Symbol, AItem.Symbol(), AItem.SetSymbol(AValue))
PX_ITEM_TEXT(Title, AItem.Title(), AItem.SetTitle(AValue))
PX_ITEM_TEXT(Units, AItem.Units(), AItem.SetUnits(AValue))
PX_ITEM_TEXT(ValueAsText, AItem.ValueAsText(), AItem.SetValueAsText(AValue))

// Indexed properties: element Index of the local copy, or a write of it.
#define PX_ITEM_INDEXED_GET(Name, Type, GET)                                                                 \
    PX_EXPORT TPXResult PXDataItemGetIPXDataItem##Name(IPXDataItem Handle, int32_t Index, Type* Value) {     \
        return GetValue(Handle, Value, [&](const TDataItem& AItem) { return GET; });                         \
    }
#define PX_ITEM_INDEXED_SET(Name, Type, SET)                                                                 \
    PX_EXPORT TPXResult PXDataItemSetIPXDataItem##Name(IPXDataItem Handle, int32_t Index, Type Value) {      \
        return OnItem(Handle, [&](TDataItem& AItem) { return SET; });                                        \
    }

PX_ITEM_INDEXED_GET(Values, double, AItem.Values(Index))
PX_ITEM_INDEXED_SET(Values, double, AItem.SetValues(Index, Value))
PX_ITEM_INDEXED_GET(ValuesAsInt, int64_t, AItem.ValuesAsInt(Index))
PX_ITEM_INDEXED_SET(ValuesAsInt, int64_t, AItem.SetValuesAsInt(Index, Value))
PX_ITEM_INDEXED_SET(ValuesToWrite, double, AItem.SetValuesToWrite(Index, Value))
PX_ITEM_INDEXED_SET(ValuesToWriteAsInt, int64_t, AItem.SetValuesToWriteAsInt(Index, Value))

PX_EXPORT TPXResult PXDataItemGetIPXDataItemValuesAsText(IPXDataItem Handle, int32_t Index, char* Buffer,
                                                         int32_t* Size) {
    // Index is captured by reference and passed to the model unchecked. The static cache is shared
    // by every call of this export.
    static TTextCache cache;
    return GetText(cache, Handle, Buffer, Size,
                   [&](const TDataItem& AItem) { return AItem.ValuesAsText(Index); });
}

PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesAsText(IPXDataItem Handle, int32_t Index,
                                                         const char* Value) {
    // Null text is written as the empty string, and the result is whatever SetValuesAsText
    // returns, taken through Done.
    return OnItem(Handle, [&](TDataItem& AItem) { return AItem.SetValuesAsText(Index, TextIn(Value)); });
}

} // extern "C"
