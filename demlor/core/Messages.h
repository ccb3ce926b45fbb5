#pragma once
// What the core tells the user: message kinds and log levels (the window decides how to show them).
#include <QString>

enum class TMsgIcon { Stop, Information, Question };

// Log levels of the log page (1 ... 7).
enum TLogLevel { llError = 1, llWarning, llNote, llHint, llInfo, llInputError, llIOError };

struct TLoginCredentials {
    QString Username;
    QString Password;
};
