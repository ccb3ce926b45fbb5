// Any file given to the configurator as its settings (demlor.xml) is read, read in part or
// refused; what it writes of the values read reads back the same and writes to the same bytes.
#include "FuzzFiles.h"
#include "SettingsFile.h"

#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray WriteAndRead(const QString& AName, const TDemlorSettings& ASettings) {
    return WrittenFile(AName, [&](const QString& AFile, QString* AError) {
        return WriteSettingsFile(AFile, ASettings, AError);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    static QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.xml"));
    const QString output = dir.filePath(QStringLiteral("demlor.xml"));
    WriteFuzzFile(input, AData, ASize);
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
