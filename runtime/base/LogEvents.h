#pragma once
// Log severities, progress reports and the handler types through which the
// communication thread (and the model above it) reports to the host.
#include <cstdint>
#include <functional>
#include <string>

enum TKLogType : int32_t {
    lgNone = 0,
    lgError = 1,
    lgWarning = 2,
    lgNote = 3,
    lgHint = 4,
    lgInfo = 5,
    lgInputError = 6,
    lgIOError = 7,
    lgAll = 8,
};

enum TProgressEventType : int32_t { peStart = 0, peAdvance = 1, peStop = 2 };

using TLogEvent = std::function<void(TKLogType ACode, const std::string& AErrorText)>;
using TProgressEvent = std::function<void(const std::string& AID, TProgressEventType ACode, int32_t AValue,
                                          const std::string& AText)>;
