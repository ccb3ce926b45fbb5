#pragma once
// The runtime's sixty-six localizable message texts: built-in English defaults that a host
// may replace from a document "px_runtime_localization". Texts are looked up by key each
// time a message is formatted, from any thread.
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TLocalization {
public:
    // The process-wide table.
    static TLocalization& Instance();

    TLocalization();

    // The current text of AKey; the key itself for an unknown key.
    std::string Text(std::string_view AKey) const;
    std::string DefaultText(std::string_view AKey) const;

    // The document of the current texts, in table order.
    std::string Save() const;
    // Replaces the texts found in AXml. False with AError for text that is not XML (nothing
    // changes then). A replacement whose placeholders (%s, %d: number, kinds, order)
    // differ from the default's is not applied; its key is added to ARejected.
    bool Load(std::string_view AXml, std::string& AError, std::vector<std::string>* ARejected = nullptr);

    // The keys in table order.
    static std::vector<std::string> Keys();

private:
    struct TEntry {
        const char* Key;
        const char* Default;
        std::string Current;
    };
    const TEntry* Find(std::string_view AKey) const;

    mutable std::mutex FLock; // guards FEntries[].Current
    std::vector<TEntry> FEntries;
};

// Shorthand for TLocalization::Instance().Text(AKey).
std::string LocalizedText(std::string_view AKey);
// The current text of AKey with its placeholders filled by AArgs in order (never printf).
std::string LocalizedFormat(std::string_view AKey, std::initializer_list<std::string_view> AArgs);
