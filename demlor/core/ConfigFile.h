#pragma once
// Configuration files (*.dmr, root ferrino_settings): one element per identified item of the
// device map, in its order, holding the item's display string.
#include <QString>
#include <QStringList>

#include <vector>

class TDeviceMap;
class TPXDataItem;

struct TConfigLoadResult {
    bool Ok = false;
    QString Error;                 // why nothing was loaded
    bool NotConfiguration = false; // the file is XML of another kind
    QString Warning;               // loaded only in part: where the file ends early
    QStringList Ignored;           // elements whose number could not be read
};

// Numbers are clamped to the item's limits before they reach it; a file that is not a
// configuration changes nothing; a file cut off loads what it holds, with a warning.
TConfigLoadResult LoadConfigFile(const TDeviceMap& Map, const QString& FileName);
bool SaveConfigFile(const TDeviceMap& Map, const QString& FileName, QString* Error);

// The file texts of every parameter item a configuration write sends, in the map's order.
struct TItemText {
    QString Ident;
    QString Text;
};
std::vector<TItemText> ParameterTexts(const TDeviceMap& Map);

// The text an item stands for in a file, and the way back.
QString ItemFileText(const TDeviceMap& Map, TPXDataItem& Item);
bool SetItemFileText(const TDeviceMap& Map, TPXDataItem& Item, const QString& Text);

// Characters XML 1.0 forbids (controls other than tab, line feed and carriage return) left out.
QString XmlSafeText(const QString& Text);
