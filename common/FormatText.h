#pragma once
// Message formats with %s / %d placeholders, filled without printf: a format that comes
// from a localization file can never read arguments that are not there.
#include <initializer_list>
#include <string>
#include <string_view>

// Replaces the placeholders in order by AArgs ("%%" gives "%"); missing arguments give "".
std::string FormatText(std::string_view AFormat, std::initializer_list<std::string_view> AArgs);
// The placeholders of the format in order, e.g. "s;d;" (width and modifiers included).
std::string Placeholders(std::string_view AFormat);
