/*
 * Checks the base helpers: identifier normalization and generation, path macro expansion, and how
 * runtime folders are derived and created. Most tests are tables of inputs with expected outputs.
 * The folder-creation test runs in a forked child, because the folders are fixed once per process.
 */
#include "base/Identifiers.h"
#include "base/PathMacros.h"
#include "base/RuntimeFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

// The cases show lower-casing, "-" and braces turned into "_", and a single "_" ensured at each
// end without doubling one that is already there. "" and "_" are kept as they are.
TEST(Identifiers, Normalization) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"A-B", "_a_b_"}, {"_x_", "_x_"}, {"_", "_"}, {"{Ab}", "_ab_"}, {"x_", "_x_"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormalizeIdentifier(text), expected) << text;
}

// "_" + 8, 4, 4, 4 and 12 lower-case hexadecimal digits joined by "_" + "_", version 4.
bool LooksLikeNewIdentifier(const std::string& AId) {
    // Index 0 is "_", 1 to 8 are hex, 9 is "_", and so on up to 37, giving 38 characters. Index 15
    // is the version digit, and index 20 must be one of 8, 9, a or b.
    const std::set<size_t> underscores{0, 9, 14, 19, 24, 37};
    if (AId.size() != 38 || AId[15] != '4' || std::string("89ab").find(AId[20]) == std::string::npos)
        return false;
    for (size_t i = 0; i < AId.size(); ++i) {
        const bool hex = (AId[i] >= '0' && AId[i] <= '9') || (AId[i] >= 'a' && AId[i] <= 'f');
        // A listed index must hold "_", and any other index must be a lower-case hex digit, so
        // upper-case digits are rejected.
        if (underscores.count(i) ? AId[i] != '_' : !hex)
            return false;
    }
    return true;
}

TEST(Identifiers, NewIdentifiersAreNormalizedGuidsAndDiffer) {
    const std::string id = NewIdentifier();
    EXPECT_TRUE(LooksLikeNewIdentifier(id)) << id;
    EXPECT_NE(NewIdentifier(), id);
}

TEST(PathMacros, Expansion) {
    struct TCase {
        const char* Text;
        const char* Project;
        const char* Expected;
    };
    // "$$" yields "$". A "$" not followed by "{" is dropped. Unknown or lower-case names expand to
    // nothing. A "/" after ${PROJ_DIR} is not doubled whether or not the directory ends in one. An
    // unclosed "${" drops the rest of the text.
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
    // The name is upper-cased and wrapped as a macro with a trailing slash; an empty name gives an
    // empty reference.
    EXPECT_EQ(MacroReference("proj_dir"), "${PROJ_DIR}/");
    EXPECT_EQ(MacroReference(""), "");
}

TEST(RuntimeFolders, ComputedFromProgramAndConfigHome) {
    // Toolset is the program's folder. RuntimeData is "Peravex/" under the config home, falling
    // back to the toolset folder when the config home is empty.
    const TRuntimeFolders folders = ComputeRuntimeFolders("/opt/demlor/demlor", "/home/u/.config");
    EXPECT_EQ(folders.Toolset, "/opt/demlor/");
    EXPECT_EQ(folders.RuntimeData, "/home/u/.config/Peravex/");
    EXPECT_EQ(folders.Runtime, "/home/u/.config/Peravex/runtime/");
    EXPECT_EQ(folders.Settings, "/home/u/.config/Peravex/Settings/");
    EXPECT_EQ(ComputeRuntimeFolders("/opt/demlor/demlor", "").RuntimeData, "/opt/demlor/Peravex/");
}

// In a child process: the folders are fixed once per process, and other tests of this
// program may already have fixed them.
TEST(RuntimeFolders, InitCreatesTheSettingsFolder) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("px_folders_" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    // The child reports only through its exit code. _exit skips atexit handlers and static
    // destructors, so the child does not run the parent's test-framework teardown.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        InitRuntimeFolders();
        const TRuntimeFolders& folders = RuntimeFolders();
        const bool ok =
            folders.Settings == home.string() + "/Peravex/Settings/" &&
            std::filesystem::is_directory(folders.Settings) &&
            folders.Toolset == std::filesystem::path(PX_BIN_DIR).parent_path().string() + "/tests/";
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent checks the folder on disk on its own, then removes the temporary home.
    EXPECT_TRUE(std::filesystem::is_directory(home / "Peravex" / "Settings"));
    std::filesystem::remove_all(home);
}
