#pragma once
// The communication threads in use by the projects of the project list. Removing a
// thread terminates it safely and frees it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TComThread;
class TProject;
class TProjectList;

class TComThreadList {
public:
    explicit TComThreadList(TProjectList& AOwner);
    ~TComThreadList();
    TComThreadList(const TComThreadList&) = delete;
    TComThreadList& operator=(const TComThreadList&) = delete;

    // The thread the project should use (creating and starting one when needed); null
    // for a secondary project without its primary.
    TComThread* AddProjectThread(TProject* AProject);
    // Removes the project's thread unless another project still uses it.
    void DeleteProjectThread(TComThread* AThread);
    // Projects bound to a thread of this list, whether the project list holds them or not (a
    // project made outside a group uses the process-wide list's threads without being in it).
    void Bind(TProject* AProject);
    void Unbind(const TProject* AProject);
    TComThread* FindByID(const std::string& AID) const;
    // Every thread, in list order, terminated safely (they stay in the list).
    void SafeTerminate();
    // Removes every thread and resets the name counter; a project still bound (one made outside
    // a group, outliving the list) is told its thread is gone.
    void Clear();
    // Runs the hand-overs every thread is waiting on.
    void RunPendingCalls();

    int32_t Count() const { return static_cast<int32_t>(FThreads.size()); }
    TComThread* Items(int32_t AIndex) const { return FThreads.at(static_cast<size_t>(AIndex)).get(); }
    int32_t IndexOf(const TComThread* AThread) const;
    int32_t ThreadCnt() const { return FThreadCnt; }

private:
    void Remove(int32_t AIndex);
    bool UsedExcept(const TComThread* AThread, const TProject* AExcept, bool APrimaryOnly) const;

    TProjectList& FOwner;
    std::vector<std::unique_ptr<TComThread>> FThreads;
    int32_t FThreadCnt = 0;
    std::vector<TProject*> FBound;
};
