/*
 * Helpers for path texts: take the folder part of a file name, build the debug-info metadata
 * folder below a folder, compare two paths ignoring ASCII case and slash direction, and make sure
 * a folder ends in "/".
 */
#include "Paths.h"

#include "TextUtils.h"

#include <algorithm>

namespace {
std::string NormalizedForCompare(std::string_view APath) {
    std::string result = LowerCaseAscii(APath);
    // Lower-casing comes first and backslashes are then turned into "/", so "C:\Proj" and
    // "c:/proj" give the same text and compare equal.
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}
} // namespace

std::string FolderOfFileName(std::string_view AFileName) {
    // Only "/" is searched. For "dir/sub/a.txt" this finds index 7, so the result is "dir/sub/".
    // For "a.txt" it finds nothing and the result is empty.
    const size_t slash = AFileName.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(AFileName.substr(0, slash + 1));
}

std::string DebugInfoMetadataFolder(std::string_view AFolder) {
    // The folder is appended to as it is. "proj/" gives "proj/metadata/debug_info/", so a folder
    // without a trailing slash must first go through IncludeTrailingSlash.
    return std::string(AFolder) + "metadata/" + "debug_info/";
}

bool SamePath(std::string_view A, std::string_view B) {
    return NormalizedForCompare(A) == NormalizedForCompare(B);
}

std::string IncludeTrailingSlash(std::string_view AFolder) {
    std::string result(AFolder);
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}
