// The plug-in's exports: identity, handle rules, settings document, properties, driver
// management and localization, through the real prtqmk.so.
#include "PrtQmkLib.h"
#include "PtyPeer.h"

namespace {

// The value of one element in a saved document, "" when absent.
std::string Element(const std::string& AXml, const std::string& AName) {
    // The closing tag is searched for from the opening tag onward, so an earlier stray closing tag
    // cannot cut the value short.
    const std::string open = "<" + AName + ">";
    const size_t start = AXml.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = AXml.find("</" + AName + ">", start);
    return AXml.substr(start + open.size(), end - start - open.size());
}

class PrtQmk : public testing::Test {
protected:
    // The log capture is process-wide, so each test starts from an empty list.
    void SetUp() override { TLogCapture::Clear(); }
    // Closes only the handles this fixture opened through Open; a test closes any handle it got
    // from FLib.Open directly.
    void TearDown() override {
        for (const TPlgHandle handle : FHandles)
            FLib.Close(handle);
        // The default instance lives as long as the module: give it its defaults back.
        FLib.PropLoad(0, ProtocolSettings("<address_range>4</address_range><base_address>0</base_address>"
                                          "<crc_polynomial>4129</crc_polynomial><crc_start>0</crc_start>"
                                          "<error_delay>1000</error_delay><max_msg_size>256</max_msg_size>"
                                          "<virtual_addressing>0</virtual_addressing>")
                             .c_str());
    }
    // Each opened instance gets callback target 9 and the shared log capture, and is recorded so
    // that TearDown closes it.
    TPlgHandle Open() {
        const TPlgHandle handle = FLib.Open();
        EXPECT_NE(handle, 0u);
        FLib.SetCallbackTarget(handle, 9);
        FLib.SetLogCallback(handle, TLogCapture::Callback);
        FHandles.push_back(handle);
        return handle;
    }

    TPrtQmkLib FLib;
    std::vector<TPlgHandle> FHandles;
};

// Handle 0, the default instance, answers the identity queries.
TEST_F(PrtQmk, Identity) {
    EXPECT_EQ(FromPluginText(FLib.GetDescription(0)), "Quenmark");
    EXPECT_EQ(FromPluginText(FLib.GetID(0)), "_58A8584F_D66C_45BE_91B6_CFB185C53EA4_");
    uint32_t flags = 0;
    EXPECT_TRUE(FLib.GetFlags(0, &flags));
    EXPECT_EQ(flags, 0x10002u);
    EXPECT_EQ(FLib.GetIntfVersion(0), 1u);
}

// The handle is opened without the fixture's Open, so no log callback is attached. Close works
// once and fails the second time. The loop then tries handle 0, the handle just closed and a value
// never issued, and each instance call tried here must refuse all three.
TEST_F(PrtQmk, InstanceCallsNeedALiveHandle) {
    const TPlgHandle handle = FLib.Open();
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(FLib.Close(handle));
    EXPECT_FALSE(FLib.Close(handle));
    for (const TPlgHandle bad : {TPlgHandle{0}, handle, TPlgHandle{0xDEADBEEF}}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FLib.SetCallbackTarget(bad, 1));
        EXPECT_FALSE(FLib.SetLogCallback(bad, TLogCapture::Callback));
        EXPECT_FALSE(FLib.Connect(bad));
        EXPECT_FALSE(FLib.SetDriver(bad, DriverPath().c_str()));
        uint8_t data[2] = {};
        EXPECT_FALSE(FLib.DataRead(bad, 0, 0, data, 2));
        EXPECT_EQ(FromPluginText(FLib.GetConnectionDescription(bad)), "");
    }
    // Refusals with a dead handle write nothing to the log.
    EXPECT_TRUE(TLogCapture::Take().empty());
}

TEST_F(PrtQmk, Properties) {
    const TPlgHandle handle = Open();
    // The unknown property code 99 reads as 0 and cannot be set.
    EXPECT_EQ(FLib.PropGet(handle, 99), 0u);
    EXPECT_FALSE(FLib.PropSet(handle, 99, 1));
    EXPECT_EQ(FLib.PropGet(handle, ppResetDelay), 0u); // no driver
    ASSERT_TRUE(FLib.SetDriver(handle, DriverPath().c_str()));
    // With a driver assigned but not yet connected, ppResetDelay reads 2 instead of 0.
    EXPECT_EQ(FLib.PropGet(handle, ppResetDelay), 2u); // before the first connect
    for (const uint32_t code : {ppLogCommunication, ppMultiTarget, ppBaseAddress})
        EXPECT_TRUE(FLib.PropSet(handle, code, 1)) << code;
}

TEST_F(PrtQmk, SettingsDefaultsOfAFreshInstance) {
    const std::string xml = FLib.SaveSettings(Open());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"address_range", "4"},  {"base_address", "0"},   {"crc_polynomial", "4129"}, {"crc_start", "0"},
        {"error_delay", "1000"}, {"max_msg_size", "256"}, {"virtual_addressing", "0"}};
    // Because last starts at 0, the first element must also come after something, namely the
    // root's opening tag.
    size_t last = 0;
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(Element(xml, name), value) << name;
        const size_t at = xml.find("<" + name + ">");
        EXPECT_GT(at, last) << name << " out of order";
        last = at;
    }
    EXPECT_NE(xml.find("<quenmark_protocol_settings>"), std::string::npos);
}

TEST_F(PrtQmk, SettingsAreClampedOnLoad) {
    struct TCase {
        const char* Element;
        const char* Loaded;
        const char* Stored;
    };
    // Each case loads one element into a fresh instance and checks what is saved. Out-of-range
    // numbers are clamped, and base_address is saved as a signed 32-bit value, so $FFFFFFFF reads
    // back as -1. Text that is not a number leaves the default of 256.
    for (const TCase& c :
         {TCase{"max_msg_size", "5000", "2048"}, TCase{"max_msg_size", "3", "10"},
          TCase{"address_range", "0", "1"}, TCase{"address_range", "9", "4"},
          TCase{"crc_polynomial", "70000", "65535"}, TCase{"crc_start", "-1", "0"},
          TCase{"error_delay", "-5", "0"}, TCase{"error_delay", "999999", "10000"},
          TCase{"base_address", "$FFFFFFFF", "-1"}, TCase{"base_address", "0x80000000", "-2147483648"},
          TCase{"virtual_addressing", "258", "2"}, TCase{"max_msg_size", "lots", "256"}}) {
        const TPlgHandle handle = Open();
        const std::string name = c.Element;
        ASSERT_TRUE(
            FLib.PropLoad(handle, ProtocolSettings("<" + name + ">" + c.Loaded + "</" + name + ">").c_str()));
        EXPECT_EQ(Element(FLib.SaveSettings(handle), name), c.Stored) << name << " " << c.Loaded;
    }
}

TEST_F(PrtQmk, SettingsDocumentRootAndFailures) {
    const TPlgHandle handle = Open();
    // The root element name is matched regardless of letter case.
    EXPECT_TRUE(FLib.PropLoad(handle, "<QUENMARK_Protocol_Settings><max_msg_size>64</max_msg_size>"
                                      "</QUENMARK_Protocol_Settings>"));
    EXPECT_EQ(Element(FLib.SaveSettings(handle), "max_msg_size"), "64");
    // A foreign root, a malformed document and a null pointer are each refused, and each leaves
    // the 64 loaded earlier in place.
    EXPECT_FALSE(FLib.PropLoad(handle, "<other><max_msg_size>32</max_msg_size></other>"));
    EXPECT_FALSE(FLib.PropLoad(handle, "</broken>"));
    EXPECT_FALSE(FLib.PropLoad(handle, nullptr));
    EXPECT_EQ(Element(FLib.SaveSettings(handle), "max_msg_size"), "64");
}

TEST_F(PrtQmk, DefaultInstanceIsTheTemplateForLaterInstances) {
    // This instance is opened while the default instance still holds 256.
    const TPlgHandle before = Open();
    // Settings loaded into handle 0 are copied only into instances opened after the load.
    ASSERT_TRUE(FLib.PropLoad(0, ProtocolSettings("<max_msg_size>100</max_msg_size>").c_str()));
    const TPlgHandle after = Open();
    EXPECT_EQ(Element(FLib.SaveSettings(0), "max_msg_size"), "100");
    EXPECT_EQ(Element(FLib.SaveSettings(after), "max_msg_size"), "100");
    EXPECT_EQ(Element(FLib.SaveSettings(before), "max_msg_size"), "256");
}

TEST_F(PrtQmk, WithoutDriverEveryWireCallSaysSo) {
    const TPlgHandle handle = Open();
    // A zero error delay keeps the four failing calls from waiting.
    ASSERT_TRUE(FLib.PropLoad(handle, ProtocolSettings("<error_delay>0</error_delay>").c_str()));
    uint8_t data[2] = {};
    EXPECT_FALSE(FLib.Connect(handle));
    EXPECT_FALSE(FLib.Disconnect(handle));
    EXPECT_FALSE(FLib.DataRead(handle, 0, 0, data, 2));
    EXPECT_FALSE(FLib.Reset(handle, 0));
    // Each of the four wire calls logs the no-driver text once, as an error.
    const auto lines = TLogCapture::Take();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.Type, lError);
        EXPECT_EQ(line.Text, "Protocol error: No device driver assigned!");
    }
    EXPECT_FALSE(FLib.GetConnectionStatus(handle));
    EXPECT_EQ(FromPluginText(FLib.DriverID(handle)), "");
}

TEST_F(PrtQmk, DriverManagement) {
    TPtyPeer peer;
    const TPlgHandle handle = Open();
    // Settings given before any driver wait, but a new driver clears them.
    EXPECT_FALSE(FLib.DriverPropLoad(handle, DriverSettings(peer.SlavePath()).c_str()));
    ASSERT_TRUE(FLib.SetDriver(handle, DriverPath().c_str()));
    // The driver's settings were cleared when the driver was set, so there is no port and Connect
    // fails with the "(no port)" text.
    EXPECT_FALSE(FLib.Connect(handle));
    EXPECT_TRUE(TLogCapture::Has(lError, "Protocol error: Cannot connect to device (no port)!"));

    // After SetDriver they stay and are applied at every new driver open.
    ASSERT_TRUE(FLib.DriverPropLoad(handle, DriverSettings(peer.SlavePath()).c_str()));
    ASSERT_TRUE(FLib.OpenDriver(handle, 1));
    EXPECT_TRUE(FLib.Connect(handle));
    EXPECT_TRUE(FLib.GetConnectionStatus(handle));
    // The description is the port path followed by the baud rate in Bd.
    EXPECT_EQ(FromPluginText(FLib.GetConnectionDescription(handle)), peer.SlavePath() + " (115200 Bd)");
    EXPECT_EQ(FromPluginText(FLib.DriverID(handle)), "Serial port (COM) driver");
    const char* saved = nullptr;
    ASSERT_TRUE(FLib.DriverPropSave(handle, &saved));
    EXPECT_EQ(Element(saved, "port"), peer.SlavePath());
    EXPECT_TRUE(FLib.Disconnect(handle));
    EXPECT_FALSE(FLib.GetConnectionStatus(handle));
    // After Disconnect, the driver is opened again and connects with the same kept settings.
    ASSERT_TRUE(FLib.OpenDriver(handle, 1));
    EXPECT_TRUE(FLib.Connect(handle));

    // A path with no library behind it fails, and OpenDriver fails after that as well.
    EXPECT_FALSE(FLib.SetDriver(handle, u"/no/such/driver.so"));
    EXPECT_FALSE(FLib.OpenDriver(handle, 0));
    EXPECT_FALSE(FLib.SetDriver(handle, u"")); // no driver now
    EXPECT_EQ(FromPluginText(FLib.DriverID(handle)), "");
}

TEST_F(PrtQmk, ConnectInExplicitModeUsesTheBaseAddressAndPropertyFourIsIgnored) {
    TPtyPeer peer;
    const TPlgHandle handle = Open();
    ASSERT_TRUE(FLib.SetDriver(handle, DriverPath().c_str()));
    ASSERT_TRUE(FLib.DriverPropLoad(handle, DriverSettings(peer.SlavePath()).c_str()));
    ASSERT_TRUE(FLib.PropLoad(
        handle, ProtocolSettings("<virtual_addressing>2</virtual_addressing>"
                                 "<base_address>$40</base_address><address_range>1</address_range>")
                    .c_str()));
    ASSERT_TRUE(FLib.Connect(handle));
    // ppBaseAddress is accepted, but in explicit mode it does not move the address: read address
    // 0x05 plus base $40 goes out as the single address byte 0x45.
    EXPECT_TRUE(FLib.PropSet(handle, ppBaseAddress, 0x99));
    const TBytes request = WithCrc({0xF1, 0x01, 0x00, 0x45});
    // The peer expects as many bytes as the request holds and answers with one data byte and its
    // CRC.
    peer.Run({{request.size(), WithCrc({0xB1, 0x00})}});
    uint8_t data[1] = {};
    EXPECT_TRUE(FLib.DataRead(handle, 0, 0x05, data, 1));
    EXPECT_EQ(peer.Finish()[0], request);
}

class PrtQmkLocalization : public PrtQmk {
protected:
    // Localization belongs to handle 0 for the whole life of the module, so the built-in texts are
    // saved before each test and loaded back after it.
    void SetUp() override {
        PrtQmk::SetUp();
        const char* text = nullptr;
        ASSERT_TRUE(FLib.LocalizationSave(0, &text));
        FBuiltIn = text;
    }
    void TearDown() override {
        FLib.LocalizationLoad(0, FBuiltIn.c_str());
        PrtQmk::TearDown();
    }
    // Returns an empty string when the save fails.
    std::string Saved() {
        const char* text = nullptr;
        return FLib.LocalizationSave(0, &text) ? std::string(text) : std::string();
    }
    std::string FBuiltIn;
};

TEST_F(PrtQmkLocalization, SaveListsTheTenMessagesInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"prt_nodriver", "Protocol error: No device driver assigned!"},
        {"prt_badresponse", "Protocol error: Bad response while performing \"%s\" command!"},
        {"prt_badcrc", "Protocol error: Bad CRC detected!"},
        {"prt_connect", "Protocol error: Cannot connect to device %s!"},
        {"prt_disconnect", "Protocol error: Cannot disconnect from device %s!"},
        {"prt_targetinfo", "Protocol error: Cannot read target info!"},
        {"prt_terminal", "Protocol error: Cannot read from terminal service!"},
        {"prt_writetodriver", "Protocol error: Error while writing data to device %s!"},
        {"prt_readfromdriver", "Protocol error: Error while reading data from device %s!"},
        {"prt_logintoolong", "Username and password strings too long for preset message payload size (%d)"}};
    // The order check works as it does for the settings: each key must appear after the previous
    // one, and the first must appear after position 0.
    size_t last = 0;
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(Element(FBuiltIn, key), text) << key;
        const size_t at = FBuiltIn.find("<" + key + ">");
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_NE(FBuiltIn.find("<prtqmk_localization>"), std::string::npos);
}

TEST_F(PrtQmkLocalization, LoadReplacesMessagesWithMatchingPlaceholders) {
    // The mixed-case root is accepted, and only the two keys given change.
    ASSERT_TRUE(FLib.LocalizationLoad(
        0, "<PRTQMK_localization><prt_nodriver>Kein Treiber &amp; nichts!</prt_nodriver>"
           "<prt_connect>Verbindung zu %s fehlt</prt_connect></PRTQMK_localization>"));
    const std::string saved = Saved();
    // The saved text keeps the entity escaped, while the log line checked at the end shows the
    // decoded "&".
    EXPECT_EQ(Element(saved, "prt_nodriver"), "Kein Treiber &amp; nichts!");
    EXPECT_EQ(Element(saved, "prt_connect"), "Verbindung zu %s fehlt");
    EXPECT_EQ(Element(saved, "prt_badcrc"), "Protocol error: Bad CRC detected!");
    const TPlgHandle handle = Open();
    EXPECT_FALSE(FLib.Connect(handle));
    // An instance opened after the load reports the replaced text when it connects without a
    // driver.
    EXPECT_TRUE(TLogCapture::Has(lError, "Kein Treiber & nichts!"));
}

TEST_F(PrtQmkLocalization, ReplacementWithOtherPlaceholdersIsNotApplied) {
    // prt_badresponse needs exactly one %s. A different conversion, a second %s, no %s, a width or
    // a lone % each leave the built-in text in place.
    for (const char* text : {"Antwort %d falsch", "Antwort %s %s", "Antwort ohne Platzhalter", "Antwort %n",
                             "Antwort %10s", "Antwort %"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(FLib.LocalizationLoad(0, (std::string("<prtqmk_localization><prt_badresponse>") + text +
                                              "</prt_badresponse></prtqmk_localization>")
                                                 .c_str()));
        EXPECT_EQ(Element(Saved(), "prt_badresponse"),
                  "Protocol error: Bad response while performing \"%s\" command!");
    }
    // %% is a literal percent sign and does not count as a placeholder, so a text with a single %d
    // is taken for prt_logintoolong.
    ASSERT_TRUE(FLib.LocalizationLoad(0, "<prtqmk_localization><prt_logintoolong>Zu lang (%d%%)"
                                         "</prt_logintoolong></prtqmk_localization>"));
    EXPECT_EQ(Element(Saved(), "prt_logintoolong"), "Zu lang (%d%%)");
}

TEST_F(PrtQmkLocalization, LoadRules) {
    const TPlgHandle handle = Open();
    // Only handle 0 may load or save localization.
    EXPECT_FALSE(FLib.LocalizationLoad(handle, FBuiltIn.c_str()));
    const char* text = nullptr;
    EXPECT_FALSE(FLib.LocalizationSave(handle, &text));
    // A foreign root is accepted but changes nothing, as the final comparison with the built-in
    // texts shows.
    EXPECT_TRUE(FLib.LocalizationLoad(0, "<something_else><prt_badcrc>x</prt_badcrc></something_else>"));
    EXPECT_FALSE(FLib.LocalizationLoad(0, "</broken>"));
    EXPECT_EQ(Saved(), FBuiltIn);
}

} // namespace

namespace {

TEST_F(PrtQmk, DriverThatClaimsBytesWithoutABufferFailsTheRead) {
    const TPlgHandle handle = Open();
    // A test-only driver from ../tests/plugins takes the place of drvcom.so. Its connection
    // description shows as "nowhere" in the read warning, and Terminal fails with it too.
    ASSERT_TRUE(FLib.SetDriver(handle, DriverPath("../tests/plugins/drvcom_nullbuffer.so").c_str()));
    ASSERT_TRUE(FLib.PropLoad(handle, ProtocolSettings("<error_delay>0</error_delay>").c_str()));
    ASSERT_TRUE(FLib.Connect(handle));
    uint8_t data[4] = {};
    EXPECT_FALSE(FLib.DataRead(handle, 0, 0, data, 4));
    EXPECT_TRUE(TLogCapture::Has(lWarning, "Protocol error: Error while reading data from device nowhere!"));
    const uint8_t* out = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(FLib.Terminal(handle, 0, 1, nullptr, 0, &out, &count));
}

} // namespace
