/*
 * Each Assign first runs its base class's Assign and copies its own fields only when the source's
 * dynamic type is this class or derives from it. Assigning between sibling classes therefore
 * copies only the shared part. Example: a TAddressCountParams assigned from a TAddressParams takes
 * the SystemID, but keeps its own Value and Address.
 */
#include "ComCommandParams.h"

void TTextParams::Assign(const TComCommandParams& ASource) {
    TComCommandParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TTextParams*>(&ASource))
        FText = src->FText;
}

void TIntParams::Assign(const TComCommandParams& ASource) {
    TComCommandParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TIntParams*>(&ASource))
        FValue = src->FValue;
}

// The mask travels with the data: a copy without it would write bits the
// original never meant to touch.
void TDataParams::Assign(const TComCommandParams& ASource) {
    TComCommandParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TDataParams*>(&ASource)) {
        FData = src->FData;
        FMaskData = src->FMaskData;
    }
}

void TDataPathParams::Assign(const TComCommandParams& ASource) {
    TDataParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TDataPathParams*>(&ASource))
        FPath = src->FPath;
}

void TAddressParams::Assign(const TComCommandParams& ASource) {
    TDataParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TAddressParams*>(&ASource))
        FAddress = src->FAddress;
}

void TAddressDelayParams::Assign(const TComCommandParams& ASource) {
    TAddressParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TAddressDelayParams*>(&ASource))
        FDelay = src->FDelay;
}

// The base here is TIntParams, not TDataParams, so an address-count object never takes data or a
// mask from any source.
void TAddressCountParams::Assign(const TComCommandParams& ASource) {
    TIntParams::Assign(ASource);
    if (auto* src = dynamic_cast<const TAddressCountParams*>(&ASource))
        FAddress = src->FAddress;
}
