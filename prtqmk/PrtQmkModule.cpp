/*
 * Supplies the three hooks ProtocolModule is built from: one default instance created on first
 * use, new instances seeded with its settings, and binding each opened instance to its handle.
 */
#include "PrtQmkModule.h"

TProtocol& DefaultProtocol() {
    static TProtocol instance(true, TSettings());
    return instance;
}

std::shared_ptr<TProtocol> NewProtocol(const TProtocol& ADefault) {
    return std::make_shared<TProtocol>(false, ADefault.Settings());
}

void ProtocolOpened(TProtocol& AProtocol, TPlgHandle AHandle) {
    AProtocol.SetHandle(AHandle);
}
