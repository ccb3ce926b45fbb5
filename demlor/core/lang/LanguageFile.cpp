/*
 * Reads language files into TLanguageFile. Known keys' texts go to the text tables after their
 * placeholders are checked against the built-in defaults, and the runtime, protocol and
 * connection-dialog sections are rebuilt as standalone XML documents. ParseLanguageText does the
 * parsing and LoadLanguageFile only adds the bounded read. CheckedLocalization applies the same
 * placeholder check to a plug-in document against that plug-in's own defaults. Every rejection is
 * reported through the TLanguageLog callback, one line each.
 */
#include "LanguageFile.h"

#include "BoundedFile.h"
#include "FormatText.h"
#include "Xml.h"

#include <utility>

namespace {

std::string_view NameOf(const TXmlNode& ANode) {
    return ANode.Name();
}

QString FromUtf8(const std::string& AText) {
    return QString::fromStdString(AText);
}

// ARoot's children as a document of their own: a root named like ARoot, one child per key
// with its decoded text, written escaped.
QString OwnDocument(const TXmlNode& ARoot, const std::function<bool(const TXmlNode&)>& AKeep) {
    // Default dialect for the output, unlike the Configurator dialect used to read the file.
    TXml xml;
    TXmlNodeList& children = xml.Nodes().Add(ARoot.Name())->Children();
    for (const auto& child : ARoot.Children())
        if (AKeep(*child))
            children.Add(child->Name())->SetAsString(child->AsDisplayString());
    return FromUtf8(xml.Text());
}

QString RefusedLine(const QString& ASource, std::string_view AKey) {
    return QStringLiteral(
               "%1: the text of \"%2\" is not used, its placeholders differ from the original text.")
        .arg(ASource, QString::fromUtf8(AKey.data(), static_cast<qsizetype>(AKey.size())));
}

// Takes every known key's text from ARoot's children; a text whose placeholders differ from
// its default is refused (the default stays) with one log line.
void ApplyTexts(const TXmlNode& ARoot, TLanguageTexts& ATexts, const QString& ASource,
                const TLanguageLog& ALog) {
    for (const auto& child : ARoot.Children()) {
        const TLanguageKey* key = FindLanguageKey(ATexts.Keys(), NameOf(*child));
        // Has is true only after a successful Set, so a refused first element lets a later one
        // with the same name still be taken.
        if (!key || ATexts.Has(key->Key))
            continue; // unknown keys are ignored; the first of two equal elements counts
        const std::string text = child->AsDisplayString();
        // Compared with the default text's placeholders, not with any earlier text from the file.
        if (Placeholders(text) != Placeholders(key->Default)) {
            ALog(RefusedLine(ASource, key->Key));
            continue;
        }
        ATexts.Set(key->Key, FromUtf8(text));
    }
}

bool IsLeaf(const TXmlNode& ANode) {
    return ANode.Children().Empty();
}

} // namespace

TLanguageFile ParseLanguageText(std::string_view AText, const QString& ASource, const TLanguageLog& ALog) {
    TLanguageFile file;
    TXml xml(TXmlDialect::Configurator);
    std::string error;
    if (!xml.TrySetText(AText, &error)) {
        ALog(QStringLiteral("%1 is not used: %2").arg(ASource, FromUtf8(error)));
        return file;
    }
    const TXmlNode* root = xml.Nodes().Find(kLanguageRoot);
    if (!root) {
        ALog(QStringLiteral("%1 is not used: it is not a language file (no element %2).")
                 .arg(ASource, QString::fromUtf8(kLanguageRoot.data())));
        return file;
    }
    // Set as soon as the root exists, even if no child matches a known key.
    file.Applied = true;
    ApplyTexts(*root, file.Texts, ASource, ALog);
    if (const TXmlNode* runtime = root->FindChild(kRuntimeLocalization))
        file.RuntimeLocalization = OwnDocument(*runtime, IsLeaf);
    if (const TXmlNode* prtqmk = root->FindChild(kPrtQmkLocalization))
        file.PrtQmkLocalization = OwnDocument(*prtqmk, IsLeaf);
    if (const TXmlNode* com = root->FindChild(kComDriverLocalization)) {
        ApplyTexts(*com, file.ComDriverTexts, ASource, ALog);
        // Applying the texts first means this filter keeps only children whose text was accepted.
        // A second element of the same key with different text is dropped, because it differs from
        // the text kept.
        file.ComDriverLocalization = OwnDocument(*com, [&](const TXmlNode& AChild) {
            const TLanguageKey* key = FindLanguageKey(ComDriverKeys(), NameOf(AChild));
            return key && file.ComDriverTexts.Text(key->Key) == FromUtf8(AChild.AsDisplayString());
        });
    }
    return file;
}

TLanguageFile LoadLanguageFile(const QString& APath, const TLanguageLog& ALog) {
    const QString source = QStringLiteral("Language file %1").arg(APath);
    QByteArray bytes;
    QString problem;
    if (!ReadBoundedFile(APath, kMaxInputFileSize, bytes, problem)) {
        ALog(QStringLiteral("%1 is not used: %2.").arg(source, problem));
        // A default TLanguageFile: Applied is false and every text is built in.
        return {};
    }
    return ParseLanguageText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), source,
                             ALog);
}

QString CheckedLocalization(const QString& ADocument, const QString& ADefaults, const TLanguageLog& ALog) {
    TXml document;
    TXml defaults;
    // Either text failing to parse returns the document unchanged.
    if (!document.TrySetText(ADocument.toStdString()) || !defaults.TrySetText(ADefaults.toStdString()))
        return ADocument; // the owner reports text that is not XML itself
    const TXmlNode* root = document.Root();
    const TXmlNode* known = defaults.Root();
    if (!root || !known)
        return ADocument;
    const QString source = QStringLiteral("Language file, %1").arg(FromUtf8(root->Name()));
    return OwnDocument(*root, [&](const TXmlNode& AChild) {
        const TXmlNode* original = known->FindChild(AChild.Name());
        // Keys the defaults lack, or with matching placeholders, are kept; the rest are logged and
        // dropped.
        if (!original || Placeholders(AChild.AsDisplayString()) == Placeholders(original->AsDisplayString()))
            return true;
        ALog(RefusedLine(source, AChild.Name()));
        return false;
    });
}

QString LanguageOfLocale(const QLocale& ALocale) {
    static const std::pair<QLocale::Language, const char*> kOwnFiles[] = {{QLocale::Czech, "czech"},
                                                                          {QLocale::German, "german"},
                                                                          {QLocale::Polish, "polish"},
                                                                          {QLocale::Russian, "russian"}};
    // Only the language is compared, so any country variant of German maps to "german".
    for (const auto& [language, name] : kOwnFiles)
        if (ALocale.language() == language)
            return QLatin1String(name);
    return QStringLiteral("english");
}

QString SystemLanguageName() {
    return LanguageOfLocale(QLocale::system());
}
