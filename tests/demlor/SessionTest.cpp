// The connection session on its own, without a window: what a command-line tool would drive.
#include "Session.h"
#include "../e2e/SimRunner.h"
#include "PluginDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(FSim = std::make_unique<TSimRunner>(std::vector<std::string>{}));
        FSession = std::make_unique<TConnectionSession>();
        QString error;
        ASSERT_TRUE(FSession->Open(TAppPaths::Make(QStringLiteral(PX_BIN_DIR), FHome.path() + "/Documents",
                                                   FHome.path() + "/config"),
                                   &error))
            << error.toStdString();
        ASSERT_EQ(FSession->MissingPlugin(), QString());
        std::string config = KDefaultDriverConfig;
        config.replace(config.find("<port></port>"), 13, "<port>" + FSim->SlavePath() + "</port>");
        ASSERT_TRUE(FSession->Drivers()->LoadConfig(FSession->DriverIndex(), config));
        QObject::connect(FSession.get(), &TConnectionSession::StateChanged,
                         [this](TSessionState State) { FStates.push_back(State); });
        QObject::connect(FSession.get(), &TConnectionSession::Message,
                         [this](TMsgIcon, const QString& Text) { FMessages << Text; });
        FSession->Start();
    }
    void TearDown() override {
        FSession.reset();
        FSim.reset();
    }
    template <typename F> bool WaitFor(F Condition, int Milliseconds = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Milliseconds && !Condition())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return Condition();
    }
    bool Ready() const {
        return FSession->State() == TSessionState::Online && FSession->ReadEnabled() &&
               FSession->Link().DataReceived && !FSession->Link().Queued;
    }

    QTemporaryDir FHome;
    std::unique_ptr<TSimRunner> FSim;
    std::unique_ptr<TConnectionSession> FSession;
    std::vector<TSessionState> FStates;
    QStringList FMessages;
};

TEST_F(SessionTest, ConnectsAndWritesInFourSteps) {
    FSession->Connect();
    EXPECT_EQ(FSession->State(), TSessionState::Connecting);
    ASSERT_TRUE(WaitFor([&] { return Ready(); })) << StateName(FSession->State()).toStdString();
    EXPECT_TRUE(FSession->WriteEnabled());

    bool written = false;
    QObject::connect(FSession.get(), &TConnectionSession::ConfigWritten, [&] { written = true; });
    TDeviceMap& map = FSession->Map();
    map.SetRaw(map.FDItemDelayTimeTD, 1234);
    FStates.clear();
    FSession->StartWrite(false);
    EXPECT_TRUE(FSession->Writing());
    ASSERT_TRUE(WaitFor([&] { return written; })) << StateName(FSession->State()).toStdString();
    const std::vector<TSessionState> steps{TSessionState::WriteUnlock, TSessionState::WriteParams,
                                           TSessionState::WriteStore, TSessionState::WriteSettle,
                                           TSessionState::Online};
    EXPECT_EQ(FStates, steps);
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('|').toStdString();

    // The closing read brings the stored value back from the unit.
    map.SetRaw(map.FDItemDelayTimeTD, 600);
    FSession->ReadAll(true);
    EXPECT_TRUE(WaitFor([&] { return Ready() && map.FDItemDelayTimeTD->ValueAsInt() == 1234; }));

    FSession->Disconnect();
    EXPECT_TRUE(WaitFor([&] { return FSession->State() == TSessionState::Offline; }));
    EXPECT_FALSE(FSession->Connected());
}

TEST_F(SessionTest, LostUnitEndsTheWriteAndSaysSo) {
    FSession->Connect();
    ASSERT_TRUE(WaitFor([&] { return Ready(); }));
    FSim->Kill();
    FSession->StartWrite(false);
    EXPECT_TRUE(WaitFor([&] { return !FSession->Writing(); }, 30000))
        << StateName(FSession->State()).toStdString();
    EXPECT_TRUE(WaitFor(
        [&] { return FMessages.contains(QStringLiteral("Error while writing configuration.")); }, 5000))
        << FMessages.join('|').toStdString();
}

} // namespace
