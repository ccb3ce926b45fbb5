#pragma once
// Helpers for the small settings documents of the runtime and the plug-ins.
#include <cstdint>
#include <string_view>

class TXml;
class TXmlNode;

// Parses AText into ADocument and returns its top-level element ARoot (ASCII letter case
// ignored); null when the text is not XML or has no such element.
const TXmlNode* ParseSettingsRoot(TXml& ADocument, std::string_view AText, std::string_view ARoot);
// A typed child read with ADefault, then kept inside AMin .. AMax.
int32_t ClampedChild(const TXmlNode& ANode, std::string_view AName, int32_t ADefault, int32_t AMin,
                     int32_t AMax);
