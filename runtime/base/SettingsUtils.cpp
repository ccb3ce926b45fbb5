/*
 * Writes and reads the simple child elements of settings documents through the XML node API. Whole
 * settings documents move in and out of a node by parsing or writing a separate document.
 */
#include "SettingsUtils.h"

#include "Xml.h"

void AddTextChild(TXmlNode& ANode, std::string_view AName, std::string_view AValue) {
    ANode.Children().AddNode(AName, AValue);
}

void AddIntChild(TXmlNode& ANode, std::string_view AName, int64_t AValue) {
    ANode.Children().AddNode(AName, std::to_string(AValue));
}

void AddBoolChild(TXmlNode& ANode, std::string_view AName, bool AValue) {
    ANode.Children().AddNode(AName, AValue ? "1" : "0");
}

// Only EXmlError is mapped to the default; any other exception passes through.
int32_t NodeAsInteger(const TXmlNode& ANode, int32_t ADefault) {
    try {
        return ANode.AsInteger();
    } catch (const EXmlError&) {
        return ADefault;
    }
}

void NestXmlText(TXmlNode& ANode, std::string_view AXmlText) {
    TXml document;
    // Text that does not parse leaves ANode unchanged.
    if (!document.TrySetText(AXmlText))
        return;
    for (const auto& node : document.Nodes())
        ANode.Children().Add(node->Name())->Assign(*node);
}

std::string ChildrenAsXmlText(const TXmlNode& ANode) {
    TXml document;
    document.Nodes().Assign(ANode.Children());
    return document.Text();
}
