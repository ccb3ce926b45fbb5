// Communication profiles, plug-in configurations and project options with their XML forms.
#include "PluginDriver.h"
#include "TestPluginLib.h"
#include "Xml.h"
#include "plugins/PluginList.h"
#include "plugins/PluginProtocol.h"
#include "settings/ComProfiles.h"
#include "settings/ProjectOptions.h"

#include <gtest/gtest.h>

namespace {

// Saves with ASave into a fresh root and reloads the written text with ALoad.
template <typename TSave, typename TLoad>
void RoundTrip(TSave ASave, TLoad ALoad, std::string* AText = nullptr) {
    // Each load works on text parsed from the saved output, never on the saved node itself, so the
    // written XML form is what is checked; AText, when given, receives that text.
    TXml out;
    ASave(*out.Nodes().Add("root"));
    TXml in;
    in.SetText(out.Text());
    if (AText)
        *AText = out.Text();
    ALoad(*in.Root());
}

// An empty list selects -1, and the first added configuration is selected. The ID is normalized,
// for example "{AB-cd}" to "_ab_cd_". Lookup ignores only case, not braces or hyphens. An
// out-of-range SetItemIndex keeps the selection, and deleting the only item returns it to -1.
TEST(PluginConfigs, SelectionFollowsTheListAndLookupIgnoresOnlyLetterCase) {
    TPluginConfigs configs;
    EXPECT_EQ(configs.ItemIndex(), -1);
    configs.AddConfig("Serial", "{AB-cd}", "");
    EXPECT_EQ(configs.ItemIndex(), 0) << "the first configuration is selected";
    EXPECT_EQ(configs.Items(0)->ID(), "_ab_cd_");
    EXPECT_EQ(configs.FindByID("_AB_CD_"), 0);
    EXPECT_EQ(configs.FindByID("{AB-cd}"), -1) << "the argument is not normalized";
    configs.SetItemIndex(7);
    EXPECT_EQ(configs.ItemIndex(), 0);
    configs.Delete(0);
    EXPECT_EQ(configs.ItemIndex(), -1);
}

TEST(PluginConfigs, SettingsDocumentIsNestedAndReloadsAsADocument) {
    TPluginConfigs configs;
    configs.AddConfig(
        "Quenmark", "prtqmk",
        "<?xml version=\"1.0\"?>\r\n<quenmark_protocol_settings>\r\n  <max_msg_size>64</max_msg_size>\r\n"
        "</quenmark_protocol_settings>\r\n");
    std::string text;
    TPluginConfigs loaded;
    RoundTrip([&](TXmlNode& ANode) { configs.Save(ANode); },
              [&](const TXmlNode& ANode) { loaded.Load(ANode); }, &text);
    // The settings document must appear as nested elements indented under pc_config, not as
    // escaped text, and reload as a document still starting with the XML declaration.
    EXPECT_NE(text.find("<pc_config>\r\n      <quenmark_protocol_settings>"), std::string::npos) << text;
    EXPECT_EQ(text.find("&lt;"), std::string::npos) << "not stored as escaped text";
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_TRUE(loaded.EqualProperties(configs));
    EXPECT_EQ(loaded.Items(0)->Config().rfind("<?xml", 0), 0u);
}

// Save keeps per-profile active flags but writes no active_index; an active_index element injected
// into the saved text overrides those flags on load, leaving only profile 1 active.
TEST(ComProfiles, ActiveIndexInTheDocumentActivatesThatProfileOnly) {
    TComProfiles profiles;
    for (const char* name : {"A", "B", "C"})
        profiles.Add(std::make_unique<TComProfile>())->SetName(name);
    profiles.SetActiveIndex(-1, 0);
    std::string text;
    TComProfiles loaded;
    RoundTrip([&](TXmlNode& ANode) { profiles.Save(ANode); },
              [&](const TXmlNode& ANode) { loaded.Load(ANode); }, &text);
    {
        TXml written;
        written.SetText(text);
        EXPECT_EQ(written.Root()->FindChild("communication_profiles")->FindChild("active_index"), nullptr)
            << "Save writes no active_index";
    }
    EXPECT_EQ(loaded.ActiveIndex(-1), 0) << "the stored flags stay";

    TXml document;
    document.SetText(text);
    document.Root()->FindChild("communication_profiles")->Children().AddNode("active_index", "1");
    loaded.Load(*document.Root());
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_FALSE(loaded.Items(0)->Active());
    EXPECT_TRUE(loaded.Items(1)->Active());
    EXPECT_FALSE(loaded.Items(2)->Active());
}

TEST(ComProfiles, SavedProfileReloadsEqual) {
    TComProfiles profiles;
    TComProfile& profile = *profiles.Add(std::make_unique<TComProfile>());
    // The name contains XML special characters, so equality after reload shows they were escaped
    // and restored.
    profile.SetName("Boot <&>");
    profile.SetTargetMode(tmBootloader);
    profile.SetMaxCollectionSize(128);
    profile.SetExpectedTargetName("Ferrino");
    profile.SetLogCommunication(true);
    profile.DriverConfigs().AddConfig("Serial", "drvcom",
                                      "<?xml version=\"1.0\"?>\r\n<serial_driver_configuration>\r\n  "
                                      "<port>/dev/pts/3</port>\r\n</serial_driver_configuration>\r\n");
    TComProfiles loaded;
    RoundTrip([&](TXmlNode& ANode) { profiles.Save(ANode); },
              [&](const TXmlNode& ANode) { loaded.Load(ANode); });
    EXPECT_TRUE(loaded.EqualProperties(profiles, -1));
}

TEST(ComProfiles, NumbersFromADocumentAreClampedToSaneRanges) {
    struct TCase {
        const char* Element;
        const char* Text;
        // Pointer to the getter, so one loop checks every element against its own property.
        int32_t (TComProfile::*Get)() const;
        int32_t Expected;
    };
    // Out-of-range values are clamped to the nearest bound, for example read retries 0 to 1 and
    // reconnects -1 to 0. Unparsable fill-in text yields 3.
    const TCase cases[] = {
        {"com_thread_slowdown", "2000000000", &TComProfile::ThreadSlowDown, TComProfile::MaxThreadSlowDown},
        {"com_thread_slowdown", "-5", &TComProfile::ThreadSlowDown, 0},
        {"com_thread_read_retry_count", "0", &TComProfile::ReadRetryCount, 1},
        {"com_thread_write_retry_count", "99999", &TComProfile::WriteRetryCount, TComProfile::MaxRetryCount},
        {"com_reconnect_count", "-1", &TComProfile::ReconnectCount, 0},
        {"com_max_coll_size", "0", &TComProfile::MaxCollectionSize, 1},
        {"com_max_coll_size", "$7FFFFFFF", &TComProfile::MaxCollectionSize,
         TComProfile::MaxCollectionSizeLimit},
        {"com_data_fill_in", "-3", &TComProfile::DataFillIn, 0},
        {"com_data_fill_in", "not a number", &TComProfile::DataFillIn, 3},
    };
    for (const TCase& c : cases) {
        TXml document;
        // Each case loads a fresh one-element document, so every other property keeps its default.
        document.SetText(std::string("<p><") + c.Element + ">" + c.Text + "</" + c.Element + "></p>");
        TComProfile profile;
        profile.Load(*document.Root());
        EXPECT_EQ((profile.*c.Get)(), c.Expected) << c.Element << " = " << c.Text;
    }
}

TEST(ComProfiles, TargetModeSelectionAndSystems) {
    TComProfiles profiles;
    for (int32_t system : {0, 0, 1}) {
        TComProfile& profile = *profiles.Add(std::make_unique<TComProfile>());
        profile.SetSystemID(system);
        // Add has already counted the new profile, so Count() is 2 only for the second one, which
        // alone is the boot-loader profile of system 0.
        profile.SetTargetMode(profiles.Count() == 2 ? tmBootloader : tmApplication);
    }
    // The index counts within the system's profiles: index 0 of system 1 is the list's third
    // profile.
    profiles.SetActiveIndex(0, 0);
    profiles.SetActiveIndex(1, 0);
    EXPECT_FALSE(profiles.SetItemByTargetMode(1, tmBootloader)) << "system 1 has no boot-loader profile";
    EXPECT_EQ(profiles.ActiveProfile(1), profiles.Items(2));
    // Switching system 0 to its boot-loader profile makes index 1 active there and clears profile
    // 0, while system 1's profile stays active.
    EXPECT_TRUE(profiles.SetItemByTargetMode(0, tmBootloader));
    EXPECT_EQ(profiles.ActiveIndex(0), 1);
    EXPECT_FALSE(profiles.Items(0)->Active());
    EXPECT_TRUE(profiles.Items(2)->Active()) << "other systems are untouched";

    TComProfiles copy;
    // Assign copies only system 0's two profiles, so equality holds for system 0 but not 1.
    // Assigning system 1 as well makes the whole list equal (-1), and clearing system 0 leaves one
    // profile.
    copy.Assign(profiles, 0);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_TRUE(copy.EqualProperties(profiles, 0));
    EXPECT_FALSE(copy.EqualProperties(profiles, 1));
    copy.Assign(profiles, 1);
    EXPECT_TRUE(copy.EqualProperties(profiles, -1));
    copy.ClearBySystemID(0);
    EXPECT_EQ(copy.CountBySystemID(-1), 1);
}

TEST(ComProfiles, ChangesInsideAProfileReachTheListOnce) {
    TComProfiles profiles;
    std::vector<TGlobalEventType> events;
    profiles.OnUpdate = [&](TGlobalEventType AType, void*) { events.push_back(AType); };
    TComProfile& profile = *profiles.Add(std::make_unique<TComProfile>());
    // Repeating the same value raises no second change event; a change inside a profile's
    // configuration list raises one.
    profile.SetReconnectCount(3);
    profile.SetReconnectCount(3);
    profile.ProtocolConfigs().AddConfig("P", "prtqmk", "");
    EXPECT_EQ(events, (std::vector<TGlobalEventType>{TGlobalEventType::geComProfileAdded,
                                                     TGlobalEventType::geComProfileChanged,
                                                     TGlobalEventType::geComProfileChanged}));
    events.clear();
    // While locked, property changes raise no per-profile events; UnlockUpdate(true) reports them
    // all as one geComProfilesChanged.
    profiles.LockUpdate();
    profile.SetName("x");
    profiles.Items(0)->SetThreadSlowDown(4);
    profiles.UnlockUpdate(true);
    EXPECT_EQ(events, (std::vector<TGlobalEventType>{TGlobalEventType::geComProfilesChanged}));
}

TEST(ComProfiles, DefaultsOfferEveryAvailableDriverAndProtocol) {
    auto drivers = TPluginList::Of<TPluginDriver>();
    auto protocols = TPluginList::Of<TPluginProtocol>();
    // AddByPath returns the new plug-in's index, so these checks pin the order the defaults will
    // list.
    ASSERT_EQ(drivers->AddByPath(TestPluginPath("testdrv")), 0);
    ASSERT_EQ(protocols->AddByPath(TestPluginPath("testprt")), 0);
    ASSERT_EQ(protocols->AddByPath(TestPluginPath("testprt_other")), 1);
    TComProfiles profiles;
    profiles.Add(std::make_unique<TComProfile>());
    // The list keeps one profile, which carries the defaults: active, named "Application", with
    // every protocol listed, the first protocol selected and the test driver selected.
    profiles.AddDefaults(*drivers, *protocols);
    ASSERT_EQ(profiles.Count(), 1);
    const TComProfile& profile = *profiles.Items(0);
    EXPECT_TRUE(profile.Active());
    EXPECT_EQ(profile.Name(), "Application");
    EXPECT_EQ(profile.TargetMode(), tmApplication);
    ASSERT_EQ(profile.ProtocolConfigs().Count(), 2);
    EXPECT_EQ(profile.ProtocolConfigs().Items(1)->Name(), "Another test protocol");
    EXPECT_EQ(profile.ProtocolConfigs().Items(1)->ID(), "_testother_");
    EXPECT_EQ(profile.ProtocolConfigs().ItemIndex(), 0);
    EXPECT_EQ(profile.DriverConfigs().Selected()->ID(), "_testdrv_");
}

TEST(ProjectOptions, LoadClampsBytesPerAddressAndKeepsPendingIdentifiersApart) {
    TXml document;
    // Eight bytes per address exceeds the limit and loads as 4, the project ID is normalized like
    // configuration IDs, and endianness 1 means endBig.
    document.SetText("<p><PROJECT_OPTIONS><bytes_per_address>8</bytes_per_address><system_id>2</system_id>"
                     "<primary_project_id>{Main-1}</primary_project_id><endianness>1</endianness>"
                     "</PROJECT_OPTIONS></p>");
    TProjectOptions options;
    options.Load(*document.Root());
    EXPECT_EQ(options.BytesPerAddress(), 4);
    EXPECT_EQ(options.GetSystemID(), 2);
    EXPECT_EQ(options.GetPrimaryProjectID(), "_main_1_");
    EXPECT_EQ(options.Endianness(), endBig);

    // GetSystemID returns the pending value, while StoredSystemID keeps the loaded 2 until
    // ApplySystemID stores 3 and resets the pending value to -1.
    options.SetSystemID(3);
    EXPECT_EQ(options.StoredSystemID(), 2) << "a setter only records a pending value";
    EXPECT_EQ(options.GetSystemID(), 3);
    options.ApplySystemID();
    EXPECT_EQ(options.StoredSystemID(), 3);
    EXPECT_EQ(options.NewSystemID(), -1);

    std::string text;
    TProjectOptions loaded;
    // Save writes the stored system ID and the clamped width; the text order check requires
    // address_width before protocol_enabled.
    RoundTrip([&](TXmlNode& ANode) { options.Save(ANode); },
              [&](const TXmlNode& ANode) { loaded.Load(ANode); }, &text);
    EXPECT_EQ(loaded.StoredSystemID(), 3);
    EXPECT_EQ(loaded.BytesPerAddress(), 4);
    EXPECT_LT(text.find("address_width"), text.find("protocol_enabled"));
}

} // namespace
