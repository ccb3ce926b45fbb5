#pragma once
// "Log": the newest line first; Clear and Save....
#include "Page.h"

class QPlainTextEdit;

class TLogPage : public TPage {
    Q_OBJECT
public:
    TLogPage();
    void Append(int Level, const QString& Text);

private:
    void SaveLog();
    QPlainTextEdit* MMLog{};
};
