#pragma once
// Facade of a target-system record it does not own: none, or the record of a project,
// looked up on every call so it never outlives the project.
#include "PXFacade.h"
#include "TargetInfo.h"

#include <functional>

class TPXTargetSystem : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::TargetSystem;
    using TResolver = std::function<const TTargetSystem*()>;

    TPXTargetSystem() : TPXFacade(ClassKind) {}
    explicit TPXTargetSystem(TResolver AResolve) : TPXFacade(ClassKind), FResolve(std::move(AResolve)) {}

    // Null when the facade refers to nothing; throws TPXModelGone when its owner is gone.
    const TTargetSystem* TargetSystem() const { return FResolve ? FResolve() : nullptr; }

private:
    TResolver FResolve;
};
