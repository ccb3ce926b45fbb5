#pragma once
// Base objects of the runtime's model: the update lock that gathers change
// notifications, the owning base list, value aliases, the undo stack and a
// multicast handler list.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// The update lock shared by base objects and base lists. While locked, a change
// is only remembered; the release that brings the depth from 1 to 0 runs the
// update when a change was signalled and the caller asks for it.
class TUpdateLockable {
public:
    TUpdateLockable() = default;
    TUpdateLockable(const TUpdateLockable&) = delete;
    TUpdateLockable& operator=(const TUpdateLockable&) = delete;
    virtual ~TUpdateLockable() = default;

    void Changed();
    void LockUpdate();
    void UnlockUpdate(bool ACallUpdate);
    bool UpdateUnlocked() const { return FUpdateLock == 0; }
    int32_t UpdateLock() const { return FUpdateLock; }
    bool IsChanged() const { return FChanged; }

protected:
    // Every derived class supplies its update step.
    virtual void DoUpdate() = 0;

private:
    bool FChanged = false;
    int32_t FUpdateLock = 0;
};

// Runs LockUpdate now and UnlockUpdate(ACallUpdate) at scope exit.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TUpdateLockable& AObject, bool ACallUpdate = true)
        : FObject(AObject), FCallUpdate(ACallUpdate) {
        FObject.LockUpdate();
    }
    ~TUpdateGuard() { FObject.UnlockUpdate(FCallUpdate); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TUpdateLockable& FObject;
    bool FCallUpdate;
};

class TBaseObject : public TUpdateLockable {
public:
    // Copies the state of ASource; the base has nothing to copy.
    virtual void Assign(const TBaseObject& ASource);
};

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

// Ordered list that owns its elements: removing or clearing an element destroys it.
template <typename T> class TBaseObjectList : public TUpdateLockable {
    static_assert(std::is_base_of_v<TBaseObject, T>, "elements derive from TBaseObject");

public:
    // Creates the elements of copies (the "item class").
    using TItemClass = std::function<std::unique_ptr<T>()>;

    TBaseObjectList() : FItemClass(DefaultItemClass()) {}
    ~TBaseObjectList() override { DestroyAll(); }

    const TItemClass& ItemClass() const { return FItemClass; }
    void SetItemClass(TItemClass AItemClass) { FItemClass = std::move(AItemClass); }

    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    bool Empty() const { return FList.empty(); }
    T* Items(int32_t AIndex) const { return FList.at(static_cast<size_t>(AIndex)).get(); }
    T* operator[](int32_t AIndex) const { return Items(AIndex); }
    T* First() const { return FList.empty() ? nullptr : FList.front().get(); }
    T* Last() const { return FList.empty() ? nullptr : FList.back().get(); }

    int32_t IndexOf(const T* AItem) const {
        for (size_t i = 0; i < FList.size(); ++i)
            if (FList[i].get() == AItem)
                return static_cast<int32_t>(i);
        return -1;
    }

    T* Add(std::unique_ptr<T> AItem) { return Insert(Count(), std::move(AItem)); }

    T* Insert(int32_t AIndex, std::unique_ptr<T> AItem) {
        T* item = AItem.get();
        FList.insert(FList.begin() + ClampIndex(AIndex), std::move(AItem));
        Notify(item, TListNotification::lnAdded);
        return item;
    }

    // Removes and destroys the element at AIndex.
    void Delete(int32_t AIndex) {
        std::unique_ptr<T> item = std::move(FList.at(static_cast<size_t>(AIndex)));
        FList.erase(FList.begin() + AIndex);
        Notify(item.get(), TListNotification::lnDeleted);
    }

    // Removes and destroys AItem; the position it had, or -1.
    int32_t Remove(const T* AItem) {
        const int32_t index = IndexOf(AItem);
        if (index >= 0)
            Delete(index);
        return index;
    }

    // Removes AItem without destroying it; the caller becomes its owner.
    std::unique_ptr<T> Extract(const T* AItem) {
        const int32_t index = IndexOf(AItem);
        if (index < 0)
            return nullptr;
        std::unique_ptr<T> item = std::move(FList[static_cast<size_t>(index)]);
        FList.erase(FList.begin() + index);
        Notify(item.get(), TListNotification::lnExtracted);
        return item;
    }

    void Move(int32_t AFrom, int32_t ATo) {
        if (AFrom == ATo)
            return;
        std::unique_ptr<T> item = std::move(FList.at(static_cast<size_t>(AFrom)));
        FList.erase(FList.begin() + AFrom);
        FList.insert(FList.begin() + ClampIndex(ATo), std::move(item));
    }

    void Exchange(int32_t AIndex1, int32_t AIndex2) {
        std::swap(FList.at(static_cast<size_t>(AIndex1)), FList.at(static_cast<size_t>(AIndex2)));
    }

    virtual void Assign(const TBaseObjectList<T>& ASource) {
        if (&ASource == this)
            return;
        TUpdateGuard guard(*this);
        Clear();
        FItemClass = ASource.FItemClass;
        for (const auto& source : ASource.FList) {
            std::unique_ptr<T> item = FItemClass ? FItemClass() : nullptr;
            if (!item)
                continue;
            item->Assign(*source);
            Add(std::move(item));
        }
    }

    virtual void Clear() {
        TUpdateGuard guard(*this);
        DestroyAll();
    }

    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }

protected:
    // Hook for derived lists: called after an element was added, and after it
    // left the list (before it is destroyed when deleted).
    virtual void Notify(T* /*AItem*/, TListNotification /*AAction*/) {}

private:
    static TItemClass DefaultItemClass() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            return [] { return std::make_unique<T>(); };
        else
            return nullptr;
    }

    size_t ClampIndex(int32_t AIndex) const {
        return static_cast<size_t>(std::clamp<int32_t>(AIndex, 0, Count()));
    }

    // Removes from the back so that a notified element is never still in the list.
    void DestroyAll() {
        while (!FList.empty()) {
            std::unique_ptr<T> item = std::move(FList.back());
            FList.pop_back();
            Notify(item.get(), TListNotification::lnDeleted);
        }
    }

    TItemClass FItemClass;
    std::vector<std::unique_ptr<T>> FList;
};

// One key -> text pair of an enumeration.
class TValueAlias : public TBaseObject {
public:
    TValueAlias() = default;
    TValueAlias(int32_t AKey, std::string AText) : FKey(AKey), FText(std::move(AText)) {}

    int32_t Key() const { return FKey; }
    void SetKey(int32_t AKey);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& AText);

    // Only copies from another value alias.
    void Assign(const TBaseObject& ASource) override;

protected:
    void DoUpdate() override {}

private:
    int32_t FKey = 0;
    std::string FText;
};

// The ordered key -> text pairs of an enumeration; keys need not be unique,
// lookups take the first match and never fail.
class TValueAliases : public TBaseObjectList<TValueAlias> {
public:
    TValueAlias* AddAlias(int32_t AKey, const std::string& AText);

    bool EqualProperties(const TValueAliases& ASource) const;
    // Key of the first alias with exactly this text; 0 when none.
    int32_t FindKey(const std::string& AText) const;
    // Text of the first alias with this key; "(key)" when none.
    std::string FindText(int32_t AKey) const;
    // Position of the first alias whose text matches ignoring letter case; -1 when none.
    int32_t SearchKeyIndex(const std::string& AText) const;

protected:
    void DoUpdate() override {}
};

enum class TUndoItemType { utEmpty, utAdd, utRemove, utModify, utMove };

// One recorded change of a data item list.
class TUndoItem {
public:
    TUndoItem() = default;
    static std::unique_ptr<TUndoItem> CreateWith(TUndoItemType AItemType, const std::string& AItemContent,
                                                 const std::string& AItemOldContent, int32_t AIndex,
                                                 int32_t AOldIndex, int32_t AGroupIndex);
    // Copies every field; nothing for a null source.
    void Assign(const TUndoItem* ASource);

    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t AValue) { FGroupIndex = AValue; }
    const std::string& ItemContent() const { return FItemContent; }
    void SetItemContent(const std::string& AValue) { FItemContent = AValue; }
    const std::string& ItemOldContent() const { return FItemOldContent; }
    void SetItemOldContent(const std::string& AValue) { FItemOldContent = AValue; }
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t AValue) { FItemIndex = AValue; }
    int32_t ItemOldIndex() const { return FItemOldIndex; }
    void SetItemOldIndex(int32_t AValue) { FItemOldIndex = AValue; }
    TUndoItemType ItemType() const { return FItemType; }
    void SetItemType(TUndoItemType AValue) { FItemType = AValue; }
    int32_t SelCount() const { return FSelCount; }
    void SetSelCount(int32_t AValue) { FSelCount = AValue; }
    int32_t SelStart() const { return FSelStart; }
    void SetSelStart(int32_t AValue) { FSelStart = AValue; }

private:
    int32_t FGroupIndex = -1;
    std::string FItemContent;
    std::string FItemOldContent;
    int32_t FItemIndex = -1;
    int32_t FItemOldIndex = -1;
    TUndoItemType FItemType = TUndoItemType::utModify;
    int32_t FSelCount = 0;
    int32_t FSelStart = 0;
};

enum class TUndoNotification { unAdded, unRemoved, unExtracted };

// Last-in-first-out stack of undo records that owns them.
class TUndoList {
public:
    using TNotifyEvent = std::function<void(TUndoList& ASender, TUndoItem& AItem, TUndoNotification AAction)>;

    TUndoList() = default;
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;
    ~TUndoList();

    void PushItem(TUndoItemType AType, int32_t AIndex, int32_t AOldIndex, const std::string& AItemContent,
                  const std::string& AItemOldContent);
    // Pushes a copy of AItem, its group number included.
    void PushCopy(const TUndoItem& AItem);
    void BeginGroup() { FGroupChange = true; }
    void EndGroup();
    // Removes the top record and every further top record of the same group.
    void PopGroup();
    // Removes the top record and hands it to the caller; null when empty.
    std::unique_ptr<TUndoItem> Extract();
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(FStack.size()); }
    // The top record, or null.
    TUndoItem* Peek() const { return FStack.empty() ? nullptr : FStack.back().get(); }
    // Record by position from the bottom (0) to the top (Count - 1).
    TUndoItem* Items(int32_t AIndex) const { return FStack.at(static_cast<size_t>(AIndex)).get(); }

    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t AValue) { FGroupIndex = AValue; }
    bool GroupChange() const { return FGroupChange; }

    TNotifyEvent OnNotify;

private:
    void Push(std::unique_ptr<TUndoItem> AItem);
    void RemoveTop();
    void Report(TUndoItem& AItem, TUndoNotification AAction);

    std::vector<std::unique_ptr<TUndoItem>> FStack;
    int32_t FGroupIndex = 0;
    bool FGroupChange = false;
};

// The kind of a model change report.
enum class TGlobalEventType {
    geNone,
    geComProfileAdded,
    geComProfileChanged,
    geComProfileRemoved,
    geComProfilesChanged,
    geDebugInfoChanged,
    geFileEntryAdded,
    geFileEntryChanged,
    geFileEntryRemoved,
    geFileListChanged,
    gePluginAdded,
    gePluginRemoved,
    gePluginConfigAdded,
    gePluginConfigChanged,
    gePluginConfigRemoved,
    gePluginConfigsChanged,
    geProjectActivated,
    geProjectAdded,
    geProjectChanged,
    geProjectPluginsUpdated,
    geProjectRemoved,
    geProjectThreadChanged,
    geProjectResourcesChanged,
    geProjectLoginChanged,
    geProjectsChanged,
    geSettingsChanged,
};

// A model change report: the kind and the object concerned (a project, a list,
// a plug-in, a profile ...; the raiser documents which).
using TGlobalEvent = std::function<void(TGlobalEventType AType, void* AItem)>;

// Ordered handler list; a handler is identified by its pair (function, object).
template <typename... Args> class TMultiCastEvent {
public:
    struct THandler {
        void (*Func)(void* AObject, Args... AArgs) = nullptr;
        void* Object = nullptr;
        bool operator==(const THandler&) const = default;
    };

    void Add(const THandler& AHandler) {
        if (std::find(FHandlers.begin(), FHandlers.end(), AHandler) == FHandlers.end())
            FHandlers.push_back(AHandler);
    }
    void Remove(const THandler& AHandler) { std::erase(FHandlers, AHandler); }
    // A copy, so handlers may add or remove handlers while the copy is called.
    std::vector<THandler> Events() const { return FHandlers; }
    void Invoke(Args... AArgs) const {
        for (const THandler& handler : Events())
            handler.Func(handler.Object, AArgs...);
    }

private:
    std::vector<THandler> FHandlers;
};
