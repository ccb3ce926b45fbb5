#include "PrtQmkModule.h"

namespace {

// A non-owning pointer for handle 0, so callers treat both alike.
std::shared_ptr<TProtocol> DefaultRef() {
    return std::shared_ptr<TProtocol>(&DefaultProtocol(), [](TProtocol*) {});
}

} // namespace

TPluginInstances<TProtocol>& ProtocolInstances() {
    return ModuleInstances<TProtocol>();
}

TProtocol& DefaultProtocol() {
    static TProtocol instance(true, TSettings());
    return instance;
}

std::shared_ptr<TProtocol> FindProtocol(TPlgHandle AHandle, bool AAllowDefault) {
    if (AHandle == 0)
        return AAllowDefault ? DefaultRef() : nullptr;
    return ProtocolInstances().Find(AHandle);
}
