/*
 * Checks the priority rules on plain priority/phase pairs, or on the values read from the device
 * map's twelve outputs.
 */
#include "Priorities.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "LanguageKeys.h"

#include <QStringList>

bool CheckPriorities(const std::array<TOutputPriority, 12>& Outputs, bool SumOfPhases) {
    for (int phase = 0; phase < 3; ++phase) {
        std::array<int, 13> count{};
        for (const TOutputPriority& o : Outputs)
            if ((SumOfPhases ? 0 : o.Phase) == phase && o.Prio >= 1 && o.Prio <= 12)
                ++count[static_cast<size_t>(o.Prio)];
        bool gap = false;
        for (size_t k = 1; k <= 12; ++k) {
            // A duplicate fails, and so does a used priority after an unused one. For example, 1,
            // 2, 4 in one phase fails at 4, because 3 set the gap.
            if (count[k] > 1 || (count[k] == 1 && gap))
                return false;
            gap = gap || count[k] == 0;
        }
    }
    return true;
}

QString PrioritiesMessage() {
    return PrioritiesMessage(TLanguageTexts{});
}

bool CheckPriorities(const TDeviceMap& Map, bool SumOfPhases) {
    std::array<TOutputPriority, KOutputCount> outputs{};
    for (int i = 0; i < KOutputCount; ++i) {
        outputs[static_cast<size_t>(i)].Prio =
            static_cast<int>(RoundEven(Map.OutputItem("Prio", i)->Value()));
        outputs[static_cast<size_t>(i)].Phase =
            static_cast<int>(RoundEven(Map.OutputItem("Phase", i)->Value()));
    }
    return CheckPriorities(outputs, SumOfPhases);
}
