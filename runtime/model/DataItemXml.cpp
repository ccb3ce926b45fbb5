// XML form of a data item.
#include "DataItem.h"
#include "FloatText.h"
#include "IntText.h"
#include "NumberText.h"
#include "RegionalSettings.h"
#include "Xml.h"

namespace {

// Sets a flag for a scope and restores its previous value (Save runs nested in Load
// when change tracking serializes the item).
class TFlagScope {
public:
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag), FSaved(AFlag) { FFlag = true; }
    ~TFlagScope() { FFlag = FSaved; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// The shortest text that reloads as the same double.
std::string FloatText(double AValue) {
    // The decimal separator is read from the regional settings on every call, so the saved text
    // follows the setting current at save time.
    return FloatToShortestText(AValue, RegionalSettings()->DecimalSeparator);
}

void AddChild(TXmlNode& ANode, std::string_view AName, std::string_view AText) {
    ANode.Children().AddNode(AName, AText);
}

} // namespace

// FXmlExchange stays set for the whole save, including the early return for captions. Optional
// children are written only when they differ from the new-item values that ResetToNew sets, while
// usage, data_type, format, address and values are always written. Load keeps the current value
// for an absent child, so the omitted ones come back only on an item that is at those values, as
// DeSerialize ensures.
void TDataItem::Save(TXmlNode& ANode, bool ASaveID) const {
    TFlagScope exchange(FXmlExchange);
    if (ASaveID)
        AddChild(ANode, "item_id", FID);
    if (!FTitle.empty())
        AddChild(ANode, "name", FTitle);
    if (!FSymbol.empty())
        AddChild(ANode, "var_name", FSymbol);
    if (!FCompileUnit.empty())
        AddChild(ANode, "compile_unit", FCompileUnit);
    AddChild(ANode, "usage", UsageToXml(FUsage));
    // A caption keeps only its ID, name, symbol, compile unit and usage; no type, address or value
    // children follow.
    if (FUsage == iuCaption)
        return;
    if (FCount != 1)
        AddChild(ANode, "array_count", std::to_string(FCount));
    AddChild(ANode, "data_type", DataTypeToXml(FDataType));
    AddChild(ANode, "format", FormatToXml(FFormat));
    AddChild(ANode, "address", AddressAsText());
    if (FBaseType != idtU8)
        AddChild(ANode, "bitfield_base_type", DataTypeToXml(FBaseType));
    if (FAddressOffset != 0)
        AddChild(ANode, "address_offset", std::to_string(FAddressOffset));
    if (FMultiplier != 1.0)
        AddChild(ANode, "multiplier", FloatText(FMultiplier));
    if (FOffset != 0.0)
        AddChild(ANode, "offset", FloatText(FOffset));
    if (FDigits != -1)
        AddChild(ANode, "digits", std::to_string(FDigits));
    if (FMinimum.AsInt() != 0)
        AddChild(ANode, "min", MinimumAsText());
    if (FMaximum.AsInt() != 0)
        AddChild(ANode, "max", MaximumAsText());
    if (FRetyped)
        AddChild(ANode, "retyped", "1");
    if (FScale != 1.0)
        AddChild(ANode, "scale", FloatText(FScale));
    if (!FUnits.empty())
        AddChild(ANode, "units", FUnits);
    if (!FVisible)
        AddChild(ANode, "visible", "0");
    if (FSymbolExists)
        AddChild(ANode, "symbol_exists", "1");
    if (FSymbolCount != 1)
        AddChild(ANode, "symbol_array_count", std::to_string(FSymbolCount));
    if (FSymbolDataType != idtI16)
        AddChild(ANode, "symbol_data_type", DataTypeToXml(FSymbolDataType));
    AddChild(ANode, "values", AllValuesAsText());
    // Aliases are numbered by list position, value_alias0, value_alias1 and so on, with the alias
    // value in the key attribute; Load stops at the first missing number, so the numbering must
    // have no gaps.
    if (!FValueAliases.Empty()) {
        TXmlNode* aliases = ANode.Children().Add("value_aliases");
        int32_t position = 0;
        for (const auto& alias : FValueAliases) {
            TXmlNode* child = aliases->Children().Add("value_alias" + std::to_string(position++));
            child->Attributes().AddPair("key", std::to_string(alias->Key()));
            child->SetAsString(alias->Text());
        }
    }
}

void TDataItem::Load(TXmlNode& ANode) {
    // The guard holds back the notifications from the many setters below, and the Changed call at
    // the end, until the guard is released on return.
    TUpdateGuard lock(*this);
    TFlagScope exchange(FXmlExchange);
    // Each helper passes the current value as the default, so an absent child leaves that property
    // as it is.
    const auto text = [&](std::string_view AName, const std::string& ACurrent) {
        return ANode.ChildAsString(AName, ACurrent);
    };
    const auto integer = [&](std::string_view AName, int32_t ACurrent) {
        return ANode.ChildAsInteger(AName, ACurrent);
    };
    // The ID is applied only when the node carries one, so a node saved with ASaveID false keeps
    // the item's own ID.
    if (ANode.FindChild("item_id"))
        SetID(text("item_id", FID));
    SetTitle(text("name", FTitle));
    SetSymbol(text("var_name", FSymbol));
    SetCompileUnit(text("compile_unit", FCompileUnit));
    SetUsage(XmlToUsage(text("usage", std::string(UsageToXml(FUsage)))));
    SetCount(integer("array_count", FCount));
    SetBaseType(XmlToDataType(text("bitfield_base_type", std::string(DataTypeToXml(FBaseType)))));
    SetDataType(XmlToDataType(text("data_type", std::string(DataTypeToXml(FDataType)))));
    SetFormat(XmlToFormat(text("format", std::string(FormatToXml(FFormat)))));
    SetAddressAsText(text("address", AddressAsText()));
    SetAddressOffset(integer("address_offset", FAddressOffset));
    SetMultiplier(ANode.ChildAsFloat("multiplier", FMultiplier));
    SetOffset(ANode.ChildAsFloat("offset", FOffset));
    SetDigits(integer("digits", FDigits));
    if (const TXmlNode* aliases = ANode.FindChild("value_aliases")) {
        TValueAliases loaded;
        for (int32_t k = 0;; ++k) {
            const TXmlNode* child = aliases->FindChild("value_alias" + std::to_string(k));
            if (!child)
                break;
            std::string key;
            // A missing key attribute, and through ReadCommonInt's default also an unreadable one,
            // falls back to the position k; for example, value_alias2 without a key gets key 2.
            const int64_t number = child->Attributes().Find("key", key) ? ReadCommonInt(key, k) : k;
            loaded.AddAlias(static_cast<int32_t>(number), child->AsDisplayString());
        }
        // The aliases are replaced as a whole, and only when a value_aliases element exists;
        // otherwise the current aliases stay.
        SetValueAliases(loaded);
    }
    // The empty default applies only after the child has been found, so an absent min or max keeps
    // the current limit.
    if (ANode.FindChild("min"))
        SetMinimumAsText(text("min", ""));
    if (ANode.FindChild("max"))
        SetMaximumAsText(text("max", ""));
    SetRetyped(ANode.ChildAsBoolean("retyped", FRetyped));
    SetScale(ANode.ChildAsFloat("scale", FScale));
    SetUnits(text("units", FUnits));
    SetVisible(ANode.ChildAsBoolean("visible", FVisible));
    // These three symbol fields are assigned directly rather than through setters, so they raise
    // no change notification of their own.
    FSymbolExists = ANode.ChildAsBoolean("symbol_exists", FSymbolExists);
    FSymbolCount = integer("symbol_array_count", FSymbolCount);
    FSymbolDataType = XmlToDataType(text("symbol_data_type", std::string(DataTypeToXml(FSymbolDataType))));
    // Two shapes are read: a single text holding all values, as Save writes it, or children value0
    // up to value(FCount-1), each defaulting to the current value. FCount is the count already
    // taken from array_count, so array_count 3 reads value0, value1 and value2.
    if (const TXmlNode* values = ANode.FindChild("values")) {
        if (values->Children().Empty()) {
            SetAllValuesAsText(values->AsDisplayString());
        } else {
            for (int32_t i = 0; i < FCount; ++i)
                SetValuesAsText(i, values->ChildAsString("value" + std::to_string(i), ValuesAsText(i)));
        }
    }
    FRescaleRatio = 1.0;
    // Validated and widened at the unlock even when nothing differed from the item's state.
    FParamsChanged = true;
    Changed();
}

std::string TDataItem::Serialize() const {
    TXml document;
    // The root is named "item" and includes the ID, which is the root name DeSerialize requires.
    Save(*document.Nodes().Add("item"), true);
    return document.Text();
}

void TDataItem::DeSerialize(const std::string& AText) {
    TXml document;
    // Text that does not parse, has no root, or whose root is not "item" is ignored, and the item
    // stays unchanged with no notification.
    if (!document.TrySetText(AText) || !document.Root() || document.Root()->Name() != "item")
        return;
    TUpdateGuard lock(*this);
    // The reset is what restores the defaults Save omitted. For example, an item saved with
    // multiplier 1.0 has no multiplier child; without the reset, Load would keep whatever
    // multiplier the item had before.
    ResetToNew();
    Load(*document.Root());
    // The reset may have changed what the loaded content leaves as it is.
    FParamsChanged = FAttributesChanged = true;
    Changed();
}

// Every field back to its new-item value; identity, list membership and handlers stay.
void TDataItem::ResetToNew() {
    RangeMayHaveChanged();
    FAddress = {};
    FAddressOffset = 0;
    FBaseType = idtU8;
    FBatchCount = 1;
    FCompileUnit.clear();
    FCount = 1;
    FDataReceived = false;
    FDataType = idtI16;
    FDigits = -1;
    FFormat = ifDec;
    FMaximum = TValue();
    FMinimum = TValue();
    FMinMaxCheck = true;
    FMultiplier = 1.0;
    FOffset = 0.0;
    FResetRetypedOnMatch = true;
    FRescaleRatio = 1.0;
    FRetyped = false;
    FScale = 1.0;
    FSymbol.clear();
    FSymbolCount = 1;
    FSymbolDataType = idtI16;
    FSymbolExists = false;
    FTitle.clear();
    FTimeStamps.assign(1, 0.0);
    FTmpTimeStamps.clear();
    FTmpValues.clear();
    FUnits.clear();
    FUsage = iuValue;
    FValueAliasByteSize = 0;
    FValueAliases.Clear();
    // This line comes after FDataType, FCount and the other fields are reset, so ValueSize() sizes
    // the single zero-filled buffer for the default type; with FCount 1 there is one value and one
    // time stamp.
    FValues.assign(1, TItemBytes(static_cast<size_t>(ValueSize()), 0));
    FVisible = true;
    FWriteDelayMS = 0;
    FLocalAddressWidth = 0;
    FTriggerParamUpdate = false;
}
