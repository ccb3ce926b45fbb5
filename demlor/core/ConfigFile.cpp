/*
 * Translates between device-map items and configuration files. Each item is classed as a scalar, a
 * text or an array, and is turned into, or read back from, the display string its XML element
 * holds. Loading parses the whole file, checks the root element, then walks the map in order and
 * hands each element it finds to SetItemFileText. That function sends numbers through the map's
 * SetRaw, so they are rounded and clamped. Saving and ParameterTexts walk the same list and use
 * ItemFileText, so both produce the same text form.
 */
#include "ConfigFile.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "ItemText.h"
#include "XmlFiles.h"

namespace {

const std::string KConfigRoot = "ferrino_settings";

enum class TItemKind { Scalar, Text, Array };

// A count below two is a scalar whatever its format. A longer ASCII item, such as the 16-byte
// description, is text, and any other longer item is an array.
TItemKind KindOf(TPXDataItem& Item) {
    if (Item.Count() < 2)
        return TItemKind::Scalar;
    return Item.Format() == pxdfAscii ? TItemKind::Text : TItemKind::Array;
}

// Raw value of a scalar's text, before clamping; nothing when the text is not a number.
std::optional<double> RawOfText(TPXDataItem& Item, const QString& Text) {
    // Hex text is taken as the raw value itself ("0x1F" gives 31), without the multiplier. Decimal
    // text is divided by the multiplier, so "12.5" on an item of multiplier 0.01 gives 1250.
    if (Item.Format() == pxdfHex) {
        QString digits = Text.trimmed();
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits = digits.mid(2);
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok, 16);
        return ok ? std::optional<double>(static_cast<double>(value)) : std::nullopt;
    }
    const auto value = ReadNumber(Text);
    const double multiplier = Item.Multiplier();
    // A zero multiplier would divide by zero, so the text is treated as unreadable.
    if (!value || multiplier == 0)
        return std::nullopt;
    return *value / multiplier;
}

} // namespace

QString XmlSafeText(const QString& Text) {
    QString safe;
    safe.reserve(Text.size());
    for (const QChar c : Text)
        if (c.unicode() >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                safe.append(c);
    return safe;
}

QString ItemFileText(const TDeviceMap&, TPXDataItem& Item) {
    switch (KindOf(Item)) {
    case TItemKind::Scalar:
        return XmlSafeText(QString::fromStdString(Item.ValueAsText()));
    case TItemKind::Text:
        return XmlSafeText(ItemToText(Item));
    case TItemKind::Array:
        return IPItemToStr(Item);
    }
    return {};
}

bool SetItemFileText(const TDeviceMap& Map, TPXDataItem& Item, const QString& Text) {
    switch (KindOf(Item)) {
    case TItemKind::Scalar:
        if (Item.Format() == pxdfAscii) {
            Item.SetValueAsText(Text.toStdString());
            return true;
        }
        // This is the only path that returns false, and that false puts the element in the Ignored
        // list.
        if (const auto raw = RawOfText(Item, Text)) {
            Map.SetRaw(&Item, *raw);
            return true;
        }
        return false;
    case TItemKind::Text:
        TextToItem(Item, Text);
        return true;
    case TItemKind::Array:
        StrToIPItem(Item, Text);
        return true;
    }
    return false;
}

TConfigLoadResult LoadConfigFile(const TDeviceMap& Map, const QString& FileName) {
    TConfigLoadResult result;
    TXml xml(TXmlDialect::Configurator);
    QString message;
    switch (LoadXmlFile(xml, FileName, &message)) {
    case TXmlLoad::Failed:
        result.Error = message;
        return result;
    case TXmlLoad::EndsEarly:
        result.Warning = message;
        break;
    case TXmlLoad::Loaded:
        break;
    }
    const TXmlNode* root = xml.Root();
    if (!root || root->Name() != KConfigRoot) {
        result.Error = QStringLiteral("File doesn't contain a valid data configuration.");
        result.NotConfiguration = true;
        return result;
    }
    for (const TDeviceMap::TEntry& entry : Map.Items()) {
        if (entry.Ident.isEmpty())
            continue;
        // Elements are looked up by the lowercased ident. An item without an element keeps its
        // current value.
        const TXmlNode* node = root->FindChild(entry.Ident.toLower().toStdString());
        if (node && !SetItemFileText(Map, *entry.Item, QString::fromStdString(node->AsDisplayString())))
            result.Ignored << entry.Ident;
    }
    // Ok is set even when elements were ignored or the file ended early.
    result.Ok = true;
    return result;
}

bool SaveConfigFile(const TDeviceMap& Map, const QString& FileName, QString* Error) {
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode* root = xml.Nodes().Add(KConfigRoot);
    for (const TDeviceMap::TEntry& entry : Map.Items())
        if (!entry.Ident.isEmpty())
            root->Children()
                .Add(entry.Ident.toStdString())
                ->SetAsDisplayString(ItemFileText(Map, *entry.Item).toStdString());
    return SaveXmlFile(xml, FileName, Error);
}

std::vector<TItemText> ParameterTexts(const TDeviceMap& Map) {
    std::vector<TItemText> texts;
    for (const TDeviceMap::TEntry& entry : Map.Items())
        if (!entry.Ident.isEmpty() && entry.Item->Usage() == pxduParam)
            texts.push_back({entry.Ident, ItemFileText(Map, *entry.Item)});
    return texts;
}
