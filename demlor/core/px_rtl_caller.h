/*
 * Declares the export table and its bind functions, the call helpers that turn export results into
 * values or TPxError, and one wrapper class per runtime object type. PxRtlBind fills the table;
 * the PX_CALL, PX_GET and PX_GETTEXT macros then pass a table entry and its name to pxrtl::Invoke,
 * Get or GetText. Every wrapper derives from TPxHandleObject, which owns one handle and runs the
 * Create and Destroy exports. TPXProjectGroup adds std::function event members and a login
 * handover that the trampolines in the source file use.
 */
#pragma once
// Run-time binding of px_runtime.so and the caller-side wrappers of its handles.
// Demlor never links the runtime: every export is looked up by name, so a library of
// another interface version is refused instead of crashing at load.
#include "PxRtlExports.h"
#include "PxRuntimeApi.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Raised by every wrapper call that fails; the message is the user-facing text.
class TPxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One function pointer per export; empty until bound.
struct TPxRtlTable {
    // The dlopen handle; it is set by the first successful open and reused by PxRtlBind until
    // PxRtlUnbind closes it.
    void* Module = nullptr;
    // Kept outside the export list because PxRtlBind binds and checks it before the others.
    decltype(&::GetLibGUID) GetLibGUID = nullptr;
// decltype of the declared function gives each field the exact pointer type from the API header,
// so wrapper calls are type-checked against it.
#define PX_RTL_FIELD(name) decltype(&::name) name = nullptr;
    PX_RTL_EXPORTS(PX_RTL_FIELD)
#undef PX_RTL_FIELD
};

// The process-wide binding table.
TPxRtlTable& PxRtl();

// Loads the library once, checks the interface identifier and binds every export.
// False on any failure; Detail (optional) receives the reason for the log.
bool PxRtlBind(const std::string& LibraryPath, std::string* Detail = nullptr);
// Closes the library and nulls every field; wrappers may still be called afterwards and then
// return default values.
void PxRtlUnbind();

namespace pxrtl {

// Turns the result of one export into the wrapper protocol: "Func<name>" wrapped into
// "Error while calling library function %s!".
[[noreturn]] void RaiseCallError(const std::string& FirstMessage);

// Name only feeds the error text; Args are taken by value and passed unchanged to the export.
template <typename F, typename... A> bool Invoke(F* Fn, const char* Name, A... Args) {
    // An unbound export is silently skipped, and the caller's value stays as it was initialized.
    if (!Fn)
        return false;
    bool ok = false;
    try {
        // Success is the lowest bit of the export's result; any other bits are ignored.
        ok = (Fn(Args...) & 1) != 0;
    } catch (const std::exception& e) {
        RaiseCallError(e.what());
    }
    // A call that returned normally but reported failure throws with "Func" plus the export name.
    if (!ok)
        RaiseCallError(std::string("Func") + Name);
    // True means the call ran and succeeded; every failure after the null check has already
    // thrown.
    return true;
}

// T must be default-constructible; its value-initialized default, such as 0 or an empty handle, is
// returned when the export is unbound.
template <typename T, typename F, typename... A> T Get(F* Fn, const char* Name, A... Args) {
    T value{};
    // The result pointer is appended as the last argument, so every Get export takes its output
    // last.
    Invoke(Fn, Name, Args..., &value);
    return value;
}

// Two-call text transfer.
template <typename F, typename... A> std::string GetText(F* Fn, const char* Name, A... Args) {
    // Checked here as well so an unbound export returns an empty string without two calls.
    if (!Fn)
        return {};
    int32_t size = 0;
    // First call: a null buffer asks the runtime only for the text length through size.
    Invoke(Fn, Name, Args..., static_cast<char*>(nullptr), &size);
    // A zero or negative length gives an empty string and skips the second call.
    if (size < 1)
        return {};
    // The buffer is sized to the reported length, so the string returned has exactly size
    // characters.
    std::string buffer(static_cast<size_t>(size), '\0');
    // The capacity goes in through second; whatever the runtime writes back there, the returned
    // string keeps all size characters.
    int32_t second = size;
    Invoke(Fn, Name, Args..., buffer.data(), &second);
    return buffer;
}

// Two-call text transfer of the plug-in list exports that also answer a TPXBool.
template <typename F, typename... A>
bool GetTextAndFlag(F* Fn, const char* Name, std::string& Text, A... Args) {
    // Text is cleared first, so every early return leaves it empty.
    Text.clear();
    if (!Fn)
        return false;
    int32_t size = 0;
    TPXBool flag = pxFalse;
    // The flag is collected on both calls; the value returned is the one from the last call made.
    Invoke(Fn, Name, Args..., static_cast<char*>(nullptr), &size, &flag);
    if (size >= 1) {
        Text.assign(static_cast<size_t>(size), '\0');
        int32_t second = size;
        Invoke(Fn, Name, Args..., Text.data(), &second, &flag);
    }
    // With a zero length only the first call runs, so its flag is the answer and Text stays empty.
    return flag == pxTrue;
}

} // namespace pxrtl

// #fn turns the table field name into the export name used in error messages.
#define PX_CALL(fn, ...) ::pxrtl::Invoke(PxRtl().fn, #fn, __VA_ARGS__)
#define PX_GET(T, fn, ...) ::pxrtl::Get<T>(PxRtl().fn, #fn, __VA_ARGS__)
#define PX_GETTEXT(fn, ...) ::pxrtl::GetText(PxRtl().fn, #fn, __VA_ARGS__)

// Base of the wrappers: exactly one handle. A zero handle at construction creates a new
// runtime object through the class's Create export; destruction always calls Destroy.
template <typename Derived> class TPxHandleObject {
public:
    // The raw handle, for passing to methods that take one, such as TPXDataItemList::IndexOf.
    uint64_t Handle() const { return FHandle; }
    // Copies are deleted because two wrappers of one handle would both call Destroy on it.
    TPxHandleObject(const TPxHandleObject&) = delete;
    TPxHandleObject& operator=(const TPxHandleObject&) = delete;

protected:
    using CreateFn = TPXResult (*)(uint64_t*);
    using DestroyFn = TPXResult (*)(uint64_t);
    // Create fills FHandle through its pointer; when Create is unbound a zero handle stays zero.
    TPxHandleObject(uint64_t AHandle, CreateFn Create) : FHandle(AHandle) {
        if (FHandle == 0 && Create)
            Create(&FHandle);
    }
    // Destroy receives the handle even when it is zero; only an unbound Destroy skips the call.
    void Release(DestroyFn Destroy) {
        if (Destroy)
            Destroy(FHandle);
    }
    // Zero until Create assigns it or a handle is passed in; never changed afterwards.
    uint64_t FHandle;
};

class TPXPluginList : public TPxHandleObject<TPXPluginList> {
public:
    // A default of zero makes the constructor create a new runtime object; any other value wraps
    // that existing handle.
    explicit TPXPluginList(IPXPluginList AHandle = 0);
    ~TPXPluginList();
    int32_t Add(const std::string& Path);
    bool Configure(int32_t Index, TPXApplicationHandle AppHandle);
    int32_t Find(const std::string& Id);
    bool LoadConfig(int32_t Index, const std::string& ConfigXml);
    bool LocalizationLoad(int32_t Index, const std::string& XmlContent);
    bool LocalizationSave(int32_t Index, std::string& XmlContent);
    bool SaveConfig(int32_t Index, std::string& ConfigXml);
    bool Select(int32_t Index);
    int32_t Count();
    std::string Id(int32_t Index);
};

class TPXComProfile : public TPxHandleObject<TPXComProfile> {
public:
    explicit TPXComProfile(IPXComProfile AHandle = 0);
    ~TPXComProfile();
#define PX_PROFILE_INT(P)                                                                                    \
    int32_t P();                                                                                             \
    void Set##P(int32_t Value);
    PX_PROFILE_INT(DataFillIn)
    PX_PROFILE_INT(MaxCollectionSize)
    PX_PROFILE_INT(ReadRetryCount)
    PX_PROFILE_INT(ReconnectCount)
    PX_PROFILE_INT(ThreadSlowDown)
    PX_PROFILE_INT(WriteRetryCount)
    PX_PROFILE_INT(LogCommunication)
    PX_PROFILE_INT(ReadTargetInfo)
    PX_PROFILE_INT(SortAppSegments)
#undef PX_PROFILE_INT
    std::string ExpectedTargetName();
    void SetExpectedTargetName(const std::string& Value);
};

class TPXTargetSystem : public TPxHandleObject<TPXTargetSystem> {
public:
    explicit TPXTargetSystem(IPXTargetSystem AHandle = 0);
    ~TPXTargetSystem();
    uint32_t AppEndAddress();
    uint32_t AppStartAddress();
    uint32_t BaseAddress();
    uint32_t Features();
    uint32_t DebugInfoAddress();
    uint32_t DebugInfoSize();
    uint32_t DebugInfoCRC();
    uint16_t InfoVersion();
    int32_t SubsystemCount();
    int32_t VerMajor();
    int32_t VerMinor();
    int32_t VerMajorBL();
    int32_t VerMinorBL();
    TPXBool DebugInfoValid();
    TPXBool TargetInfoRead();
    TPXBool TargetLoggedOn();
    TPXBool TargetValid();
    std::string Description();
    std::string InfoSignature();
    std::string Name();
};

class TPXDataItem : public TPxHandleObject<TPXDataItem> {
public:
    explicit TPXDataItem(IPXDataItem AHandle = 0);
    ~TPXDataItem();
    void ForceUpdate();
    void ResetDataReceived();
    void TriggerRead();

#define PX_ITEM_PROP(T, P)                                                                                   \
    T P();                                                                                                   \
    void Set##P(T Value);
    PX_ITEM_PROP(uint32_t, AddressValue)
    PX_ITEM_PROP(int32_t, AddressBitPos)
    PX_ITEM_PROP(int32_t, AddressBitWidth)
    PX_ITEM_PROP(int32_t, Count)
    PX_ITEM_PROP(int32_t, Digits)
    PX_ITEM_PROP(uint32_t, WriteDelayMS)
    PX_ITEM_PROP(TPXBool, MinMaxCheck)
    PX_ITEM_PROP(TPXItemDataType, DataType)
    PX_ITEM_PROP(TPXItemFormat, Format)
    PX_ITEM_PROP(TPXItemUsage, Usage)
    PX_ITEM_PROP(double, Maximum)
    PX_ITEM_PROP(double, Minimum)
    PX_ITEM_PROP(double, Multiplier)
    PX_ITEM_PROP(double, Offset)
    PX_ITEM_PROP(double, Value)
    PX_ITEM_PROP(int64_t, MaximumAsInt)
    PX_ITEM_PROP(int64_t, MinimumAsInt)
    PX_ITEM_PROP(int64_t, ValueAsInt)
    PX_ITEM_PROP(std::string, AllValuesAsText)
    PX_ITEM_PROP(std::string, CompileUnit)
    PX_ITEM_PROP(std::string, FullSymbol)
    PX_ITEM_PROP(std::string, Symbol)
    PX_ITEM_PROP(std::string, Title)
    PX_ITEM_PROP(std::string, Units)
    PX_ITEM_PROP(std::string, ValueAsText)
#undef PX_ITEM_PROP
    TPXBool DataReceived();
    TPXBool SymbolExists();
    double Values(int32_t Index);
    void SetValues(int32_t Index, double Value);
    int64_t ValuesAsInt(int32_t Index);
    void SetValuesAsInt(int32_t Index, int64_t Value);
    std::string ValuesAsText(int32_t Index);
    void SetValuesAsText(int32_t Index, const std::string& Value);
    void SetValueToWrite(double Value);
    void SetValueToWriteAsInt(int64_t Value);
    void SetValuesToWrite(int32_t Index, double Value);
    void SetValuesToWriteAsInt(int32_t Index, int64_t Value);
};

class TPXDataItemList : public TPxHandleObject<TPXDataItemList> {
public:
    explicit TPXDataItemList(IPXDataItemList AHandle = 0);
    ~TPXDataItemList();
    IPXDataItem AddItem();
    void ForceUpdate();
    int32_t IndexOf(IPXDataItem Item);
    void ResetDataReceived();
    void TriggerRead();
    void TriggerWrite();
    int32_t Count();
    TPXBool DataReceived();
    IPXDataItem Item(int32_t Index);
};

class TPXProject : public TPxHandleObject<TPXProject> {
public:
    explicit TPXProject(IPXProject AHandle = 0);
    ~TPXProject();
    IPXDataItemList AddDataItems();
    void BuildCollections();
    void CmdConnect();
    void CmdDisconnect();
    void CmdDownload(const std::string& Path);
    void CmdRead(uint32_t Address, int32_t Count);
    void CmdReset();
    void CmdResetToBoot();
    void CmdTargetInfo();
    void CmdUploadDebugInfo();
    void CmdWrite(uint32_t Address, const uint8_t* Data, int32_t Count);
    void CmdWriteAndWait(uint32_t Address, const uint8_t* Data, int32_t Count, int32_t DelayMS);
    void CmdWriteAllParams();
    TPXBool LoadDebugInfo(const std::string& Path);
    int32_t ConnectionFRC();
    TPXComConnectionStatus ConnectionStatus();
    std::string ConnectionString();
    std::string Directory();
    void SetDirectory(const std::string& Value);
    TPXBool IsCommandQueued();
    TPXBool IsDownloadInProgress();
    TPXBool DebugInfoFromTarget();
    void SetDebugInfoFromTarget(TPXBool Value);
    IPXPluginList Drivers();
    IPXPluginList Protocols();
    IPXPluginList ApplicationCodecs();
    IPXPluginList DebugInfoLoaders();
    IPXComProfile CurrentProfile();
    IPXTargetSystem TargetSystem();
};

// The project group with its fifteen event handlers, each reached from the runtime through
// a plain trampoline that gets this object back as its sink value.
class TPXProjectGroup : public TPxHandleObject<TPXProjectGroup> {
public:
    using TCmdEvent = std::function<void(IPXProject Project, TPXRetCode ReturnCode)>;
    using TReadEvent =
        std::function<void(IPXProject Project, TPXRetCode ReturnCode, const uint8_t* Data, int32_t Count)>;
    using TErrorEvent = std::function<void(TPXErrorCode ErrorCode, const std::string& ErrorText)>;
    using TProgressEvent =
        std::function<void(TPXProgressEvent EventCode, int32_t ProgressValue, const std::string& EventText)>;
    using TItemUpdateEvent =
        std::function<void(IPXProject Project, IPXDataItemList DataItems, IPXDataItem DataItem)>;
    using TLoginEvent =
        std::function<void(IPXProject Project, const std::string& TargetName, std::string& Username,
                           std::string& Password, TPXBool& LoginResult)>;

    explicit TPXProjectGroup(IPXProjectGroup AHandle = 0);
    ~TPXProjectGroup();

    IPXProject AddProject();
    void Finalize();
    void LocalizationLoad(const std::string& XmlContent);
    std::string LocalizationSave();
    void RunPeriodic();
    IPXPluginList Drivers();
    IPXPluginList Protocols();
    IPXPluginList ApplicationCodecs();
    IPXPluginList DebugInfoLoaders();

    // An empty handler makes its trampoline answer 1 without doing anything, so handlers can be
    // left unassigned.
    TCmdEvent OnCmdConnect, OnCmdDisconnect, OnCmdDownload, OnCmdReset, OnCmdResetToBoot, OnCmdTargetInfo,
        OnCmdUploadDebugInfo, OnCmdWrite, OnCmdWriteAndWait, OnCmdWriteAllParams;
    TReadEvent OnCmdRead;
    TErrorEvent OnError;
    TProgressEvent OnProgress;
    TItemUpdateEvent OnItemUpdate;
    TLoginEvent OnTargetLoginRequest;

    // True while Sink names a live group (the trampolines' user-data check).
    static TPXProjectGroup* FromSink(IPXProjectGroupEvents Sink);

    // Credentials answered to the first login call, handed over on the second, then wiped.
    struct TPendingLogin {
        std::string Username;
        std::string Password;
        // Defaults to pxFalse, so a login handler that never sets LoginResult answers false.
        TPXBool Result = pxFalse;
    } FPendingLogin;

private:
    // Called only from the constructor, after this object has been added to the live-group set.
    void RegisterTrampolines();
};
