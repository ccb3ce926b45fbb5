// Any block given to the target-information parser is accepted or refused, never read
// beyond its end; an accepted block can be written out again.
#include "TargetInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    TTargetSystem system;
    if (system.SetInfoString(std::span<const uint8_t>(AData, ASize)))
        (void)system.GetInfoString();
    return 0;
}
