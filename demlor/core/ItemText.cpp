/*
 * Converts byte-array items to and from text, MAC bytes and dotted numbers, one array element per
 * character or number. Readers cut trailing zeros and blanks. Writers pad with blanks or leave
 * elements as they were.
 */
#include "ItemText.h"

#include "Conversions.h"
#include "px_rtl_caller.h"

#include <QStringList>

QString BytesToText(const QByteArray& Bytes) {
    qsizetype end = Bytes.size();
    // Only the tail is cut, so zeros or blanks inside the text stay. An array of only zeros and
    // blanks gives an empty string.
    while (end > 0 && (Bytes[end - 1] == '\0' || Bytes[end - 1] == ' '))
        --end;
    return QString::fromLatin1(Bytes.left(end));
}

QString ItemToText(TPXDataItem& Item) {
    QByteArray bytes;
    const int32_t count = Item.Count();
    for (int32_t i = 0; i < count; ++i)
        bytes.append(static_cast<char>(RoundEven(Item.Values(i)) & 0xFF));
    return BytesToText(bytes);
}

void TextToItem(TPXDataItem& Item, const QString& Text) {
    const int32_t count = Item.Count();
    for (int32_t i = 0; i < count; ++i) {
        int code = ' ';
        // Elements past the text's end get a blank. Characters outside Latin-1 become '?'. For
        // example, "Ab" into a 4-element item gives 'A', 'b', ' ', ' '.
        if (i < Text.size()) {
            const char16_t c = Text[i].unicode();
            code = c < 256 ? c : '?';
        }
        Item.SetValuesAsInt(i, code);
    }
}

TMacAddress ItemToMac(TPXDataItem& Item) {
    TMacAddress mac{};
    // Bytes past the item's count stay zero, and elements past the eight MAC bytes are ignored.
    const int32_t count = std::min<int32_t>(Item.Count(), static_cast<int32_t>(mac.size()));
    for (int32_t i = 0; i < count; ++i)
        mac[static_cast<size_t>(i)] = static_cast<uint8_t>(Item.ValuesAsInt(i) & 0xFF);
    return mac;
}

void MacToItem(TPXDataItem& Item, const TMacAddress& Mac) {
    const int32_t count = std::min<int32_t>(Item.Count(), static_cast<int32_t>(Mac.size()));
    for (int32_t i = 0; i < count; ++i)
        Item.SetValuesAsInt(i, Mac[static_cast<size_t>(i)]);
}

QString FormatMAC(const TMacAddress& Mac) {
    QStringList parts;
    // Each of the eight bytes becomes two lowercase hex digits, and the pairs are joined by
    // blanks.
    for (uint8_t b : Mac)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return parts.join(' ');
}

QString IPItemToStr(TPXDataItem& Item) {
    QStringList parts;
    const int32_t count = Item.Count();
    for (int32_t i = 0; i < count; ++i)
        parts << QString::number(Item.ValuesAsInt(i));
    return parts.join('.');
}

void StrToIPItem(TPXDataItem& Item, const QString& Text) {
    const QStringList pieces = Text.split('.');
    const int32_t count = Item.Count();
    // Extra pieces are ignored, and elements without a piece keep their value. A piece that is not
    // a number writes 255, so "10.x" sets the second element to 255.
    for (int32_t j = 0; j < count && j < pieces.size(); ++j) {
        bool ok = false;
        const qlonglong value = pieces[j].trimmed().toLongLong(&ok);
        Item.SetValuesAsInt(j, ok ? value : 255);
    }
}

QString FirmwareVersionText(TPXDataItem& Item) {
    const QString v = QString::fromStdString(Item.ValueAsText());
    return v.size() >= 2 ? QStringLiteral("%1.%2").arg(v[0]).arg(v[1]) : v;
}
