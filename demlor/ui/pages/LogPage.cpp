/*
 * Keeps a read-only log with the newest entry on top, plus buttons that clear it or save it as a
 * .log file. Append stamps each line with the current time and a level name from FLevelNames, and
 * Localize refills that list from the language texts in level order. SaveLog writes through
 * QSaveFile, so a failed write leaves any existing file unchanged.
 */
#include "LogPage.h"

#include "LanguageKeys.h"

#include "MessageBox.h"
#include "Messages.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

TLogPage::TLogPage() : TPage("TSLog", QStringLiteral("Log")) {
    auto* layout = new QVBoxLayout(this);
    MMLog = new QPlainTextEdit;
    MMLog->setObjectName(QStringLiteral("MMLog"));
    MMLog->setReadOnly(true);
    MMLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MMLog, 1);
    auto* buttons = new QHBoxLayout;
    BULogSave = new QPushButton(QStringLiteral("Save..."));
    BULogSave->setObjectName(QStringLiteral("BULogSave"));
    BULogClear = new QPushButton(QStringLiteral("Clear"));
    BULogClear->setObjectName(QStringLiteral("BULogClear"));
    buttons->addStretch(1);
    buttons->addWidget(BULogSave);
    buttons->addWidget(BULogClear);
    layout->addLayout(buttons);
    connect(BULogClear, &QPushButton::clicked, MMLog, &QPlainTextEdit::clear);
    connect(BULogSave, &QPushButton::clicked, this, &TLogPage::SaveLog);
}

void TLogPage::Localize(const TLanguageTexts& Texts) {
    FLevelNames.clear();
    for (const char* key :
         {"log_error", "log_warning", "log_note", "log_hint", "log_info", "log_inputerror", "log_ioerror"})
        FLevelNames << Texts.Text(key);
    BULogSave->setText(Texts.Text("log_save"));
    BULogClear->setText(Texts.Text("log_clear"));
}

void TLogPage::Append(int Level, const QString& Text) {
    // A level outside llError to llIOError gets an empty name. The offset from llError indexes
    // FLevelNames, so the key order in Localize must follow the level order, with llError at index
    // 0.
    const QString name =
        Level >= llError && Level <= llIOError ? FLevelNames.value(Level - llError) : QString();
    const QString line =
        QStringLiteral("%1: [%2] %3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss")), name, Text);
    // Inserting at the start puts the newest line on top. The newline is added only when older
    // text follows, so the last line of the log has none.
    QTextCursor cursor(MMLog->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(MMLog->document()->isEmpty() ? line : line + '\n');
}

void TLogPage::SaveLog() {
    const QString name = QFileDialog::getSaveFileName(
        this, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Log files (*.log)"));
    if (name.isEmpty())
        return;
    // A name that does not end in .log gets the suffix, so "trace" is written as "trace.log".
    const QString file = name.endsWith(QLatin1String(".log")) ? name : name + ".log";
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(MMLog->toPlainText().toUtf8() + '\n') < 0 ||
        !out.commit())
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the file %1: %2").arg(file, out.errorString()));
}
