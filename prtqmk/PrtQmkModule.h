#pragma once
// Module-wide state of the plug-in: the open instances and the global default instance.
#include "Protocol.h"

#include "PluginModule.h"

#include <memory>

// The instance behind handle 0; lives from load to unload.
TProtocol& DefaultProtocol();
// A new instance with the default instance's settings.
std::shared_ptr<TProtocol> NewProtocol(const TProtocol& ADefault);
// An instance knows its own handle (its callbacks name it).
void ProtocolOpened(TProtocol& AProtocol, TPlgHandle AHandle);

inline constexpr TPluginModule<TProtocol> ProtocolModule{DefaultProtocol, NewProtocol, ProtocolOpened};

// AHandle 0 gives the default instance when AAllowDefault; otherwise null for 0.
inline std::shared_ptr<TProtocol> FindProtocol(TPlgHandle AHandle, bool AAllowDefault = false) {
    return ProtocolModule.Find(AHandle, AAllowDefault);
}
