#pragma once
// The process-wide project list: owns the projects, the communication threads and the
// four plug-in lists, routes every notification of threads and projects to its handlers
// (the project group installs them) and runs the periodic delivery. Exactly one exists
// while the library is loaded; the library's load and unload hooks create and destroy it.
#include "ComThreadList.h"
#include "Project.h"
#include "base/Base.h"
#include "base/LogEvents.h"
#include "plugins/PluginList.h"
#include "settings/ComProfiles.h"
#include "settings/Settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TProjectCommandEvent =
    std::function<void(TProject* AProject, TComCommandCode ACommand, int32_t ARetCode)>;
using TProjectItemUpdateEvent =
    std::function<void(TProject* AProject, TDataItemList* AList, TDataItem* AItem)>;
// AUsername and APassword are 8-bit texts; AResult comes in false.
using TProjectTargetLoginRequest =
    std::function<void(TProject* AProject, const std::string& ATargetName, std::string& AUsername,
                       std::string& APassword, bool& AResult)>;

class TProjectList : public TBaseObjectList<TProject> {
public:
    TProjectList();
    ~TProjectList() override;

    // The one list of the process; null outside the library's lifetime.
    static TProjectList* Instance();
    static TProjectList& CreateInstance();
    static void DestroyInstance();

    // --- projects
    // AddProject rules: -1 for none or a duplicate file name; replaces an untouched last
    // project; binds the project to a thread.
    int32_t AddProject(std::unique_ptr<TProject> AValue);
    // Appends a project without those rules (the project group's AddProject).
    TProject* AppendProject(std::unique_ptr<TProject> AValue);
    // Destroys a member (later, when a delivery pass runs right now).
    void DeleteProject(TProject* AValue);
    void ClearProjects();
    TProject* ProjectByID(const std::string& AID) const;
    TProject* ProjectByFileName(const std::string& AFileName) const;
    TProject* ProjectBySystemID(const TComThread* AThread, int32_t ASystemID) const;
    TComThread* FindPrimaryThread(const TProject* AProject) const;
    bool HasLinkedProject(const TProject* AProject) const;
    bool UsesPlugin(const TPlugin* AItem) const;
    void UpdateProjectReferences(const std::string& AOldID, const std::string& ANewID);
    TProject* ActiveProject() const { return FActiveProject; }
    void SetActiveProject(TProject* AValue);

    // --- delivery
    // Runs the hand-overs the threads wait on, then every project's distribution; does
    // nothing while a pass runs further up the stack (the list is locked).
    void RunPeriodic();
    // Ends every thread safely; inside a delivery pass this happens when the pass ends.
    void SafeTerminateThreads();

    // --- progress reports of the list
    void ProgressStart(const std::string& AID, bool APercentBar, int32_t AMax, const std::string& AText);
    void ProgressAdvance(const std::string& AID, int32_t APos);
    void ProgressStop(const std::string& AID);

    // --- parts
    TPluginList& AppCodecs() { return *FAppCodecs; }
    TPluginList& DebugInfoLoaders() { return *FDebugInfoLoaders; }
    TPluginList& Drivers() { return *FDrivers; }
    TPluginList& Protocols() { return *FProtocols; }
    TComThreadList& ComThreads() { return FComThreads; }
    // The process-wide settings; their profiles are the starting profiles of new projects.
    TSettings& Settings() { return FSettings; }
    TComProfiles& DefaultProfiles() { return FSettings.ComProfiles(); }
    const std::string& Caption() const { return FCaption; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AValue);
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    bool Loading() const { return FLoading; }

    // --- routing (projects and threads call these)
    void DoCommand(TProject* AProject, TComCommandCode ACommand, int32_t ARetCode);
    void DoItemUpdate(TProject* AProject, TDataItemList* AList, TDataItem* AItem);
    void DoLog(TKLogType ACode, const std::string& AText) const;
    void DoProgress(const std::string& AID, TProgressEventType ACode, int32_t AValue,
                    const std::string& AText) const;
    bool DoTargetLoginRequest(TProject* AProject, const std::string& ATargetName, std::string& AUsername,
                              std::string& APassword);
    void DoGlobalUpdate(TGlobalEventType AType, void* AItem) const;

    TProjectCommandEvent OnCommand;
    TProjectItemUpdateEvent OnItemUpdate;
    TLogEvent OnLog;
    TProgressEvent OnProgress;
    TProjectTargetLoginRequest OnTargetLoginRequest;
    TGlobalEvent OnUpdate;

protected:
    void DoUpdate() override;
    void Notify(TProject* AItem, TListNotification AAction) override;

private:
    void DestroyDeferred();
    void DestroyProject(std::unique_ptr<TProject> AProject);

    TProject* FActiveProject = nullptr;
    std::unique_ptr<TPluginList> FAppCodecs;
    std::unique_ptr<TPluginList> FDebugInfoLoaders;
    std::unique_ptr<TPluginList> FDrivers;
    std::unique_ptr<TPluginList> FProtocols;
    std::string FCaption;
    TComThreadList FComThreads;
    TSettings FSettings;
    std::string FFileName;
    bool FLoading = false;
    bool FModified = false;
    // Projects deleted during a delivery pass, destroyed when it ends.
    std::vector<std::unique_ptr<TProject>> FDeferred;
    bool FTerminatePending = false;
    bool FDestroying = false;
};
