#pragma once
// The output-priority check that guards every configuration write.
#include <QString>

#include <array>

struct TOutputPriority {
    int Prio = 0;  // 0 not used, 1 ... 12 first ... twelfth
    int Phase = 0; // 0 ... 2
};

// Per phase, each priority 1 ... 12 may be used once, without gaps after an unused one. Under
// "sum of all phases" every output counts as phase 0.
bool CheckPriorities(const std::array<TOutputPriority, 12>& Outputs, bool SumOfPhases);
QString PrioritiesMessage();

class TDeviceMap;
// The check on the priority and phase items of the twelve outputs.
bool CheckPriorities(const TDeviceMap& Map, bool SumOfPhases);
