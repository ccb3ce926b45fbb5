#pragma once
// "Log": the newest line first; Clear and Save....
#include "Page.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TLogPage : public TPage {
    Q_OBJECT
public:
    TLogPage();
    void Append(int Level, const QString& Text);
    void Localize(const TLanguageTexts& Texts) override;

private:
    void SaveLog();
    QPlainTextEdit* MMLog{};
    QPushButton *BULogSave{}, *BULogClear{};
    // Names of the levels llError ... llIOError.
    QStringList FLevelNames{QStringLiteral("Error"),   QStringLiteral("Warning"),
                            QStringLiteral("Note"),    QStringLiteral("Hint"),
                            QStringLiteral("Info"),    QStringLiteral("Input error"),
                            QStringLiteral("IO error")};
};
