/*
 * Owns the communication threads and keeps a separate list of bound projects, which decides
 * whether a thread is still in use. AddProjectThread first takes the primary thread the owning
 * project list finds for the project, then reuses any thread that no other bound primary project
 * uses, and only then creates, names, starts and appends a new thread. A thread is removed only
 * when no bound project uses it, and removal always takes the thread out of the vector before
 * terminating it. Clear first tells every bound project that its thread is gone, then removes all
 * threads.
 */
#include "ComThreadList.h"

#include "Project.h"
#include "ProjectList.h"
#include "comm/ComThread.h"

#include <algorithm>
#include <utility>

TComThreadList::TComThreadList(TProjectList& AOwner) : FOwner(AOwner) {}

TComThreadList::~TComThreadList() {
    Clear();
}

int32_t TComThreadList::IndexOf(const TComThread* AThread) const {
    for (size_t i = 0; i < FThreads.size(); ++i)
        if (FThreads[i].get() == AThread)
            return static_cast<int32_t>(i);
    return -1;
}

TComThread* TComThreadList::AddProjectThread(TProject* AProject) {
    if (!AProject)
        return nullptr;
    TComThread* primary = FOwner.FindPrimaryThread(AProject);
    // A found primary thread is returned as is; a secondary project without one gets null here and
    // never a thread of its own.
    if (primary || !AProject->IsPrimary())
        return primary;
    // Only bound primary projects other than AProject count as users, so a thread used only by
    // secondary projects can be handed out again.
    for (const auto& thread : FThreads)
        if (!UsedExcept(thread.get(), AProject, true))
            return thread.get();
    // The counter only grows until Clear: after three threads were made and one removed, the next
    // is still named "thread3".
    auto thread = std::make_unique<TComThread>("thread" + std::to_string(FThreadCnt));
    thread->SetPluginLists(&FOwner.Protocols(), &FOwner.Drivers(), &FOwner.AppCodecs());
    thread->SetProjectFileName(AProject->FileName());
    thread->Start();
    ++FThreadCnt;
    FThreads.push_back(std::move(thread));
    return FThreads.back().get();
}

void TComThreadList::DeleteProjectThread(TComThread* AThread) {
    const int32_t index = IndexOf(AThread);
    // Passing no excepted project and all usages means any bound project, primary or secondary,
    // keeps the thread; a thread not in this list is ignored.
    if (index >= 0 && !UsedExcept(AThread, nullptr, false))
        Remove(index);
}

void TComThreadList::Bind(TProject* AProject) {
    if (std::find(FBound.begin(), FBound.end(), AProject) == FBound.end())
        FBound.push_back(AProject);
}

void TComThreadList::Unbind(const TProject* AProject) {
    std::erase(FBound, AProject);
}

bool TComThreadList::UsedExcept(const TComThread* AThread, const TProject* AExcept, bool APrimaryOnly) const {
    return AThread && std::any_of(FBound.begin(), FBound.end(), [&](const TProject* AProject) {
               return AProject != AExcept && AProject->ComThread() == AThread &&
                      (!APrimaryOnly || AProject->IsPrimary());
           });
}

TComThread* TComThreadList::FindByID(const std::string& AID) const {
    for (const auto& thread : FThreads)
        if (thread->ID() == AID)
            return thread.get();
    return nullptr;
}

void TComThreadList::SafeTerminate() {
    for (const auto& thread : FThreads)
        thread->SafeTerminate();
}

void TComThreadList::Clear() {
    // The bound list is emptied before the calls, so a ThreadGone handler that unbinds finds
    // nothing left to erase.
    for (TProject* project : std::exchange(FBound, {}))
        project->ThreadGone();
    while (!FThreads.empty())
        Remove(Count() - 1);
    FThreadCnt = 0;
}

void TComThreadList::RunPendingCalls() {
    // A hand-over may end a thread (a project deleted inside a handler is destroyed
    // later, so the list itself stays as it is during this walk).
    for (size_t i = 0; i < FThreads.size(); ++i)
        FThreads[i]->RunPendingCalls();
}

void TComThreadList::Remove(int32_t AIndex) {
    // The thread leaves the vector before SafeTerminate runs, so the list never shows a thread
    // being torn down; the unique_ptr frees it on return.
    std::unique_ptr<TComThread> thread = std::move(FThreads.at(static_cast<size_t>(AIndex)));
    FThreads.erase(FThreads.begin() + AIndex);
    thread->SafeTerminate();
}
