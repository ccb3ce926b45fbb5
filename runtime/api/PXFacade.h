#pragma once
// Base of every object the host names by a handle.
#include <cstdint>
#include <memory>

enum class TPXFacadeKind : uint8_t {
    ProjectGroup,
    Project,
    DataItemList,
    DataItem,
    ComProfile,
    PluginList,
    TargetSystem
};

class TPXFacade : public std::enable_shared_from_this<TPXFacade> {
public:
    explicit TPXFacade(TPXFacadeKind AKind) : FKind(AKind) {}
    virtual ~TPXFacade() = default;
    TPXFacade(const TPXFacade&) = delete;
    TPXFacade& operator=(const TPXFacade&) = delete;

    TPXFacadeKind Kind() const { return FKind; }
    uint64_t Handle() const { return FHandle; }
    void SetHandle(uint64_t AHandle) { FHandle = AHandle; }

    // Destroys the model object the facade stands for, if it owns or may destroy one.
    // Called once the facade has left the handle table.
    virtual void DestroyModel() {}

private:
    TPXFacadeKind FKind;
    uint64_t FHandle = 0;
};

// Raised when a facade is used after its model object is gone; the export answers 0.
struct TPXModelGone {};
