#pragma once
// Helpers shared by the settings classes: the setter rule, selection clamping and the
// small XML writing and reading steps every settings document repeats.
#include "Base.h"
#include "XmlSettings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class TXmlNode;

// Setter rule of the model: store and signal a change only when the value differs.
template <typename T, typename V> bool SetAndSignal(TBaseObject& AObject, T& AField, V&& AValue) {
    if (AField == AValue)
        return false;
    AField = std::forward<V>(AValue);
    AObject.Changed();
    return true;
}

// A selection index kept inside 0 .. ACount - 1, -1 for an empty list.
inline int32_t ClampSelection(int32_t AIndex, int32_t ACount) {
    return ACount <= 0 ? -1 : std::clamp(AIndex, 0, ACount - 1);
}

// Child elements written the way every settings document writes them: texts escaped,
// numbers in decimal, booleans as 0 or 1.
void AddTextChild(TXmlNode& ANode, std::string_view AName, std::string_view AValue);
void AddIntChild(TXmlNode& ANode, std::string_view AName, int64_t AValue);
void AddBoolChild(TXmlNode& ANode, std::string_view AName, bool AValue);

// The node's own text by the common integer rule; ADefault when it is not a number.
int32_t NodeAsInteger(const TXmlNode& ANode, int32_t ADefault);

// Parses AXmlText and copies its top-level elements in as children of ANode, so a
// plug-in's settings document stands nested instead of as escaped text. A text that is
// not XML adds nothing.
void NestXmlText(TXmlNode& ANode, std::string_view AXmlText);
// The children of ANode written out as a document of their own, declaration line first.
std::string ChildrenAsXmlText(const TXmlNode& ANode);
