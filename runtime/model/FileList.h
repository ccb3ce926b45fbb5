#pragma once
// The file entries of one kind a project keeps, with a selected entry. Reports reach
// OnUpdate only while the list is unlocked; changes made while it is locked become one
// geFileListChanged at the unlock.
#include "FileEntry.h"
#include "base/Base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TProject;
class TXmlNode;

class TFileList : public TBaseObjectList<TFileEntry> {
public:
    // AEntryClass creates the entries of loads and copies.
    TFileList(TProject* AProject, std::function<std::unique_ptr<TFileEntry>()> AEntryClass);
    ~TFileList() override;

    TProject* Project() const { return FProject; }
    int32_t ItemIndex() const { return FItemIndex; }
    // Ignored on an empty list and when unchanged; clamped into the list otherwise.
    void SetItemIndex(int32_t AValue);
    // The selected entry or null.
    TFileEntry* Item() const;
    int32_t FindByPath(const std::string& APath) const;
    void Exchange(int32_t AIndex1, int32_t AIndex2);
    bool EqualProperties(const TFileList& AOther) const;
    void Assign(const TBaseObjectList<TFileEntry>& ASource) override;

    // One "file_entry" per entry, then "default_file".
    void Save(TXmlNode& ANode) const;
    void Load(const TXmlNode& ANode);

    // An entry changed (called by the entry).
    void EntryChanged(TFileEntry& AEntry);

    TGlobalEvent OnUpdate;

protected:
    void DoUpdate() override;
    void Notify(TFileEntry* AItem, TListNotification AAction) override;

private:
    void Report(TGlobalEventType AType, void* AItem);

    TProject* FProject;
    int32_t FItemIndex = -1;
};
