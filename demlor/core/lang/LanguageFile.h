#pragma once
// Reading a language file: the window's texts, the connection dialog's texts and the
// sub-documents for the runtime and the protocol plug-in. Texts used as formats are checked
// against their defaults before use.
#include "LanguageKeys.h"

#include <QLocale>
#include <QString>

#include <functional>

// One line for the log, in words the user can act on.
using TLanguageLog = std::function<void(const QString&)>;

struct TLanguageFile {
    // True when the file was read and has the root demlor_language_set; otherwise every text
    // stays built in and the sub-documents are empty.
    bool Applied = false;
    TLanguageTexts Texts{LanguageKeys()};
    TLanguageTexts ComDriverTexts{ComDriverKeys()};
    // Each sub-document as a document of its own (same root name, same children); empty when
    // the file has none. ComDriverLocalization holds only the texts that passed the check.
    QString RuntimeLocalization;
    QString PrtQmkLocalization;
    QString ComDriverLocalization;
};

// Reads APath: only a regular file of at most kMaxInputFileSize bytes. A missing, unusable
// or foreign file gives the built-in texts and one log line saying why.
TLanguageFile LoadLanguageFile(const QString& APath, const TLanguageLog& ALog);
// The same for a text already in memory; ASource names it in log lines.
TLanguageFile ParseLanguageText(std::string_view AText, const QString& ASource, const TLanguageLog& ALog);

// A plug-in's localization document without the texts whose placeholders differ from those of
// the same key in ADefaults (the owner's own saved document); one log line per dropped key.
// Texts of keys ADefaults does not know pass unchanged (their owner ignores them).
QString CheckedLocalization(const QString& ADocument, const QString& ADefaults, const TLanguageLog& ALog);

// The language named after the locale's language: "czech", "german", "polish", "russian",
// else "english" (Slovak too: only these four languages have files of their own).
QString LanguageOfLocale(const QLocale& ALocale);
// LanguageOfLocale of the user's default locale.
QString SystemLanguageName();
