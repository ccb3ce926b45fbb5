/* Exported functions of px_runtime.so: the complete list, C-compatible.
 *
 * Every export returns 1 when the call was carried out and 0 when it was refused or failed.
 * The first argument is the handle of the object acted on (constructors take only the pointer
 * receiving the new handle). Texts in are zero-terminated UTF-8 (null = empty text). Texts out use
 * the two-call transfer: call with Buffer null to get the byte length in *Size, then again with a
 * buffer of at least *Size bytes; the second call copies the bytes (no terminator) cached by the
 * first call of the same export. */
#ifndef PX_RUNTIME_API_H
#define PX_RUNTIME_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed identifier text of this interface, available at compile time to both the library and any
   host that includes this header. */
#define PX_LIB_GUID "F3C093C0-035B-4C33-BB28-C1FDE270D3B5"

#if defined(PX_RUNTIME_BUILD)
/* When PX_RUNTIME_BUILD is defined, each declaration gets default visibility, so it stays exported
   even if the build hides symbols by default. Otherwise the macro is empty and the includer sees
   plain extern "C" declarations. */
#define PX_EXPORT __attribute__((visibility("default")))
#else
#define PX_EXPORT
#endif

/* Handles: never 0 when issued, upper 32 bits zero. */
typedef uint64_t IPXProjectGroup;
/* Every handle kind is the same uint64_t, so the compiler cannot catch a project handle passed
   where a data item handle is expected. Keeping the kinds apart is up to the caller. */
typedef uint64_t IPXProject;
typedef uint64_t IPXDataItemList;
typedef uint64_t IPXDataItem;
typedef uint64_t IPXComProfile;
typedef uint64_t IPXPluginList;
typedef uint64_t IPXTargetSystem;
/* The host's own value, passed back unchanged as the first argument of every notification. */
typedef uint64_t IPXProjectGroupEvents;

/* Lower 32 bits: the host window that owns a plug-in's configuration dialog. */
typedef uint64_t TPXApplicationHandle;
/* Read-only byte pointer. Everywhere it appears, the byte count travels beside it as a separate
   int32_t Count. */
typedef const uint8_t* TPXDataPtr;
/* Result type of every export except GetLibGUID, one byte wide. It only says whether the call was
   carried out; an answer such as a TPXBool goes through a separate out pointer. */
typedef uint8_t TPXResult;

/* Interface enumerations, each passed as a 32-bit value. */
typedef int32_t TPXBool;
/* TPXBool is int32_t and only 0 and 1 are named, so the type itself does not stop other values
   from being passed. */
enum { pxFalse = 0, pxTrue = 1 };

typedef int32_t TPXRetCode;
/* Passed as ReturnCode to the OnCmd notifications. Success is 0 here, the opposite of TPXResult,
   where 1 means carried out. */
enum { pxrcOk = 0, pxrcError = 1 };

typedef int32_t TPXErrorCode;
/* Passed as ErrorCode to OnError together with ErrorText. Error is 0, so a zero-initialised code
   reads as an error. */
enum { pxerrError = 0, pxerrWarning = 1, pxerrNote = 2, pxerrHint = 3 };

typedef int32_t TPXProgressEvent;
/* Passed as EventCode to OnProgress, with ProgressValue and EventText beside it. */
enum { pxpeStart = 0, pxpeAdvance = 1, pxpeStop = 2 };

typedef int32_t TPXItemUsage;
/* Read and set through the Usage property of a data item. */
enum { pxduValue = 0, pxduParam = 1 };

typedef int32_t TPXItemDataType;
/* Codes 0 to 7 pair signed and unsigned integers by width, even for signed and odd for unsigned:
   pxdtI32 is 4 and pxdtU32 is 5. Codes 8 and 9 are the two floating types, and 10 to 12 are not
   plain numbers. */
enum {
    pxdtI8 = 0,
    pxdtU8 = 1,
    pxdtI16 = 2,
    pxdtU16 = 3,
    pxdtI32 = 4,
    pxdtU32 = 5,
    pxdtI64 = 6,
    pxdtU64 = 7,
    pxdtF32 = 8,
    pxdtF64 = 9,
    pxdtBitField = 10,
    pxdtEnumeration = 11,
    pxdtOther = 12
};

typedef int32_t TPXItemFormat;
/* Read and set through the Format property of a data item. The codes run from 0 to 10 without
   gaps. */
enum {
    pxdfDec = 0,
    pxdfHex = 1,
    pxdfBin = 2,
    pxdfOct = 3,
    pxdfAscii = 4,
    pxdfDate = 5,
    pxdfTime = 6,
    pxdfDateTime = 7,
    pxdfHMS = 8,
    pxdfEdit = 9,
    pxdfToggle = 10
};

typedef int32_t TPXComConnectionStatus;
/* Written by PXProjectGetIPXProjectConnectionStatus. There are eight states numbered 0 to 7, so
   the zero value is pxcsConnecting, not pxcsDisconnected. */
enum {
    pxcsConnecting = 0,
    pxcsConnected = 1,
    pxcsDisconnecting = 2,
    pxcsDisconnected = 3,
    pxcsNoTargetInfo = 4,
    pxcsNoResponse = 5,
    pxcsIdle = 6,
    pxcsReconnecting = 7
};

/* Notification functions. The library ignores their result. Texts and byte blocks are valid only
 * during the call. */

typedef uint8_t (*TIPXProjectGroupEventsOnCmdConnect)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                      TPXRetCode ReturnCode);
/* Same shape as the connect notification: the host's sink value, the project handle and a
   TPXRetCode, where 0 is success. */
typedef uint8_t (*TIPXProjectGroupEventsOnCmdDisconnect)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                         TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdDownload)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                       TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdReset)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                    TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdResetToBoot)(IPXProjectGroupEvents ItemHandle,
                                                          IPXProject Project, TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdTargetInfo)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                         TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdUploadDebugInfo)(IPXProjectGroupEvents ItemHandle,
                                                              IPXProject Project, TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdWrite)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                    TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdWriteAndWait)(IPXProjectGroupEvents ItemHandle,
                                                           IPXProject Project, TPXRetCode ReturnCode);
typedef uint8_t (*TIPXProjectGroupEventsOnCmdWriteAllParams)(IPXProjectGroupEvents ItemHandle,
                                                             IPXProject Project, TPXRetCode ReturnCode);
/* The only notification that carries bytes. A handler that needs them after returning must copy
   Count bytes from Data first. */
typedef uint8_t (*TIPXProjectGroupEventsOnCmdRead)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                   TPXRetCode ReturnCode, TPXDataPtr Data, int32_t Count);
/* Carries no project handle, only a severity and a text. A handler that keeps ErrorText must copy
   it before returning. */
typedef uint8_t (*TIPXProjectGroupEventsOnError)(IPXProjectGroupEvents ItemHandle, TPXErrorCode ErrorCode,
                                                 const char* ErrorText);
/* ProgressValue is a signed 32-bit number and EventText is valid only during the call. */
typedef uint8_t (*TIPXProjectGroupEventsOnProgress)(IPXProjectGroupEvents ItemHandle,
                                                    TPXProgressEvent EventCode, int32_t ProgressValue,
                                                    const char* EventText);
/* Both the list handle and the item handle are passed, so the handler knows which item of which
   list changed without a lookup. */
typedef uint8_t (*TIPXProjectGroupEventsOnItemUpdate)(IPXProjectGroupEvents ItemHandle, IPXProject Project,
                                                      IPXDataItemList DataItems, IPXDataItem DataItem);
/* Called twice: first with Username and Password null (the handler writes the byte lengths it will
 * supply and may set *LoginResult), then with buffers of those lengths to fill. */
typedef uint8_t (*TIPXProjectGroupEventsOnTargetLoginRequest)(IPXProjectGroupEvents ItemHandle,
                                                              IPXProject Project, const char* TargetName,
                                                              uint8_t* Username, int32_t* Length__Username,
                                                              uint8_t* Password, int32_t* Length__Password,
                                                              TPXBool* LoginResult);

/* The only export that takes no handle and returns a text pointer instead of a TPXResult, so the
   two-call transfer does not apply to it. */
PX_EXPORT const char* GetLibGUID(void);

/* Project group */
PX_EXPORT TPXResult PXProjectGroupCreate(IPXProjectGroup* Handle);
/* Takes the handle by value. After a successful destroy, the handle must not be passed to any
   other export. */
PX_EXPORT TPXResult PXProjectGroupDestroy(IPXProjectGroup Handle);
/* Takes a pointer to a project handle, not a handle value. */
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupAddProject(IPXProjectGroup Handle, IPXProject* Project);
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupFinalize(IPXProjectGroup Handle);
/* XmlContent is zero-terminated UTF-8, and null reads as an empty text. */
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationLoad(IPXProjectGroup Handle,
                                                                  const char* XmlContent);
/* Two-call transfer. The first call with Buffer null writes the byte length to *Size, say 37; the
   second call needs a buffer of at least 37 bytes. No terminator is copied, so a caller that wants
   a C string allocates 38 bytes and writes the 0 itself. */
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationSave(IPXProjectGroup Handle, char* Buffer,
                                                                  int32_t* Size);
/* Takes only the group handle and has no out value. */
PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupRunPeriodic(IPXProjectGroup Handle);
/* Writes a plug-in list handle to *Value. That handle is then used with the PXPluginList exports. */
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDrivers(IPXProjectGroup Handle, IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupProtocols(IPXProjectGroup Handle, IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupApplicationCodecs(IPXProjectGroup Handle,
                                                                      IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGroupGetIPXProjectGroupDebugInfoLoaders(IPXProjectGroup Handle,
                                                                     IPXPluginList* Value);
/* Each setter pairs one sink value with one handler. The sink comes back unchanged as the
   handler's first argument, so one handler can serve several sinks. */
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdConnect(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnCmdConnect EventHandler);
PX_EXPORT TPXResult
SetPXProjectGroupIPXProjectGroupEventsOnCmdDisconnect(IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
                                                      TIPXProjectGroupEventsOnCmdDisconnect EventHandler);
PX_EXPORT TPXResult
SetPXProjectGroupIPXProjectGroupEventsOnCmdDownload(IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
                                                    TIPXProjectGroupEventsOnCmdDownload EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdReset(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnCmdReset EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdResetToBoot(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
    TIPXProjectGroupEventsOnCmdResetToBoot EventHandler);
PX_EXPORT TPXResult
SetPXProjectGroupIPXProjectGroupEventsOnCmdTargetInfo(IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
                                                      TIPXProjectGroupEventsOnCmdTargetInfo EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdRead(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnCmdRead EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdUploadDebugInfo(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
    TIPXProjectGroupEventsOnCmdUploadDebugInfo EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdWrite(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnCmdWrite EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAndWait(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
    TIPXProjectGroupEventsOnCmdWriteAndWait EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnCmdWriteAllParams(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
    TIPXProjectGroupEventsOnCmdWriteAllParams EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnError(IPXProjectGroup Handle,
                                                                  IPXProjectGroupEvents EventSink,
                                                                  TIPXProjectGroupEventsOnError EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnProgress(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnProgress EventHandler);
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnItemUpdate(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink, TIPXProjectGroupEventsOnItemUpdate EventHandler);
/* Same pattern as the other setters. The handler it installs is called twice, as described at its
   type. */
PX_EXPORT TPXResult SetPXProjectGroupIPXProjectGroupEventsOnTargetLoginRequest(
    IPXProjectGroup Handle, IPXProjectGroupEvents EventSink,
    TIPXProjectGroupEventsOnTargetLoginRequest EventHandler);

/* Project */
PX_EXPORT TPXResult PXProjectCreate(IPXProject* Handle);
/* Takes the handle by value; no other export may use it after a successful destroy. */
PX_EXPORT TPXResult PXProjectDestroy(IPXProject Handle);
/* Takes a pointer to a data item list handle, not a handle value. */
PX_EXPORT TPXResult PXProjectIPXProjectAddDataItems(IPXProject Handle, IPXDataItemList* DataItems);
PX_EXPORT TPXResult PXProjectIPXProjectBuildCollections(IPXProject Handle);
/* Like the other Cmd exports without data, it takes only the project handle. Its TPXResult only
   says whether the call was carried out. */
PX_EXPORT TPXResult PXProjectIPXProjectCmdConnect(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdDisconnect(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdReset(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdResetToBoot(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdTargetInfo(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdUploadDebugInfo(IPXProject Handle);
PX_EXPORT TPXResult PXProjectIPXProjectCmdWriteAllParams(IPXProject Handle);
/* Path is zero-terminated UTF-8, and null reads as an empty text. */
PX_EXPORT TPXResult PXProjectIPXProjectCmdDownload(IPXProject Handle, const char* Path);
/* The address is unsigned 32-bit and Count is signed 32-bit, the same widths as the data item's
   AddressValue and Count properties. */
PX_EXPORT TPXResult PXProjectIPXProjectCmdRead(IPXProject Handle, uint32_t Address, int32_t Count);
/* Data points to Count bytes passed in. Data and Count always travel together. */
PX_EXPORT TPXResult PXProjectIPXProjectCmdWrite(IPXProject Handle, uint32_t Address, TPXDataPtr Data,
                                                int32_t Count);
/* DelayMS is signed 32-bit, while a data item's WriteDelayMS property is unsigned 32-bit. */
PX_EXPORT TPXResult PXProjectIPXProjectCmdWriteAndWait(IPXProject Handle, uint32_t Address, TPXDataPtr Data,
                                                       int32_t Count, int32_t DelayMS);
/* Two results: the TPXResult says whether the call was carried out, and *Value gives the TPXBool
   answer. */
PX_EXPORT TPXResult PXProjectIPXProjectLoadDebugInfo(IPXProject Handle, const char* Path, TPXBool* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionFRC(IPXProject Handle, int32_t* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionStatus(IPXProject Handle, TPXComConnectionStatus* Value);
/* Two-call transfer: first with Buffer null to learn *Size, then with a buffer of at least that
   many bytes. No terminator is copied. */
PX_EXPORT TPXResult PXProjectGetIPXProjectConnectionString(IPXProject Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXProjectGetIPXProjectDirectory(IPXProject Handle, char* Buffer, int32_t* Size);
/* The value is zero-terminated UTF-8, and null reads as an empty text. Reading it back uses the
   two-call getter above. */
PX_EXPORT TPXResult PXProjectSetIPXProjectDirectory(IPXProject Handle, const char* Value);
/* The answer comes as a TPXBool in *Value, apart from the call's TPXResult. */
PX_EXPORT TPXResult PXProjectGetIPXProjectIsCommandQueued(IPXProject Handle, TPXBool* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectIsDownloadInProgress(IPXProject Handle, TPXBool* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoFromTarget(IPXProject Handle, TPXBool* Value);
PX_EXPORT TPXResult PXProjectSetIPXProjectDebugInfoFromTarget(IPXProject Handle, TPXBool Value);
/* The project has its own getters for its plug-in lists, beside the group's, and each writes a
   list handle to *Value. */
PX_EXPORT TPXResult PXProjectGetIPXProjectDrivers(IPXProject Handle, IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectProtocols(IPXProject Handle, IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectApplicationCodecs(IPXProject Handle, IPXPluginList* Value);
PX_EXPORT TPXResult PXProjectGetIPXProjectDebugInfoLoaders(IPXProject Handle, IPXPluginList* Value);
/* Writes a communication profile handle, used with the PXComProfile exports. */
PX_EXPORT TPXResult PXProjectGetIPXProjectCurrentProfile(IPXProject Handle, IPXComProfile* Value);
/* Writes a target system handle, used with the PXTargetSystem exports. */
PX_EXPORT TPXResult PXProjectGetIPXProjectTargetSystem(IPXProject Handle, IPXTargetSystem* Value);

/* Data item list */
PX_EXPORT TPXResult PXDataItemListCreate(IPXDataItemList* Handle);
/* Takes the handle by value; the list handle must not be used after a successful destroy. */
PX_EXPORT TPXResult PXDataItemListDestroy(IPXDataItemList Handle);
PX_EXPORT TPXResult PXDataItemListIPXDataItemListForceUpdate(IPXDataItemList Handle);
PX_EXPORT TPXResult PXDataItemListIPXDataItemListResetDataReceived(IPXDataItemList Handle);
PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerRead(IPXDataItemList Handle);
PX_EXPORT TPXResult PXDataItemListIPXDataItemListTriggerWrite(IPXDataItemList Handle);
/* Takes a pointer to a data item handle, not a handle value. */
PX_EXPORT TPXResult PXDataItemListIPXDataItemListAddItem(IPXDataItemList Handle, IPXDataItem* Item);
/* Takes the item handle by value and writes a signed 32-bit result to *Value. */
PX_EXPORT TPXResult PXDataItemListIPXDataItemListIndexOf(IPXDataItemList Handle, IPXDataItem Item,
                                                         int32_t* Value);
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListCount(IPXDataItemList Handle, int32_t* Value);
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListDataReceived(IPXDataItemList Handle, TPXBool* Value);
/* Index is signed 32-bit, the same type that Count reports. */
PX_EXPORT TPXResult PXDataItemListGetIPXDataItemListItem(IPXDataItemList Handle, int32_t Index,
                                                         IPXDataItem* Value);

/* Data item */
PX_EXPORT TPXResult PXDataItemCreate(IPXDataItem* Handle);
/* Takes the handle by value; the item handle must not be used after a successful destroy. */
PX_EXPORT TPXResult PXDataItemDestroy(IPXDataItem Handle);
PX_EXPORT TPXResult PXDataItemIPXDataItemForceUpdate(IPXDataItem Handle);
PX_EXPORT TPXResult PXDataItemIPXDataItemResetDataReceived(IPXDataItem Handle);
PX_EXPORT TPXResult PXDataItemIPXDataItemTriggerRead(IPXDataItem Handle);
/* Unsigned 32-bit, the same width as the Address of the project's read and write commands. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressValue(IPXDataItem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressValue(IPXDataItem Handle, uint32_t Value);
/* Bit position and bit width are signed 32-bit values, each with its own getter and setter. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressBitPos(IPXDataItem Handle, int32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressBitPos(IPXDataItem Handle, int32_t Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAddressBitWidth(IPXDataItem Handle, int32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAddressBitWidth(IPXDataItem Handle, int32_t Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemCount(IPXDataItem Handle, int32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemCount(IPXDataItem Handle, int32_t Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDigits(IPXDataItem Handle, int32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemDigits(IPXDataItem Handle, int32_t Value);
/* Unsigned milliseconds, unlike the signed DelayMS of PXProjectIPXProjectCmdWriteAndWait. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemWriteDelayMS(IPXDataItem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemWriteDelayMS(IPXDataItem Handle, uint32_t Value);
/* Two-call transfer: Buffer null first to get *Size in bytes, then a buffer of at least that size.
   No terminator is copied. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemAllValuesAsText(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemAllValuesAsText(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemCompileUnit(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemCompileUnit(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemFullSymbol(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemFullSymbol(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemSymbol(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemSymbol(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemTitle(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemTitle(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemUnits(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemUnits(IPXDataItem Handle, const char* Value);
/* Reading uses the two-call transfer, and the setter takes zero-terminated UTF-8 where null reads
   as empty. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValueAsText(IPXDataItem Handle, char* Buffer, int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueAsText(IPXDataItem Handle, const char* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDataReceived(IPXDataItem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemSymbolExists(IPXDataItem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinMaxCheck(IPXDataItem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinMaxCheck(IPXDataItem Handle, TPXBool Value);
/* The value is a TPXItemDataType passed as a 32-bit integer. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemDataType(IPXDataItem Handle, TPXItemDataType* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemDataType(IPXDataItem Handle, TPXItemDataType Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemFormat(IPXDataItem Handle, TPXItemFormat* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemFormat(IPXDataItem Handle, TPXItemFormat Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemUsage(IPXDataItem Handle, TPXItemUsage* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemUsage(IPXDataItem Handle, TPXItemUsage Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMaximum(IPXDataItem Handle, double* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMaximum(IPXDataItem Handle, double Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinimum(IPXDataItem Handle, double* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinimum(IPXDataItem Handle, double Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMultiplier(IPXDataItem Handle, double* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMultiplier(IPXDataItem Handle, double Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemOffset(IPXDataItem Handle, double* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemOffset(IPXDataItem Handle, double Value);
/* A double holds integers exactly only up to 2^53, so 2^53 + 1 cannot round-trip through this
   property; the AsInt variant carries the full int64_t range. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValue(IPXDataItem Handle, double* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValue(IPXDataItem Handle, double Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMaximumAsInt(IPXDataItem Handle, int64_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMaximumAsInt(IPXDataItem Handle, int64_t Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemMinimumAsInt(IPXDataItem Handle, int64_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemMinimumAsInt(IPXDataItem Handle, int64_t Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValueAsInt(IPXDataItem Handle, int64_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueAsInt(IPXDataItem Handle, int64_t Value);
/* Indexed properties: element Index of the local copy. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValues(IPXDataItem Handle, int32_t Index, double* Value);
/* Index selects one element, passed as a signed 32-bit value. */
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValues(IPXDataItem Handle, int32_t Index, double Value);
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValuesAsInt(IPXDataItem Handle, int32_t Index, int64_t* Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesAsInt(IPXDataItem Handle, int32_t Index, int64_t Value);
/* Index selects the element, and the text then comes through the usual two-call transfer with
   Buffer and Size. */
PX_EXPORT TPXResult PXDataItemGetIPXDataItemValuesAsText(IPXDataItem Handle, int32_t Index, char* Buffer,
                                                         int32_t* Size);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesAsText(IPXDataItem Handle, int32_t Index,
                                                         const char* Value);
/* Writes to the target: refused while the item's project is not connected. */
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueToWrite(IPXDataItem Handle, double Value);
/* Same write rule as the double form, with the value carried as int64_t. */
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValueToWriteAsInt(IPXDataItem Handle, int64_t Value);
/* The indexed write forms take Index as signed 32-bit before the value. */
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesToWrite(IPXDataItem Handle, int32_t Index, double Value);
PX_EXPORT TPXResult PXDataItemSetIPXDataItemValuesToWriteAsInt(IPXDataItem Handle, int32_t Index,
                                                               int64_t Value);

/* Communication profile */
PX_EXPORT TPXResult PXComProfileCreate(IPXComProfile* Handle);
/* Takes the handle by value; the profile handle must not be used after a successful destroy. */
PX_EXPORT TPXResult PXComProfileDestroy(IPXComProfile Handle);
/* The profile's numeric settings are all signed 32-bit, each with a getter writing through a
   pointer and a setter taking the value. */
PX_EXPORT TPXResult PXComProfileGetIPXComProfileDataFillIn(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileDataFillIn(IPXComProfile Handle, int32_t Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileMaxCollectionSize(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileMaxCollectionSize(IPXComProfile Handle, int32_t Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReadRetryCount(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReadRetryCount(IPXComProfile Handle, int32_t Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReconnectCount(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReconnectCount(IPXComProfile Handle, int32_t Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileThreadSlowDown(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileThreadSlowDown(IPXComProfile Handle, int32_t Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileWriteRetryCount(IPXComProfile Handle, int32_t* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileWriteRetryCount(IPXComProfile Handle, int32_t Value);
/* The profile's switches are TPXBool values, separate from each call's TPXResult. */
PX_EXPORT TPXResult PXComProfileGetIPXComProfileLogCommunication(IPXComProfile Handle, TPXBool* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileLogCommunication(IPXComProfile Handle, TPXBool Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileReadTargetInfo(IPXComProfile Handle, TPXBool* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileReadTargetInfo(IPXComProfile Handle, TPXBool Value);
PX_EXPORT TPXResult PXComProfileGetIPXComProfileSortAppSegments(IPXComProfile Handle, TPXBool* Value);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileSortAppSegments(IPXComProfile Handle, TPXBool Value);
/* Two-call transfer: Buffer null first for *Size, then a buffer of at least that many bytes. The
   setter takes zero-terminated UTF-8. */
PX_EXPORT TPXResult PXComProfileGetIPXComProfileExpectedTargetName(IPXComProfile Handle, char* Buffer,
                                                                   int32_t* Size);
PX_EXPORT TPXResult PXComProfileSetIPXComProfileExpectedTargetName(IPXComProfile Handle, const char* Value);

/* Plug-in list */
PX_EXPORT TPXResult PXPluginListCreate(IPXPluginList* Handle);
/* Takes the handle by value; the list handle must not be used after a successful destroy. */
PX_EXPORT TPXResult PXPluginListDestroy(IPXPluginList Handle);
/* Path is zero-terminated UTF-8, and the answer is written as a signed 32-bit value to *Value. */
PX_EXPORT TPXResult PXPluginListIPXPluginListAdd(IPXPluginList Handle, const char* Path, int32_t* Value);
/* Id is zero-terminated UTF-8, and the answer is written as a signed 32-bit value to *Value. */
PX_EXPORT TPXResult PXPluginListIPXPluginListFind(IPXPluginList Handle, const char* Id, int32_t* Value);
/* Only the lower 32 bits of AppHandle name the owning window. *Value reports the answer apart from
   the call's TPXResult. */
PX_EXPORT TPXResult PXPluginListIPXPluginListConfigure(IPXPluginList Handle, int32_t Index,
                                                       TPXApplicationHandle AppHandle, TPXBool* Value);
/* ConfigXml is zero-terminated UTF-8, and null reads as empty. */
PX_EXPORT TPXResult PXPluginListIPXPluginListLoadConfig(IPXPluginList Handle, int32_t Index,
                                                        const char* ConfigXml, TPXBool* Value);
PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationLoad(IPXPluginList Handle, int32_t Index,
                                                              const char* XmlContent, TPXBool* Value);
/* Combines the two-call transfer with an answer: Buffer and Size work as in other getters, and
   *Value carries a separate TPXBool. */
PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationSave(IPXPluginList Handle, int32_t Index,
                                                              char* Buffer, int32_t* Size, TPXBool* Value);
/* Same combination as localization saving: a two-call text plus a TPXBool in *Value. */
PX_EXPORT TPXResult PXPluginListIPXPluginListSaveConfig(IPXPluginList Handle, int32_t Index, char* Buffer,
                                                        int32_t* Size, TPXBool* Value);
PX_EXPORT TPXResult PXPluginListIPXPluginListSelect(IPXPluginList Handle, int32_t Index, TPXBool* Value);
PX_EXPORT TPXResult PXPluginListGetIPXPluginListCount(IPXPluginList Handle, int32_t* Value);
/* Index picks the entry, and the text then comes through the two-call transfer. */
PX_EXPORT TPXResult PXPluginListGetIPXPluginListId(IPXPluginList Handle, int32_t Index, char* Buffer,
                                                   int32_t* Size);

/* Target system */
PX_EXPORT TPXResult PXTargetSystemCreate(IPXTargetSystem* Handle);
/* Takes the handle by value; the target system handle must not be used after a successful destroy. */
PX_EXPORT TPXResult PXTargetSystemDestroy(IPXTargetSystem Handle);
/* The address values are unsigned 32-bit, the same width as a data item's AddressValue. */
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemAppEndAddress(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemAppStartAddress(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemBaseAddress(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemFeatures(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemDebugInfoAddress(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemDebugInfoSize(IPXTargetSystem Handle, uint32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemDebugInfoCRC(IPXTargetSystem Handle, uint32_t* Value);
/* The only getter with a 16-bit out value, so the caller must pass a uint16_t. */
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemInfoVersion(IPXTargetSystem Handle, uint16_t* Value);
/* The count and version parts are signed 32-bit. */
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemSubsystemCount(IPXTargetSystem Handle, int32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemVerMajor(IPXTargetSystem Handle, int32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemVerMinor(IPXTargetSystem Handle, int32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemVerMajorBL(IPXTargetSystem Handle, int32_t* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemVerMinorBL(IPXTargetSystem Handle, int32_t* Value);
/* The four target flags come as TPXBool values in *Value. */
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemDebugInfoValid(IPXTargetSystem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemTargetInfoRead(IPXTargetSystem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemTargetLoggedOn(IPXTargetSystem Handle, TPXBool* Value);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemTargetValid(IPXTargetSystem Handle, TPXBool* Value);
/* Two-call transfer for the description, info signature and name: Buffer null first for *Size,
   then a buffer of at least that size. No terminator is copied. */
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemDescription(IPXTargetSystem Handle, char* Buffer,
                                                                int32_t* Size);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemInfoSignature(IPXTargetSystem Handle, char* Buffer,
                                                                  int32_t* Size);
PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystemName(IPXTargetSystem Handle, char* Buffer, int32_t* Size);

#ifdef __cplusplus
}
#endif

#endif
