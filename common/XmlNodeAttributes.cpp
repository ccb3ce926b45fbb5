/*
 * Cleans up attribute names and values for one XML dialect and keeps a node's attributes as an
 * owned list. The Configurator dialect only trims, and strips double quotes from values. The other
 * dialect trims and then escapes both quote characters. Lookups ignore ASCII letter case and
 * return the first match.
 */
#include "Xml.h"

#include "TextUtils.h"

namespace {
// Both the name and the value are trimmed first. Example: the value ` a"b ` becomes `ab` in the
// Configurator dialect and `a&quot;b` in any other dialect.
std::string AttributeText(std::string_view AText, TXmlDialect ADialect, bool AIsValue) {
    const std::string_view trimmed = TrimChars(AText, kBlankChars);
    if (ADialect == TXmlDialect::Configurator)
        return AIsValue ? ReplaceAll(trimmed, "\"", "") : std::string(trimmed);
    return ReplaceAll(ReplaceAll(trimmed, "'", "&apos;"), "\"", "&quot;");
}
} // namespace

void TXmlNodeAttribute::SetName(std::string_view AName) {
    FName = AttributeText(AName, FDialect, false);
}

void TXmlNodeAttribute::SetValue(std::string_view AValue) {
    FValue = AttributeText(AValue, FDialect, true);
}

// Only the stored texts are copied, as they are and without being cleaned again. The dialect stays
// this attribute's own.
void TXmlNodeAttribute::Assign(const TXmlNodeAttribute& ASource) {
    FName = ASource.FName;
    FValue = ASource.FValue;
}

// Name and value go through the list's dialect. The attribute is heap-owned by FList, so the
// returned pointer stays valid after later additions, until Delete or Assign removes it.
TXmlNodeAttribute* TXmlNodeAttributes::AddPair(std::string_view AName, std::string_view AValue) {
    auto attribute = std::make_unique<TXmlNodeAttribute>(FDialect);
    attribute->SetName(AName);
    attribute->SetValue(AValue);
    FList.push_back(std::move(attribute));
    return FList.back().get();
}

const TXmlNodeAttribute* TXmlNodeAttributes::Find(std::string_view AName) const {
    for (const auto& attribute : FList)
        if (SameTextAscii(attribute->Name(), AName))
            return attribute.get();
    return nullptr;
}

// AValue is left untouched when no attribute matches.
bool TXmlNodeAttributes::Find(std::string_view AName, std::string& AValue) const {
    const TXmlNodeAttribute* attribute = Find(AName);
    if (attribute)
        AValue = attribute->Value();
    return attribute != nullptr;
}

void TXmlNodeAttributes::Assign(const TXmlNodeAttributes& ASource) {
    // Without this check, clearing FList would destroy the source before it was copied.
    if (&ASource == this)
        return;
    FList.clear();
    for (const auto& source : ASource.FList) {
        // The copies take this list's dialect, not the source's.
        FList.push_back(std::make_unique<TXmlNodeAttribute>(FDialect));
        FList.back()->Assign(*source);
    }
}

void TXmlNodeAttributes::Delete(int32_t AIndex) {
    // at() throws std::out_of_range for an index past the end or a negative one (it wraps to a
    // huge size_t) before erase runs, because erase does no checking.
    FList.at(static_cast<size_t>(AIndex)); // range check
    FList.erase(FList.begin() + AIndex);
}
