#include "ScreenshotRunner.h"

#include "Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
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
constexpr int KMaxTicks = 300; // give up waiting for live values after 30 s
} // namespace

TScreenshotRunner::TScreenshotRunner(TMainForm& Form, const QString& Folder)
    : QObject(&Form), FForm(Form), FFolder(Folder), FTimer(new QTimer(this)) {
    connect(FTimer, &QTimer::timeout, this, &TScreenshotRunner::Step);
    FTimer->start(KTickMs);
}

void TScreenshotRunner::Step() {
    ++FTicks;
    if (!FForm.IsLoaded())
        return;
    auto* connectAction = FForm.findChild<QAction*>(QStringLiteral("ACConnect"));
    auto* readAction = FForm.findChild<QAction*>(QStringLiteral("ACRead"));
    if (!FConnectRequested && connectAction && connectAction->isEnabled()) {
        connectAction->trigger();
        FConnectRequested = true;
        return;
    }
    // Live values are there once Read is possible; a second more lets the display settle.
    if (readAction && readAction->isEnabled())
        ++FSettled;
    if (FSettled < 1000 / KTickMs && FTicks < KMaxTicks)
        return;
    FTimer->stop();
    Capture();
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
    QDir().mkpath(FFolder);
    auto* pages = FForm.findChild<QTabWidget*>(QStringLiteral("PCConfig"));
    int saved = 0;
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
    emit Done(saved > 0 ? 0 : 1);
}

int TScreenshotRunner::Save(const QString& Name) {
    QApplication::processEvents();
    return FForm.grab().save(Name + QStringLiteral(".png")) ? 1 : 0;
}
