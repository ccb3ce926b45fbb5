#include "ScreenshotRunner.h"

#include "ComConfig.h"
#include "DlgProgress.h"
#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

namespace {
constexpr int KTickMs = 100;

// Pages sit in scroll areas; the picture is named after the page.
QString PageName(QWidget* Tab) {
    const auto* area = qobject_cast<QScrollArea*>(Tab);
    return area && area->widget() ? area->widget()->objectName() : Tab->objectName();
}
constexpr int KMaxTicks = 300; // give up waiting for live values (or a download) after 30 s
// A download against the simulator moves its bars for a second or two: looked at more often.
constexpr int KDownloadTickMs = 10;
} // namespace

TScreenshotRunner::TScreenshotRunner(TMainForm& Form, const QString& Folder, const QString& Firmware)
    : QObject(&Form), FForm(Form), FFolder(Folder), FFirmware(Firmware), FTimer(new QTimer(this)) {
    connect(FTimer, &QTimer::timeout, this, &TScreenshotRunner::Step);
    FTimer->start(KTickMs);
}

void TScreenshotRunner::Step() {
    ++FTicks;
    if (!FForm.IsLoaded())
        return;
    switch (FStage) {
    case TStage::Connect:
        return StepConnect();
    case TStage::Settle:
        return StepSettle();
    case TStage::Download:
        return StepDownload();
    case TStage::Finish:
        return Finish();
    }
}

void TScreenshotRunner::StepConnect() {
    auto* connectAction = FForm.findChild<QAction*>(QStringLiteral("ACConnect"));
    if (!connectAction || !connectAction->isEnabled())
        return;
    QDir().mkpath(FFolder);
    CaptureConnectionDialog();
    connectAction->trigger();
    FStage = TStage::Settle;
}

void TScreenshotRunner::StepSettle() {
    // Live values are there once Read is possible; a second more lets the display settle.
    auto* readAction = FForm.findChild<QAction*>(QStringLiteral("ACRead"));
    if (readAction && readAction->isEnabled())
        ++FSettled;
    if (FSettled < 1000 / KTickMs && FTicks < KMaxTicks)
        return;
    Capture();
    FTicks = 0;
    FStage = StartDownload() ? TStage::Download : TStage::Finish;
    if (FStage == TStage::Download)
        FTimer->setInterval(KDownloadTickMs);
}

void TScreenshotRunner::CaptureConnectionDialog() {
    auto* dialog = FForm.findChild<TComConfigForm*>(QStringLiteral("ComConfigForm"));
    TConnectionSession& session = FForm.Session();
    std::string config;
    if (!dialog || session.DriverIndex() < 0 || !session.Drivers()->SaveConfig(session.DriverIndex(), config))
        return;
    dialog->Load(QString::fromStdString(config));
    dialog->show();
    FSaved += Save(FFolder + QStringLiteral("/connection-dialog"), dialog);
    dialog->hide();
}

bool TScreenshotRunner::StartDownload() {
    if (FFirmware.isEmpty())
        return false;
    QString reason;
    if (FForm.Session().StartFirmwareDownload(FFirmware, &reason))
        return true;
    qWarning("%s", qPrintable(reason));
    return false;
}

// The progress dialog is pictured once its bar has moved; the program ends when the unit is
// back after the download.
void TScreenshotRunner::StepDownload() {
    auto* progress = FForm.findChild<TProgressForm*>(QStringLiteral("ProgressForm"));
    const auto* bar = progress ? progress->findChild<QProgressBar*>() : nullptr;
    if (!FProgressSaved && progress && progress->isVisible() && bar && bar->value() > bar->minimum()) {
        FSaved += Save(FFolder + QStringLiteral("/progress-download"), progress);
        FProgressSaved = true;
    }
    const bool ended = FProgressSaved && !FForm.Session().Downloading() && FForm.Session().Connected();
    if (ended || FTicks * KDownloadTickMs >= KMaxTicks * KTickMs)
        Finish();
}

void TScreenshotRunner::Finish() {
    FTimer->stop();
    emit Done(FSaved > 0 ? 0 : 1);
}

QString TScreenshotRunner::PagePicture(QTabWidget& Pages, int Index) {
    Pages.setCurrentIndex(Index);
    QApplication::processEvents();
    return QStringLiteral("%1/%2-%3")
        .arg(FFolder)
        .arg(Index + 1, 2, 10, QLatin1Char('0'))
        .arg(PageName(Pages.widget(Index)));
}

void TScreenshotRunner::Capture() {
    auto* pages = FForm.findChild<QTabWidget*>(QStringLiteral("PCConfig"));
    int& saved = FSaved;
    for (int i = 0; pages && i < pages->count(); ++i) {
        // A page shown only with a module the unit lacks (remote control) is pictured too.
        const bool hidden = !pages->isTabVisible(i);
        pages->setTabVisible(i, true);
        const QString name = PagePicture(*pages, i);
        saved += Save(name);
        // Pages with pages of their own (statistics): one picture of each inner page.
        auto* inner = pages->widget(i)->findChild<QTabWidget*>();
        for (int k = 0; inner && k < inner->count(); ++k) {
            inner->setCurrentIndex(k);
            saved += Save(QStringLiteral("%1-%2").arg(name, inner->widget(k)->objectName()));
        }
        if (inner)
            inner->setCurrentIndex(0);
        if (hidden)
            pages->setTabVisible(i, false);
    }
    // The wireless view of the output pages, when the unit has the module.
    auto* wireless = FForm.findChild<QAction*>(QStringLiteral("ACSwitchIE"));
    if (pages && wireless && wireless->isVisible()) {
        wireless->trigger();
        for (int i = 0; i < pages->count(); ++i) {
            const QString page = PageName(pages->widget(i));
            if (page == QLatin1String("TSOutputs") || page == QLatin1String("TSTimeSchedules"))
                saved += Save(PagePicture(*pages, i) + QStringLiteral("-wireless"));
        }
        wireless->trigger();
    }
}

int TScreenshotRunner::Save(const QString& Name, QWidget* Widget) {
    QApplication::processEvents();
    return (Widget ? Widget : &FForm)->grab().save(Name + QStringLiteral(".png")) ? 1 : 0;
}
