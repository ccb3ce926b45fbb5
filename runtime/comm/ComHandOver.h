#pragma once
// Hand-over of calls from a communication thread to the host thread. A question (Call)
// waits until the host has run it; a report (Post) is queued and the worker goes on, unless
// the host has fallen far behind. The host runs pending calls in order, in its periodic
// entry and while it waits for the worker to end.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TComHandOver {
public:
    // Reports the host has not run yet before Post waits for it to catch up.
    static constexpr size_t MaxPosted = 1024;

    // Worker side: returns once the host has run ACall.
    void Call(std::function<void()> ACall);
    // Worker side: queues ACall for the host and returns (waits only while MaxPosted
    // reports are pending).
    void Post(std::function<void()> ACall);
    // Host side: runs every call pending now; returns how many ran.
    int RunPending();
    // Host side: waits until a call is pending, the worker has finished, or the time is up.
    void WaitForWork(std::chrono::milliseconds ATimeout);
    // Worker side, as its last act: wakes a host waiting for the end.
    void MarkFinished();
    void ResetFinished();
    bool Finished() const;
    // Host side: told the text of a call's failure (the call itself is done with).
    void SetFailureReport(std::function<void(const std::string&)> AReport);

private:
    void Report(const std::string& AText) noexcept;

    struct TPending {
        std::function<void()> Call;
        bool Posted = false;
        bool Done = false;
    };
    mutable std::mutex FSync;
    std::condition_variable FCond;
    std::deque<std::shared_ptr<TPending>> FPending;
    size_t FPosted = 0; // reports among FPending
    bool FFinished = false;
    std::function<void(const std::string&)> FReport; // host thread only
};
