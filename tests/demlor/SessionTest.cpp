// The connection session on its own, without a window: what a command-line tool would drive.
#include "Session.h"
#include "../e2e/SimRunner.h"
#include "PluginDefaults.h"
#include "ProgressOperations.h"
#include "QmfFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

namespace {

// Each test gets a fresh simulator and a session that is opened, pointed at the simulator and
// started, but not connected; tests call Connect themselves.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator is built from FSimOptions, so a derived fixture must fill them before
        // calling this SetUp. A throw from the simulator fails the test instead of ending the run.
        ASSERT_NO_THROW(FSim = std::make_unique<TSimRunner>(FSimOptions));
        FSession = std::make_unique<TConnectionSession>();
        QString error;
        // Documents and config go under the temporary home, and the error text is shown if opening
        // fails.
        ASSERT_TRUE(FSession->Open(TAppPaths::Make(QStringLiteral(PX_BIN_DIR), FHome.path() + "/Documents",
                                                   FHome.path() + "/config"),
                                   &error))
            << error.toStdString();
        // An empty name means the session found every plugin it needs.
        ASSERT_EQ(FSession->MissingPlugin(), QString());
        std::string config = KDefaultDriverConfig;
        // The default driver document must hold an empty port element. Its 13 characters, the
        // length of "<port></port>", are replaced by one naming the simulator's port.
        config.replace(config.find("<port></port>"), 13, "<port>" + FSim->SlavePath() + "</port>");
        ASSERT_TRUE(FSession->Drivers()->LoadConfig(FSession->DriverIndex(), config));
        // Both recorders are connected before Start, so every state change and message from the
        // start on is captured.
        QObject::connect(FSession.get(), &TConnectionSession::StateChanged,
                         [this](TSessionState State) { FStates.push_back(State); });
        QObject::connect(FSession.get(), &TConnectionSession::Message,
                         [this](TMsgIcon, const QString& Text) { FMessages << Text; });
        FSession->Start();
    }
    void TearDown() override {
        // The session goes first, while the simulator it talks to is still running.
        FSession.reset();
        FSim.reset();
    }
    // Runs the event loop in 10 ms slices until Condition holds or the time is up. The final call
    // decides, so a condition that became true in the last slice still counts.
    template <typename F> bool WaitFor(F Condition, int Milliseconds = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Milliseconds && !Condition())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return Condition();
    }
    // Ready means online with reading enabled, data received from the unit and no request still
    // queued, so a test can act on the map without racing a read.
    bool Ready() const {
        return FSession->State() == TSessionState::Online && FSession->ReadEnabled() &&
               FSession->Link().DataReceived && !FSession->Link().Queued;
    }

    QTemporaryDir FHome;
    std::vector<std::string> FSimOptions;
    std::unique_ptr<TSimRunner> FSim;
    std::unique_ptr<TConnectionSession> FSession;
    std::vector<TSessionState> FStates;
    QStringList FMessages;
};

TEST_F(SessionTest, ConnectsAndWritesInFourSteps) {
    // Connect changes the state at once, before any event is processed.
    FSession->Connect();
    EXPECT_EQ(FSession->State(), TSessionState::Connecting);
    ASSERT_TRUE(WaitFor([&] { return Ready(); })) << StateName(FSession->State()).toStdString();
    EXPECT_TRUE(FSession->WriteEnabled());

    bool written = false;
    QObject::connect(FSession.get(), &TConnectionSession::ConfigWritten, [&] { written = true; });
    TDeviceMap& map = FSession->Map();
    map.SetRaw(map.FDItemDelayTimeTD, 1234);
    // Clearing the states here leaves only those of the write itself to compare.
    FStates.clear();
    FSession->StartWrite(false);
    EXPECT_TRUE(FSession->Writing());
    ASSERT_TRUE(WaitFor([&] { return written; })) << StateName(FSession->State()).toStdString();
    // A write goes through unlock, parameters, store and settle before returning to Online, with
    // no other state in between.
    const std::vector<TSessionState> steps{TSessionState::WriteUnlock, TSessionState::WriteParams,
                                           TSessionState::WriteStore, TSessionState::WriteSettle,
                                           TSessionState::Online};
    EXPECT_EQ(FStates, steps);
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join('|').toStdString();

    // The closing read brings the stored value back from the unit.
    map.SetRaw(map.FDItemDelayTimeTD, 600);
    // The local value was overwritten with 600 just before, so seeing 1234 again shows it came
    // from the unit.
    FSession->ReadAll(true);
    EXPECT_TRUE(WaitFor([&] { return Ready() && map.FDItemDelayTimeTD->ValueAsInt() == 1234; }));

    FSession->Disconnect();
    EXPECT_TRUE(WaitFor([&] { return FSession->State() == TSessionState::Offline; }));
    EXPECT_FALSE(FSession->Connected());
}

TEST_F(SessionTest, LostUnitEndsTheWriteAndSaysSo) {
    FSession->Connect();
    ASSERT_TRUE(WaitFor([&] { return Ready(); }));
    // The simulator is killed after Ready, so the session still counts as connected when the write
    // starts.
    FSim->Kill();
    FSession->StartWrite(false);
    // The write must give up on its own within 30 seconds and then report the failure as a
    // message.
    EXPECT_TRUE(WaitFor([&] { return !FSession->Writing(); }, 30000))
        << StateName(FSession->State()).toStdString();
    EXPECT_TRUE(WaitFor(
        [&] { return FMessages.contains(QStringLiteral("Error while writing configuration.")); }, 5000))
        << FMessages.join('|').toStdString();
}

// A firmware file into the unit, as "ferrino flash" and the window's update action do it.
class FirmwareDownload : public SessionTest {
protected:
    // The options are set before the base SetUp, which starts the simulator with them; the dump
    // path is where the tests later look for the firmware the unit received.
    void SetUp() override {
        FSimOptions = {"--fw-dump", Dump(), "--reset-ms", "100"};
        SessionTest::SetUp();
        // Every progress start opens a new run in FRuns with its step count.
        QObject::connect(FSession.get(), &TConnectionSession::ProgressStarted,
                         [this](const QString& Operation, const QString& Text, int Steps) {
                             FProgress.Start(Operation, Text, Steps);
                             FRuns.push_back({Steps, {}});
                         });
        QObject::connect(FSession.get(), &TConnectionSession::ProgressAdvanced,
                         [this](const QString& Operation, int Position) {
                             // Each advance that FProgress accepts appends the number of steps
                             // done so far to the latest run.
                             if (const TOperationProgress* p = FProgress.Advance(Operation, Position))
                                 FRuns.back().second.push_back(p->Done);
                         });
        QObject::connect(FSession.get(), &TConnectionSession::ProgressStopped,
                         [this](const QString& Operation) { FStopped += FProgress.Stop(Operation); });
        QObject::connect(FSession.get(), &TConnectionSession::FirmwareDownloaded,
                         [this](bool Ok, const QString& Errors) {
                             // FEnd stays empty until the download reports its end, and the tests
                             // wait for that.
                             FEnd = {{Ok, Errors}};
                         });
        // The base SetUp only starts the session, so this fixture also connects and waits for
        // Ready.
        FSession->Connect();
        ASSERT_TRUE(WaitFor([&] { return Ready(); }));
    }
    std::string Dump() const { return (FHome.path() + "/dump.hex").toStdString(); }
    std::string Folder() const { return FHome.path().toStdString(); }

    TProgressOperations FProgress;
    // Each start's step count with the steps done after each of its advances.
    std::vector<std::pair<int, std::vector<int>>> FRuns;
    int FStopped = 0;
    std::optional<std::pair<bool, QString>> FEnd;
};

TEST_F(FirmwareDownload, FileArrivesInTheUnitWhichComesBackConnected) {
    // The 1300 bytes make six segments of at most 256 bytes: five full ones holding 1280 bytes and
    // a last one of 20.
    const std::vector<uint8_t> image = RandomImage(1300, 5);
    const std::string qmf = MakeQmf(Folder(), image, 0x4000);
    // An empty path means the file could not be made.
    ASSERT_FALSE(qmf.empty()) << "objcopy failed";
    QString reason;
    ASSERT_TRUE(FSession->StartFirmwareDownload(QString::fromStdString(qmf), &reason))
        << reason.toStdString();
    EXPECT_TRUE(FSession->Downloading());
    // A second start while one is running is refused with a reason, and the first download goes
    // on.
    EXPECT_FALSE(FSession->StartFirmwareDownload(QString::fromStdString(qmf), &reason));
    EXPECT_EQ(reason, QStringLiteral("A firmware download is already running."));

    ASSERT_TRUE(WaitFor([&] { return FEnd.has_value(); }, 120000));
    EXPECT_TRUE(FEnd->first) << FEnd->second.toStdString();
    EXPECT_FALSE(FSession->Downloading());
    // Six segments of at most 256 bytes, one step each (the waits for the resets have their
    // own runs); every run ended.
    const std::pair<int, std::vector<int>> segments{6, {1, 2, 3, 4, 5, 6}};
    // The segment run must be among the runs, whatever other runs the resets added.
    EXPECT_NE(std::find(FRuns.begin(), FRuns.end(), segments), FRuns.end());
    EXPECT_EQ(FStopped, static_cast<int>(FRuns.size()));
    EXPECT_TRUE(FProgress.Running().empty());
    // The dump appears only after the unit has received the file, and it must hold exactly the
    // image that was sent.
    ASSERT_TRUE(WaitFor([&] { return !ReadFileBytes(Dump()).empty(); }, 10000));
    EXPECT_EQ(HexFileData(Folder(), Dump()), image);
    // After its reset the unit must be connected and readable again without the test reconnecting.
    EXPECT_TRUE(WaitFor([&] { return FSession->Connected() && FSession->ReadEnabled(); }, 30000))
        << StateName(FSession->State()).toStdString();
}

TEST_F(FirmwareDownload, DamagedFileIsRefusedWithTheCodecsReasonAndTheUnitUntouched) {
    std::string text = ReadFileBytes(MakeQmf(Folder(), std::vector<uint8_t>(100, 0x5A), 0x4000));
    // The second ':' begins the second record, and three characters further lands inside its
    // digits.
    const size_t digit = text.find(':', text.find(':') + 1) + 3; // inside the second record
    // A '0' becomes '1' and any other character becomes '0', so the character always changes.
    text[digit] = text[digit] == '0' ? '1' : '0';
    const QString bad = FHome.filePath(QStringLiteral("bad.qmf"));
    std::ofstream(bad.toStdString(), std::ios::binary) << text;

    // The start itself succeeds; the damage is found later and reported through
    // FirmwareDownloaded.
    ASSERT_TRUE(FSession->StartFirmwareDownload(bad, nullptr));
    ASSERT_TRUE(WaitFor([&] { return FEnd.has_value(); }, 60000));
    EXPECT_FALSE(FEnd->first);
    EXPECT_TRUE(FEnd->second.contains(QStringLiteral("line 3: record checksum is wrong")))
        << FEnd->second.toStdString();
    // No progress run started, so no segment was sent.
    EXPECT_TRUE(FRuns.empty()) << "no boot loader, no segment";
    EXPECT_TRUE(WaitFor([&] { return FSession->Connected(); }, 5000)) << FSession->Link().Status;
    // Waits 300 ms without a condition, giving a reset time to produce a dump if one happened.
    WaitFor([] { return false; }, 300); // the dump would come with a reset
    EXPECT_TRUE(ReadFileBytes(Dump()).empty());
}

TEST_F(SessionTest, FirmwareDownloadNeedsAConnectionAndAReadableFile) {
    QString reason;
    // The connection is checked before the file, so even a missing file gets the connection
    // reason.
    EXPECT_FALSE(FSession->StartFirmwareDownload(QStringLiteral("/nonexistent/fw.qmf"), &reason));
    EXPECT_EQ(reason, QStringLiteral("The unit is not connected."));
    FSession->Connect();
    ASSERT_TRUE(WaitFor([&] { return Ready(); }));
    // Once connected, the file is checked, and the reason names its path.
    EXPECT_FALSE(FSession->StartFirmwareDownload(QStringLiteral("/nonexistent/fw.qmf"), &reason));
    EXPECT_EQ(reason, QStringLiteral("The firmware file /nonexistent/fw.qmf cannot be read."));
    EXPECT_FALSE(FSession->Downloading());
}

} // namespace
