#pragma once
// A data item: one variable of the target's memory, given by symbol or address, with
// its type, scaling and display format, its latest samples, and change reports.
#include "RawCodec.h"
#include "Value.h"
#include "base/Address.h"
#include "base/Base.h"
#include "base/ItemTypes.h"
#include "base/LogEvents.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDataItem;
class TDataItemList;
class TReadSamples;
class TItemProject;
class TXmlNode;

using TItemBytes = std::vector<uint8_t>;
using TItemSamples = std::vector<TItemBytes>;

using TDataItemUpdateEvent =
    std::function<void(TDataItem* ASender, bool AParamsChanged, bool AAttributesChanged, bool AValueUpdated,
                       bool AMinMaxUpdated)>;
using TDataItemEvent = std::function<void(TDataItem* ASender)>;

// SetDefaults mask bits.
enum : uint32_t {
    dmTitle = 0x1,
    dmUsage = 0x2,
    dmSymbol = 0x4,
    dmCount = 0x8,
    dmDataType = 0x10,
    dmFormat = 0x20,
    dmAddress = 0x40,
    dmAddressOffset = 0x80,
    dmMultiplier = 0x100,
    dmOffset = 0x200,
    dmDigits = 0x400,
    dmMinimum = 0x800,
    dmMaximum = 0x1000,
    dmRetyped = 0x2000,
    dmValues = 0x4000,
    dmUnits = 0x8000,
    dmVisible = 0x10000,
};

class TDataItem : public TBaseObject {
public:
    TDataItem();
    ~TDataItem() override;

    // --- owner and derived facts
    TDataItemList* Parent() const { return FParent; }
    // Set by the owning list when the item enters or leaves it.
    void SetParent(TDataItemList* AParent) { FParent = AParent; }
    TItemProject* Project() const;
    int32_t ListIndex() const;
    int32_t DataTypeByteSize() const;
    int32_t ValueSize() const { return DataTypeByteSize() * FCount; }
    int32_t BytesPerAddress() const;
    TEndianness Endianness() const;
    int32_t AddressWidth() const;
    bool Signed() const { return DataTypeInfo(FDataType).Signed; }
    bool HasInt() const { return DataTypeHasInt(FDataType); }
    bool ReCalc() const;
    bool CanRead() const;
    bool CanWrite() const { return CanRead(); }
    bool Connected() const;
    bool SymbolNoneOrValid() const { return FSymbol.empty() || FSymbolExists; }
    std::string FullSymbol() const;
    // Without a project (or outside a debug-information project) the title.
    std::string DisplayName() const;
    TValue DataTypeLow() const;
    TValue DataTypeHigh() const;
    TValue Zero() const { return TValue::Zero(HasInt()); }
    int32_t DataTypeCount() const { return FUsage == iuCaption ? 0 : ::DataTypeCount; }
    int32_t UsageCount() const { return ::UsageCount; }
    int32_t FormatCount() const;
    int32_t DataTypeIndex() const { return FUsage == iuCaption ? 0 : FDataType; }
    int32_t FormatIndex() const;
    int32_t UsageIndex() const { return FUsage; }
    TRawLayout Layout() const;

    // --- definition (setters do nothing when the value does not change)
    const std::string& ID() const { return FID; }
    virtual void SetID(const std::string& AValue);
    const TAddress& Address() const { return FAddress; }
    virtual void SetAddress(const TAddress& AValue);
    std::string AddressAsText() const { return AddressToText(FAddress, FDataType == idtBitField); }
    virtual void SetAddressAsText(const std::string& AValue) { SetAddress(TextToAddress(AValue)); }
    virtual void SetAddressValue(uint32_t AValue);
    virtual void SetAddressBitPos(int32_t AValue);
    virtual void SetAddressBitWidth(int32_t AValue);
    int32_t AddressOffset() const { return FAddressOffset; }
    virtual void SetAddressOffset(int32_t AValue);
    TItemDataType BaseType() const { return FBaseType; }
    virtual void SetBaseType(TItemDataType AValue);
    int32_t BatchCount() const { return FBatchCount; }
    void SetBatchCount(int32_t AValue);
    const std::string& CompileUnit() const { return FCompileUnit; }
    virtual void SetCompileUnit(const std::string& AValue);
    int32_t Count() const { return FCount; }
    // Negative counts are refused.
    virtual bool SetCount(int32_t AValue);
    bool DataReceived() const { return FDataReceived; }
    TItemDataType DataType() const { return FDataType; }
    virtual void SetDataType(TItemDataType AValue);
    int32_t Digits() const { return FDigits; }
    // Clamped into -1 (automatic) ... MaxDigits: every text then stays short enough to read back.
    virtual void SetDigits(int32_t AValue);
    static constexpr int32_t MaxDigits = 20;
    TItemFormat Format() const { return FFormat; }
    virtual void SetFormat(TItemFormat AValue);
    virtual void SetDataTypeIndex(int32_t AValue);
    virtual void SetFormatIndex(int32_t AValue);
    virtual void SetUsageIndex(int32_t AValue);
    const TValue& Maximum() const { return FMaximum; }
    const TValue& Minimum() const { return FMinimum; }
    virtual void SetMaximum(const TValue& AValue);
    virtual void SetMinimum(const TValue& AValue);
    bool MinMaxCheck() const { return FMinMaxCheck; }
    void SetMinMaxCheck(bool AValue) { FMinMaxCheck = AValue; }
    double Multiplier() const { return FMultiplier; }
    // A multiplier of 0 is refused (false): text to value divides by it.
    virtual bool SetMultiplier(double AValue);
    double Offset() const { return FOffset; }
    virtual void SetOffset(double AValue);
    bool ResetRetypedOnMatch() const { return FResetRetypedOnMatch; }
    virtual void SetResetRetypedOnMatch(bool AValue);
    double RescaleRatio() const { return FRescaleRatio; }
    bool Retyped() const { return FRetyped; }
    virtual void SetRetyped(bool AValue);
    double Scale() const { return FScale; }
    virtual void SetScale(double AValue);
    const std::string& Symbol() const { return FSymbol; }
    virtual void SetSymbol(const std::string& AValue);
    virtual void SetFullSymbol(const std::string& AValue);
    int32_t SymbolCount() const { return FSymbolCount; }
    TItemDataType SymbolDataType() const { return FSymbolDataType; }
    bool SymbolExists() const { return FSymbolExists; }
    void SetSymbolExists(bool AValue) { FSymbolExists = AValue; }
    const std::string& Title() const { return FTitle; }
    virtual void SetTitle(const std::string& AValue);
    const std::string& Units() const { return FUnits; }
    virtual void SetUnits(const std::string& AValue);
    TItemUsage Usage() const { return FUsage; }
    virtual void SetUsage(TItemUsage AValue);
    int32_t ValueAliasByteSize() const { return FValueAliasByteSize; }
    virtual void SetValueAliasByteSize(int32_t AValue);
    const TValueAliases& ValueAliases() const { return FValueAliases; }
    virtual void SetValueAliases(const TValueAliases& AValue);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool AValue);
    int32_t WriteDelayMS() const { return FWriteDelayMS; }
    void SetWriteDelayMS(int32_t AValue) { FWriteDelayMS = AValue; }
    int32_t LocalAddressWidth() const { return FLocalAddressWidth; }
    bool XmlExchange() const { return FXmlExchange; }

    // --- text forms of definition properties (unreadable text keeps the value)
    std::string MultiplierAsText() const;
    bool SetMultiplierAsText(const std::string& AValue);
    std::string OffsetAsText() const;
    void SetOffsetAsText(const std::string& AValue);
    std::string ScaleAsText() const;
    void SetScaleAsText(const std::string& AValue);
    std::string CountAsText() const { return std::to_string(FCount); }
    void SetCountAsText(const std::string& AValue);
    std::string DigitsAsText() const { return std::to_string(FDigits); }
    void SetDigitsAsText(const std::string& AValue);
    std::string AddrOffsetAsText() const { return std::to_string(FAddressOffset); }
    void SetAddrOffsetAsText(const std::string& AValue);
    std::string RetypedAsText() const { return FRetyped ? "1" : "0"; }
    void SetRetypedAsText(const std::string& AValue);
    std::string MinimumAsText() const;
    bool SetMinimumAsText(const std::string& AValue);
    std::string MaximumAsText() const;
    bool SetMaximumAsText(const std::string& AValue);

    // --- notifications (installed by the owning list)
    void SetOnUpdate(TDataItemUpdateEvent AHandler) { FOnUpdate = std::move(AHandler); }
    void SetOnValueChange(TDataItemEvent AHandler) { FOnValueChange = std::move(AHandler); }

    // --- element access of sample 0 (out of range: the zero of the item's kind)
    TValue ValuesAsRec(int32_t AIndex) const;
    double Values(int32_t AIndex) const { return ValuesAsRec(AIndex).AsFloat(); }
    int64_t ValuesAsInt(int32_t AIndex) const { return ValuesAsRec(AIndex).AsInt(); }
    std::string ValuesAsText(int32_t AIndex) const { return ValueToText(ValuesAsRec(AIndex)); }
    TValue ValueAsRec() const { return ValuesAsRec(0); }
    double Value() const { return Values(0); }
    int64_t ValueAsInt() const { return ValuesAsInt(0); }
    std::string ValueAsText() const { return ValuesAsText(0); }
    // Element of another sample (CSV export).
    TValue SampleValue(int32_t ASample, int32_t AIndex) const;
    void SetSampleValue(int32_t ASample, int32_t AIndex, const TValue& AValue);

    // Local copy only; a value item never sends it to the target.
    void SetValuesAsRec(int32_t AIndex, const TValue& AValue);
    void SetValues(int32_t AIndex, double AValue) { SetValuesAsRec(AIndex, TValue::Float(AValue)); }
    void SetValuesAsInt(int32_t AIndex, int64_t AValue) { SetValuesAsRec(AIndex, TValue::Int(AValue)); }
    // False (nothing stored, a warning logged) when the text is refused; a text saturated
    // at the type's range is stored with a warning.
    bool SetValuesAsText(int32_t AIndex, const std::string& AValue);
    void SetValueAsRec(const TValue& AValue) { SetValuesAsRec(0, AValue); }
    void SetValue(double AValue) { SetValues(0, AValue); }
    void SetValueAsInt(int64_t AValue) { SetValuesAsInt(0, AValue); }
    bool SetValueAsText(const std::string& AValue) { return SetValuesAsText(0, AValue); }

    // Writes to the target; false (and a logged message) when the write cannot be made.
    bool SetValuesToWriteAsRec(int32_t AIndex, const TValue& AValue);
    bool SetValuesToWrite(int32_t AIndex, double AValue) {
        return SetValuesToWriteAsRec(AIndex, TValue::Float(AValue));
    }
    bool SetValuesToWriteAsInt(int32_t AIndex, int64_t AValue) {
        return SetValuesToWriteAsRec(AIndex, TValue::Int(AValue));
    }
    bool SetValuesToWriteAsText(int32_t AIndex, const std::string& AValue);
    bool SetValueToWrite(double AValue) { return SetValuesToWrite(0, AValue); }
    bool SetValueToWriteAsInt(int64_t AValue) { return SetValuesToWriteAsInt(0, AValue); }
    bool SetValueToWriteAsText(const std::string& AValue) { return SetValuesToWriteAsText(0, AValue); }

    std::string AllValuesAsText() const;
    // False when a part was refused (the other parts are stored).
    bool SetAllValuesAsText(const std::string& AValue);
    bool SetAllValuesToWriteAsText(const std::string& AValue);

    // Time stamp of sample i; out of range: now.
    double TimeStamps(int32_t AIndex) const;
    void SetTimeStamp(int32_t AIndex, double AValue);
    const TItemSamples& Samples() const { return FValues; }

    // --- value conversion
    virtual std::string ValueToText(const TValue& AValue) const;
    // AResult (optional) tells whether the text was taken, changed or refused.
    virtual TValue TextToValue(const std::string& AText, TTextValue* AResult = nullptr) const;
    virtual int32_t DigitsToDisplay() const;
    double ScaleValue(double AValue) const { return (AValue * FMultiplier + FOffset) * FScale; }
    double InvScaleValue(double AValue) const;

    // --- operations
    virtual void SetDefaults(uint32_t AMask);
    void Assign(const TBaseObject& ASource) override;
    void ResetDataReceived() { FDataReceived = false; }
    virtual void TriggerParamRead() { FTriggerParamUpdate = FUsage == iuParam; }
    virtual void ForceValueUpdate() { RaiseValueUpdate(true, false); }
    void CallScriptOnGetValue() {}
    // Checks the item against the project's debug information; true when it changed.
    bool Validate();
    virtual void UpdateCollection();
    // Takes the item's bytes out of the samples of its read collection.
    virtual bool Distribute(const TReadSamples& ASamples);

    // --- XML form
    virtual void Save(TXmlNode& ANode, bool ASaveID) const;
    virtual void Load(TXmlNode& ANode);
    virtual std::string Serialize() const;
    virtual void DeSerialize(const std::string& AText);

protected:
    void DoUpdate() override;

private:
    // The list keeps a hint of the item's position so that updates find it at once.
    friend class TDataItemList;

    // Change cycle of one setter: remember, store, flag, signal, report.
    template <typename T> bool ChangeField(T& AField, const T& AValue, bool AParam);
    void BeginChange();
    void EndChange(bool AParam);
    // Address, type or count may be new: the list's range index must follow.
    void RangeMayHaveChanged() const;
    void ResizeSamples();
    void ResetToNew();

    static constexpr size_t NoElement = static_cast<size_t>(-1);
    // Byte offset of element AIndex in a sample; NoElement when it lies outside.
    size_t ElementOffset(const TItemBytes& ASample, int32_t AIndex) const;
    TValue ElementOf(const TItemBytes& ASample, int32_t AIndex) const;
    bool CheckMinMax(int32_t AIndex);
    bool CheckMinMaxAll();
    bool WidenRange();
    bool WidenRangeWith(const TValue& AValue);
    void RaiseValueUpdate(bool AValueUpdated, bool AMinMaxUpdated);
    void Log(TKLogType ACode, const std::string& AText) const;
    void LogCannotWrite() const;
    bool WriteBlock(uint32_t AAddress, TItemBytes AData, TItemBytes AMask, int32_t ADelayMS);
    void ClampRangeToType();
    // Text to value: the conversion, its saturation at the type's range, and the setters'
    // common step (false and a warning when refused; a warning when changed).
    TValue ConvertText(const std::string& AText, TTextValue& AResult) const;
    TValue SaturateToType(__int128 AValue, TTextValue& AResult) const;
    bool TakeText(const std::string& AText, TValue& AValue) const;

    std::string FID;
    TAddress FAddress;
    int32_t FAddressOffset = 0;
    TItemDataType FBaseType = idtU8;
    int32_t FBatchCount = 1;
    std::string FCompileUnit;
    int32_t FCount = 1;
    bool FDataReceived = false;
    TItemDataType FDataType = idtI16;
    int32_t FDigits = -1;
    TItemFormat FFormat = ifDec;
    TValue FMaximum;
    TValue FMinimum;
    bool FMinMaxCheck = true;
    double FMultiplier = 1.0;
    double FOffset = 0.0;
    TDataItemList* FParent = nullptr;
    bool FResetRetypedOnMatch = true;
    double FRescaleRatio = 1.0;
    bool FRetyped = false;
    double FScale = 1.0;
    std::string FSymbol;
    int32_t FSymbolCount = 1;
    TItemDataType FSymbolDataType = idtI16;
    bool FSymbolExists = false;
    std::string FTitle;
    std::vector<double> FTimeStamps;
    std::vector<double> FTmpTimeStamps;
    TItemSamples FTmpValues;
    std::string FUnits;
    TItemUsage FUsage = iuValue;
    int32_t FValueAliasByteSize = 0;
    TValueAliases FValueAliases;
    TItemSamples FValues;
    bool FVisible = true;
    int32_t FWriteDelayMS = 0;
    TDataItemUpdateEvent FOnUpdate;
    TDataItemEvent FOnValueChange;
    bool FAttributesChanged = false;
    bool FParamsChanged = false;
    int32_t FLocalAddressWidth = 0;
    std::string FTrackedContent;
    bool FTriggerParamUpdate = false;
    bool FValidating = false;
    mutable bool FXmlExchange = false;
    mutable int32_t FListIndexHint = -1;
};
