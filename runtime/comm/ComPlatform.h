#pragma once
// The few platform services the kernel takes from the base layer, gathered in one
// place: the precise clock for sample stamps and fresh identifier texts.
#include <string>

namespace ComPlatform {
// Date-time double (days since 30 December 1899) of "precise now".
double PreciseNow();
// A new identifier text ("_xxxxxxxx_xxxx_xxxx_xxxx_xxxxxxxxxxxx_").
std::string NewIdentifier();
} // namespace ComPlatform
