#pragma once
// Facade of a communication profile it does not own: none, or a project's current
// profile, looked up on every call so it never outlives the project.
#include "PXFacade.h"

#include <functional>

class TComProfile;

class TPXComProfile : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::ComProfile;
    using TResolver = std::function<TComProfile*()>;

    TPXComProfile() : TPXFacade(ClassKind) {}
    explicit TPXComProfile(TResolver AResolve) : TPXFacade(ClassKind), FResolve(std::move(AResolve)) {}

    // Null when the facade refers to nothing; throws TPXModelGone when its owner is gone.
    TComProfile* ComProfile() const { return FResolve ? FResolve() : nullptr; }

private:
    TResolver FResolve;
};
