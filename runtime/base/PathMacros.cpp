/*
 * Expands ${NAME} path macros in one pass of a three-state scanner, replacing each known name with
 * its folder minus one trailing separator. MacroReference builds the reverse form, so a stored
 * "${PROJ_DIR}/x" expands to the folder, one slash and x.
 */
#include "PathMacros.h"

#include "RuntimeFolders.h"
#include "TextUtils.h"

namespace {

// Drops at most one trailing '/' or '\', so "/p/" and "/p" both expand to "/p".
std::string_view WithoutTrailingSeparator(std::string_view AFolder) {
    if (!AFolder.empty() && (AFolder.back() == '/' || AFolder.back() == '\\'))
        AFolder.remove_suffix(1);
    return AFolder;
}

enum class TScanState { Outside, AfterDollar, Inside };

} // namespace

std::string ExpandPathMacros(std::string_view AText, std::string_view AGroupFolder,
                             std::string_view AProjectFolder, std::string_view AToolsetFolder) {
    std::string result;
    std::string name;
    TScanState state = TScanState::Outside;
    for (char c : AText) {
        switch (state) {
        case TScanState::Outside:
            if (c == '$')
                state = TScanState::AfterDollar;
            else
                result += c;
            break;
        // After '$', a '{' opens a name and "$$" yields one '$' while still waiting; any other
        // character is written and the '$' is not.
        case TScanState::AfterDollar:
            if (c == '{') {
                name.clear();
                state = TScanState::Inside;
            } else if (c == '$') {
                result += '$';
            } else {
                result += c;
                state = TScanState::Outside;
            }
            break;
        // A name ends at '}', and an unknown name expands to nothing. A '$' or '{' inside a name
        // goes to the output, not into the name. Text that ends inside a name drops it.
        case TScanState::Inside:
            if (c == '}') {
                if (name == "PROJ_GROUP_DIR")
                    result += WithoutTrailingSeparator(AGroupFolder);
                else if (name == "PROJ_DIR")
                    result += WithoutTrailingSeparator(AProjectFolder);
                else if (name == "TOOLSET_DIR")
                    result += WithoutTrailingSeparator(AToolsetFolder);
                state = TScanState::Outside;
            } else if (c == '$' || c == '{') {
                result += c;
            } else {
                name += c;
            }
            break;
        }
    }
    return result;
}

std::string ExpandPathMacros(std::string_view AText, std::string_view AGroupFolder,
                             std::string_view AProjectFolder) {
    return ExpandPathMacros(AText, AGroupFolder, AProjectFolder, RuntimeFolders().Toolset);
}

std::string MacroReference(std::string_view AName) {
    if (AName.empty())
        return {};
    return "${" + UpperCaseAscii(AName) + "}/";
}
