/*
 * Gives the project list five handlers that turn its notifications into events of the current
 * receiving project group. Every handler looks the receiver up anew on each call, so a group
 * installed or detached later is picked up without installing again. Model objects become host
 * handles through the facades' HandleOf, where an object without a facade gives 0. Some work is
 * still done when there is no receiver: the debug-info upload is finished, and a login request is
 * answered false.
 */
#include "PXNotificationRouter.h"

#include "PXDataItem.h"
#include "PXDataItemList.h"
#include "PXProject.h"
#include "PXProjectGroup.h"
#include "model/ProjectList.h"

namespace {
void RouteCommand(TProject* AProject, TComCommandCode ACommand, int32_t ARetCode) {
    // The target's debug information is in the project before the host hears of it.
    if (ACommand == ccUploadDebugInfo && AProject)
        AProject->DebugInfoUploadCompleted();
    auto group = TPXProjectGroup::Receiver();
    if (!group)
        return;
    std::vector<uint8_t> readData;
    // Read data is copied out of the project only for ccRead; every other command sends an empty
    // span.
    if (ACommand == ccRead && AProject)
        readData = AProject->ReadData();
    group->RaiseCommand(TPXProject::HandleOf(AProject), ACommand, ARetCode, readData);
}

void RouteItemUpdate(TProject* AProject, TDataItemList* AList, TDataItem* AItem) {
    if (auto group = TPXProjectGroup::Receiver())
        group->RaiseItemUpdate(TPXProject::HandleOf(AProject), TPXDataItemList::HandleOf(AList),
                               TPXDataItem::HandleOf(AItem));
}

void RouteLog(TKLogType ACode, const std::string& AText) {
    if (auto group = TPXProjectGroup::Receiver())
        group->RaiseLog(ACode, AText);
}

void RouteProgress(const std::string&, TProgressEventType ACode, int32_t AValue, const std::string& AText) {
    if (auto group = TPXProjectGroup::Receiver())
        group->RaiseProgress(ACode, AValue, AText);
}

void RouteTargetLoginRequest(TProject* AProject, const std::string& ATargetName, std::string& AUsername,
                             std::string& APassword, bool& AResult) {
    auto group = TPXProjectGroup::Receiver();
    // With no receiving group the login is refused.
    AResult = group && group->RaiseTargetLoginRequest(TPXProject::HandleOf(AProject), ATargetName, AUsername,
                                                      APassword);
}
} // namespace

// Calling this again simply replaces the same five handlers.
void InstallNotificationRouter(TProjectList& AList) {
    AList.OnCommand = RouteCommand;
    AList.OnItemUpdate = RouteItemUpdate;
    AList.OnLog = RouteLog;
    AList.OnProgress = RouteProgress;
    AList.OnTargetLoginRequest = RouteTargetLoginRequest;
}
