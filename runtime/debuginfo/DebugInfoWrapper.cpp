/*
 * Holds the debug information in one of two forms, a copy of the structure a loader plugin
 * produced or data read from a DDI stream, with FData pointing at whichever is current. Each
 * successful load drops the previous data, points FData at the new data and calls Loaded, which
 * rebuilds the type marks, symbol index and variable list from it. Saving writes the current data
 * through the marks and then packs it. Handle opens the plugin instance lazily and CloseInstance
 * closes it, dropping loader data first because that structure belongs to the instance.
 */
#include "DebugInfoWrapper.h"

#include "DdiStream.h"
#include "DebugInfoPackedImage.h"
#include "FileBytes.h"
#include "TextConv.h"
#include "TextUtils.h"
#include "base/Identifiers.h"
#include "comm/ComMessages.h"
#include "plugins/PluginDebInfo.h"
#include "settings/Localization.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// A backup or image file larger than this is not a debug-information image.
constexpr std::streamoff kMaxImageFileSize = std::streamoff{64} << 20;

// Counts of tables the loader left out are 0, so nothing walks a null table.
TDebugInfo CheckedCopy(const TDebugInfo& AInfo) {
    TDebugInfo copy = AInfo;
    if (!copy.Arrays)
        copy.ArrayCount = 0;
    if (!copy.BitFields)
        copy.BitFieldCount = 0;
    if (!copy.CompileUnits)
        copy.CompileUnitCount = 0;
    if (!copy.Enumerations)
        copy.EnumerationCount = 0;
    if (!copy.Pointers)
        copy.PointerCount = 0;
    if (!copy.Structures)
        copy.StructureCount = 0;
    return copy;
}
} // namespace

TDebugInfoWrapper::TDebugInfoWrapper() = default;

TDebugInfoWrapper::~TDebugInfoWrapper() {
    // The handlers are cleared first, so DoLog and DoUpdate do nothing while the instance closes.
    OnUpdate = nullptr;
    OnLog = nullptr;
    CloseInstance();
    DropData();
}

// --- loading

bool TDebugInfoWrapper::LoadFromFile(const std::string& AFileName) {
    if (!FPlugin || AFileName.empty())
        return false;
    std::u16string fileName = Utf8ToUtf16(AFileName);
    const TPlgHandle handle = Handle();
    if (handle == 0)
        return false;
    FPlugin->SetCallbackTarget(handle, FCallbackTarget);
    FPlugin->SetLogCallback(handle, TPluginCallbacks::LogCallback);
    // The loader's previous structure is gone with its next load.
    if (FData == &FLoaderInfo)
        DropData();
    // The property string set by SetPropString is applied before every load.
    FPlugin->PropLoad(handle, FNewPropString);
    FPlugin->Load(handle, AFileName);
    const TDebugInfo* info = FPlugin->Get(handle);
    // A failed load leaves image data loaded earlier in place; loader data was already dropped
    // above.
    if (!info || info->Version == 0 || !info->CompileUnits || info->CompileUnitCount == 0)
        return false;
    DropData();
    FFileName = std::move(fileName);
    // FileName points into FFileName, which stays unchanged until the next successful load.
    FLoaderInfo = CheckedCopy(*info);
    FLoaderInfo.FileName = FFileName.c_str();
    FData = &FLoaderInfo;
    FLocalData = false;
    FIsLoadedFromFile = true;
    Loaded();
    return true;
}

bool TDebugInfoWrapper::LoadFromDDPFile(const std::string& AFileName) {
    std::ifstream file(AFileName, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // The file is opened at its end, so tellg gives its size; a negative value means the size
    // could not be read.
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxImageFileSize) {
        LogError("err_di_size");
        return false;
    }
    std::vector<uint8_t> image(static_cast<size_t>(size));
    file.seekg(0);
    // A file that cannot be opened or read fails without a log message.
    if (!file.read(reinterpret_cast<char*>(image.data()), size))
        return false;
    return LoadFromPackedStream(image);
}

bool TDebugInfoWrapper::LoadFromPackedData(std::span<const uint8_t> AData) {
    // Empty data fails without a log message, unlike an image too short for its header.
    return !AData.empty() && LoadFromPackedStream(AData);
}

bool TDebugInfoWrapper::LoadFromPackedStream(std::span<const uint8_t> AStream) {
    std::vector<uint8_t> stream;
    switch (UnpackImage(AStream, stream)) {
    case TPackedImageError::Size:
        LogError("err_di_size");
        return false;
    case TPackedImageError::Crc:
        LogError("err_di_crc");
        return false;
    case TPackedImageError::Integrity:
        LogError("err_di_integrity");
        return false;
    case TPackedImageError::None:
        break;
    }
    // Nothing is logged when an image unpacks to an empty stream.
    return !stream.empty() && LoadFromStream(stream);
}

bool TDebugInfoWrapper::LoadFromStream(std::span<const uint8_t> AStream) {
    std::unique_ptr<TDebugInfoData> data;
    uint32_t version = 0;
    // Nothing is dropped until the stream reads cleanly, so a stream that is not DDI or is
    // malformed leaves the current data in place.
    switch (ReadDdiStream(AStream, data, version)) {
    case TDdiReadResult::NotDdi:
        return false;
    case TDdiReadResult::Malformed:
        // Counts or names that run past the data: nothing of it is taken.
        LogError("err_di_integrity");
        return false;
    case TDdiReadResult::Ok:
        break;
    }
    DropData();
    FImageData = std::move(data);
    FData = &FImageData->Info();
    FPackedDataVersion = version;
    FLocalData = true;
    FIsLoadedFromFile = false;
    Loaded();
    return true;
}

// Must follow every change of FData: the marks, index and variable list all describe it, and
// nothing else keeps them in step.
void TDebugInfoWrapper::Loaded() {
    FMarks.Mark(*FData);
    FSymbolIndex.Build(*FData);
    FVarList = CollectVariables(*FData);
}

// --- saving

bool TDebugInfoWrapper::SaveToStream(std::vector<uint8_t>& AStream) {
    if (!FData)
        return false;
    WriteDdiStream(*FData, FMarks, BytesPerAddress(), AStream);
    return true;
}

bool TDebugInfoWrapper::SaveToPackedStream(std::vector<uint8_t>& AStream) {
    std::vector<uint8_t> stream;
    if (!SaveToStream(stream) || stream.empty())
        return false;
    std::string error;
    // PackImage appends, so AStream keeps whatever it held before the image.
    if (!PackImage(stream, AStream, error)) {
        DoLog(lgError, error);
        return false;
    }
    return true;
}

bool TDebugInfoWrapper::SaveToPackedData(std::vector<uint8_t>& AData) {
    std::vector<uint8_t> image;
    // Built in a scratch vector so that AData is replaced only on success.
    if (!SaveToPackedStream(image))
        return false;
    AData = std::move(image);
    return true;
}

bool TDebugInfoWrapper::SaveToFile(const std::string& AFileName) {
    std::vector<uint8_t> image;
    if (!SaveToPackedData(image))
        return false;
    std::string error;
    if (!WriteFileBytes(AFileName, image, error)) {
        DoLog(lgError, "\"" + AFileName + "\": " + error);
        return false;
    }
    return true;
}

// --- closing

void TDebugInfoWrapper::DropData() {
    // FVarList is left as it is; Loaded replaces it and Close clears it.
    FData = nullptr;
    FImageData.reset();
    FLoaderInfo = TDebugInfo{};
    FLocalData = false;
    FMarks.Clear();
    FSymbolIndex.Clear();
}

void TDebugInfoWrapper::CloseInstance() {
    if (FHandle != 0) {
        // Loader data belongs to the instance, so it is dropped before the instance closes; image
        // data stays.
        if (FData == &FLoaderInfo)
            DropData();
        if (FPlugin)
            FPlugin->Close(FHandle);
        FHandle = 0;
    }
    if (FCallbackTarget != 0) {
        TPluginCallbacks::Unregister(FCallbackTarget);
        FCallbackTarget = 0;
    }
}

void TDebugInfoWrapper::Close() {
    // Without a plugin Close does nothing, so data read from an image stays.
    if (!FPlugin)
        return;
    CloseInstance();
    DropData();
    FVarList.clear();
}

// --- lookups

bool TDebugInfoWrapper::SymbolProps(std::string_view AFullSymbol, const void* AParentNode,
                                    TSymbolProps& AProps, TSymbolAliases* AAliases) const {
    if (!FData)
        return false;
    return LookupSymbol(*FData, BytesPerAddress(), AFullSymbol, AParentNode, AProps, AAliases, &FSymbolIndex);
}

bool TDebugInfoWrapper::SymbolProps(std::string_view AFullSymbol, const void* AParentNode,
                                    TSymbolProps& AProps, TValueAliases* AValueAliases) const {
    TSymbolAliases aliases;
    // Aliases are gathered only when the caller wants them, and AValueAliases is rebuilt only when
    // the lookup filled them, as for an enumeration.
    if (!SymbolProps(AFullSymbol, AParentNode, AProps, AValueAliases ? &aliases : nullptr))
        return false;
    if (AValueAliases && AProps.AliasesFilled) {
        TUpdateGuard guard(*AValueAliases, false);
        AValueAliases->Clear();
        for (const auto& [key, text] : aliases)
            AValueAliases->AddAlias(key, text);
    }
    return true;
}

bool TDebugInfoWrapper::SymbolExists(std::string_view AFullSymbol) const {
    TSymbolProps props;
    // With no parent node only exact names resolve and completion is off; the cast picks the
    // overload that takes TSymbolAliases.
    return SymbolProps(AFullSymbol, nullptr, props, static_cast<TSymbolAliases*>(nullptr));
}

bool TDebugInfoWrapper::CompileUnitExists(std::string_view AName) const {
    if (!FData || AName.empty())
        return false;
    // An exact match of the whole unit name, ignoring ASCII case, after the same Latin-1
    // conversion that lookups use.
    const std::string name = LowerCaseAscii(Utf8ToLatin1(AName));
    for (const TCompileUnitDescriptor& unit : CompileUnits(*FData))
        if (LowerCaseAscii(NameText(unit.Text)) == name)
            return true;
    return false;
}

// --- properties

uint32_t TDebugInfoWrapper::BytesPerAddress() const {
    if (!FData)
        return 1;
    // Only version 2 data carries the width, read from the stream's version for image data and
    // from the structure's version for loader data; older data and a width of 0 give 1.
    const bool carriesIt = FLocalData ? FPackedDataVersion >= 2 : FData->Version >= 2;
    if (!carriesIt)
        return 1;
    return FData->BytesPerAddress == 0 ? 1 : FData->BytesPerAddress;
}

std::string TDebugInfoWrapper::Description() const {
    return FPlugin ? FPlugin->Description() : std::string("no debug info loader");
}

TPlgHandle TDebugInfoWrapper::Handle() {
    // A failed open stores nothing, so the next call tries again; the callback target is
    // registered once and kept across reopens.
    if (FHandle == 0 && FPlugin) {
        TPlgHandle handle = 0;
        if (!FPlugin->Open(handle) || handle == 0)
            return 0;
        FHandle = handle;
        if (FCallbackTarget == 0)
            FCallbackTarget = TPluginCallbacks::Register(*this);
    }
    return FHandle;
}

std::string TDebugInfoWrapper::ID() const {
    if (!FNewID.empty())
        return FNewID;
    return FPlugin ? LowerCaseAscii(FPlugin->PluginID()) : std::string();
}

void TDebugInfoWrapper::SetID(const std::string& AValue) {
    std::string id = NormalizeIdentifier(AValue);
    // Compared with the effective ID, so setting the plugin's own ID while no ID is set changes
    // nothing.
    if (id == ID())
        return;
    FNewID = std::move(id);
    Changed();
}

void TDebugInfoWrapper::SetPropString(const std::string& AValue) {
    if (AValue == FNewPropString)
        return;
    FNewPropString = AValue;
    Changed();
}

void TDebugInfoWrapper::SetPlugin(std::shared_ptr<TPluginDebugInfo> AValue) {
    if (AValue == FPlugin)
        return;
    // Close returns early when there is no plugin, so CloseInstance still runs here to drop the
    // callback target.
    Close();
    CloseInstance();
    FPlugin = std::move(AValue);
    Changed();
}

void TDebugInfoWrapper::DoLog(TKLogType ACode, const std::string& AText) const {
    if (OnLog)
        OnLog(ACode, AText);
}

void TDebugInfoWrapper::LogError(std::string_view AKey) const {
    DoLog(lgError, LocalizedText(AKey));
}

void TDebugInfoWrapper::DoUpdate() {
    if (OnUpdate)
        OnUpdate(TGlobalEventType::geDebugInfoChanged, this);
}

void TDebugInfoWrapper::PluginLog(TLogType ACode, const std::string& AText) {
    // Plugin messages are logged with the loader's description, through the localized "di_message"
    // format.
    DoLog(ComMessages::LogTypeOf(ACode), LocalizedFormat("di_message", {Description(), AText}));
}
