/*
 * Manages a locked list of entries, each pairing a path as given with a shared plug-in, plus a
 * selected index. The private *Locked helpers expect FLock to be held, and the public methods take
 * it. Anything slow or reentrant runs outside the lock: library loading in AddByPath, the
 * OnUsesPlugin check and the OnChange events. Because of this, the list can change between two
 * lock sections, and indices are looked up again by reference afterwards. Changes collect their
 * events while locked and raise them after release. Save and Load keep the entries with their
 * plug-in configurations as XML children of a named node.
 */
#include "PluginList.h"

#include "Paths.h"
#include "TextUtils.h"
#include "Xml.h"
#include "base/Identifiers.h"
#include "base/PathMacros.h"
#include "base/RuntimeFolders.h"
#include "base/SettingsUtils.h"

#include <algorithm>
#include <filesystem>

TPluginList::TPluginList(TItemClass AItemClass) : FItemClass(std::move(AItemClass)) {}

TPluginList::~TPluginList() = default;

// Configurations store identifiers normalized ("drvcom" as "_drvcom_"): both forms and
// any letter case name the same plug-in.
int32_t TPluginList::FindByIDLocked(const std::string& AID) const {
    // An identifier that normalizes to empty finds nothing, so it cannot match a plug-in whose
    // identifier is also empty. When several entries match, the first one wins.
    const std::string id = NormalizeIdentifier(AID);
    if (id.empty())
        return -1;
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (NormalizeIdentifier(FEntries[i].Item->PluginID()) == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TPluginList::FindByPathLocked(const std::string& APath) const {
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (SamePath(FEntries[i].FileName, APath))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TPluginList::FindByRefLocked(const TPlugin* ARef) const {
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Item.get() == ARef)
            return static_cast<int32_t>(i);
    return -1;
}

void TPluginList::ClampItemIndexLocked() {
    const auto count = static_cast<int32_t>(FEntries.size());
    // Example: with 3 entries, an index of 5 becomes 2 and -4 becomes 0; an empty list always gets
    // -1.
    FItemIndex = count == 0 ? -1 : std::clamp(FItemIndex, 0, count - 1);
}

void TPluginList::SelectFirstIfNoneLocked() {
    // This only fills in a missing selection; an existing selection stays as it is when an entry
    // is appended.
    if (!FEntries.empty() && FItemIndex < 0)
        FItemIndex = 0;
}

bool TPluginList::InUse(const TPlugin& APlugin) const {
    // Without a handler nothing counts as in use, so Delete may remove any entry.
    return OnUsesPlugin && OnUsesPlugin(APlugin);
}

void TPluginList::Raise(const TEvents& AEvents) const {
    if (!OnChange)
        return;
    // Raise is only called after the lock is released. FLock is not recursive, so a handler can
    // call back into the list without deadlocking.
    for (const auto& [type, plugin] : AEvents)
        OnChange(type, plugin.get());
}

int32_t TPluginList::AddByPath(const std::string& APath) {
    {
        std::lock_guard lock(FLock);
        // A path already in the list returns its index without loading the library again.
        const int32_t index = FindByPathLocked(APath);
        if (index >= 0)
            return index;
    }
    // Loading runs outside the lock: a slow library must not stall the threads' lookups.
    std::shared_ptr<TPlugin> plugin = FItemClass ? FItemClass(ExpandPathMacros(APath, "", "")) : nullptr;
    TEvents events;
    int32_t index = -1;
    {
        std::lock_guard lock(FLock);
        // The list may have changed while loading, so the identifier is checked again under the
        // lock. A second path to a listed plug-in yields the existing index, and the new instance
        // is dropped when plugin goes out of scope. A plug-in that is not loaded or has no
        // identifier leaves the index at -1.
        if (plugin && plugin->Loaded() && !plugin->PluginID().empty()) {
            index = FindByIDLocked(plugin->PluginID());
            if (index < 0) {
                FEntries.push_back({APath, plugin});
                index = static_cast<int32_t>(FEntries.size()) - 1;
                events.emplace_back(TGlobalEventType::gePluginAdded, plugin);
            }
        }
        // This runs even when nothing was added, so a list without a selection gets its first
        // entry selected.
        SelectFirstIfNoneLocked();
    }
    Raise(events);
    return index;
}

void TPluginList::AddAvailable(const std::string& ASubDir, const std::string& ADefaultID) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // Errors go through error_code, so a missing folder or a failure during iteration ends the
    // scan instead of throwing.
    for (fs::directory_iterator it(fs::path(RuntimeFolders().Toolset + ASubDir), error), end;
         !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // The extension is compared exactly, so a file ending in ".SO" is skipped.
        if (path.extension() == ".so")
            names.push_back(path.filename().string());
    }
    // Sorting gives a load order that does not depend on directory iteration. That order decides
    // which of two libraries with the same identifier keeps its entry.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The entry stores the macro reference, and AddByPath expands it only for loading.
        const int32_t index = AddByPath(MacroReference("TOOLSET_DIR") + ASubDir + name);
        if (index < 0)
            continue;
        std::lock_guard lock(FLock);
        // The index is checked again because entries may have been deleted between AddByPath's
        // lock and this one. The identifier comparison is exact, not normalized, and if several
        // libraries match, the last one becomes selected.
        if (index < static_cast<int32_t>(FEntries.size()) &&
            FEntries[static_cast<size_t>(index)].Item->PluginID() == ADefaultID)
            FItemIndex = index;
    }
}

int32_t TPluginList::AddByRef(std::shared_ptr<TPlugin> AItem, const std::string& AFileName) {
    if (!AItem)
        return -1;
    int32_t index;
    {
        std::lock_guard lock(FLock);
        // There is no duplicate check by path or identifier, so one plug-in may appear in several
        // entries.
        FEntries.push_back({AFileName, AItem});
        index = static_cast<int32_t>(FEntries.size()) - 1;
        SelectFirstIfNoneLocked();
    }
    Raise({{TGlobalEventType::gePluginAdded, AItem}});
    return index;
}

void TPluginList::Delete(int32_t AIndex) {
    // The entry is resolved to a reference first, so the in-use check can run without the lock.
    std::shared_ptr<TPlugin> plugin = Ref(AIndex);
    if (!plugin || InUse(*plugin))
        return;
    {
        std::lock_guard lock(FLock);
        // The entry is looked up again by reference because it may have moved or gone since Ref;
        // if it is gone, Delete does nothing.
        const int32_t index = FindByRefLocked(plugin.get());
        if (index < 0)
            return;
        FEntries.erase(FEntries.begin() + index);
        // Example: deleting the last of 3 entries while it is selected leaves index 2, which is
        // clamped to 1.
        ClampItemIndexLocked();
    }
    // plugin still holds a reference, so the handler sees a live object even if the list held the
    // last other one.
    Raise({{TGlobalEventType::gePluginRemoved, plugin}});
}

void TPluginList::Exchange(int32_t AIndex1, int32_t AIndex2) {
    std::lock_guard lock(FLock);
    const auto count = static_cast<int32_t>(FEntries.size());
    if (AIndex1 < 0 || AIndex2 < 0 || AIndex1 >= count || AIndex2 >= count || AIndex1 == AIndex2)
        return;
    std::swap(FEntries[static_cast<size_t>(AIndex1)], FEntries[static_cast<size_t>(AIndex2)]);
    // The selection follows the moved entry, so the same plug-in stays selected.
    if (FItemIndex == AIndex1)
        FItemIndex = AIndex2;
    else if (FItemIndex == AIndex2)
        FItemIndex = AIndex1;
}

void TPluginList::Clear() {
    TEvents events;
    {
        std::lock_guard lock(FLock);
        // The events hold shared references, so every removed plug-in stays alive until the
        // handlers have run.
        for (const TPluginEntry& entry : FEntries)
            events.emplace_back(TGlobalEventType::gePluginRemoved, entry.Item);
        FEntries.clear();
        FItemIndex = -1;
    }
    Raise(events);
}

int32_t TPluginList::FindByID(const std::string& AID) const {
    std::lock_guard lock(FLock);
    return FindByIDLocked(AID);
}

int32_t TPluginList::FindByPath(const std::string& APath) const {
    std::lock_guard lock(FLock);
    return FindByPathLocked(APath);
}

int32_t TPluginList::FindByRef(const TPlugin* ARef) const {
    std::lock_guard lock(FLock);
    return FindByRefLocked(ARef);
}

std::shared_ptr<TPlugin> TPluginList::FindRefByID(const std::string& AID) const {
    std::lock_guard lock(FLock);
    const int32_t index = FindByIDLocked(AID);
    return index < 0 ? nullptr : FEntries[static_cast<size_t>(index)].Item;
}

std::shared_ptr<TPlugin> TPluginList::FindRefByPath(const std::string& APath) const {
    std::lock_guard lock(FLock);
    const int32_t index = FindByPathLocked(APath);
    return index < 0 ? nullptr : FEntries[static_cast<size_t>(index)].Item;
}

std::shared_ptr<TPlugin> TPluginList::FindRefByData(const std::string& AFileName) const {
    // This works on a snapshot, so Open, Test and Close run without the lock while the list may
    // change.
    for (const TPluginEntry& entry : Entries()) {
        TPlgHandle handle = 0;
        // A plug-in that cannot open an instance is skipped. Each opened instance is closed before
        // the answer is used, whatever Test returned.
        if (!entry.Item->Open(handle))
            continue;
        const bool handles = entry.Item->Test(handle, AFileName);
        entry.Item->Close(handle);
        if (handles)
            return entry.Item;
    }
    return nullptr;
}

int32_t TPluginList::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int32_t>(FEntries.size());
}

std::shared_ptr<TPlugin> TPluginList::Ref(int32_t AIndex) const {
    std::lock_guard lock(FLock);
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(FEntries.size()))
        return nullptr;
    return FEntries[static_cast<size_t>(AIndex)].Item;
}

std::string TPluginList::FileName(int32_t AIndex) const {
    std::lock_guard lock(FLock);
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(FEntries.size()))
        return {};
    return FEntries[static_cast<size_t>(AIndex)].FileName;
}

std::vector<TPluginEntry> TPluginList::Entries() const {
    std::lock_guard lock(FLock);
    // Returns a copy whose shared references keep the plug-ins alive regardless of later list
    // changes.
    return FEntries;
}

int32_t TPluginList::ItemIndex() const {
    std::lock_guard lock(FLock);
    return FItemIndex;
}

void TPluginList::SetItemIndex(int32_t AValue) {
    std::lock_guard lock(FLock);
    // On an empty list the selection stays -1.
    if (FEntries.empty())
        return;
    FItemIndex = AValue;
    ClampItemIndexLocked();
}

std::shared_ptr<TPlugin> TPluginList::Selected() const {
    // ItemIndex and Ref lock separately, so a change in between can yield another entry or null.
    return Ref(ItemIndex());
}

void TPluginList::SafeCopyFrom(const TPluginList& AItems) {
    if (&AItems == this)
        return;
    // The source is read under its own lock only, so the two lists are never locked at the same
    // time.
    const std::vector<TPluginEntry> source = AItems.Entries();
    const int32_t sourceIndex = AItems.ItemIndex();
    // Entries are compared by object identity, not by path or identifier.
    auto holds = [&source](const TPlugin* APlugin) {
        return std::any_of(source.begin(), source.end(),
                           [APlugin](const TPluginEntry& AEntry) { return AEntry.Item.get() == APlugin; });
    };
    // Removal first (asking the use check outside the lock), then insertion.
    for (const TPluginEntry& entry : Entries())
        if (!holds(entry.Item.get()))
            Delete(FindByRef(entry.Item.get()));
    // Entries the source lacks were deleted above unless in use. Any that remain in use stay in
    // the list and can shift the insertion positions below.
    TEvents events;
    {
        std::lock_guard lock(FLock);
        for (size_t i = 0; i < source.size(); ++i) {
            if (FindByRefLocked(source[i].Item.get()) >= 0)
                continue;
            // Example: copying source [A,B,C] into [A,C] skips A, inserts B at position 1 and
            // skips C, giving [A,B,C].
            const size_t at = std::min(i, FEntries.size());
            FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(at), source[i]);
            events.emplace_back(TGlobalEventType::gePluginAdded, source[i].Item);
        }
        // The source index is taken as a position and then clamped. If extra entries remain, that
        // position can name a different plug-in.
        FItemIndex = sourceIndex;
        ClampItemIndexLocked();
    }
    Raise(events);
}

void TPluginList::SafeCopyTo(TPluginList& AItems) const {
    if (&AItems == this)
        return;
    const std::vector<TPluginEntry> entries = Entries();
    const int32_t index = ItemIndex();
    // Clearing and re-adding raises a removed event for every old entry and an added event for
    // every new one, even for plug-ins present in both.
    AItems.Clear();
    for (const TPluginEntry& entry : entries)
        AItems.AddByRef(entry.Item, entry.FileName);
    // The index is set after adding, because SetItemIndex ignores an empty list.
    AItems.SetItemIndex(index);
}

void TPluginList::Save(TXmlNode& ANode, const std::string& ANodeName) const {
    // An empty node name writes nothing, not even default_plugin.
    if (ANodeName.empty())
        return;
    TXmlNode& list = *ANode.Children().Add(ANodeName);
    for (const TPluginEntry& entry : Entries()) {
        TXmlNode& settings = *list.Children().Add("plugin_settings");
        AddTextChild(settings, "path", entry.FileName);
        std::string config;
        // The configuration child is only written when PropSave reports success.
        if (entry.Item->PropSave(0, config))
            NestXmlText(*settings.Children().Add("plugin_configuration"), config);
    }
    // The selection is written after the entries, so Load reads it after adding them again.
    AddIntChild(list, "default_plugin", ItemIndex());
}

void TPluginList::Load(const TXmlNode& ANode, const std::string& ANodeName) {
    const TXmlNode* list = ANode.FindChild(ANodeName);
    if (!list)
        return;
    // A configuration is applied only when the entry landed at the element's position,
    // so a library that failed to load cannot hand its settings to the next one.
    int32_t position = 0;
    // Example: loading into an empty list where the first of two libraries fails, the second lands
    // at index 0 while position is 1, so its configuration is not applied.
    for (const auto& child : list->Children()) {
        if (child->Name() == "plugin_settings") {
            if (const TXmlNode* path = child->FindChild("path")) {
                // For a path already listed, AddByPath returns the existing index.
                const int32_t index = AddByPath(path->AsDisplayString());
                const TXmlNode* config = child->FindChild("plugin_configuration");
                if (index == position && config)
                    Ref(index)->PropLoad(0, ChildrenAsXmlText(*config));
            }
        } else if (child->Name() == "default_plugin") {
            // The current selection is passed as the fallback, and SetItemIndex clamps the result.
            SetItemIndex(NodeAsInteger(*child, ItemIndex()));
        }
        ++position;
    }
}
