// The configurator against the unit simulator on a real pseudo-terminal.
#include "App.h"
#include "DlgLogin.h"
#include "ItemText.h"
#include "LiveFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

TEST_F(Live, ConnectShowsLiveValues) {
    ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); })) << Status();
    EXPECT_TRUE(Find<QLabel>("PNConnText")->text().startsWith(QStringLiteral(" Connected - "))) << Status();
    EXPECT_TRUE(Action("ACWrite")->isEnabled());
    EXPECT_FALSE(Action("ACConnect")->isEnabled());
    for (const char* name : {"EDPowerL1", "EDPowerL2", "EDPowerL3", "EDPowerSum"}) {
        QLineEdit* field = Find<QLineEdit>(name);
        ASSERT_TRUE(WaitFor([&] { return field->text().endsWith(QLatin1String(" kW")); }, 5000)) << name;
        const double value = QLocale().toDouble(field->text().chopped(3));
        const QColor colour = field->palette().color(QPalette::Text);
        const QColor expected = value == 0  ? QColor(Qt::blue)
                                : value < 0 ? QColor(Qt::red)
                                            : QColor(0, 0x80, 0);
        EXPECT_EQ(colour, expected) << name << " " << field->text().toStdString();
    }
    EXPECT_TRUE(Find<QLineEdit>("EDFWVersion")->text().contains('.'));
    EXPECT_FALSE(Find<QLineEdit>("EDSN")->text().isEmpty());
    EXPECT_TRUE(FMessages.empty()) << FMessages.front().Text.toStdString();
}

// Connected with live values, once the first values have been laid out the activity
// indicator steps without laying out the window: only the indicator repaints.
TEST_F(Live, ActivityIndicatorStepsWithoutLayingOutTheWindow) {
    ConnectTo();
    // Every item has arrived once: what is laid out after that is not a first value.
    ASSERT_TRUE(WaitFor([&] {
        return Action("ACRead")->isEnabled() && FForm->Session().Link().DataReceived;
    })) << Status();
    struct TLayoutCount : QObject {
        QWidget* Window;
        int Count = 0;
        QStringList Requesters;
        QElapsedTimer SinceLast;
        explicit TLayoutCount(QWidget* AWindow) : Window(AWindow) { SinceLast.start(); }
        bool eventFilter(QObject* Target, QEvent* Event) override {
            auto* widget = qobject_cast<QWidget*>(Target);
            if (Event->type() == QEvent::LayoutRequest && widget &&
                (widget == Window || Window->isAncestorOf(widget))) {
                ++Count;
                Requesters << widget->metaObject()->className() + QStringLiteral(":") + widget->objectName();
                SinceLast.start();
            }
            return false;
        }
    } layouts(FForm.get());
    qApp->installEventFilter(&layouts);
    EXPECT_TRUE(WaitFor([&] { return layouts.SinceLast.elapsed() > 500; }, 10000));
    layouts.Count = 0;
    layouts.Requesters.clear();
    auto* indicator = Find<QLabel>("PNConnRun");
    QSet<QString> shown;
    WaitFor(
        [&] {
            shown.insert(indicator->text());
            return shown.size() >= 3;
        },
        5000);
    qApp->removeEventFilter(&layouts);
    EXPECT_GE(shown.size(), 3);
    EXPECT_EQ(layouts.Count, 0) << layouts.Requesters.join(QLatin1Char(' ')).toStdString();
}

// With the program's own stylesheet (which takes from every widget it styles the promise to
// cover its area), changing live values and the stepping indicator repaint themselves only:
// the group boxes, panels and window behind them are left alone.
TEST_F(Live, LiveValuesRepaintOnlyTheirOwnFields) {
    ApplyAppStyle(*qApp);
    struct TRestoreStyle {
        ~TRestoreStyle() { qApp->setStyleSheet(QString()); }
    } restore;
    ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); })) << Status();
    const QStringList displays = {QStringLiteral("EDPowerL1"),    QStringLiteral("EDPowerL2"),
                                  QStringLiteral("EDPowerL3"),    QStringLiteral("EDPowerSum"),
                                  QStringLiteral("EDTimeClient"), QStringLiteral("PNConnRun")};
    struct TPaintCount : QObject {
        QStringList Displays;
        QSet<QString> Painted;
        QStringList Behind;
        QElapsedTimer SinceBehind;
        bool eventFilter(QObject* Target, QEvent* Event) override {
            auto* widget = qobject_cast<QWidget*>(Target);
            if (Event->type() != QEvent::Paint || !widget)
                return false;
            const bool display = Displays.contains(widget->objectName());
            if (display)
                Painted.insert(widget->objectName());
            // What holds a display: its panel, the panels around that, the window.
            for (const QString& name : std::as_const(Displays)) {
                auto* shown = widget->findChild<QWidget*>(name);
                if (!display && shown) {
                    Behind << widget->metaObject()->className() + QStringLiteral(":") + widget->objectName();
                    SinceBehind.start();
                    break;
                }
            }
            return false;
        }
    } paints;
    paints.Displays = displays;
    paints.SinceBehind.start();
    qApp->installEventFilter(&paints);
    // The first values lay the window out again; wait until that is over.
    EXPECT_TRUE(WaitFor([&] { return paints.SinceBehind.elapsed() > 500; }, 10000));
    paints.Painted.clear();
    paints.Behind.clear();
    // The client clock, the indicator and the power values all change within a few seconds.
    WaitFor([&] { return paints.Painted.size() == displays.size(); }, 8000);
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.Painted.size(), displays.size()) << paints.Painted.values().join(' ').toStdString();
    EXPECT_TRUE(paints.Behind.isEmpty()) << paints.Behind.join(' ').toStdString();
}

TEST_F(Live, WriteStoresTheConfigurationInTheUnit) {
    TMainForm& form = ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); })) << Status();
    Find<QLineEdit>("EDDesc")->setText(QStringLiteral("Garage east"));
    QLineEdit* offset = Find<QLineEdit>("EDPowerOffset");
    offset->setText(QStringLiteral("-0.25"));
    emit offset->editingFinished();
    Action("ACWrite")->trigger();
    EXPECT_TRUE(form.ConfigWriting());
    ASSERT_TRUE(WaitFor([&] { return Shown(QStringLiteral("Configuration has been written.")); }))
        << (FMessages.empty() ? "" : FMessages.back().Text.toStdString());
    EXPECT_FALSE(form.ConfigWriting());
    EXPECT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); }));

    // Forget the values locally once nothing more arrives from the unit; a new connection
    // reads them back.
    Action("ACDisconnect")->trigger();
    ASSERT_TRUE(WaitFor([&] { return Action("ACConnect")->isEnabled(); }));
    form.SetDefaults();
    EXPECT_EQ(ItemToText(*form.DeviceMap()->FDItemDesc), QString());
    Action("ACConnect")->trigger();
    ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); }));
    EXPECT_TRUE(
        WaitFor([&] { return Find<QLineEdit>("EDDesc")->text() == QStringLiteral("Garage east"); }, 5000))
        << Find<QLineEdit>("EDDesc")->text().toStdString();
    EXPECT_EQ(form.DeviceMap()->FDItemPowerOffset->ValueAsInt(), -25);
}

TEST_F(Live, OldFirmwareDisablesReadAndWrite) {
    ConnectTo({QStringLiteral("--fw-version"), QStringLiteral("0.9")});
    const QString message =
        QStringLiteral("Incompatible firmware! Read and Write functions not possible!\n"
                       "Download compatible firmware or use compatible version of SW Demlor!");
    ASSERT_TRUE(WaitFor([&] { return Shown(message); })) << Status();
    EXPECT_TRUE(Find<QLabel>("PNConnText")->text().startsWith(QStringLiteral(" Connected")));
    EXPECT_FALSE(Action("ACRead")->isEnabled());
    EXPECT_FALSE(Action("ACWrite")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("EDFWVersion")->text(), QStringLiteral("0.9"));
}

TEST_F(Live, ForeignUnitIsDisconnected) {
    ConnectTo({QStringLiteral("--name"), QStringLiteral("Acme meter")});
    ASSERT_TRUE(WaitFor([&] { return Shown(QStringLiteral("Incompatible device! Disconnecting.")); }));
    EXPECT_TRUE(WaitFor([&] { return Action("ACConnect")->isEnabled(); }));
    EXPECT_FALSE(Action("ACRead")->isEnabled());
}

TEST_F(Live, RefusedLoginAsksTheUser) {
    int asked = 0;
    const TLoginHook previous = SetLoginHook([&](const QString&, TLoginCredentials& Credentials) {
        ++asked;
        Credentials.Username = QStringLiteral("service");
        Credentials.Password = QStringLiteral("s3cret");
        return true;
    });
    ConnectTo({QStringLiteral("--login"), QStringLiteral("service:s3cret")});
    const bool connected = WaitFor([&] { return Action("ACRead")->isEnabled(); });
    SetLoginHook(previous);
    ASSERT_TRUE(connected) << Status();
    EXPECT_EQ(asked, 1);
    FForm->close();
    EXPECT_FALSE(ReadFile(SettingsFile()).contains("s3cret"));
}

TEST_F(Live, LocalVersionsDoNotTriggerTheFirmwareCheck) {
    TMainForm& form = ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); })) << Status();
    const QString name = FHome.path() + "/old.dmr";
    WriteFile(name, "<ferrino_settings><FWVersion>09</FWVersion></ferrino_settings>");
    ASSERT_TRUE(form.Load(name));
    form.SetDefaults();
    Pump(300);
    EXPECT_TRUE(form.ReadEnabled());
    EXPECT_TRUE(Action("ACRead")->isEnabled());
    for (const auto& m : FMessages)
        EXPECT_FALSE(m.Text.startsWith(QLatin1String("Incompatible firmware"))) << m.Text.toStdString();
}

TEST_F(Live, LostUnitDuringWriteLeavesWriteUsable) {
    TMainForm& form = ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); })) << Status();
    FSim->Kill();
    Action("ACWrite")->trigger();
    EXPECT_TRUE(WaitFor([&] { return !form.ConfigWriting(); }, 30000)) << Status();
    EXPECT_FALSE(Shown(QStringLiteral("Configuration has been written.")));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kInstrumentedBuild = true;
#else
constexpr bool kInstrumentedBuild = false;
#endif

// Milliseconds this thread has waited for a processor so far: the machine's load, not ours.
double RunQueueWaitMs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    uint64_t running = 0, waiting = 0;
    stat >> running >> waiting;
    return static_cast<double>(waiting) / 1e6;
}

// The write chain runs on the runtime's events and timers: the event loop keeps turning. A gap
// counts what this thread spent working or blocked, not what it waited for a busy processor.
TEST_F(Live, WindowStaysResponsiveDuringTheWrite) {
    ConnectTo();
    ASSERT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); })) << Status();
    QElapsedTimer clock;
    double last = 0, lastWait = RunQueueWaitMs(), longest = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6, wait = RunQueueWaitMs();
        longest = std::max(longest, (now - last) - (wait - lastWait));
        last = now;
        lastWait = wait;
    });
    clock.start();
    beat.start();
    Action("ACWrite")->trigger();
    ASSERT_TRUE(WaitFor([&] { return Shown(QStringLiteral("Configuration has been written.")); }));
    beat.stop();
    EXPECT_GT(clock.elapsed(), 1000); // the unit took its second to store
    // Below the 100 ms a single sleep on the window thread would cost, above what a busy
    // machine's scheduling and a full redraw add. A sanitizer's instrumented build runs our
    // code many times slower (a 10 ms turn takes 300), so the figure means nothing there.
    if (!kInstrumentedBuild) {
        EXPECT_LE(longest, 90) << "the event loop stood still for " << longest << " ms";
    }
}

TEST_F(Live, ResetOnWriteRestartsTheUnit) {
    const QString log = FHome.path() + "/sim.log";
    ConnectTo({QStringLiteral("--log"), log});
    ASSERT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); })) << Status();
    Find<QCheckBox>("CBReset")->setChecked(true);
    Action("ACWrite")->trigger();
    ASSERT_TRUE(WaitFor([&] { return Shown(QStringLiteral("Configuration has been written.")); }));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).contains("restarting the application"); }, 5000))
        << ReadFile(log).right(2000).toStdString();
}

} // namespace
