/*
 * ASCII-only case mapping, comparison, trimming and replacement on byte strings. Bytes outside A-Z
 * and a-z pass unchanged, so UTF-8 sequences survive.
 */
#include "TextUtils.h"

#include <algorithm>

namespace {
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string LowerCaseAscii(std::string_view AText) {
    std::string result(AText);
    std::transform(result.begin(), result.end(), result.begin(), LowerAscii);
    return result;
}

std::string UpperCaseAscii(std::string_view AText) {
    std::string result(AText);
    std::transform(result.begin(), result.end(), result.begin(), UpperAscii);
    return result;
}

// Equal byte length is required first, so texts of different lengths never compare equal.
bool SameTextAscii(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view TrimChars(std::string_view AText, std::string_view AChars) {
    const size_t first = AText.find_first_not_of(AChars);
    // A text made only of AChars yields an empty view.
    if (first == std::string_view::npos)
        return {};
    const size_t last = AText.find_last_not_of(AChars);
    // The result views AText's storage, which must outlive it.
    return AText.substr(first, last - first + 1);
}

std::string ReplaceAll(std::string_view AText, std::string_view AFrom, std::string_view ATo) {
    std::string result;
    result.reserve(AText.size());
    size_t pos = 0;
    // An empty AFrom skips the loop and copies the text unchanged.
    while (!AFrom.empty()) {
        const size_t hit = AText.find(AFrom, pos);
        if (hit == std::string_view::npos)
            break;
        result.append(AText, pos, hit - pos);
        result.append(ATo);
        // Example: ReplaceAll("aaa", "aa", "b") gives "ba", because the search continues after the
        // match.
        pos = hit + AFrom.size();
    }
    result.append(AText, pos);
    return result;
}
