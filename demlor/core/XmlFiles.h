#pragma once
// Reading and writing the configurator's XML files (settings, configurations) in its dialect.
#include "Xml.h"

#include <QString>

// A missing file loads nothing and succeeds; Error gets the reason of a failure.
bool LoadXmlFile(TXml& Xml, const QString& FileName, QString* Error);
// Written with the UTF-8 byte-order mark to a temporary file in the same folder, then renamed
// over the old file, so a crash or a full disk never leaves a half-written file.
bool SaveXmlFile(const TXml& Xml, const QString& FileName, QString* Error);
