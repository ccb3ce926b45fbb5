#pragma once
// Byte-array items shown as text: names and description (Latin-1 characters), MAC
// addresses and dotted element lists of configuration files.
#include <QString>

#include <array>
#include <cstdint>

class TPXDataItem;

using TMacAddress = std::array<uint8_t, 8>;

QString ItemToText(TPXDataItem& Item);
void TextToItem(TPXDataItem& Item, const QString& Text);

TMacAddress ItemToMac(TPXDataItem& Item);
void MacToItem(TPXDataItem& Item, const TMacAddress& Mac);
QString FormatMAC(const TMacAddress& Mac);

QString IPItemToStr(TPXDataItem& Item);
void StrToIPItem(TPXDataItem& Item, const QString& Text);

// "1.0" from the two version characters.
QString FirmwareVersionText(TPXDataItem& Item);

// Text rule of byte arrays without an item: trailing zeros and blanks cut.
QString BytesToText(const QByteArray& Bytes);
