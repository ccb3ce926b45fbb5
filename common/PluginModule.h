#pragma once
// What the exports of every plug-in module share: the open instances by handle, handle 0 as
// the module's default instance (the template whose settings each new instance copies, and
// which the settings exports may address), and no exception crossing an export. A module
// says how its default instance is made and how a new instance is made from it.
#include "IntfPlugin.h"
#include "PluginInstances.h"

#include <memory>

template <class T> class TPluginModule {
public:
    using TDefault = T& (*)();
    using TMake = std::shared_ptr<T> (*)(const T& ADefault);
    // AOpened (optional) learns the handle a new instance got.
    using TOpened = void (*)(T& AInstance, TPlgHandle AHandle);

    constexpr TPluginModule(TDefault ADefault, TMake AMake, TOpened AOpened = nullptr)
        : FDefault(ADefault), FMake(AMake), FOpened(AOpened) {}

    T& Default() const { return FDefault(); }
    TPluginInstances<T>& Instances() const { return ModuleInstances<T>(); }

    // AHandle 0 gives the default instance when AAllowDefault, otherwise nothing.
    std::shared_ptr<T> Find(TPlgHandle AHandle, bool AAllowDefault = false) const {
        if (AHandle == 0)
            return AAllowDefault ? std::shared_ptr<T>(&Default(), [](T*) {}) : nullptr;
        return Instances().Find(AHandle);
    }

    // ABody on the instance behind AHandle; AFailure for a bad handle or a failure inside.
    template <class R, class F>
    R With(TPlgHandle AHandle, R AFailure, F&& ABody, bool AAllowDefault = false) const noexcept {
        return PluginGuard(AFailure, [&]() -> R {
            const auto instance = Find(AHandle, AAllowDefault);
            return instance ? static_cast<R>(ABody(*instance)) : AFailure;
        });
    }

    // --- the standard exports

    TPlgHandle Open() const noexcept {
        return PluginGuard<TPlgHandle>(0, [this] {
            std::shared_ptr<T> instance = FMake(Default());
            T& opened = *instance;
            const TPlgHandle handle = Instances().Add(std::move(instance));
            if (FOpened)
                FOpened(opened, handle);
            return handle;
        });
    }

    TPlgBool Close(TPlgHandle AHandle) const noexcept {
        return PluginGuard<TPlgBool>(0, [&] { return Instances().Remove(AHandle) != nullptr; });
    }

    TPlgBool PropLoad(TPlgHandle AHandle, const char* AXmlPropsUTF8) const noexcept {
        if (!AXmlPropsUTF8)
            return 0;
        return With<TPlgBool>(
            AHandle, 0, [&](T& AInstance) { return AInstance.PropLoad(AXmlPropsUTF8); }, true);
    }

    // The text stays valid until the next PropSave of the same instance.
    TPlgBool PropSave(TPlgHandle AHandle, const char** AXmlPropsUTF8) const noexcept {
        if (!AXmlPropsUTF8)
            return 0;
        return With<TPlgBool>(
            AHandle, 0,
            [&](T& AInstance) {
                *AXmlPropsUTF8 = AInstance.PropSave().c_str();
                return true;
            },
            true);
    }

    TPlgBool SetCallbackTarget(TPlgHandle AHandle, uint64_t ATarget) const noexcept {
        return With<TPlgBool>(AHandle, 0, [&](T& AInstance) {
            AInstance.SetCallbackTarget(ATarget);
            return true;
        });
    }

    TPlgBool SetLogCallback(TPlgHandle AHandle, TLogCallback AValue) const noexcept {
        return With<TPlgBool>(AHandle, 0, [&](T& AInstance) {
            AInstance.SetLogCallback(AValue);
            return true;
        });
    }

private:
    TDefault FDefault;
    TMake FMake;
    TOpened FOpened;
};
