#pragma once
// What every export shares: nothing crosses as an exception, a handle must name a live
// facade of the export's kind, results go through pointers that must not be null, and
// model objects destroyed from inside a notification die only when the outermost
// export returns (the model may still be iterating over them).
#include "HandleTable.h"
#include "PxRuntimeApi.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

// Raised for a null result pointer or an argument the export cannot use.
struct TPXBadArgument : std::invalid_argument {
    TPXBadArgument() : std::invalid_argument("a result pointer is null or an argument is unusable") {}
};

// The export a helper serves: every helper below takes it as its last argument, defaulted
// at the call to the calling function's name, so a report names the export.
using TExportSite = const char*;

// Inside a catch block: tells the host, through its error notification at note level,
// which export failed and why. The export's own result stays 0.
void LogExportFailure(TExportSite ASite) noexcept;

// Counts nested export calls on the host thread; the outermost one, when it ends,
// destroys the model objects whose facades were destroyed meanwhile.
class TExportScope {
public:
    TExportScope();
    ~TExportScope();
    TExportScope(const TExportScope&) = delete;
    TExportScope& operator=(const TExportScope&) = delete;
    static bool Nested();
};

// Destroys the facade's model object now, or at the end of the outermost export.
void DisposeFacade(std::shared_ptr<TPXFacade> AFacade);

template <typename F> TPXResult Guard(F&& AAction, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    try {
        TExportScope scope;
        return AAction() ? 1 : 0;
    } catch (...) {
        LogExportFailure(ASite);
        return 0;
    }
}

// AAction(AModel) as an export's success: an action without a result counts as done.
template <typename F, typename M> bool Done(F& AAction, M& AModel) {
    if constexpr (std::is_void_v<decltype(AAction(AModel))>) {
        AAction(AModel);
        return true;
    } else {
        return AAction(AModel);
    }
}

template <typename T, typename F>
TPXResult WithFacade(uint64_t AHandle, F&& AAction, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return Guard(
        [&]() -> bool {
            auto facade = HandleTable().Find<T>(AHandle);
            return facade && AAction(*facade);
        },
        ASite);
}

template <typename T, typename V> void Put(T* AOut, V AValue) {
    if (!AOut)
        throw TPXBadArgument{};
    *AOut = static_cast<T>(AValue);
}

// Field of the record a facade refers to (ARecord gives it, or null), or the empty value when
// the facade refers to nothing.
template <typename T, typename V, typename R, typename F>
TPXResult GetRecordField(uint64_t AHandle, V* AValue, R ARecord, F AField,
                         TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<T>(
        AHandle,
        [&](T& AFacade) {
            const auto* record = ARecord(AFacade);
            Put(AValue, record ? AField(*record) : V{});
            return true;
        },
        ASite);
}

// Registers a new facade made by AMake and writes its handle.
template <typename F>
TPXResult Construct(uint64_t* AHandle, F&& AMake, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return Guard(
        [&]() -> bool {
            if (!AHandle)
                return false;
            std::shared_ptr<TPXFacade> facade = AMake();
            if (!facade)
                return false;
            *AHandle = HandleTable().Add(std::move(facade));
            return true;
        },
        ASite);
}

// Registers a facade made inside another export and returns its handle.
uint64_t Register(std::shared_ptr<TPXFacade> AFacade);

template <typename T>
TPXResult Destruct(uint64_t AHandle, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return Guard(
        [&]() -> bool {
            if (!HandleTable().Find<T>(AHandle))
                return false;
            DisposeFacade(HandleTable().Remove(AHandle));
            return true;
        },
        ASite);
}

// Null means the empty text.
inline std::string TextIn(const char* AText) {
    return AText ? std::string(AText) : std::string();
}

TPXBool ToPXBool(bool AValue);
bool FromPXBool(TPXBool AValue);
