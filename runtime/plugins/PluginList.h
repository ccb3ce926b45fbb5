#pragma once
// The available plug-ins of one kind: entries of (file name as given, plug-in), looked up
// by identifier or path, with a selected entry. The host thread changes the list; the
// communication threads look plug-ins up by identifier at any time, so every access takes
// the list's lock and lookups hand out shared references that keep a plug-in loaded while
// it is in use, even after its entry was removed.
#include "Plugin.h"
#include "base/Base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TXmlNode;

struct TPluginEntry {
    std::string FileName; // the path exactly as passed to the list (may hold path macros)
    std::shared_ptr<TPlugin> Item;
};

class TPluginList {
public:
    // Creates and loads a plug-in of the list's item class from an expanded path.
    using TItemClass = std::function<std::shared_ptr<TPlugin>(const std::string& APath)>;
    // Asks whether a plug-in is still in use; true keeps it in the list.
    using TUsesPluginEvent = std::function<bool(const TPlugin& APlugin)>;
    // gePluginAdded / gePluginRemoved with the plug-in concerned; raised after the change,
    // outside the list's lock.
    using TChangeEvent = std::function<void(TGlobalEventType AType, TPlugin* APlugin)>;

    explicit TPluginList(TItemClass AItemClass);
    template <class T> static std::unique_ptr<TPluginList> Of() {
        return std::make_unique<TPluginList>(
            [](const std::string& APath) -> std::shared_ptr<TPlugin> { return TPlugin::Create<T>(APath); });
    }
    TPluginList(const TPluginList&) = delete;
    TPluginList& operator=(const TPluginList&) = delete;
    ~TPluginList();

    // Index of the entry for APath, loading the library when neither the path nor the
    // plug-in's identifier is known yet; -1 when it cannot be loaded, is of another kind
    // or has no identifier.
    int32_t AddByPath(const std::string& APath);
    // Adds every "*.so" of the toolset folder + ASubDir; selects the one whose identifier
    // is ADefaultID.
    void AddAvailable(const std::string& ASubDir, const std::string& ADefaultID);
    // A new entry sharing the plug-in; -1 for none.
    int32_t AddByRef(std::shared_ptr<TPlugin> AItem, const std::string& AFileName);
    void Delete(int32_t AIndex);
    void Exchange(int32_t AIndex1, int32_t AIndex2);
    void Clear();

    int32_t FindByID(const std::string& AID) const;
    int32_t FindByPath(const std::string& APath) const;
    int32_t FindByRef(const TPlugin* ARef) const;
    std::shared_ptr<TPlugin> FindRefByID(const std::string& AID) const;
    std::shared_ptr<TPlugin> FindRefByPath(const std::string& APath) const;
    // First plug-in whose Test accepts the file (on a temporary instance); null when none.
    std::shared_ptr<TPlugin> FindRefByData(const std::string& AFileName) const;
    template <class T> std::shared_ptr<T> FindRefByIDAs(const std::string& AID) const {
        return std::dynamic_pointer_cast<T>(FindRefByID(AID));
    }

    int32_t Count() const;
    // Null / empty for an index outside the list.
    std::shared_ptr<TPlugin> Ref(int32_t AIndex) const;
    std::string FileName(int32_t AIndex) const;
    std::vector<TPluginEntry> Entries() const;

    int32_t ItemIndex() const;
    // Clamped into the list; ignored on an empty list.
    void SetItemIndex(int32_t AValue);
    std::shared_ptr<TPlugin> Selected() const;

    // Removes the entries whose plug-in AItems lacks (unless in use), inserts those it
    // lacks at their positions (sharing the plug-ins) and copies the selection.
    void SafeCopyFrom(const TPluginList& AItems);
    void SafeCopyTo(TPluginList& AItems) const;

    void Save(TXmlNode& ANode, const std::string& ANodeName) const;
    void Load(const TXmlNode& ANode, const std::string& ANodeName);

    TUsesPluginEvent OnUsesPlugin;
    TChangeEvent OnChange;

private:
    using TEvents = std::vector<std::pair<TGlobalEventType, std::shared_ptr<TPlugin>>>;

    int32_t FindByIDLocked(const std::string& AID) const;
    int32_t FindByPathLocked(const std::string& APath) const;
    int32_t FindByRefLocked(const TPlugin* ARef) const;
    void ClampItemIndexLocked();
    void SelectFirstIfNoneLocked();
    bool InUse(const TPlugin& APlugin) const;
    void Raise(const TEvents& AEvents) const;

    TItemClass FItemClass;
    mutable std::mutex FLock; // guards FEntries and FItemIndex
    std::vector<TPluginEntry> FEntries;
    int32_t FItemIndex = -1;
};
