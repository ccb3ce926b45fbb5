/*
 * Maps language names to chooser indices and to language files. KChoices holds the chooser's
 * order, so moving an entry changes the meaning of every stored index.
 */
#include "Language.h"

#include <QFileInfo>
#include <QStringList>

namespace {
const QStringList KChoices{QStringLiteral("czech"),   QStringLiteral("english"), QStringLiteral("german"),
                           QStringLiteral("russian"), QStringLiteral("polish"),  QStringLiteral("custom")};
}

bool IsKnownLanguage(const QString& Name) {
    return KChoices.contains(Name);
}

int LanguageChoice(const QString& Name) {
    return Name.isEmpty() ? 0 : static_cast<int>(KChoices.indexOf(Name));
}

QString LanguageOfChoice(int Index) {
    return Index >= 1 && Index <= 5 ? KChoices[Index] : KChoices[0];
}

QString LanguageFile(const QString& ProgramFolder, const QString& Name) {
    if (!IsKnownLanguage(Name))
        return {};
    // The folder is joined without a separator, so it must end with one. A known name whose file
    // is missing gives empty, like an unknown name.
    const QString path = ProgramFolder + Name + QStringLiteral(".xml");
    return QFileInfo::exists(path) ? path : QString();
}
