#pragma once
// Facade of the process-wide project list, and the receiver of its notifications. The
// group created last receives them; destroying it detaches it first.
#include "IPXProjectGroupEvents.h"
#include "PXFacade.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TPXProjectGroup : public TPXFacade {
public:
    static constexpr TPXFacadeKind ClassKind = TPXFacadeKind::ProjectGroup;

    TPXProjectGroup() : TPXFacade(ClassKind) {}
    ~TPXProjectGroup() override;

    // Makes this group the receiver of the project list's notifications.
    void Install();
    void DestroyModel() override;
    // The group that receives notifications now, if any.
    static std::shared_ptr<TPXProjectGroup> Receiver();

    TIPXProjectGroupEvents& Events() { return FEvents; }

    // ACode is the model's command code; AReadData the bytes of the last read (ccRead).
    void RaiseCommand(IPXProject AProject, int ACode, int ARetCode, std::span<const uint8_t> AReadData);
    void RaiseLog(int ALogType, const std::string& AText);
    void RaiseProgress(int AEventType, int32_t AValue, const std::string& AText);
    void RaiseItemUpdate(IPXProject AProject, IPXDataItemList AList, IPXDataItem AItem);
    // Asks the host for credentials (8-bit texts out); false = refused, both texts empty.
    bool RaiseTargetLoginRequest(IPXProject AProject, const std::string& ATargetName, std::string& AUsername,
                                 std::string& APassword);

private:
    void Detach();

    TIPXProjectGroupEvents FEvents;
};
