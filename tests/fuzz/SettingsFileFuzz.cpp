// Any file given to the configurator as its settings (demlor.xml) is read, read in part or
// refused; what it writes of the values read reads back the same and writes to the same bytes.
#include "SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray WriteAndRead(const QString& AName, const TDemlorSettings& ASettings) {
    QString error;
    if (!WriteSettingsFile(AName, ASettings, &error))
        std::abort();
    QFile file(AName);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    static QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.xml"));
    const QString output = dir.filePath(QStringLiteral("demlor.xml"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(AData), static_cast<qint64>(ASize));
    }
    TDemlorSettings first;
    QString message;
    ReadSettingsFile(input, first, &message);
    const QByteArray written = WriteAndRead(output, first);
    TDemlorSettings second;
    if (ReadSettingsFile(output, second, &message) != TXmlLoad::Loaded)
        std::abort();
    // A driver document is stored in the writer's layout after the first pass.
    if (WriteAndRead(output, second) != written)
        std::abort();
    TDemlorSettings third;
    ReadSettingsFile(output, third, &message);
    if (!(third == second))
        std::abort();
    return 0;
}
