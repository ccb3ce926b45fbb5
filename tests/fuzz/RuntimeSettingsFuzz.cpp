// Any text given to the runtime's settings readers (communication profiles with their
// plug-in configurations, project options, the process-wide settings, localization) is
// read or refused; what one reader makes of it is saved, read by a fresh reader and saved
// again to the same text. The first byte chooses the reader.
#include "Xml.h"
#include "settings/ComProfiles.h"
#include "settings/Localization.h"
#include "settings/ProjectOptions.h"
#include "settings/Settings.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Load from the document's root, save under a new root; nothing when the text is refused.
template <class T> std::optional<std::string> LoadAndSave(std::string_view AText) {
    TXml in;
    if (!in.TrySetText(AText) || !in.Root())
        return std::nullopt;
    // A nested plug-in configuration whose tags would not read back is refused in words
    // (EXmlError) when it is turned into its text, at load or at save.
    try {
        T reader;
        reader.Load(*in.Root());
        TXml out;
        reader.Save(*out.Nodes().Add("root"));
        return out.Text();
    } catch (const EXmlError&) {
        return std::nullopt;
    }
}

template <class T> void RoundTrip(std::string_view AText) {
    const std::optional<std::string> first = LoadAndSave<T>(AText);
    if (!first)
        return;
    const std::optional<std::string> second = LoadAndSave<T>(*first);
    if (!second || *second != *first)
        std::abort();
}

void LocalizationRoundTrip(std::string_view AText) {
    TLocalization localization;
    std::string error;
    if (!localization.Load(AText, error))
        return;
    const std::string first = localization.Save();
    TLocalization fresh;
    if (!fresh.Load(first, error) || fresh.Save() != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
    switch (AData[0] % 4) {
    case 0:
        RoundTrip<TComProfiles>(text);
        break;
    case 1:
        RoundTrip<TProjectOptions>(text);
        break;
    case 2:
        RoundTrip<TSettings>(text);
        break;
    default:
        LocalizationRoundTrip(text);
        break;
    }
    return 0;
}
