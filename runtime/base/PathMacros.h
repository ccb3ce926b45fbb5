#pragma once
// Path macros ${PROJ_GROUP_DIR}, ${PROJ_DIR} and ${TOOLSET_DIR} in file names kept by projects.
#include <string>
#include <string_view>

// Expands the macros with the given folders (each without one trailing "/" or "\");
// the toolset folder is the runtime's unless given.
std::string ExpandPathMacros(std::string_view AText, std::string_view AGroupFolder,
                             std::string_view AProjectFolder);
std::string ExpandPathMacros(std::string_view AText, std::string_view AGroupFolder,
                             std::string_view AProjectFolder, std::string_view AToolsetFolder);
// "${NAME}/" with the name in upper case; empty for an empty name.
std::string MacroReference(std::string_view AName);
