#pragma once
// The configurator reads and writes files, not texts: its fuzz targets go through files too.
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

inline void WriteFuzzFile(const QString& AName, const uint8_t* AData, size_t ASize) {
    QFile file(AName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(AData), static_cast<qint64>(ASize));
}

// What AWrite(AName) wrote; a failed write is a finding.
template <class F> QByteArray WrittenFile(const QString& AName, F&& AWrite) {
    QString error;
    if (!AWrite(AName, &error))
        std::abort();
    QFile file(AName);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}
