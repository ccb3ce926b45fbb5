#pragma once
// The real px_runtime.so with its exports bound by name, for the Api* tests.
#include "PxRuntimeApi.h"
#include "RuntimeLib.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#define PX_BIND(Name) decltype(&::Name) Name = Lib.Get<decltype(::Name)>(#Name)

struct TApiLib {
    // Number texts in these tests use "." as decimal separator.
    static bool UseCLocale() { return setenv("LC_ALL", "C", 1) == 0; }
    bool LocaleSet = UseCLocale();
    TRuntimeLib Lib;

    // Reads a text property through the two-call transfer.
    template <typename F, typename... A> std::string Text(F AGetter, uint64_t AHandle, A... AArgs) {
        int32_t size = -1;
        if (AGetter(AHandle, AArgs..., nullptr, &size) != 1)
            return "<failed>";
        std::string text(static_cast<size_t>(size), '\0');
        if (size > 0 && AGetter(AHandle, AArgs..., text.data(), &size) != 1)
            return "<failed>";
        return text;
    }
};

// Collects every OnError a project group reports; the sink handle is the list.
using TErrors = std::vector<std::pair<TPXErrorCode, std::string>>;

inline uint8_t RecordError(IPXProjectGroupEvents ASink, TPXErrorCode ACode, const char* AText) {
    reinterpret_cast<TErrors*>(ASink)->emplace_back(ACode, AText);
    return 1;
}
