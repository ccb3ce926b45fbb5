/*
 * Thin helpers that find a settings document's root element and read integer children limited to a
 * range.
 */
#include "XmlSettings.h"

#include "Xml.h"

#include <algorithm>

const TXmlNode* ParseSettingsRoot(TXml& ADocument, std::string_view AText, std::string_view ARoot) {
    return ADocument.TrySetText(AText) ? ADocument.Nodes().Find(ARoot) : nullptr;
}

int32_t ClampedChild(const TXmlNode& ANode, std::string_view AName, int32_t ADefault, int32_t AMin,
                     int32_t AMax) {
    // std::clamp requires AMin <= AMax.
    return std::clamp(ANode.ChildAsInteger(AName, ADefault), AMin, AMax);
}
