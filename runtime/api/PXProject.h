#pragma once
// Facade of one project: owns it until it joins the project list, refers to it after.
#include "PXFacade.h"
#include "PxRuntimeApi.h"
#include "model/ProjectEx.h"

#include <memory>

class TPXProject : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::Project;

    // A new project made by the interface's creation sequence, owned by the facade.
    static std::shared_ptr<TPXProject> CreateFree();
    // A new project appended to the project list, which owns it.
    static std::shared_ptr<TPXProject> CreateInList();

    explicit TPXProject(std::unique_ptr<TProjectEx> AProject);
    ~TPXProject() override;

    // Throws TPXModelGone once the project has been destroyed.
    TProjectEx& Project() const;
    void ModelGone() { FProject = nullptr; }
    void DestroyModel() override;

    static IPXProject HandleOf(const TProject* AProject);
    // A resolver for facades that stand in front of parts of this project: throws
    // TPXModelGone when the project (or its facade) is gone.
    static TProjectEx& Resolve(const std::weak_ptr<TPXProject>& AFacade);

private:
    std::unique_ptr<TProjectEx> FOwned;
    TProjectEx* FProject = nullptr;
};
