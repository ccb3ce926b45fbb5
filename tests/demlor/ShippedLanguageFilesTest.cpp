/*
 * Checks each shipped translation file against the built-in key tables: the window's own keys at
 * the root, and the sub-documents owned by the runtime library, the prtqmk plugin and the com
 * driver. The owners' built-in documents are read once per suite into FOwners and give the keys
 * and texts each level must match. Sub-documents are also loaded into the real shared libraries
 * and saved back, which shows the owners keep every text. Texts in narrow frames have a length
 * limit, and the English file must equal the template generated from the owners.
 */
#include "FormatText.h"
#include "IntfPlugin.h"
#include "LanguageFile.h"
#include "LanguageTemplate.h"
#include "PxRuntimeApi.h"
#include "SharedLibrary.h"
#include "Xml.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const char* const kShipped[] = {"english", "german", "czech", "polish", "russian"};

QString BinFile(const QString& AName) {
    return QStringLiteral(PX_BIN_DIR "/") + AName;
}

std::string ReadAll(const QString& APath) {
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    return file.readAll().toStdString();
}

// Key -> built-in text of one document level.
using TDefaults = std::map<std::string, std::string>;

TDefaults DefaultsOf(std::span<const TLanguageKey> AKeys) {
    TDefaults defaults;
    for (const TLanguageKey& key : AKeys)
        defaults.emplace(key.Key, key.Default);
    return defaults;
}

// A document without a root gives an empty table; each child of the root adds its name and
// displayed text.
TDefaults DefaultsOf(const std::string& ADocument) {
    TXml xml;
    xml.SetText(ADocument);
    TDefaults defaults;
    if (!xml.Root())
        return defaults;
    for (const auto& child : xml.Root()->Children())
        defaults.emplace(child->Name(), child->AsDisplayString());
    return defaults;
}

// The texts an owner holds after loading ADocument through its real export; the owner's
// built-in document ARestore is loaded back afterwards, for the other tests of this process.
TDefaults RuntimeAfterLoading(const std::string& ADocument, const std::string& ARestore) {
    TSharedLibrary lib(PX_BIN_DIR "/px_runtime.so");
    auto create = lib.Function<decltype(PXProjectGroupCreate)>("PXProjectGroupCreate");
    auto destroy = lib.Function<decltype(PXProjectGroupDestroy)>("PXProjectGroupDestroy");
    auto load = lib.Function<decltype(PXProjectGroupIPXProjectGroupLocalizationLoad)>(
        "PXProjectGroupIPXProjectGroupLocalizationLoad");
    auto save = lib.Function<decltype(PXProjectGroupIPXProjectGroupLocalizationSave)>(
        "PXProjectGroupIPXProjectGroupLocalizationSave");
    IPXProjectGroup group = 0;
    EXPECT_TRUE(create && destroy && load && save && create(&group) == 1) << lib.Error();
    EXPECT_EQ(load(group, ADocument.c_str()), 1);
    int32_t size = 0;
    // Save is called twice: first without a buffer to learn the size, then into a string of
    // exactly that size.
    EXPECT_EQ(save(group, nullptr, &size), 1);
    std::string saved(static_cast<size_t>(size), '\0');
    EXPECT_EQ(save(group, saved.data(), &size), 1);
    EXPECT_EQ(load(group, ARestore.c_str()), 1);
    destroy(group);
    return DefaultsOf(saved);
}

TDefaults PrtQmkAfterLoading(const std::string& ADocument, const std::string& ARestore) {
    TSharedLibrary lib(PX_BIN_DIR "/prtqmk.so");
    auto load = reinterpret_cast<TPlgLocalizationLoad>(lib.Symbol("LocalizationLoad"));
    auto save = reinterpret_cast<TPlgLocalizationSave>(lib.Symbol("LocalizationSave"));
    EXPECT_TRUE(load && save) << lib.Error();
    EXPECT_EQ(load(0, ADocument.c_str()), 1);
    const char* saved = nullptr;
    EXPECT_EQ(save(0, &saved), 1);
    // The saved text is held by the library, and a null pointer is read as an empty document.
    TDefaults texts = DefaultsOf(saved ? saved : "");
    EXPECT_EQ(load(0, ARestore.c_str()), 1);
    return texts;
}

// Counts single '&' marks and skips each "&&" as a literal ampersand, so "&Open && &Save" gives 2.
size_t Accelerators(const std::string& AText) {
    size_t count = 0;
    for (size_t i = 0; i < AText.size(); ++i)
        if (AText[i] == '&')
            AText.compare(i, 2, "&&") == 0 ? void(++i) : void(++count);
    return count;
}

bool EndsWith(const std::string& AText, std::string_view AEnd) {
    return AText.size() >= AEnd.size() && AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

class ShippedLanguageFiles : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once before the suite's tests; a failure here fails the whole suite.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(ReadOwnerDocuments(PX_BIN_DIR, FOwners, error)) << error;
    }

    // Every key of ADefaults is a child of ANode, with the same placeholders, the same
    // accelerator count, the same ellipsis and the same filter pattern.
    void CheckLevel(const TXmlNode& ANode, const TDefaults& ADefaults) {
        std::set<std::string> seen;
        for (const auto& child : ANode.Children()) {
            const auto known = ADefaults.find(child->Name());
            if (!child->Children().Empty() || known == ADefaults.end())
                continue; // the sub-documents are checked on their own level
            const std::string text = child->AsDisplayString();
            const std::string& original = known->second;
            const std::string where = ANode.Name() + "/" + child->Name() + ": " + text;
            seen.insert(child->Name());
            EXPECT_FALSE(text.empty()) << where;
            EXPECT_EQ(Placeholders(text), Placeholders(original)) << where;
            EXPECT_EQ(Accelerators(text), Accelerators(original)) << where;
            EXPECT_EQ(EndsWith(text, "..."), EndsWith(original, "...")) << where;
            // A filter pattern starts at '|'. For an original "Files|*.qmf", the translation must
            // end with "|*.qmf".
            const size_t bar = original.find('|');
            if (bar != std::string::npos) {
                EXPECT_TRUE(EndsWith(text, std::string_view(original).substr(bar))) << where;
            }
        }
        // Each key of the level must be among the checked children, so a missing translation fails
        // here.
        for (const auto& [key, text] : ADefaults) {
            EXPECT_TRUE(seen.count(key)) << ANode.Name() << " lacks " << key;
        }
    }

    static TOwnerDocuments FOwners;
};

TOwnerDocuments ShippedLanguageFiles::FOwners;

TEST_P(ShippedLanguageFiles, HoldEveryKnownKeyWithItsPlaceholders) {
    const QString path = BinFile(QString::fromLatin1(GetParam()) + ".xml");
    QStringList log;
    // Every line the loader logs is collected; a clean file logs nothing and is applied.
    const TLanguageFile file = LoadLanguageFile(path, [&](const QString& ALine) { log << ALine; });
    EXPECT_TRUE(file.Applied);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    // Parsed again with the Configurator dialect to see the raw structure: exactly one top node,
    // named demlor_language_set.
    TXml xml(TXmlDialect::Configurator);
    xml.SetText(ReadAll(path));
    ASSERT_EQ(xml.Nodes().Count(), 1);
    const TXmlNode& root = *xml.Root();
    ASSERT_EQ(root.Name(), "demlor_language_set");
    const std::map<std::string, TDefaults> levels{
        {std::string(kRuntimeLocalization), DefaultsOf(FOwners.Runtime)},
        {std::string(kPrtQmkLocalization), DefaultsOf(FOwners.PrtQmk)},
        {std::string(kComDriverLocalization), DefaultsOf(ComDriverKeys())}};
    const TDefaults window = DefaultsOf(LanguageKeys());
    // A root child must be either a window key or one of the three sub-document names;
    // sub-documents are checked against their owner's table.
    for (const auto& child : root.Children()) {
        const auto level = levels.find(child->Name());
        EXPECT_TRUE(window.count(child->Name()) || level != levels.end()) << "unknown key " << child->Name();
        if (level != levels.end())
            CheckLevel(*child, level->second);
    }
    // Sub-document nodes are not window keys, so this check of the root skips them.
    CheckLevel(root, window);
    for (const auto& [name, defaults] : levels)
        EXPECT_NE(root.FindChild(name), nullptr) << name;
}

// The owners take every text of the sub-documents: none is refused or misnamed.
TEST_P(ShippedLanguageFiles, SubDocumentsAreTakenWholeByTheirOwners) {
    const TLanguageFile file =
        LoadLanguageFile(BinFile(QString::fromLatin1(GetParam()) + ".xml"), [](const QString&) {});
    const std::string runtime = file.RuntimeLocalization.toStdString();
    const std::string prtqmk = file.PrtQmkLocalization.toStdString();
    // After loading, the owner must give back exactly the loaded document's texts; a refused or
    // misnamed key would be missing or keep its built-in text.
    EXPECT_EQ(RuntimeAfterLoading(runtime, FOwners.Runtime), DefaultsOf(runtime));
    EXPECT_EQ(PrtQmkAfterLoading(prtqmk, FOwners.PrtQmk), DefaultsOf(prtqmk));
}

// The output, schedule and remote-control frames are narrow columns (the longest built-in
// text there has 18 characters): a translation may be a little longer, not much.
TEST_P(ShippedLanguageFiles, FitTheNarrowFrames) {
    const TLanguageFile file =
        LoadLanguageFile(BinFile(QString::fromLatin1(GetParam()) + ".xml"), [](const QString&) {});
    for (const TLanguageKey& key : LanguageKeys()) {
        const bool narrow = key.Group == TLanguageGroup::OutputFrames ||
                            key.Group == TLanguageGroup::ScheduleFrames ||
                            key.Group == TLanguageGroup::RemoteControlFrames;
        if (narrow) {
            EXPECT_LE(file.Texts.Text(key.Key).size(), 20) << key.Key;
        }
    }
}

// Each TEST_P runs once per name in kShipped, opening that name plus ".xml" in the binary folder.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageFiles, ::testing::ValuesIn(kShipped));

TEST(ShippedEnglish, IsTheProgramsOwnTable) {
    TOwnerDocuments owners;
    std::string error;
    ASSERT_TRUE(ReadOwnerDocuments(PX_BIN_DIR, owners, error)) << error;
    // The shipped English file must match, byte for byte, what LanguageTemplate makes from the
    // owners' documents.
    EXPECT_EQ(ReadAll(BinFile("english.xml")), LanguageTemplate(owners));
}

} // namespace
