#include "LogPage.h"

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
    auto* save = new QPushButton(QStringLiteral("Save..."));
    save->setObjectName(QStringLiteral("BULogSave"));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("BULogClear"));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, MMLog, &QPlainTextEdit::clear);
    connect(save, &QPushButton::clicked, this, &TLogPage::SaveLog);
}

void TLogPage::Append(int Level, const QString& Text) {
    static const char* const levels[] = {"",     "Error", "Warning",     "Note",
                                         "Hint", "Info",  "Input error", "IO error"};
    const QString name = QString::fromLatin1(Level >= llError && Level <= llIOError ? levels[Level] : "");
    const QString line =
        QStringLiteral("%1: [%2] %3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss")), name, Text);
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
    const QString file = name.endsWith(QLatin1String(".log")) ? name : name + ".log";
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(MMLog->toPlainText().toUtf8() + '\n') < 0 ||
        !out.commit())
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the file %1: %2").arg(file, out.errorString()));
}
