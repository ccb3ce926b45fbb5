#include "FaultInjector.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "PtyPort.h"

TFaultInjector::TFaultInjector(const TFaultSettings& ASettings)
    : FSettings(ASettings), FRandom(ASettings.Seed) {}

bool TFaultInjector::Chance(double ARate) {
    if (ARate <= 0)
        return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom) < ARate;
}

std::string TFaultInjector::Send(TPtyPort& APort, std::vector<uint8_t> AReply) {
    if (AReply.empty())
        return "no reply";
    // Both decisions are drawn every time so that one rate does not shift the other's sequence.
    const bool drop = Chance(FSettings.DropRate);
    const bool corrupt = Chance(FSettings.CorruptRate);
    if (drop)
        return "reply dropped";
    std::string outcome = "sent";
    if (corrupt) {
        const size_t index = std::uniform_int_distribution<size_t>(0, AReply.size() - 1)(FRandom);
        const int bit = std::uniform_int_distribution<int>(0, 7)(FRandom);
        AReply[index] ^= static_cast<uint8_t>(1u << bit);
        outcome = "sent with byte " + std::to_string(index) + " corrupted";
    }
    if (FSettings.DelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(FSettings.DelayMs));
    if (!SendThrottled(APort, AReply))
        return "send failed";
    return outcome;
}

bool TFaultInjector::SendThrottled(TPtyPort& APort, const std::vector<uint8_t>& AReply) {
    if (FSettings.Baud <= 0)
        return APort.Send(AReply);
    // 8N1: ten bit times per byte. A byte leaves once its time on a real line has passed;
    // waking at least every millisecond keeps the gaps between bytes as short as a receiver's
    // inter-byte time-out expects, instead of sending bursts.
    using TClock = std::chrono::steady_clock;
    using TSeconds = std::chrono::duration<double>;
    constexpr auto kSlice = std::chrono::milliseconds(1);
    const double bytesPerSecond = FSettings.Baud / 10.0;
    const auto start = TClock::now();
    const auto completeAt = [&](size_t ACount) {
        return start + std::chrono::duration_cast<TClock::duration>(TSeconds(ACount / bytesPerSecond));
    };
    for (size_t done = 0; done < AReply.size();) {
        const double elapsed = TSeconds(TClock::now() - start).count();
        const size_t due = std::min(AReply.size(), static_cast<size_t>(elapsed * bytesPerSecond));
        if (due > done) {
            if (!APort.Send(std::span(AReply).subspan(done, due - done)))
                return false;
            done = due;
        }
        // The last wake falls on the reply's end: a real line delivers the last byte then,
        // not up to a slice later.
        if (done < AReply.size())
            std::this_thread::sleep_until(
                std::min(std::max(completeAt(done + 1), TClock::now() + kSlice), completeAt(AReply.size())));
    }
    return true;
}
