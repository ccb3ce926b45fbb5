/*
 * Keeps the process's single project list in a file-local pointer that CreateInstance fills once
 * and DestroyInstance empties. It adds, deletes and looks up projects, runs the periodic delivery
 * pass, and routes project and thread notifications to the installed handlers. Deletion and thread
 * termination both check UpdateUnlocked. While a guarded pass runs, deleted projects wait in
 * FDeferred and termination waits in FTerminatePending, and DestroyDeferred carries both out once
 * RunPeriodic's guard is gone. The destructor sets FDestroying and drops every handler first, so
 * tearing down projects and threads raises no events.
 */
#include "ProjectList.h"

#include "DataItemList.h"
#include "Paths.h"
#include "PluginDriver.h"
#include "base/Identifiers.h"
#include "comm/ComThread.h"
#include "plugins/PluginAppCodec.h"
#include "plugins/PluginDebInfo.h"
#include "plugins/PluginProtocol.h"

#include <algorithm>

namespace {
std::unique_ptr<TProjectList> GProjectList;
// Caption of a group without a file name; ClearProjects and SetFileName with an empty name bring
// it back.
const char* const NewGroupCaption = "<new project group>";
} // namespace

TProjectList* TProjectList::Instance() {
    return GProjectList.get();
}

// A second call returns the existing list instead of replacing it.
TProjectList& TProjectList::CreateInstance() {
    if (!GProjectList)
        GProjectList = std::make_unique<TProjectList>();
    return *GProjectList;
}

void TProjectList::DestroyInstance() {
    GProjectList.reset();
}

TProjectList::TProjectList()
    : FAppCodecs(TPluginList::Of<TPluginAppCodec>()), FDebugInfoLoaders(TPluginList::Of<TPluginDebugInfo>()),
      FDrivers(TPluginList::Of<TPluginDriver>()), FProtocols(TPluginList::Of<TPluginProtocol>()),
      FCaption(NewGroupCaption), FComThreads(*this) {
    // Each plug-in list reports changes through DoGlobalUpdate, so a plug-in event reaches
    // OnUpdate only while the list is unlocked and not being destroyed.
    for (TPluginList* list : {FAppCodecs.get(), FDebugInfoLoaders.get(), FDrivers.get(), FProtocols.get()})
        list->OnChange = [this](TGlobalEventType AType, TPlugin* APlugin) { DoGlobalUpdate(AType, APlugin); };
}

TProjectList::~TProjectList() {
    FDestroying = true;
    OnCommand = nullptr;
    OnItemUpdate = nullptr;
    OnLog = nullptr;
    OnProgress = nullptr;
    OnTargetLoginRequest = nullptr;
    OnUpdate = nullptr;
    for (TPluginList* list : {FAppCodecs.get(), FDebugInfoLoaders.get(), FDrivers.get(), FProtocols.get()})
        list->OnChange = nullptr;
    // Deferred projects are no longer members, so the Clear below would not reach them; they leave
    // their threads here while the thread list still exists.
    for (auto& project : FDeferred)
        project->ReleaseThread();
    FDeferred.clear();
    // Projects go first (they leave their threads), then the threads, then the plug-ins.
    TBaseObjectList<TProject>::Clear();
    FComThreads.Clear();
}

// --- projects

int32_t TProjectList::AddProject(std::unique_ptr<TProject> AValue) {
    // Also returns -1 when another project has the same file name, and two empty names count as
    // the same.
    if (!AValue || ProjectByFileName(AValue->FileName()))
        return -1;
    // A clashing ID does not reject the project: it gets a fresh identifier instead.
    if (ProjectByID(AValue->ID()))
        AValue->SetID(NewIdentifier());
    // An untouched placeholder at the end (unmodified, no file name) is deleted, so the new
    // project takes its place.
    if (TProject* last = Last(); last && !last->Modified() && last->FileName().empty())
        DeleteProject(last);
    TProject* project = AppendProject(std::move(AValue));
    if (!FActiveProject)
        SetActiveProject(project);
    // Passing true binds a thread even when no option is pending.
    project->ProjectOptionsChanged(true);
    // The index is taken after any placeholder deletion, so it is the project's current position.
    return IndexOf(project);
}

// Skips AddProject's file-name, ID and placeholder rules and binds no thread.
TProject* TProjectList::AppendProject(std::unique_ptr<TProject> AValue) {
    if (!AValue)
        return nullptr;
    return Add(std::move(AValue));
}

// Non-members are ignored, so deleting the same pointer twice does nothing the second time.
void TProjectList::DeleteProject(TProject* AValue) {
    if (IndexOf(AValue) < 0)
        return;
    // The removal event goes out while the project is still a member, so handlers can still find
    // it in the list.
    DoGlobalUpdate(TGlobalEventType::geProjectRemoved, AValue);
    if (FActiveProject == AValue)
        FActiveProject = nullptr;
    // From now on the project passes nothing on; it keeps its parent until it has left its
    // thread, which needs the thread list.
    AValue->FDetached = true;
    // Extract takes ownership away from the list; from here on the project is no longer found by
    // the lookups.
    std::unique_ptr<TProject> project = Extract(AValue);
    // Inside a delivery pass the project may be on the call stack, and its thread may be
    // waiting on the hand-over that runs right now: both end when the pass is over.
    if (!UpdateUnlocked())
        FDeferred.push_back(std::move(project));
    else
        DestroyProject(std::move(project));
    // If the active project was removed, the first remaining project becomes active and its
    // activation event goes out.
    if (!FActiveProject && First())
        SetActiveProject(First());
}

// Leaves the thread before the parent is cleared; the project is destroyed only after both.
void TProjectList::DestroyProject(std::unique_ptr<TProject> AProject) {
    AProject->ReleaseThread();
    AProject->SetParent(nullptr);
    AProject.reset();
}

void TProjectList::ClearProjects() {
    TUpdateGuard guard(*this);
    // Every project leaves its thread before any removal event goes out.
    for (const auto& project : *this)
        project->ReleaseThread();
    FActiveProject = nullptr;
    while (!Empty())
        DeleteProject(Last());
    // Resets the group's file name, caption and modified flag, so the list reads as a new, unsaved
    // group.
    FFileName.clear();
    FCaption = NewGroupCaption;
    FModified = false;
}

TProject* TProjectList::ProjectByID(const std::string& AID) const {
    for (const auto& project : *this)
        if (project->ID() == AID)
            return project.get();
    return nullptr;
}

TProject* TProjectList::ProjectByFileName(const std::string& AFileName) const {
    for (const auto& project : *this)
        if (project->FileName() == AFileName)
            return project.get();
    return nullptr;
}

// Matches on the thread and the system ID together.
TProject* TProjectList::ProjectBySystemID(const TComThread* AThread, int32_t ASystemID) const {
    for (const auto& project : *this)
        if (project->ComThread() == AThread && project->SystemID() == ASystemID)
            return project.get();
    return nullptr;
}

// Returns null for a primary project, and also when the referenced project is missing or is not
// primary itself.
TComThread* TProjectList::FindPrimaryThread(const TProject* AProject) const {
    if (!AProject || AProject->IsPrimary())
        return nullptr;
    const TProject* primary = ProjectByID(AProject->PrimaryProjectID());
    return primary && primary->IsPrimary() ? primary->ComThread() : nullptr;
}

bool TProjectList::HasLinkedProject(const TProject* AProject) const {
    // True when some other, non-primary project names this project's ID as its primary.
    return AProject && std::any_of(begin(), end(), [AProject](const auto& AOther) {
               return AOther.get() != AProject && !AOther->IsPrimary() &&
                      AOther->PrimaryProjectID() == AProject->ID();
           });
}

// Each project's four plug-in references are checked; the codec is read from the stored FAppCodec.
bool TProjectList::UsesPlugin(const TPlugin* AItem) const {
    if (!AItem)
        return false;
    return std::any_of(begin(), end(), [AItem](const auto& AProject) {
        return AProject->FAppCodec.get() == AItem || AProject->DebugInfoLoader().get() == AItem ||
               AProject->Driver().get() == AItem || AProject->Protocol().get() == AItem;
    });
}

// Non-primary projects that point at AOldID are repointed to ANewID. Primary projects have their
// primary reference cleared on every call, whatever AOldID is.
void TProjectList::UpdateProjectReferences(const std::string& AOldID, const std::string& ANewID) {
    for (const auto& project : *this) {
        if (!project->IsPrimary()) {
            if (project->PrimaryProjectID() == AOldID)
                project->Options().ReplacePrimaryProjectID(ANewID);
        } else {
            project->Options().ReplacePrimaryProjectID("");
        }
    }
}

void TProjectList::SetActiveProject(TProject* AValue) {
    // Setting the same project again raises no activation event.
    if (AValue == FActiveProject)
        return;
    FActiveProject = AValue;
    DoGlobalUpdate(TGlobalEventType::geProjectActivated, AValue);
}

void TProjectList::SetFileName(const std::string& AValue) {
    FFileName = AValue;
    const size_t slash = AValue.find_last_of("/\\");
    // For example, "a/b\c" gives the caption "c", and a name without any separator is used whole.
    FCaption = AValue.empty() ? NewGroupCaption : AValue.substr(slash == std::string::npos ? 0 : slash + 1);
}

// --- delivery

void TProjectList::RunPeriodic() {
    // A handler that calls back in during a pass returns here at once; the outer pass does the
    // work.
    if (!UpdateUnlocked())
        return;
    {
        TUpdateGuard guard(*this);
        // Thread hand-overs run first, under the same lock as the distribution to projects.
        FComThreads.RunPendingCalls();
        // Walk a snapshot: handlers may delete projects (their destruction waits for the end).
        std::vector<TProject*> projects;
        for (const auto& project : *this)
            projects.push_back(project.get());
        // IndexOf skips snapshot entries removed earlier in this pass; those sit in FDeferred, so
        // their pointers are still valid.
        for (TProject* project : projects)
            if (IndexOf(project) >= 0)
                project->RunPeriodic();
    }
    // Runs after the guard's scope has closed, so the list is unlocked and the deferred work can
    // proceed.
    DestroyDeferred();
}

void TProjectList::DestroyDeferred() {
    if (!UpdateUnlocked())
        return;
    // The queue is moved out first, so a destruction that deletes again appends to a fresh
    // FDeferred rather than to the vector being walked.
    std::vector<std::unique_ptr<TProject>> deferred = std::move(FDeferred);
    FDeferred.clear();
    for (auto& project : deferred)
        DestroyProject(std::move(project));
    // Termination waits until the deferred projects have left their threads.
    if (FTerminatePending) {
        FTerminatePending = false;
        FComThreads.SafeTerminate();
    }
}

void TProjectList::SafeTerminateThreads() {
    // A thread waiting on the hand-over that is running right now cannot end before it
    // returns: inside a pass the threads are ended when the pass is over.
    if (!UpdateUnlocked()) {
        FTerminatePending = true;
        return;
    }
    FComThreads.SafeTerminate();
}

// The percent-bar flag is ignored; the start event carries AMax as its value.
void TProjectList::ProgressStart(const std::string& AID, bool, int32_t AMax, const std::string& AText) {
    DoProgress(AID, peStart, AMax, AText);
}

void TProjectList::ProgressAdvance(const std::string& AID, int32_t APos) {
    DoProgress(AID, peAdvance, APos, "");
}

void TProjectList::ProgressStop(const std::string& AID) {
    DoProgress(AID, peStop, 0, "");
}

// --- routing

void TProjectList::DoCommand(TProject* AProject, TComCommandCode ACommand, int32_t ARetCode) {
    if (OnCommand)
        OnCommand(AProject, ACommand, ARetCode);
}

void TProjectList::DoItemUpdate(TProject* AProject, TDataItemList* AList, TDataItem* AItem) {
    if (OnItemUpdate)
        OnItemUpdate(AProject, AList, AItem);
}

void TProjectList::DoLog(TKLogType ACode, const std::string& AText) const {
    if (OnLog)
        OnLog(ACode, AText);
}

void TProjectList::DoProgress(const std::string& AID, TProgressEventType ACode, int32_t AValue,
                              const std::string& AText) const {
    if (OnProgress)
        OnProgress(AID, ACode, AValue, AText);
}

// No user administration keeps target credentials: the host is asked; without a
// handler the login is refused.
bool TProjectList::DoTargetLoginRequest(TProject* AProject, const std::string& ATargetName,
                                        std::string& AUsername, std::string& APassword) {
    // The handler always starts from empty credentials.
    AUsername.clear();
    APassword.clear();
    bool result = false;
    if (OnTargetLoginRequest)
        OnTargetLoginRequest(AProject, ATargetName, AUsername, APassword, result);
    // A refusal wipes whatever the handler filled in, so callers see credentials only together
    // with true.
    if (!result) {
        AUsername.clear();
        APassword.clear();
    }
    return result;
}

void TProjectList::DoGlobalUpdate(TGlobalEventType AType, void* AItem) const {
    // During destruction or inside a locked pass the event is dropped here, not queued.
    if (!FDestroying && UpdateUnlocked() && OnUpdate)
        OnUpdate(AType, AItem);
}

// Unlike DoGlobalUpdate, this checks neither the lock nor FDestroying; the list itself is the
// event item.
void TProjectList::DoUpdate() {
    if (OnUpdate)
        OnUpdate(TGlobalEventType::geProjectsChanged, this);
}

void TProjectList::Notify(TProject* AItem, TListNotification AAction) {
    if (FDestroying)
        return;
    if (AAction == TListNotification::lnAdded) {
        AItem->SetParent(this);
        DoGlobalUpdate(TGlobalEventType::geProjectAdded, AItem);
        // A new project marks the group modified only outside loading, and only if the group has a
        // file or now holds more than one project. So the first project of an unsaved group leaves
        // it unmodified.
        if (!FLoading && (!FFileName.empty() || Count() > 1))
            FModified = true;
    }
}
