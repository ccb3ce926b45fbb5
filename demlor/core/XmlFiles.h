#pragma once
// Reading and writing the configurator's XML files (settings, configurations) in its dialect.
#include "Xml.h"

#include <QString>

enum class TXmlLoad {
    Loaded,    // the whole file (or no file at all)
    EndsEarly, // cut off inside a tag or with elements left open: what it holds was read
    Failed,    // not read, or a parse error (the nodes read before it stay)
};

// Only a regular file of at most kMaxInputFileSize bytes is read; Message says in words why a
// file was not read, or where it ends early.
TXmlLoad LoadXmlFile(TXml& Xml, const QString& FileName, QString* Message);
// Written with the UTF-8 byte-order mark to a temporary file in the same folder, then renamed
// over the old file, so a crash or a full disk never leaves a half-written file.
bool SaveXmlFile(const TXml& Xml, const QString& FileName, QString* Error);
