#pragma once
// The configurator against the unit simulator on a real pseudo-terminal: starts both and
// connects them.
#include "../e2e/SimRunner.h"
#include "MainFormFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <stdexcept>

class Live : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(QFile::exists(QStringLiteral(PX_BIN_DIR "/ferrino-sim"))) << "ferrino-sim is not built";
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        FSim.reset();
    }
    // Starts the simulator (fork and exec, as the other end-to-end tests do: a QProcess
    // start confuses the thread checker) and returns its pseudo-terminal.
    QString StartSim(const QStringList& Options = {}) {
        std::vector<std::string> options;
        for (const QString& option : Options)
            options.push_back(option.toStdString());
        try {
            FSim = std::make_unique<TSimRunner>(options);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
        return QString::fromStdString(FSim->SlavePath());
    }
    // Pumps until Condition holds or the time is up.
    template <typename F> bool WaitFor(F Condition, int Milliseconds = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Milliseconds) {
            if (Condition())
                return true;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return Condition();
    }
    QAction* Action(const char* Name) { return Find<QAction>(Name); }
    TMainForm& ConnectTo(const QStringList& SimOptions = {}) {
        const QString port = StartSim(SimOptions);
        TMainForm& form = Start({QStringLiteral("--port"), port});
        EXPECT_TRUE(form.IsLoaded());
        EXPECT_TRUE(WaitFor([&] { return Action("ACConnect")->isEnabled(); }));
        Action("ACConnect")->trigger();
        return form;
    }
    // Status line, firmware, read state and the newest log lines, for failure messages.
    std::string Status() {
        return QStringLiteral("%1 | fw %2 | read %3 | L1 %4 | log: %5")
            .arg(Find<QLabel>("PNConnText")->text(), Find<QLineEdit>("EDFWVersion")->text())
            .arg(QString::number(FForm->ReadEnabled()) + " fwtext[" +
                 QString::fromStdString(FForm->DeviceMap()->FDItemFWVersion->ValueAsText()).toUtf8().toHex() +
                 "] rcv " + QString::number(FForm->DeviceMap()->FDItemFWVersion->DataReceived()))
            .arg(Find<QLineEdit>("EDPowerL1")->text(), Find<QPlainTextEdit>("MMLog")->toPlainText().left(600))
            .toStdString();
    }
    std::unique_ptr<TSimRunner> FSim;
};
