#pragma once
// The bounded first-in-first-out command queue of a communication thread, with the
// active command and the code last accepted, all under the command lock FCmdSync.
// Ownership: a parameter object belongs to the queue from Add on, to the caller of
// Next from then on; dropped and cleared commands are freed at once.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "ComCommand.h"

class TComCommandQueue {
public:
    static constexpr size_t MaxCount = 50;

    enum class TAddResult { Added, Suppressed, Full };

    TAddResult Add(TComCommand ACommand, bool AIfNotLastAdded);
    void Clear();
    // The queue is not empty or a command is active.
    bool IsCommandQueued() const;
    bool CommandQueued(TComCommandCode ACode) const;
    // Takes the oldest command (it becomes the active one), or makes ccNone active.
    TComCommand Next();
    TComCommandCode ActiveCommand() const;
    // Lets a pass end its command early (ccInfo, a successful ccTerminal).
    void SetActiveCommand(TComCommandCode ACode);
    size_t Count() const;
    // Waits until a command is queued, Wake is called, or the time is up.
    void WaitForCommand(std::chrono::milliseconds ATimeout);
    void Wake();

private:
    mutable std::mutex FCmdSync;
    std::deque<TComCommand> FCommandQueue;
    TComCommandCode FActiveCommand = ccNone;
    TComCommandCode FLastAddedCommand = ccNone;
    std::condition_variable FQueued;
    bool FWoken = false;
};
