#pragma once
// One queued command: its code and the parameter object it owns.
#include <memory>

#include "ComCommandCode.h"
#include "ComCommandParams.h"

struct TComCommand {
    TComCommandCode Command = ccNone;
    std::unique_ptr<TComCommandParams> Parameters;
};
