/*
 * Implements a project: it owns its data item lists, holds its file entries, options, profiles and
 * debug information, and passes their changes and log entries up to its parent list unless it is
 * detached. Commands are queued on the bound communication thread with the project's system ID.
 * RunPeriodic takes each read collection out of the thread and hands the records to the lists
 * reading it. Lists removed during that pass are kept alive until the pass ends. The codec choice
 * comes from a pending setting first and from the thread otherwise.
 */
#include "Project.h"

#include "DataItemList.h"
#include "FileBytes.h"
#include "Paths.h"
#include "PluginDriver.h"
#include "ProjectList.h"
#include "base/Identifiers.h"
#include "base/PathMacros.h"
#include "base/RuntimeFolders.h"
#include "comm/ComCommandParams.h"
#include "comm/ComThread.h"
#include "plugins/PluginAppCodec.h"
#include "plugins/PluginDebInfo.h"
#include "plugins/PluginProtocol.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Returns the text after the last slash or backslash: dir\a.prj gives a.prj, and a name without
// either is returned whole.
std::string FileNamePart(const std::string& APath) {
    const size_t slash = APath.find_last_of("/\\");
    return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

} // namespace

// Option changes mark the project changed, while updates of the file lists and debug information
// are passed up as they are. Default profiles are copied from the process-wide list when one
// exists.
TProject::TProject()
    : FID(NewIdentifier()), FDebugInfoFiles(this, [] { return std::make_unique<TDebugInfoFileEntry>(); }),
      FApplicationFiles(this, [] { return std::make_unique<TApplicationFileEntry>(); }) {
    FOptions.OnChanged = [this] { Changed(); };
    auto partChanged = [this](TGlobalEventType AType, void* AItem) { RaiseUpdate(AType, AItem); };
    FDebugInfoFiles.OnUpdate = partChanged;
    FApplicationFiles.OnUpdate = partChanged;
    if (TProjectList* list = TProjectList::Instance())
        FComProfiles.Assign(list->DefaultProfiles(), -1);
    FComProfiles.OnUpdate = [this](TGlobalEventType AType, void* AItem) { ProfilesChanged(AType, AItem); };
    FDebugInfo.OnLog = [this](TKLogType ACode, const std::string& AText) { DoLog(ACode, AText); };
    FDebugInfo.OnUpdate = partChanged;
}

TProject::~TProject() {
    // The callbacks are cleared first, so the parts destroyed after this body cannot call back
    // into the project.
    FComProfiles.OnUpdate = nullptr;
    FDebugInfoFiles.OnUpdate = nullptr;
    FApplicationFiles.OnUpdate = nullptr;
    FOptions.OnChanged = nullptr;
    FDebugInfo.OnLog = nullptr;
    FDebugInfo.OnUpdate = nullptr;
    ReleaseThread();
    FDataItemLists.clear();
    FRemovedLists.clear();
}

// --- identity and files

void TProject::SetID(const std::string& AValue) {
    // The ID is compared after normalizing, so a value that normalizes to the current ID changes
    // nothing. The parent receives the old and new IDs so it can update references to this
    // project.
    const std::string id = NormalizeIdentifier(AValue);
    if (id == FID)
        return;
    const std::string old = FID;
    FID = id;
    if (FParent)
        FParent->UpdateProjectReferences(old, id);
    Changed();
}

void TProject::SetFileName(const std::string& AValue) {
    if (AValue == FFileName)
        return;
    FFileName = AValue;
    FCaption = FileNamePart(AValue);
    if (FComThread)
        FComThread->SetProjectFileName(AValue);
    Changed();
}

std::string TProject::FileDir() const {
    return FolderOfFileName(FFileName);
}

void TProject::SetFileDir(const std::string& APath) {
    SetFileName(FolderOfFileName(APath));
}

std::string TProject::ParentDir() const {
    return FParent ? FolderOfFileName(FParent->FileName()) : std::string();
}

void TProject::SetParent(TProjectList* AValue) {
    if (AValue == FParent)
        return;
    FParent = AValue;
}

// --- data item lists

TDataItemList* TProject::AddDataItems(std::unique_ptr<TDataItemList> AItems) {
    if (!AItems)
        return nullptr;
    TDataItemList* list = AItems.get();
    list->SetProject(this);
    // The collection IDs are copied at adoption, so the list uses the project's collections as
    // they are set at this moment.
    list->SetReadCollectionID(FReadCollectionID);
    list->SetWriteCollectionID(FWriteCollectionID);
    // Only the item index and the value-updated flag are passed on; the other flags of the
    // notification are dropped.
    list->SetOnItemUpdate([this](TDataItemList* AList, int32_t AIndex, bool, bool, bool AValueUpdated, bool) {
        ListItemUpdate(AList, AIndex, AValueUpdated);
    });
    list->SetOnLog([this](TKLogType ACode, const std::string& AText) { DoLog(ACode, AText); });
    FDataItemLists.push_back(std::move(AItems));
    return list;
}

void TProject::RemoveDataItems(TDataItemList* AItems) {
    auto it = std::find_if(FDataItemLists.begin(), FDataItemLists.end(),
                           [AItems](const auto& AList) { return AList.get() == AItems; });
    if (it == FDataItemLists.end())
        return;
    // The list is taken out before its callbacks are cleared. Without a running pass, the unique
    // pointer destroys the list when this method returns.
    std::unique_ptr<TDataItemList> list = std::move(*it);
    FDataItemLists.erase(it);
    list->SetOnItemUpdate(nullptr);
    list->SetOnLog(nullptr);
    // A list removed from inside its own update notification is still being walked.
    if (FDistributing > 0)
        FRemovedLists.push_back(std::move(list));
}

TDataItemList* TProject::DataItemLists(int32_t AIndex) const {
    if (AIndex < 0 || AIndex >= DataItemListCount())
        return nullptr;
    return FDataItemLists[static_cast<size_t>(AIndex)].get();
}

void TProject::DestroyRemovedLists() {
    // Only the outermost pass clears them, because a nested pass that ends still runs inside an
    // outer one that may hold these lists.
    if (FDistributing == 0)
        FRemovedLists.clear();
}

void TProject::ListItemUpdate(TDataItemList* AList, int32_t AIndex, bool AValueUpdated) {
    // Only value changes at a valid index reach the parent, and nothing does while the project is
    // detached or has no parent.
    if (!AValueUpdated || !FParent || FDetached || AIndex < 0 || AIndex >= AList->Count())
        return;
    FParent->DoItemUpdate(this, AList, AList->Items(AIndex));
}

// --- flags

void TProject::SetIsApplication(bool AValue) {
    if (AValue == FIsApplication)
        return;
    FIsApplication = AValue;
    Changed();
}

void TProject::SetIsDebugInfo(bool AValue) {
    if (AValue == FIsDebugInfo)
        return;
    FIsDebugInfo = AValue;
    Changed();
}

void TProject::SetModified(bool AValue) {
    // The update is raised even when the flag does not change.
    FModified = AValue;
    RaiseUpdate(TGlobalEventType::geProjectChanged, this);
}

void TProject::DoUpdate() {
    // While loading, listeners hear of the change but the project is not marked modified.
    if (FLoading)
        RaiseUpdate(TGlobalEventType::geProjectChanged, this);
    else
        SetModified(true);
}

void TProject::RaiseUpdate(TGlobalEventType AType, void* AItem) const {
    if (FParent && !FDetached)
        FParent->DoGlobalUpdate(AType, AItem);
}

void TProject::DoLog(TKLogType ACode, const std::string& AText) const {
    if (FParent && !FDetached)
        FParent->DoLog(ACode, AText);
}

// --- codec and loader choice

std::string TProject::AppCodecID() const {
    // A pending choice wins; otherwise the thread's codec for this system is used, or empty
    // without a thread.
    if (!FNewAppCodecID.empty())
        return FNewAppCodecID;
    return FComThread ? FComThread->GetAppCodecID(SystemID()) : std::string();
}

void TProject::SetAppCodecID(const std::string& AValue) {
    // The value is compared with the effective one, so choosing what the thread already uses
    // stores no pending choice.
    if (AValue == AppCodecID())
        return;
    FNewAppCodecID = AValue;
    Changed();
}

std::string TProject::AppCodecPropString() const {
    if (!FNewAppCodecPropString.empty())
        return FNewAppCodecPropString;
    return FComThread ? FComThread->GetAppCodecPropString(SystemID()) : std::string();
}

void TProject::SetAppCodecPropString(const std::string& AValue) {
    if (AValue == AppCodecPropString())
        return;
    FNewAppCodecPropString = AValue;
    Changed();
}

void TProject::SetDebugInfoLoaderID(const std::string& AValue) {
    const std::string old = FDebugInfo.ID();
    FDebugInfo.SetID(AValue);
    // The ID is read back after setting, so Changed is raised only for a change the wrapper took.
    if (FDebugInfo.ID() != old)
        Changed();
}

void TProject::SetDebugInfoLoaderPropString(const std::string& AValue) {
    if (AValue == FDebugInfo.PropString())
        return;
    FDebugInfo.SetPropString(AValue);
    Changed();
}

// --- debug information

bool TProject::LoadDebugInfo(const std::string& APath) {
    if (!DebugInfoLoadFromFile(APath))
        return false;
    // Loading from a file switches the thread off loading debug information from the target.
    SetDebugInfoFromTarget(false);
    DoLog(lgInfo, LocalizedFormat("inf_di_loaded", {APath}));
    return true;
}

bool TProject::DebugInfoLoadFromFile(const std::string& AFileName) {
    // The previous information is closed even when the load then fails.
    FDebugInfo.Close();
    if (!FDebugInfo.LoadFromFile(AFileName))
        return false;
    DebugInfoLoadSucceeded();
    return true;
}

bool TProject::DebugInfoLoadFromTarget() {
    if (!FTargetSystem.FDebugInfoValid || !FDebugInfo.LoadFromPackedData(FTargetSystem.FDebugInfoPacked))
        return false;
    DebugInfoLoadSucceeded();
    return true;
}

void TProject::DebugInfoLoadSucceeded() {
    CheckBytesPerAddress(FDebugInfo.BytesPerAddress());
    RaiseUpdate(TGlobalEventType::geDebugInfoChanged, &FDebugInfo);
}

bool TProject::DebugInfoReopenAndPack(std::vector<uint8_t>& AValue) {
    FDebugInfo.Close();
    const TFileEntry* entry = FDebugInfoFiles.Item();
    if (!entry)
        return false;
    // The entry's file name may hold path macros, which are expanded against the parent list's
    // folder, the project's folder and the toolset folder.
    const std::string path =
        ExpandPathMacros(entry->FileName(), ParentDir(), FileDir(), RuntimeFolders().Toolset);
    if (!FDebugInfo.LoadFromFile(path))
        return false;
    // Unlike a normal load, this raises no geDebugInfoChanged.
    CheckBytesPerAddress(FDebugInfo.BytesPerAddress());
    return FDebugInfo.SaveToPackedData(AValue);
}

bool TProject::DebugInfoSavePackedToFile(const std::string& AFileName) {
    if (!FTargetSystem.FDebugInfoValid)
        return false;
    std::string error;
    if (!WriteFileBytes(AFileName, FTargetSystem.FDebugInfoPacked, error)) {
        // A file that was not written is not reported as saved.
        DoLog(lgError, "\"" + AFileName + "\": " + error);
        return false;
    }
    return true;
}

void TProject::DebugInfoUploadCompleted() {
    // Information loaded from a file is kept. Target information is taken only if its load
    // succeeds, and only then are the collections rebuilt.
    if (!FDebugInfo.IsLoadedFromFile() && DebugInfoLoadFromTarget())
        BuildCollections();
}

// --- derived

TComProfile* TProject::CurrentProfile() const {
    return FComProfiles.ActiveProfile(SystemID());
}

TComConnectionStatus TProject::ConnectionStatus() const {
    return FComThread ? FComThread->TargetStatus(SystemID()) : csIdle;
}

std::string TProject::ConnectionDescription() const {
    return FComThread ? FComThread->ConnectionDescription() : std::string();
}

uint32_t TProject::ConnectionFRC() const {
    return FComThread ? FComThread->ConnRun() : 0;
}

bool TProject::DebugInfoFromTarget() const {
    // Without a thread, the target counts as the source.
    return FComThread ? FComThread->LoadDebugInfoFromTarget() : true;
}

void TProject::SetDebugInfoFromTarget(bool AValue) {
    if (FComThread)
        FComThread->SetLoadDebugInfoFromTarget(AValue);
}

bool TProject::DataReceived() const {
    // An empty set of lists counts as not received.
    return !FDataItemLists.empty() && std::all_of(FDataItemLists.begin(), FDataItemLists.end(),
                                                  [](const auto& AList) { return AList->DataReceived(); });
}

TPluginConfigs* TProject::DriverConfigs() const {
    TComProfile* profile = CurrentProfile();
    return profile ? &profile->DriverConfigs() : nullptr;
}

TPluginConfigs* TProject::ProtocolConfigs() const {
    TComProfile* profile = CurrentProfile();
    return profile ? &profile->ProtocolConfigs() : nullptr;
}

std::string TProject::DriverID() const {
    TPluginConfigs* configs = DriverConfigs();
    // Empty when there is no profile, no configs or nothing selected; the three getters below work
    // the same way.
    return configs && configs->Selected() ? configs->Selected()->ID() : std::string();
}

std::string TProject::DriverPropString() const {
    TPluginConfigs* configs = DriverConfigs();
    return configs && configs->Selected() ? configs->Selected()->Config() : std::string();
}

std::string TProject::ProtocolID() const {
    TPluginConfigs* configs = ProtocolConfigs();
    return configs && configs->Selected() ? configs->Selected()->ID() : std::string();
}

std::string TProject::ProtocolPropString() const {
    TPluginConfigs* configs = ProtocolConfigs();
    return configs && configs->Selected() ? configs->Selected()->Config() : std::string();
}

std::shared_ptr<TPluginDriver> TProject::Driver() const {
    // Looked up by ID among the parent's drivers; null without a parent.
    return FParent ? FParent->Drivers().FindRefByIDAs<TPluginDriver>(DriverID()) : nullptr;
}

std::shared_ptr<TPluginProtocol> TProject::Protocol() const {
    return FParent ? FParent->Protocols().FindRefByIDAs<TPluginProtocol>(ProtocolID()) : nullptr;
}

std::vector<uint8_t> TProject::ReadData() const {
    return FComThread ? FComThread->ReadData() : std::vector<uint8_t>();
}

std::string TProject::SystemDescription() const {
    // Example: system 0 gives "0 (primary system)".
    return std::to_string(SystemID()) + (IsPrimary() ? " (primary system)" : " (secondary system)");
}

bool TProject::HasFeature(uint32_t AFeature) const {
    // Until the target record is valid, the default features answer.
    const uint32_t features = FTargetSystem.FTargetValid ? FTargetSystem.FFeatures : ComDefaultFeatures;
    return (features & AFeature) != 0;
}

void TProject::SetProtocolEnabled(bool AValue) {
    FOptions.SetProtocolEnabled(AValue);
    // Sends 1 or 0 together with the system ID.
    Queue(ccTerminalRawData, std::make_unique<TIntParams>(SystemID(), (AValue ? 1 : 0) & 0x7F));
}

// --- commands

void TProject::Queue(TComCommandCode ACode, std::unique_ptr<TComCommandParams> AParams) const {
    if (FComThread)
        FComThread->SetCommand(ACode, std::move(AParams), false);
}

void TProject::Connect() {
    Queue(ccConnect, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::Disconnect() {
    Queue(ccDisconnect, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::Read(uint32_t AAddress, int32_t ACount) {
    Queue(ccRead, std::make_unique<TAddressCountParams>(SystemID(), AAddress, ACount));
}

void TProject::WriteAndWait(uint32_t AAddress, std::vector<uint8_t> AData, std::vector<uint8_t> AMaskData,
                            int32_t ADelayMS) {
    // A zero delay queues a plain write; any other delay queues a write followed by that delay.
    Queue(ADelayMS != 0 ? ccWriteAndDelay : ccWrite,
          std::make_unique<TAddressDelayParams>(SystemID(), std::move(AData), std::move(AMaskData), AAddress,
                                                ADelayMS));
}

void TProject::WriteAllParams() {
    Queue(ccWriteCollection, std::make_unique<TTextParams>(SystemID(), FWriteCollectionID));
}

void TProject::Reset() {
    Queue(ccReset, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::ResetToBoot() {
    Queue(ccResetToBoot, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::TargetInfo() {
    Queue(ccInfo, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::UploadDebugInfo() {
    if (!FComThread)
        return;
    // The thread's backup of this system's debug information is cleared before the upload is
    // queued.
    FComThread->ClearDebugInfoBackup(SystemID());
    Queue(ccUploadDebugInfo, std::make_unique<TComCommandParams>(SystemID()));
}

void TProject::Download(const std::string& APath) {
    Queue(ccDownload, std::make_unique<TDataPathParams>(SystemID(), std::vector<uint8_t>(), APath));
}

// --- collections and distribution

void TProject::BuildCollections() {
    if (!FComThread)
        return;
    // Lists may share a read collection, so all collections are cleared before any list rebuilds,
    // and all are finalized afterwards. Clearing per list would drop what an earlier list had
    // added.
    for (const auto& list : FDataItemLists)
        FComThread->ReadCollectionDataClear(FComThread->ReadCollectionFind(list->ReadCollectionID()));
    for (const auto& list : FDataItemLists) {
        list->ValidateSymbols(false);
        list->UpdateCollection();
    }
    for (const auto& list : FDataItemLists)
        FComThread->ReadCollectionDataFinalize(FComThread->ReadCollectionFind(list->ReadCollectionID()));
}

void TProject::RunPeriodic() {
    if (!FComThread)
        return;
    std::vector<std::string> ids;
    // Each shared collection is taken once per pass, in the order in which its first list appears.
    for (const auto& list : FDataItemLists)
        if (std::find(ids.begin(), ids.end(), list->ReadCollectionID()) == ids.end())
            ids.push_back(list->ReadCollectionID());
    ++FDistributing;
    // The guard ends the pass on every way out, the early return included: it lowers the depth,
    // then destroys removed lists if this was the outermost pass.
    struct TPassEnd {
        TProject& Project;
        ~TPassEnd() {
            --Project.FDistributing;
            Project.DestroyRemovedLists();
        }
    } passEnd{*this};
    for (const std::string& id : ids) {
        // The thread may change while a handler runs; it is looked up for every collection.
        TComThread* thread = FComThread;
        if (!thread)
            return;
        // The records are taken out, so handlers run while the thread goes on reading.
        TComCollection& samples = Snapshot(FDistributing);
        // A collection the thread does not yield is skipped.
        if (!thread->ReadCollectionTake(thread->ReadCollectionFind(id), samples))
            continue;
        // Handlers may remove lists while they are walked: walk a snapshot of live ones.
        std::vector<TDataItemList*> lists;
        for (const auto& list : FDataItemLists)
            if (list->ReadCollectionID() == id)
                lists.push_back(list.get());
        // Removed lists stay alive until the pass ends, so no new list can take their address, and
        // the pointer check cannot mistake one list for another.
        for (TDataItemList* list : lists)
            if (std::any_of(FDataItemLists.begin(), FDataItemLists.end(),
                            [list](const auto& ALive) { return ALive.get() == list; }))
                list->Distribute(samples);
    }
}

TComCollection& TProject::Snapshot(int32_t ADepth) {
    // One per nesting depth: a handler may run a pass of its own.
    while (static_cast<int32_t>(FSnapshots.size()) < ADepth)
        FSnapshots.push_back(std::make_unique<TComCollection>(cmRead, 0, nullptr));
    // ADepth counts from 1 because RunPeriodic raises FDistributing first, so depth 2 uses the
    // second record. Each record is a separate heap object, so references held by outer passes
    // stay valid when the vector grows.
    return *FSnapshots[static_cast<size_t>(ADepth - 1)];
}

// --- profile configuration

bool TProject::SelectDriver(int32_t ADriverIndex) {
    TPluginConfigs* configs = DriverConfigs();
    // An index out of range, or no profile, leaves the selection unchanged.
    if (!configs || ADriverIndex < 0 || ADriverIndex >= configs->Count())
        return false;
    configs->SetItemIndex(ADriverIndex);
    return true;
}

bool TProject::ConfigurePlugin(TPluginConfigs* AConfigs, const std::shared_ptr<TPlugin>& APlugin,
                               int32_t AIndex, uint64_t AAppHandle) {
    if (!AConfigs || !APlugin || AIndex < 0 || AIndex >= AConfigs->Count())
        return false;
    TPluginConfig& config = *AConfigs->Items(AIndex);
    // The stored settings are loaded into the plugin before its configuration runs, and nothing is
    // stored when that returns false. A failed save still returns true and keeps the old settings.
    APlugin->PropLoad(0, config.Config());
    if (!APlugin->PropConfig(0, AAppHandle))
        return false;
    std::string saved;
    if (APlugin->PropSave(0, saved))
        config.SetConfig(saved);
    return true;
}

bool TProject::ConfigureDriver(int32_t AIndex, uint64_t AAppHandle) {
    TPluginConfigs* configs = DriverConfigs();
    if (!configs || !FParent || AIndex < 0 || AIndex >= configs->Count())
        return false;
    // The plugin is found by the ID of the config at AIndex; if none is found, ConfigurePlugin
    // returns false.
    return ConfigurePlugin(configs, FParent->Drivers().FindRefByID(configs->Items(AIndex)->ID()), AIndex,
                           AAppHandle);
}

bool TProject::ConfigureProtocol(int32_t AIndex, uint64_t AAppHandle) {
    TPluginConfigs* configs = ProtocolConfigs();
    if (!configs || !FParent || AIndex < 0 || AIndex >= configs->Count())
        return false;
    return ConfigurePlugin(configs, FParent->Protocols().FindRefByID(configs->Items(AIndex)->ID()), AIndex,
                           AAppHandle);
}

std::string TProject::SpecialFunctionAsText(TSpecialFunction AFunc) const {
    if (AFunc == sfNone)
        return {};
    if (!FTargetSystem.FTargetInfoRead)
        return "No target info...";
    auto version = [](int32_t AMajor, int32_t AMinor, const std::string& AText) {
        // Example: 1, 2 and a version text give "1.2 " followed by that text.
        return std::to_string(AMajor) + "." + std::to_string(AMinor) + " " + AText;
    };
    switch (AFunc) {
    case sfTargetName:
        return FTargetSystem.FName;
    case sfTargetDescription:
        return FTargetSystem.FDescription;
    case sfTargetVerApplication:
        return version(FTargetSystem.FVerMajor, FTargetSystem.FVerMinor, FTargetSystem.FVersionString);
    case sfTargetVerBootloader:
        return version(FTargetSystem.FVerMajorBL, FTargetSystem.FVerMinorBL, FTargetSystem.FVersionStringBL);
    default:
        return {};
    }
}

// No user administration is built: with none configured every privilege is granted.
bool TProject::UserHasPrivileges(uint32_t) const {
    return true;
}

void TProject::CheckBytesPerAddress(int64_t AReported) {
    // The options hold 1 to 4; a value outside that is taken as its nearest.
    const int32_t reported = static_cast<int32_t>(std::clamp<int64_t>(AReported, 1, 4));
    if (reported == FOptions.BytesPerAddress())
        return;
    DoLog(lgNote, LocalizedFormat("inf_bpa_mismatch",
                                  {std::to_string(AReported), std::to_string(FOptions.BytesPerAddress())}));
    FOptions.SetBytesPerAddress(reported);
}

void TProject::SaveTargetSystem() {
    if (FComThread)
        FComThread->SaveTargetSystem(SystemID(), FTargetSystem);
}

// --- TItemProject

bool TProject::FindSymbol(const std::string& AFullSymbol, TSymbolInfo& AInfo) const {
    TSymbolProps props;
    // The symbol info's fields are passed in as starting values for the lookup.
    props.Address = AInfo.Address;
    props.DataType = AInfo.DataType;
    props.CompileUnit = AInfo.CompileUnit;
    props.AddressWidth = AInfo.AddressWidth;
    props.Count = AInfo.Count;
    TSymbolAliases aliases = AInfo.Aliases;
    const bool found = FDebugInfo.SymbolProps(AFullSymbol, nullptr, props, &aliases);
    // Count is copied back even when the symbol is not found. The other fields are copied only on
    // success, and the aliases only when the lookup filled them.
    AInfo.Count = props.Count;
    if (!found)
        return false;
    AInfo.Address = props.Address;
    AInfo.DataType = props.DataType;
    AInfo.CompileUnit = props.CompileUnit;
    AInfo.AddressWidth = props.AddressWidth;
    if (props.AliasesFilled)
        AInfo.Aliases = std::move(aliases);
    return true;
}

TItemCollections* TProject::Collections() const {
    // The thread serves as the item collections; null without a thread.
    return FComThread;
}

bool TProject::Connected() const {
    return FComThread && FComThread->IsTargetConnected(SystemID());
}
