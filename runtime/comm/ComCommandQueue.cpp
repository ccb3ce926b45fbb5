/*
 * Every method holds FCmdSync, so the host adding commands and the communication thread taking
 * them see one consistent queue, active command and last-added code. Add and Wake notify FQueued.
 * WaitForCommand sleeps on it until a command is queued, FWoken is set, or the timeout passes.
 */
#include "ComCommandQueue.h"

#include <algorithm>

TComCommandQueue::TAddResult TComCommandQueue::Add(TComCommand ACommand, bool AIfNotLastAdded) {
    std::lock_guard lock(FCmdSync);
    const size_t n = FCommandQueue.size();
    // The size limit is checked before suppression: with MaxCount commands queued, every Add
    // returns Full.
    if (n >= MaxCount)
        return TAddResult::Full;
    // Only push_back adds entries, so when the queue is not empty, FLastAddedCommand is the code
    // at its back. Example: with [ccRead] queued, Add(ccRead, true) is suppressed; with the queue
    // empty it is added, even while ccRead is active.
    if (n != 0 && AIfNotLastAdded && ACommand.Command == FLastAddedCommand)
        return TAddResult::Suppressed;
    FLastAddedCommand = ACommand.Command;
    FCommandQueue.push_back(std::move(ACommand));
    FQueued.notify_all();
    return TAddResult::Added;
}

void TComCommandQueue::Clear() {
    // The commands are swapped out under the lock and destroyed when dropped leaves scope, after
    // the lock is released. The active and last-added codes are left unchanged.
    std::deque<TComCommand> dropped;
    {
        std::lock_guard lock(FCmdSync);
        dropped.swap(FCommandQueue);
    }
}

bool TComCommandQueue::IsCommandQueued() const {
    std::lock_guard lock(FCmdSync);
    return !FCommandQueue.empty() || FActiveCommand != ccNone;
}

bool TComCommandQueue::CommandQueued(TComCommandCode ACode) const {
    std::lock_guard lock(FCmdSync);
    return FActiveCommand == ACode ||
           std::any_of(FCommandQueue.begin(), FCommandQueue.end(),
                       [ACode](const TComCommand& c) { return c.Command == ACode; });
}

TComCommand TComCommandQueue::Next() {
    std::lock_guard lock(FCmdSync);
    TComCommand result;
    if (!FCommandQueue.empty()) {
        result = std::move(FCommandQueue.front());
        FCommandQueue.pop_front();
    }
    // On an empty queue the active command becomes ccNone, which lets IsCommandQueued turn false.
    FActiveCommand = result.Command;
    return result;
}

TComCommandCode TComCommandQueue::ActiveCommand() const {
    std::lock_guard lock(FCmdSync);
    return FActiveCommand;
}

void TComCommandQueue::SetActiveCommand(TComCommandCode ACode) {
    std::lock_guard lock(FCmdSync);
    FActiveCommand = ACode;
}

size_t TComCommandQueue::Count() const {
    std::lock_guard lock(FCmdSync);
    return FCommandQueue.size();
}

void TComCommandQueue::WaitForCommand(std::chrono::milliseconds ATimeout) {
    std::unique_lock lock(FCmdSync);
    // The predicate covers spurious wakeups. FWoken is reset after every wait, even on timeout, so
    // one Wake made before a wait ends that wait at once and is then used up.
    FQueued.wait_for(lock, ATimeout, [&] { return !FCommandQueue.empty() || FWoken; });
    FWoken = false;
}

void TComCommandQueue::Wake() {
    std::lock_guard lock(FCmdSync);
    FWoken = true;
    FQueued.notify_all();
}
