#pragma once
// The plug-in's user-facing messages: module-wide, replaceable through the localization
// document "prtqmk_localization". A replacement must keep the built-in placeholders.
#include <array>
#include <mutex>
#include <string>

enum TMessageKey {
    mkNoDriver,
    mkBadResponse,
    mkBadCrc,
    mkConnect,
    mkDisconnect,
    mkTargetInfo,
    mkTerminal,
    mkWriteToDriver,
    mkReadFromDriver,
    mkLoginTooLong,
    mkMessageCount
};

class TMessages {
public:
    TMessages();

    std::string Text(TMessageKey AKey) const;
    // False when the text is not XML; a document without the root changes nothing.
    bool LocalizationLoad(const std::string& AXmlUtf8);
    std::string LocalizationSave() const;
    // Back to the built-in texts.
    void Reset();

    static const char* Key(TMessageKey AKey);
    static const char* BuiltIn(TMessageKey AKey);

private:
    mutable std::mutex FLock; // guards FTexts
    std::array<std::string, mkMessageCount> FTexts;
};

// The module's one set of messages.
TMessages& Messages();
