#pragma once
// A file a project keeps (firmware images, debug-information files); the name may hold
// path macros.
#include "base/Base.h"

#include <cstdint>
#include <memory>
#include <string>

class TFileList;
class TProject;
class TXmlNode;

class TFileEntry : public TBaseObject {
public:
    virtual ~TFileEntry() = default;
    // A new entry of the same class (the list's item class for copies).
    virtual std::unique_ptr<TFileEntry> CreateSame() const = 0;

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AValue);
    TFileList* Parent() const { return FParent; }
    void SetParent(TFileList* AValue) { FParent = AValue; }
    TProject* Project() const;

    void Assign(const TBaseObject& ASource) override;
    virtual bool EqualProperties(const TFileEntry& AOther) const;

    // "file_path" (and what derived entries add); Load keeps current values as defaults.
    virtual void Save(TXmlNode& ANode) const;
    virtual void Load(const TXmlNode& ANode);

protected:
    void DoUpdate() override;

private:
    std::string FFileName;
    TFileList* FParent = nullptr;
};

class TApplicationFileEntry : public TFileEntry {
public:
    std::unique_ptr<TFileEntry> CreateSame() const override {
        return std::make_unique<TApplicationFileEntry>();
    }
};

enum TDebugInfoFileMode : int32_t { diUnit = 0, diFile = 1 };

class TDebugInfoFileEntry : public TFileEntry {
public:
    std::unique_ptr<TFileEntry> CreateSame() const override {
        return std::make_unique<TDebugInfoFileEntry>();
    }

    bool Link() const { return FLink; }
    void SetLink(bool AValue);
    TDebugInfoFileMode Mode() const { return FMode; }
    void SetMode(TDebugInfoFileMode AValue);

    void Assign(const TBaseObject& ASource) override;
    bool EqualProperties(const TFileEntry& AOther) const override;
    void Save(TXmlNode& ANode) const override;
    void Load(const TXmlNode& ANode) override;

private:
    bool FLink = false;
    TDebugInfoFileMode FMode = diFile;
};
