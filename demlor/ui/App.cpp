#include "App.h"

#include "AppPaths.h"
#include "Main.h"
#include "ScreenshotRunner.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

int RunDemlor(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(ProductName);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Q_INIT_RESOURCE(demlor);
    QFile style(QStringLiteral(":/style.qss"));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));
    app.setQuitOnLastWindowClosed(false);
    QStringList arguments = app.arguments().mid(1);
    QString screenshots;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--screenshots"));
        at >= 0 && at + 1 < arguments.size()) {
        screenshots = arguments[at + 1];
        arguments.remove(at, 2);
    }
    const TAppPaths paths = TAppPaths::FromProcess();
    TMainForm form(paths, arguments);
    QObject::connect(&form, &TMainForm::Finished, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!screenshots.isEmpty()) {
        auto* runner = new TScreenshotRunner(form, screenshots);
        QObject::connect(runner, &TScreenshotRunner::Done, &app, &QApplication::exit, Qt::QueuedConnection);
    }
    return app.exec();
}
