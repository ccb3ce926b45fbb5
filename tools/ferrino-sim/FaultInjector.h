#pragma once
// Line faults for reliability tests: lost and damaged replies, late replies and a slow
// line. A fixed seed makes every run take the same decisions.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class TPtyPort;

struct TFaultSettings {
    double CorruptRate = 0;
    double DropRate = 0;
    int DelayMs = 0;
    int Baud = 0;
    uint32_t Seed = 1;
};

class TFaultInjector {
public:
    explicit TFaultInjector(const TFaultSettings& ASettings);

    // Sends a reply through the faults; returns what happened to it, for the exchange log.
    std::string Send(TPtyPort& APort, std::vector<uint8_t> AReply);

private:
    bool Chance(double ARate);
    bool SendThrottled(TPtyPort& APort, const std::vector<uint8_t>& AReply);

    TFaultSettings FSettings;
    std::mt19937 FRandom;
};
