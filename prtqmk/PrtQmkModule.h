#pragma once
// Module-wide state of the plug-in: the open instances and the global default instance.
#include "Protocol.h"

#include "PluginInstances.h"

#include <memory>

TPluginInstances<TProtocol>& ProtocolInstances();
// The instance behind handle 0; lives from load to unload.
TProtocol& DefaultProtocol();
// AHandle 0 gives the default instance when AAllowDefault; otherwise null for 0.
std::shared_ptr<TProtocol> FindProtocol(TPlgHandle AHandle, bool AAllowDefault = false);
