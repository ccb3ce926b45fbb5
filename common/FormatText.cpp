#include "FormatText.h"

#include <cstring>

namespace {

// Length of the conversion directive at APos (just after '%'): flags, width, precision, length
// modifiers and the conversion letter. 0 when the text ends first.
size_t SpecLength(std::string_view AFormat, size_t APos) {
    size_t i = APos;
    while (i < AFormat.size() && std::strchr("-+ #0123456789.*hlLqjzt", AFormat[i]) != nullptr)
        ++i;
    return i < AFormat.size() ? i - APos + 1 : 0;
}

} // namespace

std::string FormatText(std::string_view AFormat, std::initializer_list<std::string_view> AArgs) {
    std::string result;
    auto arg = AArgs.begin();
    for (size_t i = 0; i < AFormat.size(); ++i) {
        if (AFormat[i] != '%') {
            result += AFormat[i];
            continue;
        }
        if (i + 1 < AFormat.size() && AFormat[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        const size_t length = SpecLength(AFormat, i + 1);
        if (length == 0) {
            result += AFormat.substr(i);
            break;
        }
        if (arg != AArgs.end())
            result += *arg++;
        i += length;
    }
    return result;
}

std::string Placeholders(std::string_view AFormat) {
    std::string kinds;
    for (size_t i = 0; i < AFormat.size(); ++i) {
        if (AFormat[i] != '%')
            continue;
        if (i + 1 < AFormat.size() && AFormat[i + 1] == '%') {
            ++i;
            continue;
        }
        const size_t length = SpecLength(AFormat, i + 1);
        if (length == 0) {
            kinds += '%'; // a dangling '%' differs from every real placeholder
            break;
        }
        // Width, precision and modifiers count as part of the kind: "%5s" is not "%s".
        kinds += AFormat.substr(i + 1, length);
        kinds += ';';
        i += length;
    }
    return kinds;
}
