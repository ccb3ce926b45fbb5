/*
 * Loads and saves TQmfSettings as an XML document under one root element, clamping the segment
 * size into its allowed range on load.
 */
#include "QmfSettings.h"

#include "Xml.h"
#include "XmlSettings.h"

#include <algorithm>

namespace {

constexpr const char* kRoot = "qm_qmf_application_codec_settings";

} // namespace

bool TQmfSettings::LoadXml(const std::string& AXmlUtf8) {
    TXml xml;
    const TXmlNode* root = ParseSettingsRoot(xml, AXmlUtf8, kRoot);
    if (!root)
        return false;
    // The current value is the default when the element is missing. The clamp works in int64, so
    // negative values reach the minimum; for example, 0 gives 1 and 5000000 gives 1048576.
    const int size = root->ChildAsInteger("segment_size", static_cast<int>(SegmentSize));
    SegmentSize = static_cast<uint32_t>(std::clamp<int64_t>(size, MinSegmentSize, MaxSegmentSize));
    // The code changes only when the element is present.
    if (root->FindChild("expected_firmware_code"))
        ExpectedFirmwareCode = root->ChildAsString("expected_firmware_code", ExpectedFirmwareCode);
    return true;
}

std::string TQmfSettings::SaveXml() const {
    TXml xml;
    TXmlNodeList& children = xml.Nodes().Add(kRoot)->Children();
    children.Add("segment_size")->SetAsInteger(static_cast<int>(SegmentSize));
    children.Add("expected_firmware_code")->SetAsString(ExpectedFirmwareCode);
    return xml.Text();
}
