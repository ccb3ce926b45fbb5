/*
 * Exports the C calls by which the host creates and destroys a target-system facade and reads each
 * field of the target system it shows. Every getter reaches the record through the facade's
 * TargetSystem() accessor, handing GetRecordField or TextOut a lambda that picks one field.
 * Numbers are cast to the export's type, flags become TPXBool, and texts go out through a cache
 * owned by each text export. Three macros stamp out one export per field. Each generated export is
 * named PXTargetSystemGetIPXTargetSystem followed by the field name.
 */
#include "PXTargetSystem.h"
#include "TextTransfer.h"

namespace {
// The default for ASite is evaluated where GetField is called, so it names the export that calls
// it. Passing it on keeps each result tied to that export.
template <typename V, typename F>
TPXResult GetField(IPXTargetSystem AHandle, V* AValue, F AField,
                   TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return GetRecordField<TPXTargetSystem>(
        AHandle, AValue, [](TPXTargetSystem& AFacade) { return AFacade.TargetSystem(); }, AField, ASite);
}

template <typename F>
TPXResult GetFlag(IPXTargetSystem AHandle, TPXBool* AValue, F AField,
                  TExportSite ASite = __builtin_FUNCTION()) noexcept {
    // ASite is forwarded explicitly. Otherwise GetField's own default would name GetFlag instead
    // of the export.
    return GetField(
        AHandle, AValue, [&](const TTargetSystem& ATarget) { return ToPXBool(AField(ATarget)); }, ASite);
}

template <typename F>
TPXResult GetText(TTextCache& ACache, IPXTargetSystem AHandle, char* ABuffer, int32_t* ASize, F AField,
                  TExportSite ASite = __builtin_FUNCTION()) noexcept {
    // TextOut gets a lambda returning the text and the caller's buffer and size; filling them is
    // left to TextOut.
    return TextOut<TPXTargetSystem>(
        ACache, AHandle, ABuffer, ASize,
        [&](TPXTargetSystem& AFacade) {
            const TTargetSystem* target = AFacade.TargetSystem();
            // A facade with no target system yields empty text here instead of dereferencing null.
            return target ? AField(*target) : std::string();
        },
        ASite);
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXTargetSystemCreate(IPXTargetSystem* Handle) {
    // The facade is built inside Construct's factory lambda; Construct fills Handle.
    return Construct(Handle, [] { return std::make_shared<TPXTargetSystem>(); });
}

PX_EXPORT TPXResult PXTargetSystemDestroy(IPXTargetSystem Handle) {
    return Destruct<TPXTargetSystem>(Handle);
}

// Field is an expression in ATarget, cast to the export's Type. For example, InfoVersion becomes
// uint16_t.
#define PX_TARGET_FIELD(Name, Type, Field)                                                                   \
    PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystem##Name(IPXTargetSystem Handle, Type* Value) {        \
        return GetField(Handle, Value,                                                                       \
                        [](const TTargetSystem& ATarget) { return static_cast<Type>(Field); });              \
    }
#define PX_TARGET_FLAG(Name, Field)                                                                          \
    PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystem##Name(IPXTargetSystem Handle, TPXBool* Value) {     \
        return GetFlag(Handle, Value, [](const TTargetSystem& ATarget) { return Field; });                   \
    }
// The static cache lives in each generated function. Every call of one text export shares it, and
// different exports never share one.
#define PX_TARGET_TEXT(Name, Field)                                                                          \
    PX_EXPORT TPXResult PXTargetSystemGetIPXTargetSystem##Name(IPXTargetSystem Handle, char* Buffer,         \
                                                               int32_t* Size) {                              \
        static TTextCache cache;                                                                             \
        return GetText(cache, Handle, Buffer, Size, [](const TTargetSystem& ATarget) { return Field; });     \
    }

// For example, this line defines PXTargetSystemGetIPXTargetSystemAppEndAddress, which writes
// FAppEndAddress as uint32_t into Value.
PX_TARGET_FIELD(AppEndAddress, uint32_t, ATarget.FAppEndAddress)
PX_TARGET_FIELD(AppStartAddress, uint32_t, ATarget.FAppStartAddress)
PX_TARGET_FIELD(BaseAddress, uint32_t, ATarget.FBaseAddress)
PX_TARGET_FIELD(Features, uint32_t, ATarget.FFeatures)
PX_TARGET_FIELD(DebugInfoAddress, uint32_t, ATarget.FDIAddress)
PX_TARGET_FIELD(DebugInfoSize, uint32_t, ATarget.FDISize)
PX_TARGET_FIELD(DebugInfoCRC, uint32_t, ATarget.FDICRC)
PX_TARGET_FIELD(InfoVersion, uint16_t, ATarget.FInfoVersion)
PX_TARGET_FIELD(SubsystemCount, int32_t, ATarget.FSubsystemCount)
PX_TARGET_FIELD(VerMajor, int32_t, ATarget.FVerMajor)
PX_TARGET_FIELD(VerMinor, int32_t, ATarget.FVerMinor)
PX_TARGET_FIELD(VerMajorBL, int32_t, ATarget.FVerMajorBL)
PX_TARGET_FIELD(VerMinorBL, int32_t, ATarget.FVerMinorBL)
PX_TARGET_FLAG(DebugInfoValid, ATarget.FDebugInfoValid)
PX_TARGET_FLAG(TargetInfoRead, ATarget.FTargetInfoRead)
PX_TARGET_FLAG(TargetLoggedOn, ATarget.FTargetLoggedOn)
PX_TARGET_FLAG(TargetValid, ATarget.FTargetValid)
PX_TARGET_TEXT(Description, ATarget.FDescription)
PX_TARGET_TEXT(InfoSignature, ATarget.FInfoSignature)
PX_TARGET_TEXT(Name, ATarget.FName)

} // extern "C"
