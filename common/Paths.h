#pragma once
// Path texts. Folders end in "/"; "same path" treats "\" and "/" alike.
#include <string>
#include <string_view>

// The directory part of a file name with "/" appended unless it already ends with
// "\" or "/"; empty when there is no directory part.
std::string FolderOfFileName(std::string_view AFileName);
// AFolder + "metadata/debug_info/".
std::string DebugInfoMetadataFolder(std::string_view AFolder);
// Both lower-cased (ASCII letters), "\" read as "/", then compared exactly.
bool SamePath(std::string_view A, std::string_view B);
// AFolder with "/" appended unless empty or already ending with "/".
std::string IncludeTrailingSlash(std::string_view AFolder);
