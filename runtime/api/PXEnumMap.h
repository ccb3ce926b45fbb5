#pragma once
// Interface enumerations to and from the model's own types. Values from outside that
// the model does not know fall back to a fixed default instead of being cast blindly.
#include "PxRuntimeApi.h"
#include "base/ItemTypes.h"

TPXItemDataType ToPXDataType(TItemDataType AType);
TItemDataType FromPXDataType(TPXItemDataType AType);
TPXItemFormat ToPXFormat(TItemFormat AFormat);
TItemFormat FromPXFormat(TPXItemFormat AFormat);
TPXItemUsage ToPXUsage(TItemUsage AUsage);
TItemUsage FromPXUsage(TPXItemUsage AUsage);
// The model's connection status, log severity and progress kind by ordinal.
TPXComConnectionStatus ToPXConnectionStatus(int AStatus);
TPXErrorCode ToPXErrorCode(int ALogType);
TPXProgressEvent ToPXProgressEvent(int AEventType);
TPXRetCode ToPXRetCode(int ARetCode);
