#pragma once
// One project's debug information: loaded from a firmware file through a loader plug-in
// or from a packed image (file, backup, the unit's memory), saved as a packed image, and
// asked where a symbol lies and what type it has. Used on the host thread only.
#include "DebugInfoData.h"
#include "DebugInfoSymbolLookup.h"
#include "DebugInfoTypeMarks.h"
#include "IntfDebInfo.h"
#include "base/Base.h"
#include "base/LogEvents.h"
#include "plugins/PluginCallbacks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TPluginDebugInfo;

class TDebugInfoWrapper : public TBaseObject, private IPluginCallbackTarget {
public:
    using TLogHandler = std::function<void(TKLogType ACode, const std::string& AText)>;

    TDebugInfoWrapper();
    ~TDebugInfoWrapper() override;

    // Through the loader plug-in; false without loader, without file name or when the
    // loader hands back no usable structure.
    bool LoadFromFile(const std::string& AFileName);
    // From a packed image; the size, CRC and integrity errors are logged.
    bool LoadFromDDPFile(const std::string& AFileName);
    bool LoadFromPackedData(std::span<const uint8_t> AData);
    bool LoadFromPackedStream(std::span<const uint8_t> AStream);
    // From an unpacked "DDI" stream. Data that is not a stream leaves the current data.
    bool LoadFromStream(std::span<const uint8_t> AStream);

    // The counterparts; each needs loaded data. The stream forms append to AStream.
    bool SaveToFile(const std::string& AFileName);
    bool SaveToPackedData(std::vector<uint8_t>& AData);
    bool SaveToPackedStream(std::vector<uint8_t>& AStream);
    bool SaveToStream(std::vector<uint8_t>& AStream);

    // With a loader: closes its instance and drops the data. Without one the data stays.
    void Close();

    bool SymbolProps(std::string_view AFullSymbol, const void* AParentNode, TSymbolProps& AProps,
                     TSymbolAliases* AAliases) const;
    // The same, filling a value alias list (replaced) for enumerations.
    bool SymbolProps(std::string_view AFullSymbol, const void* AParentNode, TSymbolProps& AProps,
                     TValueAliases* AValueAliases) const;
    bool SymbolExists(std::string_view AFullSymbol) const;
    // Some compile unit has this name (ASCII case ignored); false for an empty name.
    bool CompileUnitExists(std::string_view AName) const;

    bool IsLoaded() const { return FData != nullptr; }
    const TDebugInfo* Data() const { return FData; }
    uint32_t BytesPerAddress() const;
    // The loader's description, or "no debug info loader".
    std::string Description() const;
    // The loader instance, opened on first use; 0 without loader or when it cannot open.
    TPlgHandle Handle();
    // The chosen loader id (normalized), else the loader's id in lower case.
    std::string ID() const;
    void SetID(const std::string& AValue);
    const std::string& PropString() const { return FNewPropString; }
    void SetPropString(const std::string& AValue);
    const std::shared_ptr<TPluginDebugInfo>& Plugin() const { return FPlugin; }
    void SetPlugin(std::shared_ptr<TPluginDebugInfo> AValue);

    bool IsLoadedFromFile() const { return FIsLoadedFromFile; }
    bool LocalData() const { return FLocalData; }
    const std::u16string& FileName() const { return FFileName; }
    uint32_t PackedDataVersion() const { return FPackedDataVersion; }
    const TTypeMarks& Marks() const { return FMarks; }
    const std::vector<TDebugVariable>& VarList() const { return FVarList; }

    void DoLog(TKLogType ACode, const std::string& AText) const;

    TLogHandler OnLog;
    // geDebugInfoChanged with this wrapper, when the loader, its id or its settings change.
    TGlobalEvent OnUpdate;

protected:
    void DoUpdate() override;

private:
    void PluginLog(TLogType ACode, const std::string& AText) override;
    void PluginProgress(const std::string&, TProgressType, int32_t, const std::string&) override {}

    // Forgets the current data: loader data stays with the loader, image data is freed.
    void DropData();
    void CloseInstance();
    void Loaded();
    void LogError(std::string_view AKey) const;

    std::shared_ptr<TPluginDebugInfo> FPlugin;
    const TDebugInfo* FData = nullptr;
    TPlgHandle FHandle = 0;
    uint64_t FCallbackTarget = 0;
    std::string FNewID;
    std::string FNewPropString;
    std::vector<TDebugVariable> FVarList;
    uint32_t FPackedDataVersion = 2;
    bool FIsLoadedFromFile = false;
    std::u16string FFileName;
    bool FLocalData = false;
    TTypeMarks FMarks;
    TSymbolIndex FSymbolIndex;
    // Loader data: a copy of the loader's top-level record (null tables counted as empty),
    // pointing into the loader's tables.
    TDebugInfo FLoaderInfo{};
    std::unique_ptr<TDebugInfoData> FImageData;
};
