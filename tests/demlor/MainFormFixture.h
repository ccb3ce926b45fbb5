#pragma once
// Starts the real main window on the built runtime and plug-ins, with private documents and
// configuration folders, and records the message boxes it shows.
#include "AppPaths.h"
#include "Main.h"
#include "MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct TShownMessage {
    TMsgIcon Icon;
    QString Text;
};

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Our own libraries are part of the build: without one the test fails, never skips.
        ASSERT_TRUE(DeliverablesBuilt()) << "the runtime and all three plug-ins must be built first";
        FPrevious = SetMessageHook([this](TMsgIcon Icon, const QString& Text) {
            FMessages.push_back({Icon, Text});
            return Icon == TMsgIcon::Question ? FAnswer : TMsgAnswer::Ok;
        });
    }
    void TearDown() override {
        FForm.reset();
        SetMessageHook(std::move(FPrevious));
    }

    TAppPaths Paths(const QString& ProgramFolder = QStringLiteral(PX_BIN_DIR)) {
        return TAppPaths::Make(ProgramFolder, FHome.path() + "/Documents", FHome.path() + "/config");
    }

    static bool DeliverablesBuilt() {
        for (const char* name : {"px_runtime.so", "drvcom.so", "prtqmk.so", "appcodecqm_qmf.so"})
            if (!QFile::exists(QStringLiteral(PX_BIN_DIR "/") + name))
                return false;
        return true;
    }
    // Builds the window and runs the first idle pass (start-up completion).
    TMainForm& Start(const QStringList& Arguments = {},
                     const QString& ProgramFolder = QStringLiteral(PX_BIN_DIR)) {
        FForm = std::make_unique<TMainForm>(Paths(ProgramFolder), Arguments);
        FForm->IdlePass();
        return *FForm;
    }
    // One turn of the window's cycle without waiting for its timers: the runtime delivers what
    // is pending, then the idle pass shows it.
    void Settle() {
        QApplication::processEvents();
        FForm->Session().Tick();
        FForm->IdlePass();
        QApplication::processEvents();
    }
    // Lets the runtime deliver its events for a while.
    void Pump(int Milliseconds = 100) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Milliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    template <typename T> T* Find(const char* Name) {
        T* widget = FForm->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(widget, nullptr) << Name;
        return widget;
    }
    // A control of a frame, by the frame's and the control's names.
    template <typename T> T* In(const QString& Frame, const char* Name) {
        auto* frame = FForm->findChild<QWidget*>(Frame);
        T* widget = frame ? frame->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
        EXPECT_NE(widget, nullptr) << Frame.toStdString() << "/" << Name;
        return widget;
    }
    // The user types Text and leaves the field.
    static void Type(QLineEdit* Field, const QString& Text) {
        Field->setText(Text);
        emit Field->textEdited(Text);
        emit Field->editingFinished();
    }
    bool Shown(const QString& Text) const {
        for (const auto& m : FMessages)
            if (m.Text == Text)
                return true;
        return false;
    }
    QString SettingsFile() { return Paths().SettingsFile; }
    void WriteFile(const QString& Name, const QByteArray& Content) {
        QFile file(Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
    }
    QByteArray ReadFile(const QString& Name) {
        QFile file(Name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FHome;
    std::unique_ptr<TMainForm> FForm;
    std::vector<TShownMessage> FMessages;
    TMsgAnswer FAnswer = TMsgAnswer::Yes;
    TMessageHook FPrevious;
};
