/*
 * Turns the stored index-form serial settings into a line configuration, and reads and writes them
 * as an XML document. LoadXml and SaveXml use the same element names under one root, so a saved
 * document loads back into the same fields. Loading only clamps the three time values;
 * ToLineConfig is where the index values are checked.
 */
#include "SerialSettings.h"

#include "SerialBaudRates.h"
#include "Xml.h"
#include "XmlSettings.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 2> kDataBits{7, 8};
constexpr std::array<int, 2> kStopBits{1, 2};
constexpr std::array<TSerialParity, 5> kParities{TSerialParity::None, TSerialParity::Odd, TSerialParity::Even,
                                                 TSerialParity::Mark, TSerialParity::Space};

// Bounds-checks AIndex against the table size N. On success AValue gets the entry; otherwise
// AValue is left alone and AError names the setting and the index, e.g. data bits index 2 gives
// "no data bits selected (index 2)".
template <class T, size_t N>
bool Pick(const std::array<T, N>& ATable, int AIndex, const char* AWhat, T& AValue, std::string& AError) {
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= N) {
        AError = std::string("Serial port settings: no ") + AWhat + " selected (index " +
                 std::to_string(AIndex) + ")";
        return false;
    }
    AValue = ATable[static_cast<size_t>(AIndex)];
    return true;
}

} // namespace

bool TSerialSettings::ToLineConfig(TSerialLineConfig& AConfig, std::string& AError) const {
    if (Port.empty()) {
        AError = "Serial port settings: no port selected";
        return false;
    }
    AConfig.Port = Port;
    AConfig.ReadTimeoutMs = ReadTimeout;
    AConfig.InterByteTimeoutMs = InterByteTimeout;
    // The checks short-circuit in this order, so only the first bad index is reported. AConfig may
    // already hold the port, time-outs and earlier picks when false comes back. E.g. DataBits 1
    // gives 8 and Parity 3 gives Mark.
    return Pick(kSerialBaudRates, BaudRate, "baud rate", AConfig.BaudRate, AError) &&
           Pick(kDataBits, DataBits, "data bits", AConfig.DataBits, AError) &&
           Pick(kStopBits, StopBits, "stop bits", AConfig.StopBits, AError) &&
           Pick(kParities, Parity, "parity", AConfig.Parity, AError);
}

namespace {

constexpr const char* kRoot = "serial_driver_configuration";

} // namespace

bool TSerialSettings::LoadXml(const std::string& AXmlUtf8) {
    TXml xml;
    const TXmlNode* root = ParseSettingsRoot(xml, AXmlUtf8, kRoot);
    if (!root)
        return false;
    if (root->FindChild("port"))
        Port = root->ChildAsString("port", Port);
    // Indexes are stored as read, with no range check; a bad one shows up only later, in
    // ToLineConfig.
    BaudRate = root->ChildAsInteger("baud_rate", BaudRate);
    DataBits = root->ChildAsInteger("data_bits", DataBits);
    StopBits = root->ChildAsInteger("stop_bits", StopBits);
    Parity = root->ChildAsInteger("parity", Parity);
    // Out-of-range time values are pulled to the nearest limit, e.g. a read_timeout of 5 becomes
    // 10 and 20000 becomes 10000; a negative reset_delay becomes 0.
    ReadTimeout =
        std::clamp(root->ChildAsInteger("read_timeout", ReadTimeout), MinReadTimeout, MaxReadTimeout);
    InterByteTimeout = std::clamp(root->ChildAsInteger("inter_byte_timeout", InterByteTimeout),
                                  MinInterByteTimeout, MaxInterByteTimeout);
    ResetDelay = std::clamp(root->ChildAsInteger("reset_delay", ResetDelay), 0, MaxResetDelay);
    return true;
}

std::string TSerialSettings::SaveXml() const {
    TXml xml;
    TXmlNodeList& children = xml.Nodes().Add(kRoot)->Children();
    children.Add("port")->SetAsString(Port);
    children.Add("baud_rate")->SetAsInteger(BaudRate);
    children.Add("data_bits")->SetAsInteger(DataBits);
    children.Add("stop_bits")->SetAsInteger(StopBits);
    children.Add("parity")->SetAsInteger(Parity);
    children.Add("read_timeout")->SetAsInteger(ReadTimeout);
    children.Add("inter_byte_timeout")->SetAsInteger(InterByteTimeout);
    children.Add("reset_delay")->SetAsInteger(ResetDelay);
    return xml.Text();
}
