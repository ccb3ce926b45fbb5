#pragma once
// Identifiers of model objects: lower case, "{", "}" and "-" read as "_", framed by "_".
#include <string>
#include <string_view>

// Empty stays empty.
std::string NormalizeIdentifier(std::string_view AText);
// A new random GUID in its braced text form, normalized (e.g. "_0a1b..._..._").
std::string NewIdentifier();
