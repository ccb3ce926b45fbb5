/*
 * Converts between interface enumerations and the model's own types. Data types and formats map by
 * ordinal inside the interface's range and use a default outside it. Usage becomes param or value.
 * Connection statuses pass through only when the interface defines them. Log severities, progress
 * kinds and return codes fold into fewer interface values, with unlisted inputs sent to one fixed
 * result.
 */
#include "PXEnumMap.h"

namespace {
// Ordinals of the model's log severities and progress kinds.
enum : int { lgWarning = 2, lgNote = 3, lgHint = 4, lgInfo = 5 };
enum : int { peStart = 0, peAdvance = 1 };
enum : int { csReconnecting = 7, csLastDirect = 5 };
} // namespace

TPXItemDataType ToPXDataType(TItemDataType AType) {
    int ordinal = static_cast<int>(AType);
    // An ordinal from pxdtI8 to pxdtEnumeration is passed on unchanged, so both enumerations must
    // share those ordinals. Any other ordinal becomes pxdtOther.
    return ordinal >= pxdtI8 && ordinal <= pxdtEnumeration ? ordinal : pxdtOther;
}

TItemDataType FromPXDataType(TPXItemDataType AType) {
    return AType >= pxdtI8 && AType <= pxdtEnumeration ? static_cast<TItemDataType>(AType) : idtOther;
}

TPXItemFormat ToPXFormat(TItemFormat AFormat) {
    int ordinal = static_cast<int>(AFormat);
    // Out-of-range formats fall back to decimal in both directions.
    return ordinal >= pxdfHex && ordinal <= pxdfToggle ? ordinal : pxdfDec;
}

TItemFormat FromPXFormat(TPXItemFormat AFormat) {
    return AFormat >= pxdfHex && AFormat <= pxdfToggle ? static_cast<TItemFormat>(AFormat) : ifDec;
}

TPXItemUsage ToPXUsage(TItemUsage AUsage) {
    // Every usage other than param, in either direction, becomes value.
    return AUsage == iuParam ? pxduParam : pxduValue;
}

TItemUsage FromPXUsage(TPXItemUsage AUsage) {
    return AUsage == pxduParam ? iuParam : iuValue;
}

TPXComConnectionStatus ToPXConnectionStatus(int AStatus) {
    // Statuses from pxcsConnecting to 5 pass as they are, and so does 7. Status 6, a negative
    // status or one above 7 becomes pxcsIdle.
    if ((AStatus >= pxcsConnecting && AStatus <= csLastDirect) || AStatus == csReconnecting)
        return AStatus;
    return pxcsIdle;
}

TPXErrorCode ToPXErrorCode(int ALogType) {
    switch (ALogType) {
    // Severities 4 and 5 both become hints. Anything unlisted, including unknown values, is
    // reported as an error.
    case lgWarning:
        return pxerrWarning;
    case lgNote:
        return pxerrNote;
    case lgHint:
    case lgInfo:
        return pxerrHint;
    default:
        return pxerrError;
    }
}

TPXProgressEvent ToPXProgressEvent(int AEventType) {
    switch (AEventType) {
    // Every kind other than start and advance, known or not, stops the progress.
    case peStart:
        return pxpeStart;
    case peAdvance:
        return pxpeAdvance;
    default:
        return pxpeStop;
    }
}

TPXRetCode ToPXRetCode(int ARetCode) {
    // Any non-zero code becomes pxrcError.
    return ARetCode == 0 ? pxrcOk : pxrcError;
}
