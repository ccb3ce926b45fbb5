#include "model/Identifiers.h"
#include "model/PathMacros.h"
#include "settings/RuntimeFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

TEST(Identifiers, Normalization) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"A-B", "_a_b_"}, {"_x_", "_x_"}, {"_", "_"}, {"{Ab}", "_ab_"}, {"x_", "_x_"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormalizeIdentifier(text), expected) << text;
}

TEST(Identifiers, NewIdentifiersAreNormalizedGuidsAndDiffer) {
    const std::string id = NewIdentifier();
    EXPECT_TRUE(std::regex_match(
        id, std::regex("_[0-9a-f]{8}_[0-9a-f]{4}_4[0-9a-f]{3}_[89ab][0-9a-f]{3}_[0-9a-f]{12}_")))
        << id;
    EXPECT_NE(NewIdentifier(), id);
}

TEST(PathMacros, Expansion) {
    struct TCase {
        const char* Text;
        const char* Project;
        const char* Expected;
    };
    const TCase cases[] = {
        {"$$x", "/p/", "$x"},
        {"$x", "/p/", "x"},
        {"${UNKNOWN}a", "/p/", "a"},
        {"${PROJ_DIR}", "", ""},
        {"${PROJ_DIR}/fw.bin", "/p/", "/p/fw.bin"},
        {"${PROJ_DIR}/fw.bin", "/p", "/p/fw.bin"},
        {"${proj_dir}x", "/p/", "x"},
        {"${PROJ_GROUP_DIR}/a|${TOOLSET_DIR}/b", "", "/g/a|/t/b"},
        {"a$}b", "", "a}b"},
        {"${PR{O$J_DIR}", "/p/", "{$/p"}, // "{" and "$" are copied, the name still matches
        {"tail$", "", "tail"},
        {"${PROJ_DIR", "/p/", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandPathMacros(c.Text, "/g/", c.Project, "/t/"), c.Expected) << c.Text;
}

TEST(PathMacros, MacroReference) {
    EXPECT_EQ(MacroReference("proj_dir"), "${PROJ_DIR}/");
    EXPECT_EQ(MacroReference(""), "");
}

TEST(RuntimeFolders, ComputedFromProgramAndConfigHome) {
    const TRuntimeFolders folders = ComputeRuntimeFolders("/opt/demlor/demlor", "/home/u/.config");
    EXPECT_EQ(folders.Toolset, "/opt/demlor/");
    EXPECT_EQ(folders.RuntimeData, "/home/u/.config/Peravex/");
    EXPECT_EQ(folders.Runtime, "/home/u/.config/Peravex/runtime/");
    EXPECT_EQ(folders.Settings, "/home/u/.config/Peravex/Settings/");
    EXPECT_EQ(ComputeRuntimeFolders("/opt/demlor/demlor", "").RuntimeData, "/opt/demlor/Peravex/");
}

TEST(RuntimeFolders, InitCreatesTheSettingsFolder) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("px_folders_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    InitRuntimeFolders();
    const TRuntimeFolders& folders = RuntimeFolders();
    EXPECT_EQ(folders.Settings, home.string() + "/Peravex/Settings/");
    EXPECT_TRUE(std::filesystem::is_directory(folders.Settings));
    EXPECT_EQ(folders.Toolset, std::filesystem::path(PX_BIN_DIR).parent_path().string() + "/tests/");
    std::filesystem::remove_all(home);
}
