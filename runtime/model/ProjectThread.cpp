// Binding a project to its communication thread, and the notifications the thread sends
// back through the primary project of that thread.
#include "DataItemList.h"
#include "Project.h"
#include "ProjectList.h"
#include "base/RuntimeFolders.h"
#include "comm/ComCommandParams.h"
#include "comm/ComThread.h"
#include "plugins/PluginAppCodec.h"

// Without a parent the process list is used, so a project not yet added, or already removed, still
// finds plug-ins and threads; outside the library's lifetime this is null.
TProjectList* TProject::List() const {
    return FParent ? FParent : TProjectList::Instance();
}

// Starts from the runtime folder as file name, default profiles built from the list's driver and
// protocol plug-ins, and the currently selected codec and debug-info loader; then binds a thread.
void TProject::InitNewProject() {
    SetFileName(RuntimeFolders().Runtime);
    if (TProjectList* list = List()) {
        FComProfiles.AddDefaults(list->Drivers(), list->Protocols());
        if (auto codec = list->AppCodecs().Selected())
            SetAppCodecID(codec->PluginID());
        if (auto loader = list->DebugInfoLoaders().Selected())
            SetDebugInfoLoaderID(loader->PluginID());
    }
    ProjectOptionsChanged(true);
}

void TProject::ProjectOptionsChanged(bool AAlwaysAddThread) {
    // A nested call made while options are being applied returns at once. TReset clears the flag
    // on every exit from this method.
    if (FOptionsChanging)
        return;
    FOptionsChanging = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FOptionsChanging};
    // A thread is bound or refreshed only when asked to, or when the codec, its properties, the
    // profiles or the pending IDs changed. Otherwise only the debug-info loader is picked again.
    if (AAlwaysAddThread || FComProfilesModified || !FNewAppCodecID.empty() ||
        !FNewAppCodecPropString.empty() || FOptions.HasPendingIDs()) {
        // The profiles get the current system ID before the thread list picks a thread for this
        // project.
        FComProfiles.SetSystemID(SystemID());
        TProjectList* list = List();
        // With no list the project ends up unbound. Getting the same thread back refreshes its
        // settings instead of rebinding.
        SetComThread(list ? list->ComThreads().AddProjectThread(this) : nullptr);
        FNewAppCodecID.clear();
        FNewAppCodecPropString.clear();
        // Pending system and primary IDs are applied only after the thread is bound.
        FOptions.ApplySystemID();
        FOptions.ApplyPrimaryProjectID();
        FComProfilesModified = false;
    }
    SelectDebugInfoLoader();
}

void TProject::SelectDebugInfoLoader() {
    TProjectList* list = List();
    // With no loaders the plug-in is cleared. Otherwise the loader with the stored ID wins, and
    // the list's selected one is the fallback.
    if (!list || list->DebugInfoLoaders().Count() == 0) {
        FDebugInfo.SetPlugin(nullptr);
        return;
    }
    std::shared_ptr<TPlugin> loader = list->DebugInfoLoaders().FindRefByID(FDebugInfo.ID());
    if (!loader)
        loader = list->DebugInfoLoaders().Selected();
    // The cast yields null when the found plug-in is not a debug-info loader.
    FDebugInfo.SetPlugin(std::dynamic_pointer_cast<TPluginDebugInfo>(loader));
}

std::shared_ptr<TPluginAppCodec> TProject::SelectAppCodec() {
    TProjectList* list = List();
    // Null when there is no list or no plug-in with that ID; RefreshThread compares the result
    // with the previous codec to detect a change.
    FAppCodec = list ? list->AppCodecs().FindRefByIDAs<TPluginAppCodec>(AppCodecID()) : nullptr;
    return FAppCodec;
}

void TProject::SetComThread(TComThread* AValue) {
    // The codec choice lives in the old thread until the new one has it.
    const std::string codecID = AppCodecID();
    const std::string codecProps = AppCodecPropString();
    // Same thread: nothing is rebound; only the settings that differ are pushed.
    if (AValue == FComThread) {
        if (FComThread)
            RefreshThread(codecID, codecProps);
        return;
    }
    ReleaseThread();
    FComThread = AValue;
    if (FComThread) {
        // A non-null thread requires List() to be non-null. The thread list is stored so that
        // ReleaseThread can unbind even after the parent has been cleared.
        FThreadList = &List()->ComThreads();
        FThreadList->Bind(this);
        AttachThread(codecID, codecProps);
    }
    // Raised on binding and on unbinding alike.
    RaiseUpdate(TGlobalEventType::geProjectThreadChanged, this);
}

void TProject::RefreshThread(const std::string& ACodecID, const std::string& ACodecProps) {
    const int32_t system = SystemID();
    const std::shared_ptr<TPluginAppCodec> previous = FAppCodec;
    // Shared pointers are compared, so selecting the same plug-in object again counts as
    // unchanged.
    const bool codecChanged = SelectAppCodec() != previous;
    bool changed = codecChanged;
    // A changed codec is written again even when the thread already holds the same ID.
    if (codecChanged || FComThread->GetAppCodecID(system) != ACodecID) {
        FComThread->SetAppCodecID(system, ACodecID);
        changed = true;
    }
    if (FComThread->GetAppCodecPropString(system) != ACodecProps) {
        FComThread->SetAppCodecPropString(system, ACodecProps);
        changed = true;
    }
    if (FComThread->BytesPerAddress() != BytesPerAddress()) {
        FComThread->SetBytesPerAddress(BytesPerAddress());
        changed = true;
    }
    if (!FComThread->EqualComProfiles(system, FComProfiles)) {
        FComThread->LoadComProfiles(system, FComProfiles);
        changed = true;
    }
    // One event covers any number of changed settings.
    if (changed)
        RaiseUpdate(TGlobalEventType::geProjectThreadChanged, this);
}

void TProject::ReleaseThread() {
    TComThread* thread = FComThread;
    if (!thread)
        return;
    // The thread's collections are deleted while their IDs are still known; ThreadGone clears the
    // IDs afterwards.
    for (const std::string* id :
         {&FChartCollectionID, &FChartScopeCollectionID, &FReadCollectionID, &FScriptCollectionID})
        thread->ReadCollectionDelete(thread->ReadCollectionFind(*id));
    thread->WriteCollectionDelete(thread->WriteCollectionFind(FWriteCollectionID));
    // Runs while FComThread is still set, since RemoveReceivers does nothing without it.
    RemoveReceivers();
    // Kept aside because ThreadGone nulls FThreadList.
    TComThreadList* threads = FThreadList;
    ThreadGone();
    if (threads) {
        threads->Unbind(this);
        threads->DeleteProjectThread(thread);
    }
}

// Clears only local state and makes no call to the thread, so it also suits a thread that is
// already gone.
void TProject::ThreadGone() {
    for (std::string* id : {&FChartCollectionID, &FChartScopeCollectionID, &FReadCollectionID,
                            &FScriptCollectionID, &FWriteCollectionID})
        id->clear();
    for (const auto& list : FDataItemLists) {
        list->SetReadCollectionID("");
        list->SetWriteCollectionID("");
    }
    FReceiversInstalled = false;
    FComThread = nullptr;
    FThreadList = nullptr;
}

void TProject::AttachThread(const std::string& ACodecID, const std::string& ACodecProps) {
    const int32_t system = SystemID();
    // Only a primary project installs receivers; the thread's notifications arrive through it and
    // are routed from there to the project of the reported system.
    if (IsPrimary())
        InstallReceivers();
    SelectAppCodec();
    FComThread->SetBytesPerAddress(BytesPerAddress());
    FComThread->SetAppCodecID(system, ACodecID);
    FComThread->SetAppCodecPropString(system, ACodecProps);
    FComThread->LoadComProfiles(system, FComProfiles);
    // Each project gets five collections on its thread: one buffered read, three plain reads and
    // one write. Every data item list receives the plain read and the write collection IDs.
    FChartCollectionID = FComThread->ReadCollectionID(FComThread->ReadCollectionAdd(cmBufferedRead, system));
    FChartScopeCollectionID = FComThread->ReadCollectionID(FComThread->ReadCollectionAdd(cmRead, system));
    FReadCollectionID = FComThread->ReadCollectionID(FComThread->ReadCollectionAdd(cmRead, system));
    FScriptCollectionID = FComThread->ReadCollectionID(FComThread->ReadCollectionAdd(cmRead, system));
    FWriteCollectionID = FComThread->WriteCollectionID(FComThread->WriteCollectionAdd(cmWrite, system));
    for (const auto& list : FDataItemLists) {
        list->SetReadCollectionID(FReadCollectionID);
        list->SetWriteCollectionID(FWriteCollectionID);
    }
    // Sends this system's terminal raw-data setting as 1 when the protocol is enabled, otherwise
    // 0.
    FComThread->SetCommand(ccTerminalRawData,
                           std::make_unique<TIntParams>(system, (ProtocolEnabled() ? 1 : 0) & 0x7F), false);
}

void TProject::InstallReceivers() {
    // The receivers capture this, so they must be removed before the project goes; ReleaseThread
    // does that.
    FComThread->OnCommand = [this](TComThread& AThread, int32_t ASystemID, TComCommandCode ACode,
                                   int32_t ARetCode) { ThreadCommand(AThread, ASystemID, ACode, ARetCode); };
    FComThread->OnLog = [this](TKLogType ACode, const std::string& AText) { DoLog(ACode, AText); };
    FComThread->OnLoginRequest = [this](TComThread& AThread, int32_t ASystemID,
                                        const std::string& ATargetName, std::string& AUsername,
                                        std::string& APassword, bool& AResult) {
        ThreadLoginRequest(AThread, ASystemID, ATargetName, AUsername, APassword, AResult);
    };
    FComThread->OnProgress = [this](const std::string& AID, TProgressEventType ACode, int32_t AValue,
                                    const std::string& AText) {
        // Progress is dropped once the project has no parent or is detached.
        if (FParent && !FDetached)
            FParent->DoProgress(AID, ACode, AValue, AText);
    };
    FComThread->OnUpdate = [this](TGlobalEventType AType, void* AItem) { ThreadUpdate(AType, AItem); };
    FReceiversInstalled = true;
}

void TProject::RemoveReceivers() {
    // Does nothing unless this project installed the receivers, so a non-primary project leaves
    // the primary's receivers in place.
    if (!FReceiversInstalled || !FComThread)
        return;
    FComThread->OnCommand = nullptr;
    FComThread->OnLog = nullptr;
    FComThread->OnLoginRequest = nullptr;
    FComThread->OnProgress = nullptr;
    FComThread->OnUpdate = nullptr;
    FReceiversInstalled = false;
}

void TProject::ThreadCommand(TComThread& AThread, int32_t ASystemID, TComCommandCode ACode,
                             int32_t ARetCode) {
    // For example, a command for system 3 goes to the project on this thread whose SystemID is 3.
    // The primary handles it itself only when no such project is found and the system is its own.
    TProject* target = FParent ? FParent->ProjectBySystemID(&AThread, ASystemID) : nullptr;
    if (!target && ASystemID == SystemID())
        target = this;
    if (!target || target->FDetached)
        return;
    // Info and debug-info uploads save the target system before the command is reported.
    if (ACode == ccInfo || ACode == ccUploadDebugInfo)
        target->SaveTargetSystem();
    if (target->FParent)
        target->FParent->DoCommand(target, ACode, ARetCode);
}

void TProject::ThreadLoginRequest(TComThread& AThread, int32_t ASystemID, const std::string& ATargetName,
                                  std::string& AUsername, std::string& APassword, bool& AResult) {
    TProject* target = FParent ? FParent->ProjectBySystemID(&AThread, ASystemID) : nullptr;
    // Refused unless an attached project of that system is found and the host grants the login;
    // unlike ThreadCommand, there is no fallback to this project.
    AResult = target && target->FParent && !target->FDetached &&
              target->FParent->DoTargetLoginRequest(target, ATargetName, AUsername, APassword);
}

// The thread changed its copy of the profiles (a target-mode switch): every project on
// the thread takes over its system's profiles.
void TProject::ThreadUpdate(TGlobalEventType, void*) {
    if (!FComThread)
        return;
    // FSavingProfiles marks the copy as coming from the thread, so ProfilesChanged neither flags
    // the profiles modified nor loads them back into the thread.
    auto save = [this](TProject& AProject) {
        AProject.FSavingProfiles = true;
        FComThread->SaveComProfiles(AProject.SystemID(), AProject.FComProfiles);
        AProject.FSavingProfiles = false;
    };
    // Without a parent only this project's own profiles are taken over.
    if (!FParent) {
        save(*this);
        return;
    }
    for (const auto& project : *FParent)
        if (project->FComThread == FComThread)
            save(*project);
}

// A change the host makes to the profiles reaches the thread at once, so settings such as
// the collection size take effect without rebinding.
void TProject::ProfilesChanged(TGlobalEventType AType, void* AItem) {
    // A host edit marks the profiles modified, so the next ProjectOptionsChanged binds again.
    // While options are being applied, the load is left to that pass.
    if (!FSavingProfiles) {
        FComProfilesModified = true;
        if (FComThread && !FOptionsChanging)
            FComThread->LoadComProfiles(SystemID(), FComProfiles);
    }
    // The update goes out in every case, also for copies coming from the thread.
    RaiseUpdate(AType, AItem);
}
