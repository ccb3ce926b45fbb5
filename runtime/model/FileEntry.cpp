/*
 * Implements the file entries a project keeps in its file lists. Setters go through SetAndSignal,
 * and an entry's own update reaches its parent list through DoUpdate and EntryChanged. Save and
 * Load use child elements, and Load takes the current values as defaults for absent ones. The
 * debug-information entry adds mode and link on top of the base fields, and its Assign and Load
 * bundle their setters under one update guard.
 */
#include "FileEntry.h"

#include "FileList.h"
#include "Xml.h"
#include "base/SettingsUtils.h"

void TFileEntry::SetFileName(const std::string& AValue) {
    SetAndSignal(*this, FFileName, AValue);
}

TProject* TFileEntry::Project() const {
    return FParent ? FParent->Project() : nullptr;
}

void TFileEntry::Assign(const TBaseObject& ASource) {
    // A source that is not a file entry is ignored.
    if (const auto* source = dynamic_cast<const TFileEntry*>(&ASource))
        SetFileName(source->FFileName);
}

bool TFileEntry::EqualProperties(const TFileEntry& AOther) const {
    return FFileName == AOther.FFileName;
}

void TFileEntry::Save(TXmlNode& ANode) const {
    AddTextChild(ANode, "file_path", FFileName);
}

void TFileEntry::Load(const TXmlNode& ANode) {
    SetFileName(ANode.ChildAsString("file_path", FFileName));
}

void TFileEntry::DoUpdate() {
    if (FParent)
        FParent->EntryChanged(*this);
}

void TDebugInfoFileEntry::SetLink(bool AValue) {
    SetAndSignal(*this, FLink, AValue);
}

void TDebugInfoFileEntry::SetMode(TDebugInfoFileMode AValue) {
    SetAndSignal(*this, FMode, AValue);
}

void TDebugInfoFileEntry::Assign(const TBaseObject& ASource) {
    TUpdateGuard guard(*this);
    TFileEntry::Assign(ASource);
    if (const auto* source = dynamic_cast<const TDebugInfoFileEntry*>(&ASource)) {
        SetLink(source->FLink);
        SetMode(source->FMode);
    }
}

bool TDebugInfoFileEntry::EqualProperties(const TFileEntry& AOther) const {
    const auto* other = dynamic_cast<const TDebugInfoFileEntry*>(&AOther);
    // An entry of another class never counts as equal, even with the same file name.
    return other && TFileEntry::EqualProperties(AOther) && FLink == other->FLink && FMode == other->FMode;
}

void TDebugInfoFileEntry::Save(TXmlNode& ANode) const {
    TFileEntry::Save(ANode);
    AddIntChild(ANode, "mode", FMode);
    AddBoolChild(ANode, "link", FLink);
}

void TDebugInfoFileEntry::Load(const TXmlNode& ANode) {
    TUpdateGuard guard(*this);
    TFileEntry::Load(ANode);
    // Only a stored 0 (diUnit) reads as diUnit; any other number, for example 5, becomes diFile.
    SetMode(ANode.ChildAsInteger("mode", FMode) == diUnit ? diUnit : diFile);
    SetLink(ANode.ChildAsBoolean("link", FLink));
}
