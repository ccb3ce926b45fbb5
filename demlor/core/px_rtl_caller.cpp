/*
 * Binds the runtime library's exports into one process-wide table and implements the handle
 * wrappers on top of it. PxRtlBind opens the library, checks its interface identifier, then fills
 * every table field by symbol name. Each wrapper method forwards its handle and arguments to one
 * table entry through the PX_CALL, PX_GET and PX_GETTEXT macros, which throw TPxError when an
 * export reports failure. Project groups also install plain C trampolines that map the runtime's
 * sink value back to a live TPXProjectGroup and call its assigned std::function handlers.
 * PxRtlBind must succeed before any wrapper is used.
 */
#include "px_rtl_caller.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

// A function-local static, so the table is built on first use and every caller shares the same
// instance; all fields start null until PxRtlBind fills them.
TPxRtlTable& PxRtl() {
    static TPxRtlTable table;
    return table;
}

namespace pxrtl {

// The argument is either an exception text or "Func" plus an export name, so a failing Add reads
// "Error while calling library function FuncPXPluginListIPXPluginListAdd!".
void RaiseCallError(const std::string& FirstMessage) {
    throw TPxError("Error while calling library function " + FirstMessage + "!");
}

} // namespace pxrtl

namespace {

// Looks up one export by name and stores it with the field's own pointer type; a missing symbol
// throws, and PxRtlBind turns that throw into a false result with the message as Detail.
template <typename F> void BindOne(void* Module, const char* Name, F& Field) {
    void* symbol = dlsym(Module, Name);
    if (!symbol)
        throw TPxError(std::string("Requested function ") + Name + " does not exist in the library!");
    Field = reinterpret_cast<F>(symbol);
}

} // namespace

// Every failure, whether a load error, a missing export or a wrong identifier, becomes a thrown
// TPxError caught at the end, so the function itself only returns true or false.
bool PxRtlBind(const std::string& LibraryPath, std::string* Detail) {
    TPxRtlTable& rtl = PxRtl();
    try {
        // An already opened module is reused, so calling this again only looks the exports up
        // again.
        if (!rtl.Module) {
            // RTLD_NOW resolves the library's own dependencies at load time, so unresolved symbols
            // fail here instead of on a later call; RTLD_LOCAL keeps its symbols out of the global
            // lookup scope.
            rtl.Module = dlopen(LibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!rtl.Module) {
                // dlerror can return null, in which case a generic reason is used instead.
                const char* why = dlerror();
                throw TPxError(why ? why : "cannot load library");
            }
        }
        // The identifier export is bound and called before anything else, so a library with a
        // different interface is rejected before the other lookups run.
        BindOne(rtl.Module, "GetLibGUID", rtl.GetLibGUID);
        const char* guid = rtl.GetLibGUID();
        // A null identifier counts as a mismatch, the same as a different string.
        if (!guid || std::strcmp(guid, PX_LIB_GUID) != 0)
            throw TPxError("Incompatible library interface!");
// PX_RTL_EXPORTS expands this once per export name, binding each table field from the symbol of
// the same name; the first missing name throws and stops the loop.
#define PX_RTL_BIND(name) BindOne(rtl.Module, #name, rtl.name);
        PX_RTL_EXPORTS(PX_RTL_BIND)
#undef PX_RTL_BIND
        return true;
    } catch (const std::exception& e) {
        // Detail is optional; with a null pointer the reason is simply dropped.
        if (Detail)
            *Detail = e.what();
        return false;
    }
}

// After this every table field is null again, so wrapper calls return default values through
// Invoke instead of calling into the closed library.
void PxRtlUnbind() {
    TPxRtlTable& rtl = PxRtl();
    if (rtl.Module)
        dlclose(rtl.Module);
    // Resets Module and all function pointers in one assignment; a later PxRtlBind therefore opens
    // the library again.
    rtl = TPxRtlTable{};
}

// ---- plug-in list -----------------------------------------------------------------------

TPXPluginList::TPXPluginList(IPXPluginList AHandle) : TPxHandleObject(AHandle, PxRtl().PXPluginListCreate) {}
// The handle is destroyed through the table even when the wrapper was built around an existing
// handle passed in, such as one returned by TPXProject::Drivers.
TPXPluginList::~TPXPluginList() {
    Release(PxRtl().PXPluginListDestroy);
}

int32_t TPXPluginList::Add(const std::string& Path) {
    // The export writes its result through a trailing pointer that PX_GET appends; a failed call
    // throws and no index is returned.
    return PX_GET(int32_t, PXPluginListIPXPluginListAdd, FHandle, Path.c_str());
}
bool TPXPluginList::Configure(int32_t Index, TPXApplicationHandle AppHandle) {
    return PX_GET(TPXBool, PXPluginListIPXPluginListConfigure, FHandle, Index, AppHandle) == pxTrue;
}
int32_t TPXPluginList::Find(const std::string& Id) {
    return PX_GET(int32_t, PXPluginListIPXPluginListFind, FHandle, Id.c_str());
}
bool TPXPluginList::LoadConfig(int32_t Index, const std::string& ConfigXml) {
    return PX_GET(TPXBool, PXPluginListIPXPluginListLoadConfig, FHandle, Index, ConfigXml.c_str()) == pxTrue;
}
bool TPXPluginList::LocalizationLoad(int32_t Index, const std::string& XmlContent) {
    return PX_GET(TPXBool, PXPluginListIPXPluginListLocalizationLoad, FHandle, Index, XmlContent.c_str()) ==
           pxTrue;
}
bool TPXPluginList::LocalizationSave(int32_t Index, std::string& XmlContent) {
    // Uses the flag-returning two-call transfer, so the result is the runtime's TPXBool while
    // XmlContent receives the text, or stays empty when the runtime reports no length.
    return pxrtl::GetTextAndFlag(PxRtl().PXPluginListIPXPluginListLocalizationSave,
                                 "PXPluginListIPXPluginListLocalizationSave", XmlContent, FHandle, Index);
}
bool TPXPluginList::SaveConfig(int32_t Index, std::string& ConfigXml) {
    return pxrtl::GetTextAndFlag(PxRtl().PXPluginListIPXPluginListSaveConfig,
                                 "PXPluginListIPXPluginListSaveConfig", ConfigXml, FHandle, Index);
}
bool TPXPluginList::Select(int32_t Index) {
    return PX_GET(TPXBool, PXPluginListIPXPluginListSelect, FHandle, Index) == pxTrue;
}
int32_t TPXPluginList::Count() {
    return PX_GET(int32_t, PXPluginListGetIPXPluginListCount, FHandle);
}
// Fetched with the two-call text transfer; an unbound export or a zero length gives an empty
// string.
std::string TPXPluginList::Id(int32_t Index) {
    return PX_GETTEXT(PXPluginListGetIPXPluginListId, FHandle, Index);
}

// ---- communication profile --------------------------------------------------------------

TPXComProfile::TPXComProfile(IPXComProfile AHandle) : TPxHandleObject(AHandle, PxRtl().PXComProfileCreate) {}
TPXComProfile::~TPXComProfile() {
    Release(PxRtl().PXComProfileDestroy);
}

// Generates one getter and setter pair per profile property, pasting the property name into both
// export names.
#define PX_PROFILE_INT_IMPL(P)                                                                               \
    int32_t TPXComProfile::P() {                                                                             \
        return PX_GET(int32_t, PXComProfileGetIPXComProfile##P, FHandle);                                    \
    }                                                                                                        \
    void TPXComProfile::Set##P(int32_t Value) {                                                              \
        PX_CALL(PXComProfileSetIPXComProfile##P, FHandle, Value);                                            \
    }
// For example DataFillIn() calls PXComProfileGetIPXComProfileDataFillIn and SetDataFillIn(v) calls
// PXComProfileSetIPXComProfileDataFillIn with the handle and v.
PX_PROFILE_INT_IMPL(DataFillIn)
PX_PROFILE_INT_IMPL(MaxCollectionSize)
PX_PROFILE_INT_IMPL(ReadRetryCount)
PX_PROFILE_INT_IMPL(ReconnectCount)
PX_PROFILE_INT_IMPL(ThreadSlowDown)
PX_PROFILE_INT_IMPL(WriteRetryCount)
PX_PROFILE_INT_IMPL(LogCommunication)
PX_PROFILE_INT_IMPL(ReadTargetInfo)
PX_PROFILE_INT_IMPL(SortAppSegments)
#undef PX_PROFILE_INT_IMPL

std::string TPXComProfile::ExpectedTargetName() {
    return PX_GETTEXT(PXComProfileGetIPXComProfileExpectedTargetName, FHandle);
}
void TPXComProfile::SetExpectedTargetName(const std::string& Value) {
    PX_CALL(PXComProfileSetIPXComProfileExpectedTargetName, FHandle, Value.c_str());
}

// ---- target system ----------------------------------------------------------------------

TPXTargetSystem::TPXTargetSystem(IPXTargetSystem AHandle)
    : TPxHandleObject(AHandle, PxRtl().PXTargetSystemCreate) {}
TPXTargetSystem::~TPXTargetSystem() {
    Release(PxRtl().PXTargetSystemDestroy);
}

// Read-only properties: only a getter is generated, returning the given type through PX_GET.
#define PX_TARGET_GET(T, P)                                                                                  \
    T TPXTargetSystem::P() {                                                                                 \
        return PX_GET(T, PXTargetSystemGetIPXTargetSystem##P, FHandle);                                      \
    }
// For example AppEndAddress() reads a uint32_t through
// PXTargetSystemGetIPXTargetSystemAppEndAddress.
PX_TARGET_GET(uint32_t, AppEndAddress)
PX_TARGET_GET(uint32_t, AppStartAddress)
PX_TARGET_GET(uint32_t, BaseAddress)
PX_TARGET_GET(uint32_t, Features)
PX_TARGET_GET(uint32_t, DebugInfoAddress)
PX_TARGET_GET(uint32_t, DebugInfoSize)
PX_TARGET_GET(uint32_t, DebugInfoCRC)
PX_TARGET_GET(uint16_t, InfoVersion)
PX_TARGET_GET(int32_t, SubsystemCount)
PX_TARGET_GET(int32_t, VerMajor)
PX_TARGET_GET(int32_t, VerMinor)
PX_TARGET_GET(int32_t, VerMajorBL)
PX_TARGET_GET(int32_t, VerMinorBL)
PX_TARGET_GET(TPXBool, DebugInfoValid)
PX_TARGET_GET(TPXBool, TargetInfoRead)
PX_TARGET_GET(TPXBool, TargetLoggedOn)
PX_TARGET_GET(TPXBool, TargetValid)
#undef PX_TARGET_GET
std::string TPXTargetSystem::Description() {
    return PX_GETTEXT(PXTargetSystemGetIPXTargetSystemDescription, FHandle);
}
std::string TPXTargetSystem::InfoSignature() {
    return PX_GETTEXT(PXTargetSystemGetIPXTargetSystemInfoSignature, FHandle);
}
std::string TPXTargetSystem::Name() {
    return PX_GETTEXT(PXTargetSystemGetIPXTargetSystemName, FHandle);
}

// ---- data item --------------------------------------------------------------------------

TPXDataItem::TPXDataItem(IPXDataItem AHandle) : TPxHandleObject(AHandle, PxRtl().PXDataItemCreate) {}
TPXDataItem::~TPXDataItem() {
    Release(PxRtl().PXDataItemDestroy);
}

// The three commands take only the handle and return nothing; a failed result throws TPxError.
void TPXDataItem::ForceUpdate() {
    PX_CALL(PXDataItemIPXDataItemForceUpdate, FHandle);
}
void TPXDataItem::ResetDataReceived() {
    PX_CALL(PXDataItemIPXDataItemResetDataReceived, FHandle);
}
void TPXDataItem::TriggerRead() {
    PX_CALL(PXDataItemIPXDataItemTriggerRead, FHandle);
}

// Same pattern as the profile properties, but with the value type given per property, so the
// getter's result and the setter's argument share that type.
#define PX_ITEM_PROP_IMPL(T, P)                                                                              \
    T TPXDataItem::P() {                                                                                     \
        return PX_GET(T, PXDataItemGetIPXDataItem##P, FHandle);                                              \
    }                                                                                                        \
    void TPXDataItem::Set##P(T Value) {                                                                      \
        PX_CALL(PXDataItemSetIPXDataItem##P, FHandle, Value);                                                \
    }
// For example ValueAsInt() reads an int64_t through PXDataItemGetIPXDataItemValueAsInt and
// SetValueAsInt writes one through PXDataItemSetIPXDataItemValueAsInt.
PX_ITEM_PROP_IMPL(uint32_t, AddressValue)
PX_ITEM_PROP_IMPL(int32_t, AddressBitPos)
PX_ITEM_PROP_IMPL(int32_t, AddressBitWidth)
PX_ITEM_PROP_IMPL(int32_t, Count)
PX_ITEM_PROP_IMPL(int32_t, Digits)
PX_ITEM_PROP_IMPL(uint32_t, WriteDelayMS)
PX_ITEM_PROP_IMPL(TPXBool, MinMaxCheck)
PX_ITEM_PROP_IMPL(TPXItemDataType, DataType)
PX_ITEM_PROP_IMPL(TPXItemFormat, Format)
PX_ITEM_PROP_IMPL(TPXItemUsage, Usage)
PX_ITEM_PROP_IMPL(double, Maximum)
PX_ITEM_PROP_IMPL(double, Minimum)
PX_ITEM_PROP_IMPL(double, Multiplier)
PX_ITEM_PROP_IMPL(double, Offset)
PX_ITEM_PROP_IMPL(double, Value)
PX_ITEM_PROP_IMPL(int64_t, MaximumAsInt)
PX_ITEM_PROP_IMPL(int64_t, MinimumAsInt)
PX_ITEM_PROP_IMPL(int64_t, ValueAsInt)
#undef PX_ITEM_PROP_IMPL

#define PX_ITEM_TEXT_IMPL(P)                                                                                 \
    std::string TPXDataItem::P() {                                                                           \
        return PX_GETTEXT(PXDataItemGetIPXDataItem##P, FHandle);                                             \
    }                                                                                                        \
    void TPXDataItem::Set##P(std::string Value) {                                                            \
        PX_CALL(PXDataItemSetIPXDataItem##P, FHandle, Value.c_str());                                        \
    }
PX_ITEM_TEXT_IMPL(AllValuesAsText)
PX_ITEM_TEXT_IMPL(CompileUnit)
PX_ITEM_TEXT_IMPL(FullSymbol)
PX_ITEM_TEXT_IMPL(Symbol)
PX_ITEM_TEXT_IMPL(Title)
PX_ITEM_TEXT_IMPL(Units)
PX_ITEM_TEXT_IMPL(ValueAsText)
#undef PX_ITEM_TEXT_IMPL

TPXBool TPXDataItem::DataReceived() {
    return PX_GET(TPXBool, PXDataItemGetIPXDataItemDataReceived, FHandle);
}
TPXBool TPXDataItem::SymbolExists() {
    return PX_GET(TPXBool, PXDataItemGetIPXDataItemSymbolExists, FHandle);
}
// Indexed access passes Index ahead of the trailing result pointer that PX_GET appends.
double TPXDataItem::Values(int32_t Index) {
    return PX_GET(double, PXDataItemGetIPXDataItemValues, FHandle, Index);
}
void TPXDataItem::SetValues(int32_t Index, double Value) {
    PX_CALL(PXDataItemSetIPXDataItemValues, FHandle, Index, Value);
}
int64_t TPXDataItem::ValuesAsInt(int32_t Index) {
    return PX_GET(int64_t, PXDataItemGetIPXDataItemValuesAsInt, FHandle, Index);
}
void TPXDataItem::SetValuesAsInt(int32_t Index, int64_t Value) {
    PX_CALL(PXDataItemSetIPXDataItemValuesAsInt, FHandle, Index, Value);
}
std::string TPXDataItem::ValuesAsText(int32_t Index) {
    return PX_GETTEXT(PXDataItemGetIPXDataItemValuesAsText, FHandle, Index);
}
void TPXDataItem::SetValuesAsText(int32_t Index, const std::string& Value) {
    PX_CALL(PXDataItemSetIPXDataItemValuesAsText, FHandle, Index, Value.c_str());
}
// The ValueToWrite setters have no matching getter in this class.
void TPXDataItem::SetValueToWrite(double Value) {
    PX_CALL(PXDataItemSetIPXDataItemValueToWrite, FHandle, Value);
}
void TPXDataItem::SetValueToWriteAsInt(int64_t Value) {
    PX_CALL(PXDataItemSetIPXDataItemValueToWriteAsInt, FHandle, Value);
}
void TPXDataItem::SetValuesToWrite(int32_t Index, double Value) {
    PX_CALL(PXDataItemSetIPXDataItemValuesToWrite, FHandle, Index, Value);
}
void TPXDataItem::SetValuesToWriteAsInt(int32_t Index, int64_t Value) {
    PX_CALL(PXDataItemSetIPXDataItemValuesToWriteAsInt, FHandle, Index, Value);
}

// ---- data item list ---------------------------------------------------------------------

TPXDataItemList::TPXDataItemList(IPXDataItemList AHandle)
    : TPxHandleObject(AHandle, PxRtl().PXDataItemListCreate) {}
TPXDataItemList::~TPXDataItemList() {
    Release(PxRtl().PXDataItemListDestroy);
}

// Returns the new item's raw handle; wrapping it in a TPXDataItem hands that wrapper the Destroy
// call.
IPXDataItem TPXDataItemList::AddItem() {
    return PX_GET(IPXDataItem, PXDataItemListIPXDataItemListAddItem, FHandle);
}
void TPXDataItemList::ForceUpdate() {
    PX_CALL(PXDataItemListIPXDataItemListForceUpdate, FHandle);
}
// Item is passed as a raw handle, so any IPXDataItem value can be looked up.
int32_t TPXDataItemList::IndexOf(IPXDataItem Item) {
    return PX_GET(int32_t, PXDataItemListIPXDataItemListIndexOf, FHandle, Item);
}
void TPXDataItemList::ResetDataReceived() {
    PX_CALL(PXDataItemListIPXDataItemListResetDataReceived, FHandle);
}
void TPXDataItemList::TriggerRead() {
    PX_CALL(PXDataItemListIPXDataItemListTriggerRead, FHandle);
}
void TPXDataItemList::TriggerWrite() {
    PX_CALL(PXDataItemListIPXDataItemListTriggerWrite, FHandle);
}
int32_t TPXDataItemList::Count() {
    return PX_GET(int32_t, PXDataItemListGetIPXDataItemListCount, FHandle);
}
TPXBool TPXDataItemList::DataReceived() {
    return PX_GET(TPXBool, PXDataItemListGetIPXDataItemListDataReceived, FHandle);
}
// The raw handle is returned without wrapping, so no Destroy call is attached to it here.
IPXDataItem TPXDataItemList::Item(int32_t Index) {
    return PX_GET(IPXDataItem, PXDataItemListGetIPXDataItemListItem, FHandle, Index);
}

// ---- project ----------------------------------------------------------------------------

TPXProject::TPXProject(IPXProject AHandle) : TPxHandleObject(AHandle, PxRtl().PXProjectCreate) {}
TPXProject::~TPXProject() {
    Release(PxRtl().PXProjectDestroy);
}

// Returns the raw handle of the new list; the caller decides whether to wrap it.
IPXDataItemList TPXProject::AddDataItems() {
    return PX_GET(IPXDataItemList, PXProjectIPXProjectAddDataItems, FHandle);
}
void TPXProject::BuildCollections() {
    PX_CALL(PXProjectIPXProjectBuildCollections, FHandle);
}
void TPXProject::CmdConnect() {
    PX_CALL(PXProjectIPXProjectCmdConnect, FHandle);
}
void TPXProject::CmdDisconnect() {
    PX_CALL(PXProjectIPXProjectCmdDisconnect, FHandle);
}
void TPXProject::CmdDownload(const std::string& Path) {
    PX_CALL(PXProjectIPXProjectCmdDownload, FHandle, Path.c_str());
}
void TPXProject::CmdRead(uint32_t Address, int32_t Count) {
    PX_CALL(PXProjectIPXProjectCmdRead, FHandle, Address, Count);
}
void TPXProject::CmdReset() {
    PX_CALL(PXProjectIPXProjectCmdReset, FHandle);
}
void TPXProject::CmdResetToBoot() {
    PX_CALL(PXProjectIPXProjectCmdResetToBoot, FHandle);
}
void TPXProject::CmdTargetInfo() {
    PX_CALL(PXProjectIPXProjectCmdTargetInfo, FHandle);
}
void TPXProject::CmdUploadDebugInfo() {
    PX_CALL(PXProjectIPXProjectCmdUploadDebugInfo, FHandle);
}
// Data is passed as a pointer only, so it must hold at least Count bytes for the runtime to read.
void TPXProject::CmdWrite(uint32_t Address, const uint8_t* Data, int32_t Count) {
    PX_CALL(PXProjectIPXProjectCmdWrite, FHandle, Address, Data, Count);
}
void TPXProject::CmdWriteAndWait(uint32_t Address, const uint8_t* Data, int32_t Count, int32_t DelayMS) {
    PX_CALL(PXProjectIPXProjectCmdWriteAndWait, FHandle, Address, Data, Count, DelayMS);
}
void TPXProject::CmdWriteAllParams() {
    PX_CALL(PXProjectIPXProjectCmdWriteAllParams, FHandle);
}
// Unlike the Cmd methods this returns the runtime's TPXBool, while a failed call result still
// throws.
TPXBool TPXProject::LoadDebugInfo(const std::string& Path) {
    return PX_GET(TPXBool, PXProjectIPXProjectLoadDebugInfo, FHandle, Path.c_str());
}
int32_t TPXProject::ConnectionFRC() {
    return PX_GET(int32_t, PXProjectGetIPXProjectConnectionFRC, FHandle);
}
TPXComConnectionStatus TPXProject::ConnectionStatus() {
    return PX_GET(TPXComConnectionStatus, PXProjectGetIPXProjectConnectionStatus, FHandle);
}
std::string TPXProject::ConnectionString() {
    return PX_GETTEXT(PXProjectGetIPXProjectConnectionString, FHandle);
}
std::string TPXProject::Directory() {
    return PX_GETTEXT(PXProjectGetIPXProjectDirectory, FHandle);
}
void TPXProject::SetDirectory(const std::string& Value) {
    PX_CALL(PXProjectSetIPXProjectDirectory, FHandle, Value.c_str());
}
TPXBool TPXProject::IsCommandQueued() {
    return PX_GET(TPXBool, PXProjectGetIPXProjectIsCommandQueued, FHandle);
}
TPXBool TPXProject::IsDownloadInProgress() {
    return PX_GET(TPXBool, PXProjectGetIPXProjectIsDownloadInProgress, FHandle);
}
TPXBool TPXProject::DebugInfoFromTarget() {
    return PX_GET(TPXBool, PXProjectGetIPXProjectDebugInfoFromTarget, FHandle);
}
void TPXProject::SetDebugInfoFromTarget(TPXBool Value) {
    PX_CALL(PXProjectSetIPXProjectDebugInfoFromTarget, FHandle, Value);
}
// These four getters return raw plug-in list handles that can be wrapped in TPXPluginList.
IPXPluginList TPXProject::Drivers() {
    return PX_GET(IPXPluginList, PXProjectGetIPXProjectDrivers, FHandle);
}
IPXPluginList TPXProject::Protocols() {
    return PX_GET(IPXPluginList, PXProjectGetIPXProjectProtocols, FHandle);
}
IPXPluginList TPXProject::ApplicationCodecs() {
    return PX_GET(IPXPluginList, PXProjectGetIPXProjectApplicationCodecs, FHandle);
}
IPXPluginList TPXProject::DebugInfoLoaders() {
    return PX_GET(IPXPluginList, PXProjectGetIPXProjectDebugInfoLoaders, FHandle);
}
// Raw handles for the current profile and target system, to be wrapped in TPXComProfile and
// TPXTargetSystem.
IPXComProfile TPXProject::CurrentProfile() {
    return PX_GET(IPXComProfile, PXProjectGetIPXProjectCurrentProfile, FHandle);
}
IPXTargetSystem TPXProject::TargetSystem() {
    return PX_GET(IPXTargetSystem, PXProjectGetIPXProjectTargetSystem, FHandle);
}

// ---- project group and its trampolines --------------------------------------------------

namespace {

// Live groups, so a trampoline can tell its user data is really one of ours.
std::mutex GLiveGroupsLock;
// Guarded by GLiveGroupsLock; constructors insert, destructors erase and FromSink only reads it.
std::set<const TPXProjectGroup*> GLiveGroups;

// Runs Handler when assigned; an escaping error makes the trampoline answer false.
template <typename H, typename... A>
uint8_t Dispatch(IPXProjectGroupEvents Sink, H TPXProjectGroup::*Handler, A&&... Args) {
    // A sink that is not a live group is answered with 0 before any handler is looked at.
    TPXProjectGroup* group = TPXProjectGroup::FromSink(Sink);
    if (!group)
        return 0;
    // An unassigned handler still counts as handled, so the runtime gets 1.
    if (!(group->*Handler))
        return 1;
    // Arguments are forwarded unchanged to the std::function, so the const char* texts converted
    // by TextOf bind to its const std::string& parameters.
    try {
        (group->*Handler)(std::forward<A>(Args)...);
        return 1;
    } catch (...) {
        // No exception may cross into the runtime, so anything thrown by a handler is reported as
        // 0.
        return 0;
    }
}

// A null text from the runtime becomes an empty string, as std::string cannot be built from null.
std::string TextOf(const char* Text) {
    return Text ? std::string(Text) : std::string();
}

// The ten command events share one signature, so one macro builds a trampoline for each, all
// dispatching to the member of the same name.
#define PX_CMD_TRAMPOLINE(E)                                                                                 \
    uint8_t Tramp##E(IPXProjectGroupEvents Sink, IPXProject Project, TPXRetCode ReturnCode) {                \
        return Dispatch(Sink, &TPXProjectGroup::E, Project, ReturnCode);                                     \
    }
// For example TrampOnCmdConnect forwards Project and ReturnCode to OnCmdConnect.
PX_CMD_TRAMPOLINE(OnCmdConnect)
PX_CMD_TRAMPOLINE(OnCmdDisconnect)
PX_CMD_TRAMPOLINE(OnCmdDownload)
PX_CMD_TRAMPOLINE(OnCmdReset)
PX_CMD_TRAMPOLINE(OnCmdResetToBoot)
PX_CMD_TRAMPOLINE(OnCmdTargetInfo)
PX_CMD_TRAMPOLINE(OnCmdUploadDebugInfo)
PX_CMD_TRAMPOLINE(OnCmdWrite)
PX_CMD_TRAMPOLINE(OnCmdWriteAndWait)
PX_CMD_TRAMPOLINE(OnCmdWriteAllParams)
#undef PX_CMD_TRAMPOLINE

uint8_t TrampOnCmdRead(IPXProjectGroupEvents Sink, IPXProject Project, TPXRetCode ReturnCode, TPXDataPtr Data,
                       int32_t Count) {
    // Data and Count pass straight through, so the handler may read the runtime's buffer only
    // during the call.
    return Dispatch(Sink, &TPXProjectGroup::OnCmdRead, Project, ReturnCode, Data, Count);
}
// The two text events convert their C strings with TextOf before dispatch.
uint8_t TrampOnError(IPXProjectGroupEvents Sink, TPXErrorCode ErrorCode, const char* ErrorText) {
    return Dispatch(Sink, &TPXProjectGroup::OnError, ErrorCode, TextOf(ErrorText));
}
uint8_t TrampOnProgress(IPXProjectGroupEvents Sink, TPXProgressEvent EventCode, int32_t ProgressValue,
                        const char* EventText) {
    return Dispatch(Sink, &TPXProjectGroup::OnProgress, EventCode, ProgressValue, TextOf(EventText));
}
uint8_t TrampOnItemUpdate(IPXProjectGroupEvents Sink, IPXProject Project, IPXDataItemList DataItems,
                          IPXDataItem DataItem) {
    return Dispatch(Sink, &TPXProjectGroup::OnItemUpdate, Project, DataItems, DataItem);
}

// Overwrites the characters with zeros before clearing, so the credential bytes are not left in
// the buffer.
void WipeText(std::string& Text) {
    std::fill(Text.begin(), Text.end(), '\0');
    Text.clear();
}

// The runtime calls twice: first for the lengths (the handler is asked here, once), then with
// buffers to fill from what the first call collected.
uint8_t TrampOnTargetLoginRequest(IPXProjectGroupEvents Sink, IPXProject Project, const char* TargetName,
                                  uint8_t* Username, int32_t* LengthUsername, uint8_t* Password,
                                  int32_t* LengthPassword, TPXBool* LoginResult) {
    // The same live-group and unassigned-handler checks as Dispatch, written out because this
    // event needs state across two calls.
    TPXProjectGroup* group = TPXProjectGroup::FromSink(Sink);
    if (!group)
        return 0;
    // An unassigned handler answers 1 without touching the length or result outputs.
    if (!group->OnTargetLoginRequest)
        return 1;
    auto& pending = group->FPendingLogin;
    try {
        // Null buffers mark the first call: the handler runs only here and its answers are kept in
        // FPendingLogin for the second call.
        if (!Username && !Password) {
            // Clears any earlier answer, so the handler starts from empty strings and a pxFalse
            // result.
            pending = TPXProjectGroup::TPendingLogin{};
            group->OnTargetLoginRequest(Project, TextOf(TargetName), pending.Username, pending.Password,
                                        pending.Result);
            // Each length output is written only when its pointer is given; with a 5-character
            // username the runtime gets 5 and can size its buffer.
            if (LengthUsername)
                *LengthUsername = static_cast<int32_t>(pending.Username.size());
            if (LengthPassword)
                *LengthPassword = static_cast<int32_t>(pending.Password.size());
        } else {
            // Copies at most the length the runtime passes, so with a 3-byte buffer and a
            // 5-character username only the first 3 bytes are copied; no terminator is written.
            if (Username && LengthUsername)
                std::memcpy(Username, pending.Username.data(),
                            std::min<size_t>(pending.Username.size(), static_cast<size_t>(*LengthUsername)));
            if (Password && LengthPassword)
                std::memcpy(Password, pending.Password.data(),
                            std::min<size_t>(pending.Password.size(), static_cast<size_t>(*LengthPassword)));
            // Both strings are zeroed once handed over, so the credentials stay only between the
            // two calls.
            WipeText(pending.Username);
            WipeText(pending.Password);
        }
        // Written on both calls; on the second it repeats the result the handler gave on the
        // first, which stays until the next first call resets it.
        if (LoginResult)
            *LoginResult = pending.Result;
        return 1;
    } catch (...) {
        // A throw from the handler or the copy answers 0 to the runtime.
        WipeText(pending.Password);
        return 0;
    }
}

} // namespace

// The base constructor has already run the Create export when AHandle is zero.
TPXProjectGroup::TPXProjectGroup(IPXProjectGroup AHandle)
    : TPxHandleObject(AHandle, PxRtl().PXProjectGroupCreate) {
    {
        std::lock_guard<std::mutex> lock(GLiveGroupsLock);
        // Inserted before the trampolines are installed, so any callback reaching FromSink from
        // then on finds this group.
        GLiveGroups.insert(this);
    }
    try {
        // One failing registration throws TPxError and leaves the rest uninstalled.
        RegisterTrampolines();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the live-set entry and the
        // runtime object are removed here before rethrowing.
        std::lock_guard<std::mutex> lock(GLiveGroupsLock);
        GLiveGroups.erase(this);
        Release(PxRtl().PXProjectGroupDestroy);
        throw;
    }
}

// The entry is erased before Destroy, so callbacks arriving during or after destruction get 0 from
// FromSink instead of reaching a dead object.
TPXProjectGroup::~TPXProjectGroup() {
    {
        std::lock_guard<std::mutex> lock(GLiveGroupsLock);
        GLiveGroups.erase(this);
    }
    Release(PxRtl().PXProjectGroupDestroy);
}

// The pointer is only compared against the live set and never dereferenced unless found there.
TPXProjectGroup* TPXProjectGroup::FromSink(IPXProjectGroupEvents Sink) {
    // The sink value is this object's address stored as an integer by RegisterTrampolines, so
    // converting it back yields the same pointer.
    auto* group = reinterpret_cast<TPXProjectGroup*>(static_cast<uintptr_t>(Sink));
    std::lock_guard<std::mutex> lock(GLiveGroupsLock);
    // Any value not in the set, such as that of a group already destroyed, gives null.
    return GLiveGroups.count(group) ? group : nullptr;
}

void TPXProjectGroup::RegisterTrampolines() {
    // This object's address as an integer is the sink value the runtime passes back to every
    // trampoline.
    const auto sink = static_cast<IPXProjectGroupEvents>(reinterpret_cast<uintptr_t>(this));
// Each expansion installs one event's trampoline together with the sink, for example TrampOnError
// through SetPXProjectGroupIPXProjectGroupEventsOnError.
#define PX_REGISTER(E) PX_CALL(SetPXProjectGroupIPXProjectGroupEvents##E, FHandle, sink, &Tramp##E);
    PX_REGISTER(OnCmdConnect)
    PX_REGISTER(OnCmdDisconnect)
    PX_REGISTER(OnCmdDownload)
    PX_REGISTER(OnCmdRead)
    PX_REGISTER(OnCmdReset)
    PX_REGISTER(OnCmdResetToBoot)
    PX_REGISTER(OnCmdTargetInfo)
    PX_REGISTER(OnCmdUploadDebugInfo)
    PX_REGISTER(OnCmdWrite)
    PX_REGISTER(OnCmdWriteAndWait)
    PX_REGISTER(OnCmdWriteAllParams)
    PX_REGISTER(OnError)
    PX_REGISTER(OnProgress)
    PX_REGISTER(OnItemUpdate)
    PX_REGISTER(OnTargetLoginRequest)
#undef PX_REGISTER
}

// Returns the new project's raw handle for wrapping in TPXProject.
IPXProject TPXProjectGroup::AddProject() {
    return PX_GET(IPXProject, PXProjectGroupIPXProjectGroupAddProject, FHandle);
}
void TPXProjectGroup::Finalize() {
    PX_CALL(PXProjectGroupIPXProjectGroupFinalize, FHandle);
}
void TPXProjectGroup::LocalizationLoad(const std::string& XmlContent) {
    PX_CALL(PXProjectGroupIPXProjectGroupLocalizationLoad, FHandle, XmlContent.c_str());
}
std::string TPXProjectGroup::LocalizationSave() {
    return PX_GETTEXT(PXProjectGroupIPXProjectGroupLocalizationSave, FHandle);
}
// The runtime entry point is called with the handle only; any events it raises reach the handlers
// through the trampolines.
void TPXProjectGroup::RunPeriodic() {
    PX_CALL(PXProjectGroupIPXProjectGroupRunPeriodic, FHandle);
}
IPXPluginList TPXProjectGroup::Drivers() {
    return PX_GET(IPXPluginList, PXProjectGroupGetIPXProjectGroupDrivers, FHandle);
}
IPXPluginList TPXProjectGroup::Protocols() {
    return PX_GET(IPXPluginList, PXProjectGroupGetIPXProjectGroupProtocols, FHandle);
}
IPXPluginList TPXProjectGroup::ApplicationCodecs() {
    return PX_GET(IPXPluginList, PXProjectGroupGetIPXProjectGroupApplicationCodecs, FHandle);
}
IPXPluginList TPXProjectGroup::DebugInfoLoaders() {
    return PX_GET(IPXPluginList, PXProjectGroupGetIPXProjectGroupDebugInfoLoaders, FHandle);
}
