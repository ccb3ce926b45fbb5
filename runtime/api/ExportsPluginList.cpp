/*
 * C entry points for plug-in list handles, each resolving the handle to a TPXPluginList facade and
 * calling it or the TPluginList it exposes. OnPluginList counts actions that return nothing as
 * succeeded, and PluginFlag adds the index lookup for yes/no questions put to one plug-in. A
 * facade may have no underlying list, so the list getters fall back to -1 or 0. Add, Configure,
 * LoadConfig and Select throw TPXBadArgument on a null out pointer, while the getters hand it to
 * Put. Text results go through per-export static caches.
 */
#include "PXPluginList.h"
#include "TextTransfer.h"
#include "plugins/PluginList.h"

namespace {
// Hands the facade itself to the action. __builtin_FUNCTION() records the calling export as the
// site.
template <typename F>
TPXResult OnPluginList(IPXPluginList AHandle, F&& AAction,
                       TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return WithFacade<TPXPluginList>(
        AHandle,
        [&](TPXPluginList& AFacade) {
            AAction(AFacade);
            return true;
        },
        ASite);
}

// Out of range (or no list): pxFalse; otherwise the plug-in's own answer.
template <typename F>
TPXResult PluginFlag(IPXPluginList AHandle, int32_t AIndex, TPXBool* AValue, F&& AAsk,
                     TExportSite ASite = __builtin_FUNCTION()) noexcept {
    return OnPluginList(
        AHandle,
        [&](TPXPluginList& AFacade) {
            // plugin && AAsk(*plugin) short-circuits, so AAsk is never called without a plug-in
            // and the answer is then pxFalse.
            auto plugin = AFacade.Plugin(AIndex);
            Put(AValue, ToPXBool(plugin && AAsk(*plugin)));
        },
        ASite);
}
} // namespace

extern "C" {

PX_EXPORT TPXResult PXPluginListCreate(IPXPluginList* Handle) {
    return Construct(Handle, [] { return std::make_shared<TPXPluginList>(); });
}

PX_EXPORT TPXResult PXPluginListDestroy(IPXPluginList Handle) {
    return Destruct<TPXPluginList>(Handle);
}

PX_EXPORT TPXResult PXPluginListIPXPluginListAdd(IPXPluginList Handle, const char* Path, int32_t* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        if (!Value)
            throw TPXBadArgument{};
        *Value = AFacade.Add(TextIn(Path));
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListFind(IPXPluginList Handle, const char* Id, int32_t* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        TPluginList* list = AFacade.PluginList();
        // Without an underlying list the answer is -1.
        Put(Value, list ? list->FindByID(TextIn(Id)) : -1);
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListConfigure(IPXPluginList Handle, int32_t Index,
                                                       TPXApplicationHandle AppHandle, TPXBool* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        if (!Value)
            throw TPXBadArgument{};
        *Value = ToPXBool(AFacade.Configure(Index, AppHandle));
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListLoadConfig(IPXPluginList Handle, int32_t Index,
                                                        const char* ConfigXml, TPXBool* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        if (!Value)
            throw TPXBadArgument{};
        *Value = ToPXBool(AFacade.LoadConfig(Index, TextIn(ConfigXml)));
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationLoad(IPXPluginList Handle, int32_t Index,
                                                              const char* XmlContent, TPXBool* Value) {
    // The XML is converted once here, before the handle is resolved, and the lambda reads it by
    // reference.
    std::string xml = TextIn(XmlContent);
    return PluginFlag(Handle, Index, Value, [&](TPlugin& APlugin) { return APlugin.LocalizationLoad(xml); });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListLocalizationSave(IPXPluginList Handle, int32_t Index,
                                                              char* Buffer, int32_t* Size, TPXBool* Value) {
    static TTextCache cache;
    return TextOutWithFlag<TPXPluginList>(cache, Handle, Buffer, Size, Value, [&](TPXPluginList& AFacade) {
        TTextResult result;
        auto plugin = AFacade.Plugin(Index);
        result.Flag = ToPXBool(plugin && plugin->LocalizationSave(result.Text));
        // Text is cleared whenever the flag is not pxTrue, so a plug-in that fails part way
        // returns no partial text.
        if (result.Flag != pxTrue)
            result.Text.clear();
        return result;
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListSaveConfig(IPXPluginList Handle, int32_t Index, char* Buffer,
                                                        int32_t* Size, TPXBool* Value) {
    static TTextCache cache;
    return TextOutWithFlag<TPXPluginList>(cache, Handle, Buffer, Size, Value, [&](TPXPluginList& AFacade) {
        TTextResult result;
        // The text is passed on as SaveConfig left it, whatever the flag.
        result.Flag = ToPXBool(AFacade.SaveConfig(Index, result.Text));
        return result;
    });
}

PX_EXPORT TPXResult PXPluginListIPXPluginListSelect(IPXPluginList Handle, int32_t Index, TPXBool* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        if (!Value)
            throw TPXBadArgument{};
        *Value = ToPXBool(AFacade.Select(Index));
    });
}

PX_EXPORT TPXResult PXPluginListGetIPXPluginListCount(IPXPluginList Handle, int32_t* Value) {
    return OnPluginList(Handle, [&](TPXPluginList& AFacade) {
        TPluginList* list = AFacade.PluginList();
        // A facade without an underlying list reports 0 plug-ins.
        Put(Value, list ? list->Count() : 0);
    });
}

PX_EXPORT TPXResult PXPluginListGetIPXPluginListId(IPXPluginList Handle, int32_t Index, char* Buffer,
                                                   int32_t* Size) {
    static TTextCache cache;
    return TextOut<TPXPluginList>(cache, Handle, Buffer, Size, [&](TPXPluginList& AFacade) {
        // An index with no plug-in gives empty text rather than a failed call.
        auto plugin = AFacade.Plugin(Index);
        return plugin ? plugin->PluginID() : std::string();
    });
}

} // extern "C"
