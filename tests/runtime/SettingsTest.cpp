// The process-wide settings document: general options, profiles, window options, logins.
#include "settings/Settings.h"
#include "RegionalSettings.h"
#include "Xml.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID in the folder name keeps runs in parallel processes apart. TearDown
        // removes the folder with everything in it.
        FDir = std::filesystem::temp_directory_path() / ("px_settings_" + std::to_string(getpid()));
        std::filesystem::create_directories(FDir);
        FProject = (FDir / "unit.prj").string();
        // The project file must exist on disk, because logins of project files that are missing
        // are dropped on load.
        std::ofstream(FProject) << "x";
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    // Saves under a fresh "root" node and returns the XML text, so the tests can search it and
    // load it again.
    std::string SaveText(const TSettings& ASettings) {
        TXml document;
        ASettings.Save(*document.Nodes().Add("root"));
        return document.Text();
    }

    std::filesystem::path FDir;
    std::string FProject;
};

TEST_F(SettingsTest, LoginPasswordsAreNeverWritten) {
    TSettings settings;
    settings.ProjectLogins().AddLogin(FProject, "admin", true, false, "s3cret-pass");
    settings.ProjectLogins().AddLogin(FProject, "admin2", false, true, "other-pass");
    // Two logins for the same file leave one entry, and the second call's user name and flags win.
    ASSERT_EQ(settings.ProjectLogins().Count(), 1) << "one entry per project file";
    const std::string text = SaveText(settings);
    // No substring "pass" may appear anywhere in the saved text, neither the password values nor
    // any tag containing it.
    EXPECT_EQ(text.find("pass"), std::string::npos) << text;
    EXPECT_NE(text.find("<username>admin2</username>"), std::string::npos);

    TXml document;
    document.SetText(text);
    TSettings loaded;
    loaded.Load(*document.Root());
    const TProjectLogin* login = loaded.ProjectLogins().FindLogin(FProject);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Username(), "admin2");
    EXPECT_TRUE(login->AutoSave());
    // The password comes back empty after a reload, so it has to be entered again.
    EXPECT_EQ(login->Password(), "") << "asked again";
}

TEST_F(SettingsTest, ClearTextPasswordOfAnOlderDocumentIsNotTakenOver) {
    TXml document;
    document.SetText("<root><global_settings><project_logins><project_login><project_name>" + FProject +
                     "</project_name><username>u</username><password>old</password></project_login>"
                     "<project_login><project_name>/gone/x.prj</project_name></project_login>"
                     "</project_logins></global_settings></root>");
    TSettings settings;
    settings.Load(*document.Root());
    // The /gone/x.prj login is dropped because the file does not exist. Only the entry for the
    // file made in SetUp remains.
    ASSERT_EQ(settings.ProjectLogins().Count(), 1) << "the login of a missing project file is dropped";
    // The clear-text password element of the older document is read past and not stored.
    EXPECT_EQ(settings.ProjectLogins().Items(0)->Password(), "");
}

TEST_F(SettingsTest, WholeDocumentRoundTripsInOrder) {
    TRegionalSettings regional;
    regional.DecimalSeparator = '.';
    regional.DateSeparator = '-';
    regional.TimeSeparator = ':';
    regional.ShortDateFormat = "yyyy/MM/dd";
    // Fixed regional settings keep the saved text independent of the machine's locale.
    SetRegionalSettings(regional);
    TXml source;
    source.SetText("<root><global_settings><general_options><update_check_period>30</update_check_period>"
                   "<show_welcome_page>0</show_welcome_page></general_options>"
                   "<communication_profiles><communication_profile><com_profile_name>P</com_profile_name>"
                   "</communication_profile></communication_profiles>"
                   "<chart_options><colour>red</colour></chart_options></global_settings></root>");
    TSettings settings;
    settings.Load(*source.Root());
    EXPECT_EQ(settings.GeneralOptions().UpdateCheckPeriod(), 30);
    EXPECT_FALSE(settings.GeneralOptions().ShowWelcomePage());
    ASSERT_EQ(settings.ComProfiles().Count(), 1);
    ASSERT_NE(settings.WindowOptions("chart_options"), nullptr);

    const std::string text = SaveText(settings);
    const size_t general = text.find("<general_options>");
    const size_t profiles = text.find("<communication_profiles>");
    const size_t chart = text.find("<chart_options>");
    const size_t logins = text.find("<project_logins>");
    // Sections are saved in a fixed order: general options, profiles, window options such as
    // chart_options, then logins.
    EXPECT_TRUE(general < profiles && profiles < chart && chart < logins) << text;
    EXPECT_NE(text.find("<colour>red</colour>"), std::string::npos);

    TXml reread;
    reread.SetText(text);
    TSettings loaded;
    loaded.Load(*reread.Root());
    EXPECT_TRUE(loaded.ComProfiles().EqualProperties(settings.ComProfiles(), -1));
    // The tolerance is 1.5 seconds expressed in days, so the last update check date survives the
    // round trip to within that.
    EXPECT_NEAR(loaded.GeneralOptions().LastUpdateCheckDate(),
                settings.GeneralOptions().LastUpdateCheckDate(), 1.0 / 86400 * 1.5);
}

} // namespace
