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
    // 8N1: ten bit times per byte. Bytes go out in small bursts on a fixed schedule.
    using TClock = std::chrono::steady_clock;
    const double bytesPerSecond = FSettings.Baud / 10.0;
    const size_t burst = std::max<size_t>(1, static_cast<size_t>(bytesPerSecond / 100));
    const auto start = TClock::now();
    for (size_t done = 0; done < AReply.size();) {
        const size_t count = std::min(burst, AReply.size() - done);
        if (!APort.Send(std::span(AReply).subspan(done, count)))
            return false;
        done += count;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<TClock::duration>(
                                                  std::chrono::duration<double>(done / bytesPerSecond)));
    }
    return true;
}
