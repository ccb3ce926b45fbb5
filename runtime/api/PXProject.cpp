/*
 * Pairs a project with its facade. The facade owns the project until CreateInList moves it into
 * the project list, and afterwards only points at it. The project's FOnDestroy hook clears that
 * pointer when the project dies, and the facade's destructor clears the project's back link.
 * DestroyModel drops an owned project or asks the list to delete it. Resolve and RemoveAdoptedList
 * let facades of project parts reach their project, throwing TPXModelGone once it is gone.
 */
#include "PXProject.h"

#include "PXDataItemList.h"
#include "model/ProjectList.h"

namespace {
TProjectList& Projects() {
    // Without a project list, every caller gets TPXModelGone instead of a null dereference.
    TProjectList* list = TProjectList::Instance();
    if (!list)
        throw TPXModelGone{};
    return *list;
}
} // namespace

std::shared_ptr<TPXProject> TPXProject::CreateFree() {
    auto facade = std::make_shared<TPXProject>(std::make_unique<TProjectEx>());
    // The project is initialised while the facade still owns it, before any list sees it.
    facade->Project().InitNewProject();
    return facade;
}

std::shared_ptr<TPXProject> TPXProject::CreateInList() {
    // The list is looked up before the project is made, so a missing list throws before anything
    // is built.
    TProjectList& list = Projects();
    auto facade = CreateFree();
    // Moving FOwned out leaves FProject pointing at the project, which now belongs to the list.
    list.AppendProject(std::move(facade->FOwned));
    return facade;
}

TPXProject::TPXProject(std::unique_ptr<TProjectEx> AProject)
    : TPXFacade(ClassKind), FOwned(std::move(AProject)), FProject(FOwned.get()) {
    FProject->FPXProject = this;
    // The hook reads the back link when it runs, so a facade destroyed earlier has already set it
    // to null and is not reached.
    FProject->FOnDestroy = [](TProjectEx& AProject) {
        if (AProject.FPXProject)
            AProject.FPXProject->ModelGone();
    };
}

TPXProject::~TPXProject() {
    if (FProject)
        FProject->FPXProject = nullptr;
}

TProjectEx& TPXProject::Project() const {
    if (!FProject)
        throw TPXModelGone{};
    return *FProject;
}

void TPXProject::DestroyModel() {
    if (!FProject)
        return;
    if (FOwned)
        FOwned.reset();
    else
        Projects().DeleteProject(FProject);
}

IPXProject TPXProject::HandleOf(const TProject* AProject) {
    auto project = dynamic_cast<const TProjectEx*>(AProject);
    return project && project->FPXProject ? project->FPXProject->Handle() : 0;
}

TProjectEx& TPXProject::Resolve(const std::weak_ptr<TPXProject>& AFacade) {
    // A facade whose project facade has already been released fails here with TPXModelGone.
    auto facade = AFacade.lock();
    if (!facade)
        throw TPXModelGone{};
    return facade->Project();
}

void RemoveAdoptedList(TDataItemListEx& AList) {
    // A list whose project is not a TProject, or has none, gives TPXModelGone.
    auto project = dynamic_cast<TProject*>(AList.Project());
    if (!project)
        throw TPXModelGone{};
    project->RemoveDataItems(&AList);
}
