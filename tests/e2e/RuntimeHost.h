/*
 * Wraps the runtime's C exports in a host object that the tests drive from a single thread.
 * TRuntimeExports loads the shared library and resolves each export into a function-pointer member
 * of the same name while it is being constructed, throwing if the library or any symbol is
 * missing. TRuntimeHost builds on it: its constructor creates a project group, registers static
 * callbacks that receive the host's own address as the sink, and adds one project with its profile
 * and item list. Tests then call AddPlugins and AddItem, then BuildCollections, then Connect.
 * Waiting is done by Pump, which calls the periodic entry between checks of a predicate over what
 * the callbacks recorded. Run and WaitForCommand find a command's completion by scanning Events
 * from a remembered index.
 */
#pragma once
// A host program of the runtime, as the configurator is one: loads px_runtime.so, binds the
// exports it uses by name, makes a project group with one project on the serial plug-ins,
// and records every notification. Shared by the end-to-end tests and the kernel benchmark;
// everything runs on the calling (host) thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/WaitUntil.h"
#include "PxRuntimeApi.h"
#include "SharedLibrary.h"

// The exports a host needs, bound by name from the real library.
class TRuntimeExports {
public:
    // FLib is declared before every bound member, so the library is loaded before any default
    // member initializer calls Bind; a failed load throws here with the loader's error text.
    explicit TRuntimeExports(const std::string& ABinDir) : FLib(ABinDir + "/px_runtime.so") {
        if (!FLib.Loaded())
            throw std::runtime_error("cannot load px_runtime.so: " + FLib.Error());
    }

private:
    // A missing symbol throws instead of leaving a null pointer, so a TRuntimeExports that was
    // built has every export bound.
    template <typename F> F Bind(const char* AName) {
        void* symbol = FLib.Symbol(AName);
        if (!symbol)
            throw std::runtime_error(std::string("px_runtime.so lacks ") + AName);
        return reinterpret_cast<F>(symbol);
    }

    TSharedLibrary FLib; // first: every member below binds from it

public:
// Declares a member whose type is the pointer type of the function of the same name from
// PxRuntimeApi.h and binds it by the stringified name; PX_HOST_FN(PXProjectGroupCreate) yields
// member PXProjectGroupCreate bound to symbol "PXProjectGroupCreate".
#define PX_HOST_FN(Name) decltype(&::Name) Name = Bind<decltype(&::Name)>(#Name)
    PX_HOST_FN(PXProjectGroupCreate);
    PX_HOST_FN(PXProjectGroupDestroy);
    PX_HOST_FN(PXProjectGroupIPXProjectGroupAddProject);
    PX_HOST_FN(PXProjectGroupIPXProjectGroupFinalize);
    PX_HOST_FN(PXProjectGroupIPXProjectGroupRunPeriodic);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdDisconnect);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdRead);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdReset);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdResetToBoot);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdUploadDebugInfo);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdWrite);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAndWait);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAllParams);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnCmdDownload);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnError);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnProgress);
    PX_HOST_FN(SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate);
    PX_HOST_FN(PXProjectIPXProjectAddDataItems);
    PX_HOST_FN(PXProjectIPXProjectBuildCollections);
    PX_HOST_FN(PXProjectIPXProjectCmdConnect);
    PX_HOST_FN(PXProjectIPXProjectCmdDisconnect);
    PX_HOST_FN(PXProjectIPXProjectCmdRead);
    PX_HOST_FN(PXProjectIPXProjectCmdWrite);
    PX_HOST_FN(PXProjectIPXProjectCmdReset);
    PX_HOST_FN(PXProjectIPXProjectCmdResetToBoot);
    PX_HOST_FN(PXProjectIPXProjectCmdUploadDebugInfo);
    PX_HOST_FN(PXProjectIPXProjectCmdWriteAllParams);
    PX_HOST_FN(PXProjectIPXProjectCmdDownload);
    PX_HOST_FN(PXProjectGetIPXProjectConnectionStatus);
    PX_HOST_FN(PXProjectSetIPXProjectDirectory);
    PX_HOST_FN(PXProjectGetIPXProjectDrivers);
    PX_HOST_FN(PXProjectGetIPXProjectProtocols);
    PX_HOST_FN(PXProjectGetIPXProjectApplicationCodecs);
    PX_HOST_FN(PXProjectGetIPXProjectCurrentProfile);
    PX_HOST_FN(PXProjectGetIPXProjectTargetSystem);
    PX_HOST_FN(PXComProfileSetIPXComProfileMaxCollectionSize);
    PX_HOST_FN(PXComProfileSetIPXComProfileDataFillIn);
    PX_HOST_FN(PXComProfileSetIPXComProfileReconnectCount);
    PX_HOST_FN(PXComProfileSetIPXComProfileReadRetryCount);
    PX_HOST_FN(PXPluginListIPXPluginListAdd);
    PX_HOST_FN(PXPluginListIPXPluginListLoadConfig);
    PX_HOST_FN(PXPluginListIPXPluginListSelect);
    PX_HOST_FN(PXPluginListGetIPXPluginListCount);
    PX_HOST_FN(PXDataItemListIPXDataItemListAddItem);
    PX_HOST_FN(PXDataItemListIPXDataItemListTriggerWrite);
    PX_HOST_FN(PXDataItemListIPXDataItemListResetDataReceived);
    PX_HOST_FN(PXDataItemListGetIPXDataItemListDataReceived);
    PX_HOST_FN(PXDataItemSetIPXDataItemAddressValue);
    PX_HOST_FN(PXDataItemGetIPXDataItemAddressValue);
    PX_HOST_FN(PXDataItemSetIPXDataItemAddressBitPos);
    PX_HOST_FN(PXDataItemSetIPXDataItemAddressBitWidth);
    PX_HOST_FN(PXDataItemSetIPXDataItemDataType);
    PX_HOST_FN(PXDataItemGetIPXDataItemDataType);
    PX_HOST_FN(PXDataItemSetIPXDataItemCount);
    PX_HOST_FN(PXDataItemSetIPXDataItemUsage);
    PX_HOST_FN(PXDataItemSetIPXDataItemMinMaxCheck);
    PX_HOST_FN(PXDataItemSetIPXDataItemFullSymbol);
    PX_HOST_FN(PXDataItemGetIPXDataItemSymbolExists);
    PX_HOST_FN(PXDataItemGetIPXDataItemValueAsText);
    PX_HOST_FN(PXDataItemSetIPXDataItemValueToWriteAsInt);
    PX_HOST_FN(PXDataItemSetIPXDataItemValuesToWriteAsInt);
    PX_HOST_FN(PXTargetSystemGetIPXTargetSystemFeatures);
    PX_HOST_FN(PXTargetSystemGetIPXTargetSystemDebugInfoAddress);
    PX_HOST_FN(PXTargetSystemGetIPXTargetSystemDebugInfoSize);
    PX_HOST_FN(PXTargetSystemGetIPXTargetSystemDebugInfoCRC);
    PX_HOST_FN(PXTargetSystemGetIPXTargetSystemDebugInfoValid);
#undef PX_HOST_FN
};

// How the serial driver reaches the unit.
struct TLineSettings {
    // Tests fill this struct by aggregate initialization in field order, so {path, 500, 5, 1} sets
    // ResetDelay to 1; the port is the simulator's slave path or a link path.
    std::string Port;
    // Passed unchanged into the driver's read_timeout element.
    int ReadTimeout = 500;
    int InterByteTimeout = 5;
    int ResetDelay = 0;    // seconds the protocol waits after a reset
    int BaudRateIndex = 9; // the configurator's 38400 Bd; 12 is 115200 Bd
};

// One data item by address, as the configurator defines its variables.
struct TItemDef {
    // Aggregate order matters to callers: {566, pxdtBitField, 1, pxduValue, 4, 3} sets bit
    // position 4 and width 3.
    uint32_t Address = 0;
    TPXItemDataType Type = pxdtU8;
    // Number of elements of Type; the eight-character name items use 8 U8 elements.
    int32_t Count = 1;
    TPXItemUsage Usage = pxduValue;
    // AddItem passes these on only when Type is pxdtBitField.
    int32_t BitPos = 0, BitWidth = 0; // bit fields only
};

// The runtime holds this object's address as the event sink, so it must stay at one address for
// its whole life.
class TRuntimeHost {
public:
    using TClock = std::chrono::steady_clock;

    // FBinDir and Rt are declared before the handles, so the exports are bound before the body
    // uses them; Check throws on any refused step.
    explicit TRuntimeHost(const std::string& ABinDir) : FBinDir(ABinDir), Rt(ABinDir) {
        Check(Rt.PXProjectGroupCreate(&Group), "PXProjectGroupCreate");
        // The runtime passes this opaque value back to every callback, where Of turns it back into
        // the host.
        const auto sink = reinterpret_cast<IPXProjectGroupEvents>(this);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect(Group, sink, &OnCommand<hcConnect>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdDisconnect(Group, sink, &OnCommand<hcDisconnect>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo(Group, sink, &OnCommand<hcInfo>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdReset(Group, sink, &OnCommand<hcReset>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdResetToBoot(Group, sink, &OnCommand<hcBoot>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdUploadDebugInfo(Group, sink, &OnCommand<hcDebugInfo>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdWrite(Group, sink, &OnCommand<hcWrite>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAndWait(Group, sink, &OnCommand<hcWriteAndWait>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAllParams(Group, sink, &OnCommand<hcWriteAll>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdDownload(Group, sink, &OnCommand<hcDownload>);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnCmdRead(Group, sink, &OnRead);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnError(Group, sink, &OnError);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnProgress(Group, sink, &OnProgress);
        Rt.SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate(Group, sink, &OnItemUpdate);
        // Project, profile and item list must exist before AddPlugins or AddItem, which use these
        // handles.
        Check(Rt.PXProjectGroupIPXProjectGroupAddProject(Group, &Project), "AddProject");
        Check(Rt.PXProjectGetIPXProjectCurrentProfile(Project, &Profile), "CurrentProfile");
        Check(Rt.PXProjectIPXProjectAddDataItems(Project, &List), "AddDataItems");
    }
    // Finalize ends the project's thread before the group is destroyed; it does nothing if a test
    // already called it.
    ~TRuntimeHost() {
        Finalize();
        Rt.PXProjectGroupDestroy(Group);
    }
    // Copying would leave the runtime calling back into whichever object was registered as the
    // sink.
    TRuntimeHost(const TRuntimeHost&) = delete;
    TRuntimeHost& operator=(const TRuntimeHost&) = delete;

    // The configurator's three plug-ins (driver, protocol and, with AWithCodec, the firmware
    // codec) by path with their default settings, and its collection size and fill-in.
    void AddPlugins(const TLineSettings& ALine, bool AWithCodec = true) {
        IPXPluginList drivers = 0, protocols = 0, codecs = 0;
        Check(Rt.PXProjectGetIPXProjectDrivers(Project, &drivers), "Drivers");
        Check(Rt.PXProjectGetIPXProjectProtocols(Project, &protocols), "Protocols");
        Check(Rt.PXProjectGetIPXProjectApplicationCodecs(Project, &codecs), "ApplicationCodecs");
        // The line settings are spliced into the driver's XML; the other elements are passed as
        // fixed text.
        AddPlugin(drivers, "drvcom.so",
                  "<serial_driver_configuration><port>" + ALine.Port + "</port><baud_rate>" +
                      std::to_string(ALine.BaudRateIndex) +
                      "</baud_rate><data_bits>1</data_bits><stop_bits>0</stop_bits>"
                      "<parity>0</parity><read_timeout>" +
                      std::to_string(ALine.ReadTimeout) + "</read_timeout><inter_byte_timeout>" +
                      std::to_string(ALine.InterByteTimeout) + "</inter_byte_timeout><reset_delay>" +
                      std::to_string(ALine.ResetDelay) + "</reset_delay></serial_driver_configuration>");
        // Fixed protocol settings, passed to the plug-in as they stand.
        AddPlugin(protocols, "prtqmk.so",
                  "<quenmark_protocol_settings><address_range>4</address_range><base_address>0</base_address>"
                  "<crc_polynomial>4129</crc_polynomial><crc_start>32768</crc_start><error_delay>1000</"
                  "error_delay><max_msg_size>256</max_msg_size><virtual_addressing>1</virtual_addressing></"
                  "quenmark_protocol_settings>");
        // With AWithCodec false, no codec is added.
        if (AWithCodec)
            AddPlugin(
                codecs, "appcodecqm_qmf.so",
                "<qm_qmf_application_codec_settings><segment_size>256</segment_size><expected_firmware_code>"
                "FNO</expected_firmware_code></qm_qmf_application_codec_settings>");
        // Set on the project's current profile after the plug-ins are added; the return values are
        // not checked.
        Rt.PXComProfileSetIPXComProfileMaxCollectionSize(Profile, 256);
        Rt.PXComProfileSetIPXComProfileDataFillIn(Profile, 16);
    }

    // Only adding the item is checked; the setters' results are ignored. Type and count are set
    // before the address, and bit position and width only for bit fields.
    IPXDataItem AddItem(const TItemDef& ADef) {
        IPXDataItem item = 0;
        Check(Rt.PXDataItemListIPXDataItemListAddItem(List, &item), "AddItem");
        Rt.PXDataItemSetIPXDataItemDataType(item, ADef.Type);
        Rt.PXDataItemSetIPXDataItemCount(item, ADef.Count);
        Rt.PXDataItemSetIPXDataItemAddressValue(item, ADef.Address);
        if (ADef.Type == pxdtBitField) {
            Rt.PXDataItemSetIPXDataItemAddressBitPos(item, ADef.BitPos);
            Rt.PXDataItemSetIPXDataItemAddressBitWidth(item, ADef.BitWidth);
        }
        Rt.PXDataItemSetIPXDataItemUsage(item, ADef.Usage);
        // The configurator's items carry no limits; checked, the empty range would clamp to 0.
        Rt.PXDataItemSetIPXDataItemMinMaxCheck(item, pxFalse);
        return item;
    }

    // Tests call this after adding their items and before Connect.
    void BuildCollections() { Check(Rt.PXProjectIPXProjectBuildCollections(Project), "BuildCollections"); }

    // Connects and waits for the connection and the target info.
    bool Connect(std::chrono::milliseconds ATimeout = std::chrono::seconds(15)) {
        // Short-circuits when the runtime refuses the connect. Has searches all of Events, so
        // completions recorded by an earlier connect also satisfy the wait.
        return Rt.PXProjectIPXProjectCmdConnect(Project) &&
               Pump([&] { return Has("connect 0") && Has("info 0"); }, ATimeout);
    }

    // Runs the periodic entry every 10 ms, as the configurator's timer does, until APredicate
    // holds or the time is up.
    bool Pump(const std::function<bool()>& APredicate,
              std::chrono::milliseconds ATimeout = std::chrono::seconds(15)) {
        // Hands the periodic entry to WaitUntil as the step to repeat, with a 10 ms interval.
        return WaitUntil(
            APredicate, [&] { Rt.PXProjectGroupIPXProjectGroupRunPeriodic(Group); }, ATimeout,
            std::chrono::milliseconds(10));
    }

    // Waits for the next completion named AName ("read", "reset", ...) after the ones seen so
    // far; its return code, or -1 when none came.
    int WaitForCommand(const std::string& AName, size_t AFrom,
                       std::chrono::milliseconds ATimeout = std::chrono::seconds(15)) {
        // Stays -1 when no matching completion arrived before the time-out.
        int code = -1;
        Pump(
            [&] {
                // Starts at AFrom so completions of earlier commands are ignored, and the first
                // match wins. The prefix includes the trailing space, so "write" does not match
                // "writeall 0" because its sixth character is 'a', not a space.
                for (size_t i = AFrom; i < Events.size(); ++i)
                    if (Events[i].rfind(AName + " ", 0) == 0) {
                        // Parses the code after the name and its space: "read 0" gives 0.
                        code = std::stoi(Events[i].substr(AName.size() + 1));
                        return true;
                    }
                return false;
            },
            ATimeout);
        return code;
    }

    // Issues a command with ACall and waits for its completion.
    int Run(const std::string& AName, const std::function<TPXResult()>& ACall,
            std::chrono::milliseconds ATimeout = std::chrono::seconds(15)) {
        // The index is taken before the call, so a completion recorded during or after ACall is
        // found.
        const size_t from = Events.size();
        // -2 marks a command the runtime refused, which differs from -1, the time-out.
        if (!ACall())
            return -2;
        return WaitForCommand(AName, from, ATimeout);
    }

    // The unit's bytes at AAddress, read by a read command; empty when it failed.
    std::vector<uint8_t> ReadBack(uint32_t AAddress, int32_t ACount) {
        // OnRead fills ReadBytes before it records the event, so the bytes are ready once the
        // completion is seen; they are returned only for code 0.
        const bool done =
            Run("read", [&] { return Rt.PXProjectIPXProjectCmdRead(Project, AAddress, ACount); }) == 0;
        return done ? ReadBytes : std::vector<uint8_t>();
    }

    bool Has(const std::string& AEvent) const {
        for (const auto& e : Events)
            if (e == AEvent)
                return true;
        return false;
    }
    // Counts exact matches, so "read 0" does not count "read 1".
    size_t CountOf(const std::string& AEvent) const {
        size_t n = 0;
        for (const auto& e : Events)
            n += e == AEvent;
        return n;
    }
    // Some log line contains AText.
    bool Logged(const std::string& AText) const {
        // Substring search over the texts only; codes are ignored.
        for (const auto& entry : Log)
            if (entry.second.find(AText) != std::string::npos)
                return true;
        return false;
    }
    // One line per entry, code first, for attaching to failed expectations.
    std::string LogText() const {
        std::string text;
        for (const auto& entry : Log)
            text += std::to_string(entry.first) + " " + entry.second + "\n";
        return text;
    }

    TPXComConnectionStatus Status() {
        // Stays -1 when the getter does not fill it.
        TPXComConnectionStatus status = -1;
        Rt.PXProjectGetIPXProjectConnectionStatus(Project, &status);
        return status;
    }

    // Two calls: the first with a null buffer only asks for the size, the second fills a buffer of
    // that size.
    std::string ValueText(IPXDataItem AItem) {
        int32_t size = 0;
        if (!Rt.PXDataItemGetIPXDataItemValueAsText(AItem, nullptr, &size) || size <= 0)
            return {};
        std::string text(static_cast<size_t>(size), '\0');
        Rt.PXDataItemGetIPXDataItemValueAsText(AItem, text.data(), &size);
        // Cuts at the first NUL, whether or not the size counted a terminator: size 5 holding
        // "1234" and a NUL gives "1234".
        return text.substr(0, text.find('\0'));
    }

    // find keeps the method const and creates no entry; an item never updated gives 0, and
    // repeated texts count once.
    size_t DistinctValues(IPXDataItem AItem) const {
        const auto it = Values.find(AItem);
        return it == Values.end() ? 0 : std::set<std::string>(it->second.begin(), it->second.end()).size();
    }

    // Ends the project's thread (idempotent); how long it took.
    TClock::duration Finalize() {
        // A second call returns a zero duration and leaves FinalizeResult as the first call set
        // it, so TearDown's check still passes after a test finalized.
        if (FFinalized)
            return {};
        FFinalized = true;
        const auto start = TClock::now();
        FinalizeResult = Rt.PXProjectGroupIPXProjectGroupFinalize(Group);
        return TClock::now() - start;
    }

private:
    // AddPlugin joins it with module names to build plug-in paths.
    std::string FBinDir;
    bool FFinalized = false;

public:
    TRuntimeExports Rt;
    // Handles are 0 until the constructor's calls fill them.
    IPXProjectGroup Group = 0;
    IPXProject Project = 0;
    IPXComProfile Profile = 0;
    IPXDataItemList List = 0;
    // 0 until Finalize runs, then the runtime's result for ending the group.
    TPXResult FinalizeResult = 0;

    // What the host received: completions as "<command> <code>", log lines as (code, text),
    // the texts of every item update, the bytes of the last read, progress as "<code> <value>".
    std::vector<std::string> Events;
    // Never cleared; tests remember sizes and compare later counts against them.
    std::vector<std::pair<TPXErrorCode, std::string>> Log;
    std::map<IPXDataItem, std::vector<std::string>> Values;
    // Replaced by every read completion; a failed read with no data leaves it empty.
    std::vector<uint8_t> ReadBytes;
    std::vector<std::string> Progress;
    // The completions that had arrived when the first item update came.
    std::vector<std::string> EventsBeforeFirstUpdate;
    // Set by the first item update, so EventsBeforeFirstUpdate is taken only once.
    bool UpdateSeen = false;
    // When set, called for every item update instead of recording its text.
    std::function<void(IPXDataItem)> OnUpdate;

private:
    // Completions as the host names them in Events.
    enum TCommand {
        // Each value indexes the names array in OnCommand, so both lists must keep the same order.
        hcConnect,
        hcDisconnect,
        hcInfo,
        hcReset,
        hcBoot,
        hcDebugInfo,
        hcWrite,
        hcWriteAndWait,
        hcWriteAll,
        hcDownload
    };

    // A zero TPXResult counts as refusal and throws with AWhat in the message.
    static void Check(TPXResult AResult, const char* AWhat) {
        if (!AResult)
            throw std::runtime_error(std::string("the runtime refused ") + AWhat);
    }

    // The module is added by its full path under the bin directory, then its XML is loaded, then
    // Select is called on the same index.
    void AddPlugin(IPXPluginList AList, const std::string& AModule, const std::string& AConfig) {
        int32_t index = -1;
        Check(Rt.PXPluginListIPXPluginListAdd(AList, (FBinDir + "/" + AModule).c_str(), &index),
              AModule.c_str());
        // A non-negative index is required before the configuration can be loaded.
        if (index < 0)
            throw std::runtime_error("no plug-in " + AModule);
        TPXBool ok = 0;
        Check(Rt.PXPluginListIPXPluginListLoadConfig(AList, index, AConfig.c_str(), &ok), "LoadConfig");
        Rt.PXPluginListIPXPluginListSelect(AList, index, &ok);
    }

    // Undoes the cast made in the constructor; only sinks registered by a host may be passed.
    static TRuntimeHost& Of(IPXProjectGroupEvents ASink) { return *reinterpret_cast<TRuntimeHost*>(ASink); }

    // Nothing a handler throws may travel back into the runtime.
    template <typename F> static uint8_t Guarded(F&& AHandler) noexcept {
        // Returns 1 when the handler finished and 0 when it threw, for example bad_alloc while
        // appending; the callbacks return that value to the runtime.
        try {
            AHandler();
            return 1;
        } catch (...) {
            return 0;
        }
    }

    // One instantiation per command gives each event setter its own static function;
    // OnCommand<hcWriteAll> with code 0 records "writeall 0".
    template <TCommand C>
    static uint8_t OnCommand(IPXProjectGroupEvents ASink, IPXProject, TPXRetCode ACode) {
        static const char* const names[] = {"connect",  "disconnect", "info",  "reset",
                                            "boot",     "debuginfo",  "write", "writeandwait",
                                            "writeall", "download"};
        return Guarded(
            [&] { Of(ASink).Events.push_back(std::string(names[C]) + " " + std::to_string(ACode)); });
    }
    // A null pointer or a non-positive count gives an empty ReadBytes rather than a copy.
    static uint8_t OnRead(IPXProjectGroupEvents ASink, IPXProject, TPXRetCode ACode, TPXDataPtr AData,
                          int32_t ACount) {
        return Guarded([&] {
            TRuntimeHost& host = Of(ASink);
            host.ReadBytes.assign(AData, AData + (AData && ACount > 0 ? ACount : 0));
            host.Events.push_back("read " + std::to_string(ACode));
        });
    }
    // A null text is stored as an empty string.
    static uint8_t OnError(IPXProjectGroupEvents ASink, TPXErrorCode ACode, const char* AText) {
        return Guarded([&] { Of(ASink).Log.emplace_back(ACode, AText ? AText : ""); });
    }
    // The text argument is not used; only code and value are recorded.
    static uint8_t OnProgress(IPXProjectGroupEvents ASink, TPXProgressEvent ACode, int32_t AValue,
                              const char*) {
        return Guarded(
            [&] { Of(ASink).Progress.push_back(std::to_string(ACode) + " " + std::to_string(AValue)); });
    }
    // The first update also snapshots Events, which lets a test check which completions came
    // before any value. With OnUpdate set, the item's text is not recorded.
    static uint8_t OnItemUpdate(IPXProjectGroupEvents ASink, IPXProject, IPXDataItemList, IPXDataItem AItem) {
        return Guarded([&] {
            TRuntimeHost& host = Of(ASink);
            if (!host.UpdateSeen) {
                host.UpdateSeen = true;
                host.EventsBeforeFirstUpdate = host.Events;
            }
            if (host.OnUpdate)
                host.OnUpdate(AItem);
            else
                host.Values[AItem].push_back(host.ValueText(AItem));
        });
    }
};
