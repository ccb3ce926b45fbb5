/*
 * Keeps one replaceable text per message key, starting from the built-in table kTexts.
 * LocalizationLoad overrides entries from an XML document under kRoot. LocalizationSave writes the
 * current texts back in the same shape, so its output can be loaded again. FLock serializes
 * changes to FTexts with Text, so callers on other threads read whole strings.
 */
#include "Messages.h"

#include "FormatText.h"

#include "Xml.h"

namespace {

constexpr const char* kRoot = "prtqmk_localization";

struct TMessageText {
    const char* Key;
    const char* BuiltIn;
};

// Indexed directly by TMessageKey, so the entries must stay in the enum's order and there must be
// mkMessageCount of them.
constexpr TMessageText kTexts[mkMessageCount] = {
    {"prt_nodriver", "Protocol error: No device driver assigned!"},
    {"prt_badresponse", "Protocol error: Bad response while performing \"%s\" command!"},
    {"prt_badcrc", "Protocol error: Bad CRC detected!"},
    {"prt_connect", "Protocol error: Cannot connect to device %s!"},
    {"prt_disconnect", "Protocol error: Cannot disconnect from device %s!"},
    {"prt_targetinfo", "Protocol error: Cannot read target info!"},
    {"prt_terminal", "Protocol error: Cannot read from terminal service!"},
    {"prt_writetodriver", "Protocol error: Error while writing data to device %s!"},
    {"prt_readfromdriver", "Protocol error: Error while reading data from device %s!"},
    {"prt_logintoolong", "Username and password strings too long for preset message payload size (%d)"},
};

} // namespace

TMessages::TMessages() {
    Reset();
}

const char* TMessages::Key(TMessageKey AKey) {
    // AKey must be below mkMessageCount, because the table is indexed without a check.
    return kTexts[AKey].Key;
}

const char* TMessages::BuiltIn(TMessageKey AKey) {
    return kTexts[AKey].BuiltIn;
}

void TMessages::Reset() {
    std::lock_guard<std::mutex> guard(FLock);
    for (int i = 0; i < mkMessageCount; ++i)
        FTexts[i] = kTexts[i].BuiltIn;
}

std::string TMessages::Text(TMessageKey AKey) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FTexts[AKey];
}

bool TMessages::LocalizationLoad(const std::string& AXmlUtf8) {
    TXml xml;
    if (!xml.TrySetText(AXmlUtf8))
        return false;
    const TXmlNode* root = xml.Nodes().Find(kRoot);
    if (!root)
        return true;
    // Parsing and lookup of the root run before the lock is taken; only the copy into FTexts is
    // guarded.
    std::lock_guard<std::mutex> guard(FLock);
    for (int i = 0; i < mkMessageCount; ++i) {
        const TXmlNode* node = root->FindChild(kTexts[i].Key);
        // A key absent from the document keeps its current text, so a partial document overrides
        // only the keys it names.
        if (!node)
            continue;
        std::string text = node->AsDisplayString();
        // The text is used as a format: other placeholders than the built-in's are refused.
        if (Placeholders(text) == Placeholders(kTexts[i].BuiltIn))
            FTexts[i] = std::move(text);
    }
    return true;
}

std::string TMessages::LocalizationSave() const {
    TXml xml;
    TXmlNodeList& children = xml.Nodes().Add(kRoot)->Children();
    std::lock_guard<std::mutex> guard(FLock);
    for (int i = 0; i < mkMessageCount; ++i)
        children.Add(kTexts[i].Key)->SetAsString(FTexts[i]);
    return xml.Text();
}

TMessages& Messages() {
    static TMessages messages;
    return messages;
}
