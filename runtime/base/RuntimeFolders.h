#pragma once
// The runtime's folders, fixed when the library is loaded. Every folder ends in "/".
#include <string>

struct TRuntimeFolders {
    std::string Toolset;     // folder of the running program
    std::string RuntimeData; // <config home>/Peravex/, or <toolset>/Peravex/ without a config home
    std::string Runtime;     // RuntimeData + "runtime/"
    std::string Settings;    // RuntimeData + "Settings/", created at load
};

// The folders for a program path and the user's config home (empty: unknown).
TRuntimeFolders ComputeRuntimeFolders(const std::string& AProgramPath, const std::string& AConfigHome);
// The user's config home: $XDG_CONFIG_HOME when absolute, else <home>/.config; empty when unknown.
std::string UserConfigHome();
// Computes the folders once and creates the settings folder with its parents
// (a failure is not reported). Called at library load; later calls do nothing.
void InitRuntimeFolders();
// The folders (computed on first use when nobody called InitRuntimeFolders).
const TRuntimeFolders& RuntimeFolders();
