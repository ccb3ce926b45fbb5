#pragma once
// The names the window gives the twelve outputs: "SSR 1" ... "SSR 4", "Relay 1", "Relay 2",
// "WLS 1" ... "WLS 6".
#include <QString>

class TLanguageTexts;

QString OutputName(int Index);
// The same with the words "SSR" and "Relay" of the language in force.
QString OutputName(int Index, const TLanguageTexts& Texts);
