// Any text given to the plug-ins' settings readers (protocol settings and localization,
// serial driver settings, firmware codec settings) is read or refused; what is read saves
// to a text that a fresh reader reads and saves again to the same text. The first byte
// chooses the reader.
#include "Messages.h"
#include "QmfSettings.h"
#include "SerialSettings.h"
#include "Settings.h"

#include <cstdlib>
#include <string>

namespace {

template <class T> void RoundTrip(const std::string& AText) {
    T reader;
    if (!reader.LoadXml(AText))
        return;
    const std::string first = reader.SaveXml();
    T fresh;
    if (!fresh.LoadXml(first) || fresh.SaveXml() != first)
        std::abort();
}

void MessagesRoundTrip(const std::string& AText) {
    TMessages messages;
    if (!messages.LocalizationLoad(AText))
        return;
    const std::string first = messages.LocalizationSave();
    TMessages fresh;
    if (!fresh.LocalizationLoad(first) || fresh.LocalizationSave() != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
    switch (AData[0] % 4) {
    case 0:
        RoundTrip<TSettings>(text);
        break;
    case 1:
        MessagesRoundTrip(text);
        break;
    case 2:
        RoundTrip<TSerialSettings>(text);
        break;
    default:
        RoundTrip<TQmfSettings>(text);
        break;
    }
    return 0;
}
