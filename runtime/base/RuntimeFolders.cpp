/*
 * Finds the program's folder and the user's config home, then derives the runtime folders from
 * them once per process. std::call_once lets the first InitRuntimeFolders or RuntimeFolders call
 * compute them, and later callers on any thread read the stored result.
 */
#include "RuntimeFolders.h"

#include "Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::once_flag GRuntimeFoldersOnce;
TRuntimeFolders GRuntimeFolders; // written once under GRuntimeFoldersOnce, read-only afterwards

// Resolves the running executable through the /proc/self/exe link; the result is empty when the
// link cannot be read.
std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// A non-empty HOME wins; otherwise the password database entry of the real user is used.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

} // namespace

std::string UserConfigHome() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one falls back to the home folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : IncludeTrailingSlash(home) + ".config";
}

TRuntimeFolders ComputeRuntimeFolders(const std::string& AProgramPath, const std::string& AConfigHome) {
    TRuntimeFolders folders;
    folders.Toolset = FolderOfFileName(AProgramPath);
    // Without a config home, the data folder sits beside the program.
    const std::string base = AConfigHome.empty() ? folders.Toolset : IncludeTrailingSlash(AConfigHome);
    folders.RuntimeData = base + "Peravex/";
    folders.Runtime = folders.RuntimeData + "runtime/";
    folders.Settings = folders.RuntimeData + "Settings/";
    return folders;
}

void InitRuntimeFolders() {
    std::call_once(GRuntimeFoldersOnce, [] {
        GRuntimeFolders = ComputeRuntimeFolders(ProgramPath(), UserConfigHome());
        std::error_code ignored;
        std::filesystem::create_directories(GRuntimeFolders.Settings, ignored);
    });
}

const TRuntimeFolders& RuntimeFolders() {
    InitRuntimeFolders();
    return GRuntimeFolders;
}
