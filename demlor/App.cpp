/*
 * Sets up the Qt application, with its style and an optional resource stylesheet, and builds the
 * main form from the process paths and the arguments after the program name. The event loop runs
 * until the form emits Finished.
 */
#include "App.h"

#include "AppPaths.h"
#include "Main.h"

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
    // With this off, the loop ends only through the form's Finished signal, even when the form is
    // never shown.
    app.setQuitOnLastWindowClosed(false);
    const TAppPaths paths = TAppPaths::FromProcess();
    TMainForm form(paths, app.arguments().mid(1));
    // Queued, so quit is carried out only after the code that emitted Finished has returned to the
    // event loop.
    QObject::connect(&form, &TMainForm::Finished, &app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
