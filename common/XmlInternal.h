#pragma once
// Pieces of the XML document shared between its source files.
#include "Xml.h"

#include <string>
#include <string_view>

// Parses AText and appends what it reads to ANodes (dialect of the list).
void ParseXmlText(TXmlNodeList& ANodes, std::string_view AText, bool AKeepLineBreaks);
// Writes the bytes; EXmlError with the reason when that fails.
void WriteXmlFile(const std::string& AFileName, std::string_view ABytes);
// The bytes of a file, or "" with AExists false when it does not exist; EXmlError when unreadable.
std::string ReadXmlFileIfExists(const std::string& AFileName, bool& AExists);
