#pragma once
// One target system the library talks to: its data item lists, file entries, target
// record, communication profiles and options, and the binding to the communication thread
// that carries its commands and its read and write collections. Used on the host thread.
#include "FileList.h"
#include "ItemProject.h"
#include "TargetInfo.h"
#include "base/Base.h"
#include "base/LogEvents.h"
#include "comm/ComCommandCode.h"
#include "debuginfo/DebugInfoWrapper.h"
#include "plugins/PluginDebInfo.h"
#include "settings/ComProfiles.h"
#include "settings/PluginConfig.h"
#include "settings/ProjectOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TComCollection;
class TComThread;
class TComThreadList;
class TDataItem;
class TDataItemList;
class TPlugin;
class TPluginAppCodec;
class TPluginDriver;
class TPluginProtocol;
class TProjectList;

enum TSpecialFunction : int32_t {
    sfNone = 0,
    sfTargetName,
    sfTargetDescription,
    sfTargetVerApplication,
    sfTargetVerBootloader
};

// Privileges of the user administration (not built: every privilege is granted).
enum TPrivilege : uint32_t { prComRead = 0x1, prComWrite = 0x2, prSave = 0x4 };

class TProject : public TBaseObject, public TItemProject {
public:
    TProject();
    ~TProject() override;

    // The set-up of a project made through the interface: file name := the runtime folder,
    // default profiles, the lists' selected codec and loader, bound to a thread at once.
    void InitNewProject();

    // --- identity and files
    const std::string& ID() const { return FID; }
    // Normalized; secondary projects of the list follow a change.
    void SetID(const std::string& AValue);
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AValue);
    const std::string& Caption() const { return FCaption; }
    // Folder of the file name, ending in "/".
    std::string FileDir() const;
    // File name := folder of APath (a path without a trailing separator loses its last part).
    void SetFileDir(const std::string& APath);
    std::string ParentDir() const;

    // --- parts
    TComProfiles& ComProfiles() { return FComProfiles; }
    bool ComProfilesModified() const { return FComProfilesModified; }
    void SetComProfilesModified(bool AValue) { FComProfilesModified = AValue; }
    TProjectOptions& Options() { return FOptions; }
    const TProjectOptions& Options() const { return FOptions; }
    TFileList& DebugInfoFiles() { return FDebugInfoFiles; }
    TFileList& ApplicationFiles() { return FApplicationFiles; }
    TTargetSystem& TargetSystem() { return FTargetSystem; }
    const TTargetSystem& TargetSystem() const { return FTargetSystem; }
    TPluginConfig& AppCodecHelperConfig() { return FAppCodecHelperConfig; }
    TPluginConfig& DebugInfoHelperConfig() { return FDebugInfoHelperConfig; }
    TProjectList* Parent() const { return FParent; }
    // Leaves the old list first (the list owns its projects: only the list calls this).
    void SetParent(TProjectList* AValue);
    TComThread* ComThread() const { return FComThread; }
    // Binds the project to a thread (Algorithms of the project: collections, receivers).
    void SetComThread(TComThread* AValue);
    // The thread list is going away with the thread: forget both without touching them.
    void ThreadGone();

    const std::string& ReadCollectionID() const { return FReadCollectionID; }
    const std::string& WriteCollectionID() const { return FWriteCollectionID; }

    // --- data item lists (owned)
    // Adopts the list: it takes the project's collections and reports its updates here.
    TDataItemList* AddDataItems(std::unique_ptr<TDataItemList> AItems);
    // Destroys the list (later, when it is being distributed right now).
    void RemoveDataItems(TDataItemList* AItems);
    int32_t DataItemListCount() const { return static_cast<int32_t>(FDataItemLists.size()); }
    TDataItemList* DataItemLists(int32_t AIndex) const;

    // --- flags
    bool IsApplication() const { return FIsApplication; }
    void SetIsApplication(bool AValue);
    bool IsDebugInfo() const override { return FIsDebugInfo; }
    void SetIsDebugInfo(bool AValue);
    bool Modified() const { return FModified && UserHasPrivileges(prSave); }
    void SetModified(bool AValue);
    bool Loading() const { return FLoading; }
    void SetLoading(bool AValue) { FLoading = AValue; }

    // --- application codec and debug-information loader choice
    std::string AppCodecID() const;
    void SetAppCodecID(const std::string& AValue);
    std::string AppCodecPropString() const;
    void SetAppCodecPropString(const std::string& AValue);
    // The debug information's loader id and settings.
    std::string DebugInfoLoaderID() const { return FDebugInfo.ID(); }
    void SetDebugInfoLoaderID(const std::string& AValue);
    const std::string& DebugInfoLoaderPropString() const { return FDebugInfo.PropString(); }
    void SetDebugInfoLoaderPropString(const std::string& AValue);
    // The loader chosen by ProjectOptionsChanged; null without loaders.
    std::shared_ptr<TPlugin> DebugInfoLoader() const { return FDebugInfo.Plugin(); }

    // --- debug information (its log goes to the project's log)
    TDebugInfoWrapper& DebugInfo() { return FDebugInfo; }
    const TDebugInfoWrapper& DebugInfo() const { return FDebugInfo; }
    // Loads the file through the loader; then the thread no longer loads from the target.
    bool LoadDebugInfo(const std::string& APath);
    bool DebugInfoLoadFromFile(const std::string& AFileName);
    // From the packed image the target record holds; false (nothing touched) when the
    // target's debug information is not valid.
    bool DebugInfoLoadFromTarget();
    // Reloads the selected debug-information file entry and packs it into AValue.
    bool DebugInfoReopenAndPack(std::vector<uint8_t>& AValue);
    // Writes the target's packed image to the file; false when it is not valid or the
    // file cannot be written (logged).
    bool DebugInfoSavePackedToFile(const std::string& AFileName);
    // The thread finished ccUploadDebugInfo: unless the information came from a file,
    // take the target's and rebuild the collections.
    void DebugInfoUploadCompleted();

    // --- derived
    // Pending values count from the moment they are set, so a rebinding uses them.
    int32_t SystemID() const { return FOptions.GetSystemID(); }
    std::string PrimaryProjectID() const { return FOptions.GetPrimaryProjectID(); }
    bool IsPrimary() const { return SystemID() == 0; }
    TComProfile* CurrentProfile() const;
    TComConnectionStatus ConnectionStatus() const;
    std::string ConnectionDescription() const;
    uint32_t ConnectionFRC() const;
    bool DebugInfoFromTarget() const;
    void SetDebugInfoFromTarget(bool AValue);
    bool DataReceived() const;
    std::string DriverID() const;
    std::string DriverPropString() const;
    std::string ProtocolID() const;
    std::string ProtocolPropString() const;
    std::shared_ptr<TPluginDriver> Driver() const;
    std::shared_ptr<TPluginProtocol> Protocol() const;
    std::vector<uint8_t> ReadData() const;
    std::string SystemDescription() const;
    bool FeatureRead() const { return HasFeature(tfReadData); }
    bool FeatureWrite() const { return HasFeature(tfWriteData); }
    bool FeatureReset() const { return HasFeature(tfReset); }
    bool FeatureResetToBoot() const { return HasFeature(tfEnterBootloader); }
    bool FeatureTerminal() const { return HasFeature(tfTerminal); }
    bool FeatureDownload() const { return HasFeature(tfFirmwareDownload); }
    bool FeatureUpload() const { return HasFeature(tfFirmwareUpload); }
    bool FeatureTargetLogin() const { return HasFeature(tfTargetLogin); }
    bool FeatureMultiTarget() const { return HasFeature(tfMultipleTargets); }
    bool ProtocolEnabled() const { return FOptions.ProtocolEnabled(); }
    // Stores the option and tells the thread (ccTerminalRawData).
    void SetProtocolEnabled(bool AValue);

    // --- commands (each does nothing without a thread)
    void Connect();
    void Disconnect();
    void Read(uint32_t AAddress, int32_t ACount);
    void WriteAndWait(uint32_t AAddress, std::vector<uint8_t> AData, std::vector<uint8_t> AMaskData,
                      int32_t ADelayMS) override;
    void WriteAllParams();
    void Reset();
    void ResetToBoot();
    void TargetInfo();
    void UploadDebugInfo();
    void Download(const std::string& APath);

    // --- other operations
    void BuildCollections();
    void RunPeriodic();
    bool SelectDriver(int32_t ADriverIndex);
    bool ConfigureDriver(int32_t AIndex, uint64_t AAppHandle);
    bool ConfigureProtocol(int32_t AIndex, uint64_t AAppHandle);
    void ProjectOptionsChanged(bool AAlwaysAddThread);
    std::string SpecialFunctionAsText(TSpecialFunction AFunc) const;
    bool UserHasPrivileges(uint32_t APrivileges) const;
    // Debug information that reports another bytes-per-address value than the options
    // wins: logged at note level and taken over.
    void CheckBytesPerAddress(int64_t AReported);
    // Copies the thread's record of this system into TargetSystem().
    void SaveTargetSystem();

    // --- TItemProject
    int32_t BytesPerAddress() const override { return FOptions.BytesPerAddress(); }
    TEndianness Endianness() const override { return FOptions.Endianness(); }
    int32_t AddressWidth() const override { return FOptions.AddressWidth(); }
    bool DebugInfoLoaded() const override { return FDebugInfo.IsLoaded(); }
    bool FindSymbol(const std::string& AFullSymbol, TSymbolInfo& AInfo) const override;
    TItemCollections* Collections() const override;
    bool Connected() const override;
    bool CanComRead() const override { return UserHasPrivileges(prComRead); }
    bool CanComWrite() const override { return UserHasPrivileges(prComWrite); }

    // Log entries of the project and its parts, passed up to the list.
    void DoLog(TKLogType ACode, const std::string& AText) const;

protected:
    void DoUpdate() override;

private:
    friend class TProjectList;

    bool HasFeature(uint32_t AFeature) const;
    void Queue(TComCommandCode ACode, std::unique_ptr<class TComCommandParams> AParams) const;
    bool ConfigurePlugin(TPluginConfigs* AConfigs, const std::shared_ptr<TPlugin>& APlugin, int32_t AIndex,
                         uint64_t AAppHandle);
    TPluginConfigs* DriverConfigs() const;
    TPluginConfigs* ProtocolConfigs() const;
    // The project's list, or the process-wide one while the project has not joined it.
    TProjectList* List() const;
    void ReleaseThread();
    void RefreshThread(const std::string& ACodecID, const std::string& ACodecProps);
    void AttachThread(const std::string& ACodecID, const std::string& ACodecProps);
    void ProfilesChanged(TGlobalEventType AType, void* AItem);
    void InstallReceivers();
    void RemoveReceivers();
    std::shared_ptr<TPluginAppCodec> SelectAppCodec();
    void ApplyPendingChoices();
    void SelectDebugInfoLoader();
    void ListItemUpdate(TDataItemList* AList, int32_t AIndex, bool AValueUpdated);
    void RaiseUpdate(TGlobalEventType AType, void* AItem) const;
    // After a successful load: the bytes-per-address check, then geDebugInfoChanged.
    void DebugInfoLoadSucceeded();
    void DestroyRemovedLists();

    // Notifications of the thread, received by the primary project.
    void ThreadCommand(TComThread& AThread, int32_t ASystemID, TComCommandCode ACode, int32_t ARetCode);
    void ThreadLoginRequest(TComThread& AThread, int32_t ASystemID, const std::string& ATargetName,
                            std::string& AUsername, std::string& APassword, bool& AResult);
    void ThreadUpdate(TGlobalEventType AType, void* AItem);

    std::string FID;
    std::string FFileName;
    std::string FCaption;
    TComProfiles FComProfiles;
    bool FComProfilesModified = false;
    TComThread* FComThread = nullptr;
    // The thread list FComThread came from: the project leaves it there, whichever list the
    // project is in by then.
    TComThreadList* FThreadList = nullptr;
    bool FReceiversInstalled = false;
    // Deleted from its list: passes no notification on any more.
    bool FDetached = false;
    bool FSavingProfiles = false;
    std::vector<std::unique_ptr<TDataItemList>> FDataItemLists;
    // Lists removed while the project distributes; destroyed after the pass.
    std::vector<std::unique_ptr<TDataItemList>> FRemovedLists;
    int32_t FDistributing = 0;
    // Read records taken out for distribution, reused from pass to pass.
    std::vector<std::unique_ptr<TComCollection>> FSnapshots;
    TComCollection& Snapshot(int32_t ADepth);
    TFileList FDebugInfoFiles;
    TFileList FApplicationFiles;
    TProjectOptions FOptions;
    bool FOptionsChanging = false;
    TProjectList* FParent = nullptr;
    TTargetSystem FTargetSystem;
    std::string FReadCollectionID, FWriteCollectionID;
    std::string FChartCollectionID, FChartScopeCollectionID, FScriptCollectionID;
    bool FIsApplication = false;
    bool FIsDebugInfo = false;
    bool FModified = false;
    bool FLoading = false;
    std::string FNewAppCodecID, FNewAppCodecPropString;
    std::shared_ptr<TPluginAppCodec> FAppCodec;
    TPluginConfig FAppCodecHelperConfig;
    TPluginConfig FDebugInfoHelperConfig;
    TDebugInfoWrapper FDebugInfo;
};
