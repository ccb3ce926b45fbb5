#include "XmlFiles.h"

#include <QFile>
#include <QSaveFile>

bool LoadXmlFile(TXml& Xml, const QString& FileName, QString* Error) {
    QFile file(FileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::string error;
    if (!Xml.TrySetText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &error)) {
        if (Error)
            *Error = QString::fromStdString(error);
        return false;
    }
    return true;
}

bool SaveXmlFile(const TXml& Xml, const QString& FileName, QString* Error) {
    const std::string text = Xml.Text();
    QByteArray bytes("\xEF\xBB\xBF");
    bytes.append(text.data(), static_cast<qsizetype>(text.size()));
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    return true;
}
