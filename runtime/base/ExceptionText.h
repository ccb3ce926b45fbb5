#pragma once
// The text of the exception being handled, for catch-alls that must say what failed.
#include <string>

// Call only inside a catch block: the exception's what(), or a fixed text for one that
// is not a std::exception.
std::string CurrentExceptionText();
