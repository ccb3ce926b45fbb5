// A plug-in for the host tests: one source built into several libraries (kind, identifier
// and the set of exports come from compile definitions). Every export records its call so
// tests can check what the host called, with which handle and in which order.
#include <IntfAppCodec.h>
#include <IntfDebInfo.h>
#include <IntfDrv.h>
#include <IntfPrt.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#ifndef PX_TEST_KIND
#error PX_TEST_KIND must be set
#endif
#ifndef PX_TEST_FLAGS
#define PX_TEST_FLAGS 0
#endif

// Gives each export C linkage and default visibility, so the host can look it up by its plain name
// even when the library is built with hidden symbols.
#define PX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// State of one instance: Open creates it empty, Close erases it, and handle 0 is the default
// instance that exists without any Open.
struct TInstance {
    // Settings XML that PropLoad stores verbatim and PropConfig replaces, and that PropSave hands
    // back.
    std::string Props;
    // Passed as the first argument to the log and progress callbacks; only SetCallbackTarget
    // changes it.
    uint64_t Target = 0;
    // Null until SetLogCallback; TestFireCallbacks and Load skip a null callback.
    TLogCallback Log = nullptr;
    TProgressCallback Progress = nullptr;
    // Because PropSave hands out a pointer into this copy, the pointer stays valid until the next
    // PropSave on the same instance or its Close, even if PropLoad changes Props meanwhile.
    std::string Returned; // buffer handed out by PropSave and friends
};

std::mutex GLock; // guards everything below
// Each call appends "Name(handle);", so Open of handle 1 followed by its Close reads
// "Open(1);Close(1);".
std::string GCalls;
// Because a std::map keeps the addresses of its other entries when one is added or erased,
// pointers from Find stay valid while GLock is held.
std::map<TPlgHandle, TInstance> GInstances; // 0 = the global default instance
// The counter only grows, so closed handles are never reused, and starting at 1 keeps 0 for the
// default instance.
TPlgHandle GNextHandle = 1;
// One buffer shared by every text-returning export: each KeepText overwrites it, so an earlier
// returned pointer no longer holds its old text after the next such call.
std::u16string GText;
// Localization is global rather than per instance; only handle 0 may load or save it.
std::string GLocalization = "<?xml version=\"1.0\"?>\r\n<test_localization></test_localization>\r\n";
// Decode's results, owned by the plug-in; they stay valid until the next Decode rebuilds them.
std::vector<TAppCodecSegment> GSegments;
std::vector<uint8_t> GSegmentData;

// The caller must hold GLock.
void Record(const char* name, TPlgHandle handle) {
    // The limit is 1 << 20 = 1048576 characters; past it the log is emptied before the new entry
    // is appended, so a reader then sees only entries made after that point.
    if (GCalls.size() > (1u << 20)) // long runs (benchmarks) keep only recent calls
        GCalls.clear();
    GCalls += name;
    GCalls += '(' + std::to_string(handle) + ");";
}

// Unlike FindOpen, this also finds the default instance 0.
TInstance* Find(TPlgHandle handle) {
    auto it = GInstances.find(handle);
    return it == GInstances.end() ? nullptr : &it->second;
}

// Shuts out the default instance, so callbacks, Test and the kind-specific exports work only on
// handles from Open.
TInstance* FindOpen(TPlgHandle handle) {
    return handle == 0 ? nullptr : Find(handle);
}

// Widens byte by byte, so only ASCII text keeps its meaning.
std::u16string Wide(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

// The caller must hold GLock; the returned pointer aims into GText.
const char16_t* KeepText(const std::u16string& text) {
    GText = text;
    return GText.c_str();
}

// Static initializer: it runs when the library is loaded and gives the default instance 0 its
// empty settings XML. It is defined after GInstances in this file, so the map already exists when
// it runs.
struct TInit {
    TInit() { GInstances[0].Props = "<?xml version=\"1.0\"?>\r\n<test_settings></test_settings>\r\n"; }
} GInit;

} // namespace

// Test hooks (not part of the plug-in interface).
PX_EXPORT const char* TestCallLog() {
    // A static copy keeps the returned pointer valid after the lock is released, until the next
    // TestCallLog call.
    static std::string copy;
    std::lock_guard lock(GLock);
    copy = GCalls;
    return copy.c_str();
}

PX_EXPORT void TestCallLogClear() {
    std::lock_guard lock(GLock);
    GCalls.clear();
}

PX_EXPORT int TestOpenInstances() {
    std::lock_guard lock(GLock);
    // Subtracts the default instance, which Close never erases, so the result counts only the
    // handles from Open still open.
    return static_cast<int>(GInstances.size()) - 1;
}

// Calls the instance's log and progress callbacks with its callback target, as a
// plug-in does during a transfer.
PX_EXPORT TPlgBool TestFireCallbacks(TPlgHandle AHandle, const char* AText) {
    // The callbacks and target are copied under the lock and called after it is released, so a
    // callback that re-enters an export does not deadlock on the non-recursive mutex.
    TLogCallback log;
    TProgressCallback progress;
    uint64_t target;
    {
        std::lock_guard lock(GLock);
        TInstance* inst = FindOpen(AHandle);
        if (!inst)
            return 0;
        log = inst->Log;
        progress = inst->Progress;
        target = inst->Target;
    }
    std::u16string text = Wide(AText);
    if (log)
        log(target, lWarning, text.c_str());
    if (progress)
        progress(target, u"test_progress", pAdvance, 42, text.c_str());
    // Returns 1 for any open handle, even when neither callback is set.
    return 1;
}

PX_EXPORT TPlgHandle Open() {
    std::lock_guard lock(GLock);
    TPlgHandle handle = GNextHandle++;
    // operator[] default-constructs the new instance.
    GInstances[handle];
    Record("Open", handle);
    return handle;
}

PX_EXPORT TPlgBool Close(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    // Recorded before the check, so failed closes show in the log too.
    Record("Close", AHandle);
    // Handle 0 is refused, so the default instance survives; an unknown or already closed handle
    // returns 0 because erase removes nothing.
    return AHandle != 0 && GInstances.erase(AHandle) == 1;
}

PX_EXPORT const char16_t* GetDescription(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetDescription", AHandle);
    // Any handle, even an unknown one, gets the text from the PX_TEST_DESCRIPTION compile
    // definition.
    return KeepText(Wide(PX_TEST_DESCRIPTION));
}

PX_EXPORT TPlgBool GetFlags(TPlgHandle AHandle, uint32_t* AParam) {
    std::lock_guard lock(GLock);
    Record("GetFlags", AHandle);
    if (!AParam)
        return 0;
    *AParam = PX_TEST_KIND | PX_TEST_FLAGS;
    return 1;
}

PX_EXPORT const char16_t* GetID(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetID", AHandle);
    return KeepText(Wide(PX_TEST_ID));
}

#ifndef PX_TEST_MINIMAL
// The exports from here to the matching #endif are left out when PX_TEST_MINIMAL is defined; the
// kind-specific exports below are built either way.
PX_EXPORT uint32_t GetIntfVersion(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetIntfVersion", AHandle);
    return PX_PLUGIN_INTF_VERSION;
}

PX_EXPORT TPlgBool LocalizationLoad(TPlgHandle AHandle, const char* AXml) {
    std::lock_guard lock(GLock);
    Record("LocalizationLoad", AHandle);
    // Only the default instance accepts localization.
    if (AHandle != 0 || !AXml)
        return 0;
    GLocalization = AXml;
    return 1;
}

PX_EXPORT TPlgBool LocalizationSave(TPlgHandle AHandle, const char** AXml) {
    std::lock_guard lock(GLock);
    Record("LocalizationSave", AHandle);
    if (AHandle != 0 || !AXml)
        return 0;
    *AXml = GLocalization.c_str();
    return 1;
}

// No dialog is shown. Find admits the default instance too, and the stored settings are replaced
// outright.
PX_EXPORT TPlgBool PropConfig(TPlgHandle AHandle, uint64_t) {
    std::lock_guard lock(GLock);
    Record("PropConfig", AHandle);
    TInstance* inst = Find(AHandle);
    if (!inst)
        return 0;
    // The "dialog" confirms and changes one setting so tests see the stored result.
    inst->Props =
        "<?xml version=\"1.0\"?>\r\n<test_settings>\r\n  <confirmed>1</confirmed>\r\n</test_settings>\r\n";
    return 1;
}

PX_EXPORT uint64_t PropGet(TPlgHandle AHandle, uint32_t APropCode) {
    std::lock_guard lock(GLock);
    Record("PropGet", AHandle);
    if (!Find(AHandle))
        return 0;
    // Only code 1 has a value (256); every other code, and any unknown handle, gives 0, so the
    // caller cannot tell the two apart.
    return APropCode == 1 ? 256 : 0;
}

PX_EXPORT TPlgBool PropLoad(TPlgHandle AHandle, const char* AXml) {
    std::lock_guard lock(GLock);
    Record("PropLoad", AHandle);
    TInstance* inst = Find(AHandle);
    if (!inst || !AXml)
        return 0;
    // Stored as given, with no XML check.
    inst->Props = AXml;
    return 1;
}

PX_EXPORT TPlgBool PropSave(TPlgHandle AHandle, const char** AXml) {
    std::lock_guard lock(GLock);
    Record("PropSave", AHandle);
    TInstance* inst = Find(AHandle);
    if (!inst || !AXml)
        return 0;
    inst->Returned = inst->Props;
    *AXml = inst->Returned.c_str();
    return 1;
}

PX_EXPORT TPlgBool PropSet(TPlgHandle AHandle, uint32_t APropCode, uint64_t) {
    std::lock_guard lock(GLock);
    Record("PropSet", AHandle);
    // Accepts codes 1 to 4 and discards the value; PropGet keeps returning its fixed answers
    // afterwards.
    return Find(AHandle) && APropCode >= 1 && APropCode <= 4;
}

PX_EXPORT TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) {
    std::lock_guard lock(GLock);
    Record("SetCallbackTarget", AHandle);
    TInstance* inst = FindOpen(AHandle);
    if (!inst)
        return 0;
    inst->Target = ATarget;
    return 1;
}

PX_EXPORT TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) {
    std::lock_guard lock(GLock);
    Record("SetLogCallback", AHandle);
    TInstance* inst = FindOpen(AHandle);
    if (!inst)
        return 0;
    inst->Log = AValue;
    return 1;
}

PX_EXPORT TPlgBool SetProgressCallback(TPlgHandle AHandle, TProgressCallback AValue) {
    std::lock_guard lock(GLock);
    Record("SetProgressCallback", AHandle);
    TInstance* inst = FindOpen(AHandle);
    if (!inst)
        return 0;
    inst->Progress = AValue;
    return 1;
}

// Case-sensitive suffix match: with an extension ".x", "f.x" passes, while "f.X" and a path
// shorter than the extension fail.
PX_EXPORT TPlgBool Test(TPlgHandle AHandle, const char16_t* APath) {
    std::lock_guard lock(GLock);
    Record("Test", AHandle);
    if (!FindOpen(AHandle) || !APath)
        return 0;
    std::u16string path(APath);
    std::u16string ext = Wide(PX_TEST_EXTENSION);
    // Checking the size first keeps path.size() - ext.size() from wrapping around.
    return path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
}
#endif

// Instance-bound exports shared by the driver and protocol kinds.
#if PX_TEST_KIND == 1 || PX_TEST_KIND == 2
namespace {
// A single flag for all instances: a Connect on any handle makes GetConnectionStatus true for
// every open handle.
bool GConnected = false;

// Records the call under the lock and succeeds only for a handle from Open; the lock is released
// on return, before the caller acts on the result.
TPlgBool InstanceCall(const char* name, TPlgHandle handle) {
    std::lock_guard lock(GLock);
    Record(name, handle);
    return FindOpen(handle) ? 1 : 0;
}
} // namespace

PX_EXPORT TPlgBool Connect(TPlgHandle AHandle) {
    TPlgBool ok = InstanceCall("Connect", AHandle);
    if (ok)
        GConnected = true;
    return ok;
}

PX_EXPORT TPlgBool Disconnect(TPlgHandle AHandle) {
    TPlgBool ok = InstanceCall("Disconnect", AHandle);
    if (ok)
        GConnected = false;
    return ok;
}

PX_EXPORT TPlgBool GetConnectionStatus(TPlgHandle AHandle) {
    // True only for an open handle, and only while the last successful Connect has not been
    // followed by a Disconnect.
    return InstanceCall("GetConnectionStatus", AHandle) && GConnected;
}

PX_EXPORT const char16_t* GetConnectionDescription(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetConnectionDescription", AHandle);
    // The default instance and unknown handles get an empty string.
    return KeepText(FindOpen(AHandle) ? u"test link" : u"");
}
#endif

#if PX_TEST_KIND == 1
// The data is ignored; only the handle decides the result.
PX_EXPORT TPlgBool DataSend(TPlgHandle AHandle, const uint8_t*, int32_t) {
    return InstanceCall("DataSend", AHandle);
}

PX_EXPORT TPlgBool DataReceive(TPlgHandle AHandle, const uint8_t** AData, int32_t* ACount) {
    // Static storage keeps the pointer valid after return; the count matches its four bytes.
    static const uint8_t reply[4] = {1, 2, 3, 4};
    if (!InstanceCall("DataReceive", AHandle) || !AData || !ACount)
        return 0;
    *AData = reply;
    *ACount = 4;
    return 1;
}
#endif

#if PX_TEST_KIND == 2
namespace {
// Info block returned by "Info": fixed test bytes, enough to see that they are copied.
const uint8_t GInfoBlock[] = {'D', 'I', 4, 0, 1, 2, 3};
std::vector<uint8_t> GTerminalOutput = {'o', 'k'};
} // namespace

PX_EXPORT TPlgBool BootMode(TPlgHandle AHandle, int32_t) {
    return InstanceCall("BootMode", AHandle);
}
PX_EXPORT TPlgBool Reset(TPlgHandle AHandle, int32_t) {
    return InstanceCall("Reset", AHandle);
}

PX_EXPORT const char16_t* DriverID(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("DriverID", AHandle);
    return KeepText(FindOpen(AHandle) ? u"testdrv" : u"");
}

// With changing reads on, every read returns other bytes (benchmarks of distribution).
std::atomic<uint32_t> GReadShift{0};
// These atomics are read outside GLock and are not tied to any instance.
std::atomic<bool> GChangingReads{false};

PX_EXPORT void TestSetChangingReads(TPlgBool AOn) {
    GChangingReads = AOn != 0;
}

PX_EXPORT TPlgBool DataRead(TPlgHandle AHandle, int32_t, uint32_t AAddress, uint8_t* AData, int32_t ACount) {
    if (!InstanceCall("DataRead", AHandle) || !AData || ACount < 0)
        return 0;
    // With the prefix increment the first changing read uses shift 1. Example: address 0x10, count
    // 3 gives 0x10,0x11,0x12 normally, but 0x11,0x12,0x13 on the first changing read and
    // 0x12,0x13,0x14 on the next.
    const uint32_t shift = GChangingReads ? ++GReadShift : 0;
    for (int32_t i = 0; i < ACount; ++i)
        AData[i] = static_cast<uint8_t>(AAddress + i + shift);
    return 1;
}

PX_EXPORT TPlgBool DataWrite(TPlgHandle AHandle, int32_t, uint32_t, const uint8_t* AData, int32_t ACount,
                             TPlgBoolArg) {
    // A count of 0 is refused here, while DataRead and Upload accept it.
    return InstanceCall("DataWrite", AHandle) && AData && ACount > 0;
}

PX_EXPORT TPlgBool Download(TPlgHandle AHandle, int32_t, uint32_t, const uint8_t* AData, int32_t ACount) {
    return InstanceCall("Download", AHandle) && AData && ACount > 0;
}

PX_EXPORT TPlgBool Upload(TPlgHandle AHandle, int32_t, uint32_t, uint8_t* AData, int32_t ACount) {
    if (!InstanceCall("Upload", AHandle) || !AData || ACount < 0)
        return 0;
    std::memset(AData, 0xA5, static_cast<size_t>(ACount));
    return 1;
}

PX_EXPORT TPlgBool DriverPropConfig(TPlgHandle AHandle, uint64_t) {
    return InstanceCall("DriverPropConfig", AHandle);
}

PX_EXPORT TPlgBool DriverPropLoad(TPlgHandle AHandle, const char* AXml) {
    return InstanceCall("DriverPropLoad", AHandle) && AXml;
}

PX_EXPORT TPlgBool DriverPropSave(TPlgHandle AHandle, const char** AXml) {
    // Static, so the pointer stays valid after return.
    static const char settings[] = "<serial_driver_configuration></serial_driver_configuration>";
    if (!InstanceCall("DriverPropSave", AHandle) || !AXml)
        return 0;
    *AXml = settings;
    return 1;
}

PX_EXPORT TPlgBool Info(TPlgHandle AHandle, int32_t, const uint8_t** AInfo, uint32_t* ACount) {
    if (!InstanceCall("Info", AHandle) || !AInfo || !ACount)
        return 0;
    *AInfo = GInfoBlock;
    *ACount = sizeof(GInfoBlock);
    return 1;
}

PX_EXPORT TPlgBool Login(TPlgHandle AHandle, int32_t, const char* AUsername, const char* APassword) {
    // Only one fixed password passes; the username is checked for null only.
    return InstanceCall("Login", AHandle) && AUsername && APassword && std::strcmp(APassword, "secret") == 0;
}

PX_EXPORT TPlgBool OpenDriver(TPlgHandle AHandle, TPlgBoolArg) {
    return InstanceCall("OpenDriver", AHandle);
}

PX_EXPORT TPlgBool SetDriver(TPlgHandle AHandle, const char16_t* APath) {
    return InstanceCall("SetDriver", AHandle) && APath;
}

PX_EXPORT TPlgBool Terminal(TPlgHandle AHandle, int32_t, TPlgBoolArg, const uint8_t*, uint32_t,
                            const uint8_t** AOutput, uint32_t* AOutputCount) {
    // The input bytes are ignored; every successful call returns the same two-byte output.
    if (!InstanceCall("Terminal", AHandle) || !AOutput || !AOutputCount)
        return 0;
    *AOutput = GTerminalOutput.data();
    *AOutputCount = static_cast<uint32_t>(GTerminalOutput.size());
    return 1;
}
#endif

#if PX_TEST_KIND == 3
// Decode hands out two segments of codec-owned data; a path containing "empty" decodes
// to none, one containing "bad" fails.
PX_EXPORT uint32_t Decode(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments) {
    std::lock_guard lock(GLock);
    Record("Decode", AHandle);
    if (!FindOpen(AHandle) || !APath || !ASegments)
        return 1;
    std::u16string path(APath);
    if (path.find(u"bad") != std::u16string::npos)
        return 2;
    // Rebuilt on every successful call; the segments point into this vector, so earlier Decode
    // results become invalid.
    GSegmentData = {1, 2, 3, 4, 5, 6};
    GSegments.clear();
    if (path.find(u"empty") == std::u16string::npos) {
        // The first segment points at the first four data bytes, the second at the last two.
        GSegments.push_back({0x100, 4, 7, GSegmentData.data()});
        GSegments.push_back({0x200, 2, 8, GSegmentData.data() + 4});
    }
    // For an "empty" path the count is 0 and Segments is the data pointer of an empty vector.
    ASegments->SegmentCount = static_cast<uint32_t>(GSegments.size());
    ASegments->Segments = GSegments.data();
    return 0;
}

PX_EXPORT uint32_t Encode(TPlgHandle AHandle, const char16_t* APath, TAppCodecData* ASegments) {
    std::lock_guard lock(GLock);
    Record("Encode", AHandle);
    // Only checks its arguments; nothing is written.
    return FindOpen(AHandle) && APath && ASegments ? 0 : 1;
}

PX_EXPORT const char16_t* GetDefaultExtension(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetDefaultExtension", AHandle);
    return KeepText(Wide(PX_TEST_EXTENSION));
}

PX_EXPORT const char16_t* GetFileFilter(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("GetFileFilter", AHandle);
    // Builds "Test files (*EXT)|*EXT" with EXT being PX_TEST_EXTENSION.
    return KeepText(u"Test files (*" + Wide(PX_TEST_EXTENSION) + u")|*" + Wide(PX_TEST_EXTENSION));
}
#endif

#if PX_TEST_KIND == 4
#ifdef PX_TEST_DEBUG_SYMBOLS
#include "../../debuginfo/DebugInfoSample.h"
#endif
namespace {
#ifndef PX_TEST_DEBUG_SYMBOLS
TCompileUnitDescriptor GUnit = {"unit.c", 0, nullptr};
#endif
// Shared by all instances: each Load overwrites it, and Get hands out its address.
TDebugInfo GInfo{};
} // namespace

PX_EXPORT uint32_t Load(TPlgHandle AHandle, const char16_t* APath) {
    // A unique_lock, because the sample branch unlocks before calling the log callback.
    std::unique_lock lock(GLock);
    Record("Load", AHandle);
    TInstance* instance = FindOpen(AHandle);
    if (!instance || !APath)
        return 1;
    // Reset before filling, so nothing from a previous Load remains; a call that fails above
    // leaves the old state untouched.
    GInfo = TDebugInfo{};
#ifdef PX_TEST_DEBUG_SYMBOLS
    // The sample's tables; a path ending in ".empty" gives a structure without units.
    const std::u16string path(APath);
    // ends_with needs C++20.
    if (!path.ends_with(u".empty"))
        GInfo = DebugInfoSample::Info(2);
    // Set after the copy, so even the empty structure counts as loaded for Get.
    GInfo.Version = 2;
    const uint64_t target = instance->Target;
    const TLogCallback log = instance->Log;
    // Callback and target were copied first, so the callback runs without GLock and may call back
    // into the plug-in.
    lock.unlock();
    if (log)
        log(target, lNote, u"tables read");
#else
    GInfo.Version = 2;
    GInfo.CompileUnitCount = 1;
    GInfo.CompileUnits = &GUnit;
    GInfo.BytesPerAddress = 1;
#endif
    return 0;
}

PX_EXPORT TDebugInfo* Get(TPlgHandle AHandle) {
    std::lock_guard lock(GLock);
    Record("Get", AHandle);
    // Null for the default instance, for unknown handles and before any successful Load, which is
    // the only place Version is set.
    return FindOpen(AHandle) && GInfo.Version ? &GInfo : nullptr;
}
#endif
