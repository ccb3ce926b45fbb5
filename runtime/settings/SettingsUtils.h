#pragma once
// Helpers shared by the settings classes.
#include "model/Base.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// Setter rule of the model: store and signal a change only when the value differs.
template <typename T, typename V> bool SetAndSignal(TBaseObject& AObject, T& AField, V&& AValue) {
    if (AField == AValue)
        return false;
    AField = std::forward<V>(AValue);
    AObject.Changed();
    return true;
}

// A selection index kept inside 0 .. ACount - 1, -1 for an empty list.
inline int32_t ClampSelection(int32_t AIndex, int32_t ACount) {
    return ACount <= 0 ? -1 : std::clamp(AIndex, 0, ACount - 1);
}
