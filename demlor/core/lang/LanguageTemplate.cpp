/*
 * Produces the text of english.xml in two steps. ReadOwnerDocuments loads px_runtime.so and
 * prtqmk.so from a folder and asks each, through its own export, for its localization document.
 * LanguageTemplate then nests those documents with the program's key tables under one root
 * element, so it needs the filled TOwnerDocuments. Each failure goes through Fail, which stores
 * the message and returns false so that a caller can return its result directly.
 */
#include "LanguageTemplate.h"

#include "IntfPlugin.h"
#include "LanguageKeys.h"
#include "PxRuntimeApi.h"
#include "SharedLibrary.h"
#include "Xml.h"

#include <vector>

namespace {

bool Fail(std::string& AError, const std::string& AText) {
    AError = AText;
    return false;
}

// Calls save twice: first with no buffer to learn the size, then with a buffer of that size, and
// each call must return 1. Once the group has been created, it is destroyed whether or not the
// save worked.
bool ReadRuntimeDocument(TSharedLibrary& ALib, std::string& ADocument, std::string& AError) {
    auto create = ALib.Function<decltype(PXProjectGroupCreate)>("PXProjectGroupCreate");
    auto destroy = ALib.Function<decltype(PXProjectGroupDestroy)>("PXProjectGroupDestroy");
    auto save = ALib.Function<decltype(PXProjectGroupIPXProjectGroupLocalizationSave)>(
        "PXProjectGroupIPXProjectGroupLocalizationSave");
    IPXProjectGroup group = 0;
    if (!create || !destroy || !save || create(&group) != 1)
        return Fail(AError, "px_runtime: " + ALib.Error());
    int32_t size = 0;
    bool done = save(group, nullptr, &size) == 1 && size > 0;
    if (done) {
        std::vector<char> buffer(static_cast<size_t>(size));
        done = save(group, buffer.data(), &size) == 1;
        ADocument.assign(buffer.data(), buffer.size());
    }
    destroy(group);
    // AError is changed only on failure.
    return done || Fail(AError, "px_runtime: LocalizationSave refused");
}

bool ReadPrtQmkDocument(TSharedLibrary& ALib, std::string& ADocument, std::string& AError) {
    // The export hands back a text pointer, and ADocument copies it up to its first null byte.
    auto save = reinterpret_cast<TPlgLocalizationSave>(ALib.Symbol("LocalizationSave"));
    const char* text = nullptr;
    if (!save || save(0, &text) != 1 || !text)
        return Fail(AError, "prtqmk: LocalizationSave refused " + ALib.Error());
    ADocument = text;
    return true;
}

// The document's top-level element, copied under AParent.
void AppendDocument(TXmlNodeList& AParent, const std::string& ADocument) {
    // A text that yields no root adds nothing and reports no error.
    TXml xml;
    xml.SetText(ADocument);
    if (const TXmlNode* root = xml.Root())
        AParent.Add(root->Name())->Assign(*root);
}

void AppendKeys(TXmlNodeList& AParent, std::span<const TLanguageKey> AKeys) {
    for (const TLanguageKey& key : AKeys)
        AParent.AddNode(key.Key, key.Default);
}

} // namespace

// Both libraries must load before either is read. The protocol plug-in is not read when reading
// the runtime fails.
bool ReadOwnerDocuments(const std::string& ABinFolder, TOwnerDocuments& ADocuments, std::string& AError) {
    TSharedLibrary runtime;
    TSharedLibrary prtqmk;
    if (!runtime.Load(ABinFolder + "/px_runtime.so"))
        return Fail(AError, runtime.Error());
    if (!prtqmk.Load(ABinFolder + "/prtqmk.so"))
        return Fail(AError, prtqmk.Error());
    return ReadRuntimeDocument(runtime, ADocuments.Runtime, AError) &&
           ReadPrtQmkDocument(prtqmk, ADocuments.PrtQmk, AError);
}

// The child order is fixed: window keys, then the runtime document, the protocol document and the
// connection dialog keys.
std::string LanguageTemplate(const TOwnerDocuments& AOwners) {
    TXml xml;
    xml.SetEncoding("UTF-8");
    TXmlNodeList& root = xml.Nodes().Add(kLanguageRoot)->Children();
    AppendKeys(root, LanguageKeys());
    AppendDocument(root, AOwners.Runtime);
    AppendDocument(root, AOwners.PrtQmk);
    AppendKeys(root.Add(kComDriverLocalization)->Children(), ComDriverKeys());
    return xml.Text();
}
