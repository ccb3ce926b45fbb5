/*
 * Exposes a communication profile to the host as C exports keyed by IPXComProfile handles. Create,
 * destroy and the scalar getters and setters go through the ExportFrame helpers, so a bad handle
 * or anything thrown yields 0 and is logged with the export's name. Getters write the field of the
 * profile the facade refers to, or a zero or empty value when it refers to none. Setters do
 * nothing in that case yet still return 1. Two macros stamp out the get and set pair for each
 * integer and boolean property.
 */
#include "PXComProfile.h"
#include "TextTransfer.h"
#include "settings/ComProfile.h"

namespace {
// Hands GetRecordField the facade's ComProfile() as the record. A null Value makes Put throw, so
// the export returns 0.
template <typename V, typename F>
TPXResult GetField(IPXComProfile AHandle, V* AValue, F AField,
                   TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return GetRecordField<TPXComProfile>(
        AHandle, AValue, [](TPXComProfile& AFacade) { return AFacade.ComProfile(); }, AField, ASite);
}

// Without a profile a setter does nothing.
template <typename F>
TPXResult SetField(IPXComProfile AHandle, F AStore, TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<TPXComProfile>(
        AHandle,
        [&](TPXComProfile& AFacade) {
            if (TComProfile* profile = AFacade.ComProfile())
                AStore(*profile);
            // true is returned even without a profile, so a setter on an empty facade reports
            // success while storing nothing.
            return true;
        },
        ASite);
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXComProfileCreate(IPXComProfile* Handle) {
    return Construct(Handle, [] { return std::make_shared<TPXComProfile>(); });
}

PX_EXPORT TPXResult PXComProfileDestroy(IPXComProfile Handle) {
    return Destruct<TPXComProfile>(Handle);
}

// PX_PROFILE_INT(ReadRetryCount) yields PXComProfileGetIPXComProfileReadRetryCount and the
// matching Set export, which call ReadRetryCount() and SetReadRetryCount(Value).
#define PX_PROFILE_INT(Name)                                                                                 \
    PX_EXPORT TPXResult PXComProfileGetIPXComProfile##Name(IPXComProfile Handle, int32_t* Value) {           \
        return GetField(Handle, Value, [](const TComProfile& AProfile) { return AProfile.Name(); });         \
    }                                                                                                        \
    PX_EXPORT TPXResult PXComProfileSetIPXComProfile##Name(IPXComProfile Handle, int32_t Value) {            \
        return SetField(Handle, [&](TComProfile& AProfile) { AProfile.Set##Name(Value); });                  \
    }
// Only pxTrue sets true; any other TPXBool value, not just pxFalse, stores false.
#define PX_PROFILE_BOOL(Name)                                                                                \
    PX_EXPORT TPXResult PXComProfileGetIPXComProfile##Name(IPXComProfile Handle, TPXBool* Value) {           \
        return GetField(Handle, Value,                                                                       \
                        [](const TComProfile& AProfile) { return ToPXBool(AProfile.Name()); });              \
    }                                                                                                        \
    PX_EXPORT TPXResult PXComProfileSetIPXComProfile##Name(IPXComProfile Handle, TPXBool Value) {            \
        return SetField(Handle, [&](TComProfile& AProfile) { AProfile.Set##Name(FromPXBool(Value)); });      \
    }

PX_PROFILE_INT(DataFillIn)
PX_PROFILE_INT(MaxCollectionSize)
PX_PROFILE_INT(ReadRetryCount)
PX_PROFILE_INT(ReconnectCount)
PX_PROFILE_INT(ThreadSlowDown)
PX_PROFILE_INT(WriteRetryCount)
PX_PROFILE_BOOL(LogCommunication)
PX_PROFILE_BOOL(ReadTargetInfo)
PX_PROFILE_BOOL(SortAppSegments)

PX_EXPORT TPXResult PXComProfileGetIPXComProfileExpectedTargetName(IPXComProfile Handle, char* Buffer,
                                                                   int32_t* Size) {
    // The cache is a function-local static, so one cache serves every call and every handle of
    // this export.
    static TTextCache cache;
    return TextOut<TPXComProfile>(cache, Handle, Buffer, Size, [](TPXComProfile& AFacade) {
        const TComProfile* profile = AFacade.ComProfile();
        return profile ? profile->ExpectedTargetName() : std::string();
    });
}

PX_EXPORT TPXResult PXComProfileSetIPXComProfileExpectedTargetName(IPXComProfile Handle, const char* Value) {
    // A null Value is stored as the empty name.
    return SetField(Handle, [&](TComProfile& AProfile) { AProfile.SetExpectedTargetName(TextIn(Value)); });
}

} // extern "C"
