// ferrino info: who the unit is.
#include "ItemText.h"
#include "UnitLink.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

int RunInfo(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("info"),
                      QStringLiteral("Shows the unit's identity, firmware type and version, serial number "
                                     "and description."));
    line.AddLinkOptions(true);
    line.Parse(Arguments, 0);
    TUnitLink unit(line.LinkOptions());
    unit.Open();
    // Who the unit is matters most when its firmware is too old for anything else.
    unit.SetFirmwareCheckFatal(false);
    unit.Connect(TUnitNeed::Connected);
    TDeviceMap& m = unit.Map();
    // In boot mode the wait ends at once; otherwise it lasts until type, serial number and
    // description have all arrived.
    unit.WaitUntil(
        [&] {
            if (unit.Session().BootMode())
                return true;
            for (TPXDataItem* item : {m.FDItemFWType, m.FDItemSN, m.FDItemDesc})
                if (item->DataReceived() != pxTrue)
                    return false;
            return true;
        },
        unit.Options().ConnectSeconds * 1000, QStringLiteral("The unit's identity was not read in time"));
    TConnectionSession& s = unit.Session();
    const std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("device"), QString::fromStdString(s.TargetSystem()->Name())},
        {QStringLiteral("firmware_type"), QString::fromStdString(m.FDItemFWType->ValueAsText())},
        {QStringLiteral("firmware_version"), FirmwareVersionText(*m.FDItemFWVersion)},
        {QStringLiteral("serial_number"), QString::fromStdString(m.FDItemSN->ValueAsText())},
        {QStringLiteral("description"), ItemToText(*m.FDItemDesc)},
    };
    // The boot loader counts as compatible, so the too-old message is printed only for running
    // firmware with reads disabled.
    const bool boot = s.BootMode(), compatible = s.ReadEnabled() || boot;
    if (unit.Options().Json) {
        QJsonObject object;
        for (const auto& [key, value] : fields)
            object.insert(key, value);
        object.insert(QStringLiteral("boot_loader"), boot);
        object.insert(QStringLiteral("compatible_firmware"), compatible);
        OutRaw(QJsonDocument(object).toJson(QJsonDocument::Indented));
    } else {
        const QStringList labels{QStringLiteral("Device"), QStringLiteral("Firmware type"),
                                 QStringLiteral("Firmware version"), QStringLiteral("Serial number"),
                                 QStringLiteral("Description")};
        // labels and fields hold the same five entries in the same order.
        for (size_t i = 0; i < fields.size(); ++i)
            Out(QStringLiteral("%1 %2")
                    .arg(labels[static_cast<qsizetype>(i)] + QLatin1Char(':'), -18)
                    .arg(fields[i].second));
        if (boot)
            Out(QStringLiteral("The unit runs its boot loader."));
        else if (!compatible)
            Out(QStringLiteral("The firmware is too old for reading and writing the configuration."));
    }
    return esOk;
}
