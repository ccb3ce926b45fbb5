#pragma once
// Interface language names and the language chooser's order.
#include <QString>

// True only for the names a language file may carry ("czech", "english", ...).
bool IsKnownLanguage(const QString& Name);
// Chooser index of a name: "czech" or empty 0, "english" 1, "german" 2, "russian" 3, "polish" 4,
// "custom" 5; -1 for anything else.
int LanguageChoice(const QString& Name);
// Name stored for a chooser index; every index outside 1 ... 5 is "czech".
QString LanguageOfChoice(int Index);
// Language file of a known name, looked up in the program folder; empty for unknown names.
QString LanguageFile(const QString& ProgramFolder, const QString& Name);
