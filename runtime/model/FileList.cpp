/*
 * Keeps one kind of project file entry with a selected index, saves and loads them as XML, and
 * reports changes through OnUpdate. Load creates entries with the item-class function given at
 * construction, while Assign uses each source entry's CreateSame. Notify sets or clears an entry's
 * parent as it is added or removed, which is how entry changes find their way back through
 * EntryChanged.
 */
#include "FileList.h"

#include "Paths.h"
#include "Xml.h"
#include "base/SettingsUtils.h"

#include <typeinfo>

TFileList::TFileList(TProject* AProject, std::function<std::unique_ptr<TFileEntry>()> AEntryClass)
    : FProject(AProject) {
    SetItemClass(std::move(AEntryClass));
}

// The base destroys the entries; nobody is told any more.
TFileList::~TFileList() {
    // OnUpdate is cleared first, so the removal notifications raised while the base destroys the
    // entries reach no handler.
    OnUpdate = nullptr;
}

void TFileList::SetItemIndex(int32_t AValue) {
    if (Empty())
        return;
    // Clamping happens before the comparison, so a request that clamps to the current index does
    // nothing.
    const int32_t index = ClampSelection(AValue, Count());
    if (index == FItemIndex)
        return;
    TFileEntry* previous = Item();
    FItemIndex = index;
    // Both the entry losing the selection and the one gaining it are reported; previous is null
    // when nothing was selected.
    if (previous)
        Report(TGlobalEventType::geFileEntryChanged, previous);
    Report(TGlobalEventType::geFileEntryChanged, Item());
}

TFileEntry* TFileList::Item() const {
    return FItemIndex >= 0 && FItemIndex < Count() ? Items(FItemIndex) : nullptr;
}

int32_t TFileList::FindByPath(const std::string& APath) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (SamePath(Items(i)->FileName(), APath))
            return i;
    return -1;
}

void TFileList::Exchange(int32_t AIndex1, int32_t AIndex2) {
    if (AIndex1 < 0 || AIndex2 < 0 || AIndex1 >= Count() || AIndex2 >= Count() || AIndex1 == AIndex2)
        return;
    TBaseObjectList<TFileEntry>::Exchange(AIndex1, AIndex2);
    // The selection follows the moved entry: if index 1 is selected, exchanging 1 and 3 leaves
    // index 3 selected.
    if (FItemIndex == AIndex1)
        FItemIndex = AIndex2;
    else if (FItemIndex == AIndex2)
        FItemIndex = AIndex1;
    Report(TGlobalEventType::geFileEntryChanged, Items(AIndex1));
    Report(TGlobalEventType::geFileEntryChanged, Items(AIndex2));
}

bool TFileList::EqualProperties(const TFileList& AOther) const {
    if (Count() != AOther.Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TFileEntry& mine = *Items(i);
        const TFileEntry& theirs = *AOther.Items(i);
        // The classes are compared first, because the base entry's EqualProperties compares only
        // the file name.
        if (typeid(mine) != typeid(theirs) || !mine.EqualProperties(theirs))
            return false;
    }
    return true;
}

void TFileList::Assign(const TBaseObjectList<TFileEntry>& ASource) {
    if (&ASource == this)
        return;
    TUpdateGuard guard(*this);
    Clear();
    for (const auto& source : ASource) {
        // CreateSame gives each copy the source entry's class, rather than this list's item class.
        std::unique_ptr<TFileEntry> entry = source->CreateSame();
        entry->Assign(*source);
        Add(std::move(entry));
    }
    if (const auto* source = dynamic_cast<const TFileList*>(&ASource))
        FItemIndex = ClampSelection(source->FItemIndex, Count());
}

void TFileList::Save(TXmlNode& ANode) const {
    for (const auto& entry : *this)
        entry->Save(*ANode.Children().Add("file_entry"));
    AddIntChild(ANode, "default_file", FItemIndex);
}

void TFileList::Load(const TXmlNode& ANode) {
    if (!ItemClass())
        return;
    TUpdateGuard guard(*this);
    Clear();
    for (const auto& child : ANode.Children()) {
        if (child->Name() == "file_entry") {
            std::unique_ptr<TFileEntry> entry = ItemClass()();
            entry->Load(*child);
            Add(std::move(entry));
            // The first loaded entry becomes selected when nothing is, so a file without
            // default_file selects entry 0. default_file is clamped to the entries loaded so far;
            // Save writes it last, so that count is all of them.
            if (FItemIndex < 0)
                FItemIndex = 0;
        } else if (child->Name() == "default_file") {
            FItemIndex = ClampSelection(NodeAsInteger(*child, FItemIndex), Count());
        }
    }
}

void TFileList::EntryChanged(TFileEntry& AEntry) {
    Report(TGlobalEventType::geFileEntryChanged, &AEntry);
}

void TFileList::Report(TGlobalEventType AType, void* AItem) {
    if (!UpdateUnlocked()) {
        Changed();
        return;
    }
    if (OnUpdate)
        OnUpdate(AType, AItem);
}

void TFileList::DoUpdate() {
    if (OnUpdate)
        OnUpdate(TGlobalEventType::geFileListChanged, this);
}

void TFileList::Notify(TFileEntry* AItem, TListNotification AAction) {
    // The selection is clamped on every add and remove, so a removal cannot leave it pointing past
    // the end.
    FItemIndex = ClampSelection(FItemIndex, Count());
    if (AAction == TListNotification::lnAdded) {
        AItem->SetParent(this);
        Report(TGlobalEventType::geFileEntryAdded, AItem);
    } else {
        AItem->SetParent(nullptr);
        Report(TGlobalEventType::geFileEntryRemoved, AItem);
    }
}
