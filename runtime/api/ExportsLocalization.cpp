/*
 * Lets a host load and save the runtime's localization document through a project group handle.
 * The group facade only gates the call, and all text goes to the TLocalization singleton. Load
 * problems and rejected texts are reported through the project list's log rather than returned to
 * the caller.
 */
#include "PXProjectGroup.h"
#include "TextTransfer.h"
#include "model/ProjectList.h"
#include "settings/Localization.h"

namespace {
// Problems with a host's localization document reach the user through the group's log.
void LogLocalization(TKLogType AType, const std::string& AText) {
    // Without a project list instance the message is dropped.
    if (const TProjectList* list = TProjectList::Instance())
        list->DoLog(AType, AText);
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationLoad(IPXProjectGroup Handle,
                                                                  const char* XmlContent) {
    return WithFacade<TPXProjectGroup>(Handle, [&](TPXProjectGroup&) {
        std::string error;
        std::vector<std::string> rejected;
        // A failed load logs the error and returns false. Texts rejected for mismatched
        // placeholders only produce warnings, and the call still succeeds.
        if (!TLocalization::Instance().Load(TextIn(XmlContent), error, &rejected)) {
            LogLocalization(lgError, "Runtime localization not loaded: " + error);
            return false;
        }
        for (const std::string& key : rejected)
            LogLocalization(lgWarning, "Runtime localization text \"" + key +
                                           "\" not applied: its placeholders differ from the original text.");
        return true;
    });
}

PX_EXPORT TPXResult PXProjectGroupIPXProjectGroupLocalizationSave(IPXProjectGroup Handle, char* Buffer,
                                                                  int32_t* Size) {
    // This function-local static cache is shared by every call of this export, across all group
    // handles.
    static TTextCache cache;
    return TextOut<TPXProjectGroup>(cache, Handle, Buffer, Size,
                                    [](TPXProjectGroup&) { return TLocalization::Instance().Save(); });
}

} // extern "C"
