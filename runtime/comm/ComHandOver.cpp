/*
 * Worker threads queue calls as shared TPending records under FSync and wait on FCond. The host's
 * RunPending takes them in order, runs each outside the lock, then marks it Done and wakes every
 * waiter. Call waits for its own record's Done, while Post waits only until FPosted drops below
 * MaxPosted. MarkFinished lets a host in WaitForWork return before its timeout.
 */
#include "ComHandOver.h"

#include "base/ExceptionText.h"

void TComHandOver::Call(std::function<void()> ACall) {
    // Shared so the record outlives the queue entry the host pops while this side still waits on
    // Done.
    auto pending = std::make_shared<TPending>(TPending{std::move(ACall)});
    std::unique_lock lock(FSync);
    FPending.push_back(pending);
    FCond.notify_all();
    FCond.wait(lock, [&] { return pending->Done; });
}

void TComHandOver::Post(std::function<void()> ACall) {
    auto pending = std::make_shared<TPending>(TPending{std::move(ACall), true});
    std::unique_lock lock(FSync);
    FCond.wait(lock, [&] { return FPosted < MaxPosted; });
    FPending.push_back(std::move(pending));
    ++FPosted;
    FCond.notify_all();
}

int TComHandOver::RunPending() {
    int count = 0;
    for (;;) {
        std::shared_ptr<TPending> pending;
        {
            std::lock_guard lock(FSync);
            if (FPending.empty())
                return count;
            pending = FPending.front();
            FPending.pop_front();
        }
        // A handler's failure is the host's business; it must not leave the worker waiting.
        try {
            // Run with FSync released, so workers can keep queueing while the host is busy with
            // it.
            pending->Call();
        } catch (...) {
            Report(CurrentExceptionText());
        }
        ++count;
        std::lock_guard lock(FSync);
        // Set even when the call threw, so a waiting Call is released after a failed handler too.
        pending->Done = true;
        if (pending->Posted)
            --FPosted;
        FCond.notify_all();
    }
}

void TComHandOver::SetFailureReport(std::function<void(const std::string&)> AReport) {
    FReport = std::move(AReport);
}

void TComHandOver::Report(const std::string& AText) noexcept {
    try {
        if (FReport)
            FReport("hand-over to the host failed: " + AText);
    } catch (...) {
        // The report itself failed; nothing is left to tell it to.
    }
}

void TComHandOver::WaitForWork(std::chrono::milliseconds ATimeout) {
    std::unique_lock lock(FSync);
    FCond.wait_for(lock, ATimeout, [&] { return !FPending.empty() || FFinished; });
}

void TComHandOver::MarkFinished() {
    std::lock_guard lock(FSync);
    FFinished = true;
    FCond.notify_all();
}

void TComHandOver::ResetFinished() {
    std::lock_guard lock(FSync);
    FFinished = false;
}

bool TComHandOver::Finished() const {
    std::lock_guard lock(FSync);
    return FFinished;
}
