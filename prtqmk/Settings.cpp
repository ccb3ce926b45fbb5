/*
 * Converts TSettings to and from an XML document rooted at kRoot, with one child element per
 * field. Loading fails only when the text yields no such root. Each element that is present then
 * overwrites its field, ranged fields go through ClampedChild with their bounds, and missing
 * elements keep the current values. Saving always writes all seven fields.
 */
#include "Settings.h"

#include "Xml.h"
#include "XmlSettings.h"

#include <algorithm>

namespace {

constexpr const char* kRoot = "quenmark_protocol_settings";

} // namespace

bool TSettings::LoadXml(const std::string& AXmlUtf8) {
    TXml xml;
    const TXmlNode* root = ParseSettingsRoot(xml, AXmlUtf8, kRoot);
    if (!root)
        return false;
    AddressRange = ClampedChild(*root, "address_range", AddressRange, MinAddressRange, MaxAddressRange);
    // base_address has no bounds. It is read as int32 and cast back, mirroring the save side, so
    // 0xFFFFFFFF saves as -1 and loads as 0xFFFFFFFF again.
    BaseAddress =
        static_cast<uint32_t>(root->ChildAsInteger("base_address", static_cast<int32_t>(BaseAddress)));
    // The 0..0xFFFF bounds keep the cast to uint16_t from truncating.
    CRCPolynomial = static_cast<uint16_t>(ClampedChild(*root, "crc_polynomial", CRCPolynomial, 0, 0xFFFF));
    CRCStart = static_cast<uint16_t>(ClampedChild(*root, "crc_start", CRCStart, 0, 0xFFFF));
    // The delay is clamped too: a negative one must never turn into an endless sleep.
    ErrorDelay = ClampedChild(*root, "error_delay", ErrorDelay, MinErrorDelay, MaxErrorDelay);
    MaxMsgSize = ClampedChild(*root, "max_msg_size", MaxMsgSize, MinMsgSize, MaxMsgSizeLimit);
    // Only the low 8 bits are kept, to fit the uint8_t enum, so 258 loads as 2. Other values such
    // as 7 are stored as they are, and Mode() treats them as vaNone.
    VirtualAddressing = static_cast<TComProtoVirtualAddressing>(
        root->ChildAsInteger("virtual_addressing", VirtualAddressing) & 0xFF);
    return true;
}

std::string TSettings::SaveXml() const {
    TXml xml;
    TXmlNode* root = xml.Nodes().Add(kRoot);
    TXmlNodeList& children = root->Children();
    children.Add("address_range")->SetAsInteger(AddressRange);
    children.Add("base_address")->SetAsInteger(static_cast<int32_t>(BaseAddress));
    children.Add("crc_polynomial")->SetAsInteger(CRCPolynomial);
    children.Add("crc_start")->SetAsInteger(CRCStart);
    children.Add("error_delay")->SetAsInteger(ErrorDelay);
    children.Add("max_msg_size")->SetAsInteger(MaxMsgSize);
    children.Add("virtual_addressing")->SetAsInteger(VirtualAddressing);
    return xml.Text();
}
