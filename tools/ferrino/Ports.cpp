// ferrino ports: the serial ports of this computer, as the connection dialog lists them.
#include "Cli.h"
#include "SerialPorts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int RunPorts(const QStringList& Arguments) {
    TCommandLine line(QStringLiteral("ports"),
                      QStringLiteral("Lists the serial ports of this computer with their descriptions. "
                                     "Pseudo-terminals are not listed: give their path to --port."));
    // Only --json is added: listing ports needs no link options.
    line.AddJson();
    line.Parse(Arguments, 0);
    const std::vector<TSerialPort> ports = ListSerialPorts();
    // JSON gives each port's path, description and stable paths; plain output uses the texts from
    // PortChoices.
    if (line.IsSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const TSerialPort& port : ports)
            list.append(
                QJsonObject{{QStringLiteral("path"), port.Path},
                            {QStringLiteral("description"), port.Description},
                            {QStringLiteral("stable_paths"), QJsonArray::fromStringList(port.StablePaths)}});
        OutRaw(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return esOk;
    }
    for (const TPortChoice& choice : PortChoices(ports))
        Out(choice.Text);
    return esOk;
}
