#include "PxRuntimeApi.h"

// Exports whose model is not in the runtime yet: they refuse every call.
extern "C" {

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupAddProject(IPXProjectGroup, IPXProject*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupFinalize(IPXProjectGroup) { return 0; }
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationLoad(IPXProjectGroup, const char*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationSave(IPXProjectGroup, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupRunPeriodic(IPXProjectGroup) { return 0; }
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDrivers(IPXProjectGroup, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupProtocols(IPXProjectGroup, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupApplicationCodecs(IPXProjectGroup, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDebugInfoLoaders(IPXProjectGroup, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectCreate(IPXProject*) { return 0; }
PX_EXPORT TPXResult PXProjectDestroy(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectAddDataItems(IPXProject, IPXDataItemList*) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectBuildCollections(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdConnect(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdDisconnect(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdReset(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdResetToBoot(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdTargetInfo(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdUploadDebugInfo(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdWriteAllParams(IPXProject) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdDownload(IPXProject, const char*) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdRead(IPXProject, uint32_t, int32_t) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdWrite(IPXProject, uint32_t, TPXDataPtr, int32_t) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectCmdWriteAndWait(IPXProject, uint32_t, TPXDataPtr, int32_t, int32_t) { return 0; }
PX_EXPORT TPXResult PXProjectIPXProjectLoadDebugInfo(IPXProject, const char*, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionFRC(IPXProject, int32_t*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionStatus(IPXProject, TPXComConnectionStatus*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionString(IPXProject, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectDirectory(IPXProject, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXProjectSetIPXProjectDirectory(IPXProject, const char*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectIsCommandQueued(IPXProject, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectIsDownloadInProgress(IPXProject, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoFromTarget(IPXProject, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXProjectSetIPXProjectDebugInfoFromTarget(IPXProject, TPXBool) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectDrivers(IPXProject, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectProtocols(IPXProject, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectApplicationCodecs(IPXProject, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoLoaders(IPXProject, IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectCurrentProfile(IPXProject, IPXComProfile*) { return 0; }
PX_EXPORT TPXResult PXProjectGetIPXProjectTargetSystem(IPXProject, IPXTargetSystem*) { return 0; }
PX_EXPORT TPXResult PXDataItemListCreate(IPXDataItemList*) { return 0; }
PX_EXPORT TPXResult PXDataItemListDestroy(IPXDataItemList) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListForceUpdate(IPXDataItemList) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListResetDataReceived(IPXDataItemList) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerRead(IPXDataItemList) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerWrite(IPXDataItemList) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListAddItem(IPXDataItemList, IPXDataItem*) { return 0; }
PX_EXPORT TPXResult PXDataItemListIPXDataItemListIndexOf(IPXDataItemList, IPXDataItem, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListCount(IPXDataItemList, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListDataReceived(IPXDataItemList, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListItem(IPXDataItemList, int32_t, IPXDataItem*) { return 0; }
PX_EXPORT TPXResult PXDataItemCreate(IPXDataItem*) { return 0; }
PX_EXPORT TPXResult PXDataItemDestroy(IPXDataItem) { return 0; }
PX_EXPORT TPXResult PXDataItemIPXDataItemForceUpdate(IPXDataItem) { return 0; }
PX_EXPORT TPXResult PXDataItemIPXDataItemResetDataReceived(IPXDataItem) { return 0; }
PX_EXPORT TPXResult PXDataItemIPXDataItemTriggerRead(IPXDataItem) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressValue(IPXDataItem, uint32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressValue(IPXDataItem, uint32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressBitPos(IPXDataItem, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressBitPos(IPXDataItem, int32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressBitWidth(IPXDataItem, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressBitWidth(IPXDataItem, int32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemCount(IPXDataItem, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemCount(IPXDataItem, int32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDigits(IPXDataItem, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemDigits(IPXDataItem, int32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemWriteDelayMS(IPXDataItem, uint32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemWriteDelayMS(IPXDataItem, uint32_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAllValuesAsText(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAllValuesAsText(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemCompileUnit(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemCompileUnit(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemFullSymbol(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemFullSymbol(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemSymbol(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemSymbol(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemTitle(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemTitle(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemUnits(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemUnits(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValueAsText(IPXDataItem, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueAsText(IPXDataItem, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDataReceived(IPXDataItem, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemSymbolExists(IPXDataItem, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinMaxCheck(IPXDataItem, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinMaxCheck(IPXDataItem, TPXBool) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDataType(IPXDataItem, TPXItemDataType*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemDataType(IPXDataItem, TPXItemDataType) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemFormat(IPXDataItem, TPXItemFormat*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemFormat(IPXDataItem, TPXItemFormat) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemUsage(IPXDataItem, TPXItemUsage*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemUsage(IPXDataItem, TPXItemUsage) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMaximum(IPXDataItem, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMaximum(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinimum(IPXDataItem, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinimum(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMultiplier(IPXDataItem, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMultiplier(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemOffset(IPXDataItem, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemOffset(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValue(IPXDataItem, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValue(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMaximumAsInt(IPXDataItem, int64_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMaximumAsInt(IPXDataItem, int64_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinimumAsInt(IPXDataItem, int64_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinimumAsInt(IPXDataItem, int64_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValueAsInt(IPXDataItem, int64_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueAsInt(IPXDataItem, int64_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValues(IPXDataItem, int32_t, double*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValues(IPXDataItem, int32_t, double) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValuesAsInt(IPXDataItem, int32_t, int64_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesAsInt(IPXDataItem, int32_t, int64_t) { return 0; }
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValuesAsText(IPXDataItem, int32_t, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesAsText(IPXDataItem, int32_t, const char*) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueToWrite(IPXDataItem, double) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueToWriteAsInt(IPXDataItem, int64_t) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesToWrite(IPXDataItem, int32_t, double) { return 0; }
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesToWriteAsInt(IPXDataItem, int32_t, int64_t) { return 0; }
PX_EXPORT TPXResult PXComProfileCreate(IPXComProfile*) { return 0; }
PX_EXPORT TPXResult PXComProfileDestroy(IPXComProfile) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileDataFillIn(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileDataFillIn(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileMaxCollectionSize(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileMaxCollectionSize(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReadRetryCount(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReadRetryCount(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReconnectCount(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReconnectCount(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileThreadSlowDown(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileThreadSlowDown(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileWriteRetryCount(IPXComProfile, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileWriteRetryCount(IPXComProfile, int32_t) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileLogCommunication(IPXComProfile, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileLogCommunication(IPXComProfile, TPXBool) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReadTargetInfo(IPXComProfile, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReadTargetInfo(IPXComProfile, TPXBool) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileSortAppSegments(IPXComProfile, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileSortAppSegments(IPXComProfile, TPXBool) { return 0; }
PX_EXPORT TPXResult PXComProfileGetIPXComProfileExpectedTargetName(IPXComProfile, char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXComProfileSetIPXComProfileExpectedTargetName(IPXComProfile, const char*) { return 0; }
PX_EXPORT TPXResult PXPluginListCreate(IPXPluginList*) { return 0; }
PX_EXPORT TPXResult PXPluginListDestroy(IPXPluginList) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListAdd(IPXPluginList, const char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListFind(IPXPluginList, const char*, int32_t*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListConfigure(IPXPluginList, int32_t, TPXApplicationHandle, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListLoadConfig(IPXPluginList, int32_t, const char*, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationLoad(IPXPluginList, int32_t, const char*, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationSave(IPXPluginList, int32_t, char*, int32_t*, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListSaveConfig(IPXPluginList, int32_t, char*, int32_t*, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListIPXPluginListSelect(IPXPluginList, int32_t, TPXBool*) { return 0; }
PX_EXPORT TPXResult PXPluginListGetIPXPluginListCount(IPXPluginList, int32_t*) { return 0; }
PX_EXPORT TPXResult PXPluginListGetIPXPluginListId(IPXPluginList, int32_t, char*, int32_t*) { return 0; }

} // extern "C"
