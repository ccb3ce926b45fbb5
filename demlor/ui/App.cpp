/*
 * Starts the process. It builds the application and applies its style, then takes the screenshot
 * options out of the arguments and passes the rest to the main window. The window's Finished
 * signal quits the message loop. When a screenshot folder is given, a runner works the window, and
 * its Done signal ends the loop through QApplication::exit.
 */
#include "App.h"

#include "AppPaths.h"
#include "Main.h"
#include "ScreenshotRunner.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

namespace {
// The value after Name, removed with it from the arguments; empty when not given.
QString TakeOption(QStringList& Arguments, const QString& Name) {
    // A name that comes last has no value. It returns empty and stays in the list, so it reaches
    // the main window with the other arguments.
    const qsizetype at = Arguments.indexOf(Name);
    if (at < 0 || at + 1 >= Arguments.size())
        return {};
    const QString value = Arguments[at + 1];
    Arguments.remove(at, 2);
    return value;
}
} // namespace

void ApplyAppStyle(QApplication& App) {
    App.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The resource must be registered before the stylesheet path can open. If the file does not
    // open, the application keeps plain Fusion.
    Q_INIT_RESOURCE(demlor);
    QFile style(QStringLiteral(":/style.qss"));
    if (style.open(QIODevice::ReadOnly))
        App.setStyleSheet(QString::fromUtf8(style.readAll()));
}

int RunDemlor(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(ProductName);
    ApplyAppStyle(app);
    // Closing windows does not end the loop; only Finished or Done below do.
    app.setQuitOnLastWindowClosed(false);
    // Drops the program name, so only real arguments are searched and passed on.
    QStringList arguments = app.arguments().mid(1);
    const QString screenshots = TakeOption(arguments, QStringLiteral("--screenshots"));
    const QString firmware = TakeOption(arguments, QStringLiteral("--screenshot-firmware"));
    const TAppPaths paths = TAppPaths::FromProcess();
    TMainForm form(paths, arguments);
    // Queued, so the quit runs after the code that emitted Finished has returned.
    QObject::connect(&form, &TMainForm::Finished, &app, &QApplication::quit, Qt::QueuedConnection);
    if (!screenshots.isEmpty()) {
        auto* runner = new TScreenshotRunner(form, screenshots, firmware);
        QObject::connect(runner, &TScreenshotRunner::Done, &app, &QApplication::exit, Qt::QueuedConnection);
    }
    return app.exec();
}
