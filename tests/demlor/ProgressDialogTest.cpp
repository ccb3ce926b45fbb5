// The progress dialog: a frame per operation, nesting, steps, and calls for ended operations;
// and the window's firmware update against ferrino-sim, shown in that dialog.
#include "DlgProgress.h"
#include "DlgProgressFrame.h"
#include "LiveFixture.h"
#include "QmfFiles.h"

#include <QFileDialog>
#include <QLayout>
#include <QProgressBar>
#include <QTimer>

#include <fstream>

namespace {

// Hiding can arrive through queued events, so events are processed for up to 2 s before visibility
// is checked.
bool HiddenSoon(const QWidget& Dialog) {
    QElapsedTimer timer;
    timer.start();
    while (Dialog.isVisible() && timer.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return !Dialog.isVisible();
}

// Starting the same key twice reuses its frame and raises the nesting to 2. A single Stop still
// removes the frame and resets the nesting to 0.
TEST(ProgressDialog, SecondStartNestsInTheSameFrameAndTheFirstStopRemovesIt) {
    TProgressForm form;
    form.Start("write", "Writing configuration...", 3);
    TProgressFrame* frame = form.Frame("write");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(form.isVisible());
    form.Start("write", "Writing configuration...", 3);
    EXPECT_EQ(form.Frame("write"), frame);
    EXPECT_EQ(form.FrameCount(), 1);
    EXPECT_EQ(form.NestingLevel("write"), 2);

    form.Stop("write");
    EXPECT_EQ(form.Frame("write"), nullptr);
    EXPECT_EQ(form.NestingLevel("write"), 0);
    // The second level's calls find nothing and change nothing.
    form.Advance("write", 0);
    form.Stop("write");
    form.Stop("no-such-operation");
    EXPECT_EQ(form.FrameCount(), 0);
    EXPECT_TRUE(HiddenSoon(form));
}

TEST(ProgressDialog, FramesStackAndAdvanceWithZeroMovesOneStep) {
    TProgressForm form;
    form.Start("event", "Downloading...", 6);
    form.Start("write-all", "Writing configuration...", 3);
    TProgressFrame* write = form.Frame("write-all");
    ASSERT_NE(write, nullptr);
    // The object name is the key with '-' replaced by '_'.
    EXPECT_EQ(write->objectName(), QStringLiteral("write_all"));
    // The layout is activated so that geometry is computed before frame positions or the dialog
    // height are compared.
    form.layout()->activate();
    EXPECT_GT(write->y(), form.Frame("event")->y()) << "stacked in the order they started";

    // Each Advance with 0 moves one step, so two calls give 2. Advance with 1 then sets the
    // position to 1 directly.
    form.Advance("write-all", 0);
    form.Advance("write-all", 0);
    EXPECT_EQ(write->Bar()->value(), 2);
    EXPECT_EQ(write->Bar()->maximum(), 3);
    EXPECT_TRUE(write->Detail()->text().startsWith(QStringLiteral("2 of 3 done")))
        << write->Detail()->text().toStdString();
    form.Advance("write-all", 1);
    EXPECT_EQ(write->Bar()->value(), 1);
    EXPECT_EQ(write->Caption()->text(), QStringLiteral("Writing configuration..."));

    const int both = form.height();
    form.Stop("write-all");
    form.layout()->activate();
    EXPECT_LT(form.height(), both) << "the dialog fits the frames left";
    EXPECT_TRUE(form.isVisible()) << "the download still runs";
    form.Stop("event");
    EXPECT_TRUE(HiddenSoon(form));
}

// "Update firmware..." in the window, the file chosen in its open dialog.
class WindowFirmwareUpdate : public Live {
protected:
    // Connects the window to a simulator that dumps what it receives.
    void Connect() {
        // The simulator dumps the firmware it receives into Dump(). Both actions must be enabled
        // before the progress dialog is looked up.
        ConnectTo({QStringLiteral("--fw-dump"), Dump(), QStringLiteral("--reset-ms"), QStringLiteral("100")});
        ASSERT_TRUE(WaitFor([&] {
            return Action("ACFWUpdate")->isEnabled() && Action("ACRead")->isEnabled();
        })) << Status();
        FProgress = FForm->findChild<TProgressForm*>(QStringLiteral("ProgressForm"));
        ASSERT_NE(FProgress, nullptr);
    }
    void Update(const QString& File) {
        bool offered = false;
        // Scheduled before the trigger because the trigger blocks in the file dialog's modal loop,
        // and the zero-delay timer fires inside that loop. If no file dialog is active, offered
        // stays false and the test fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = dialog->nameFilters().join(';').contains(QStringLiteral("*.qmf"));
            dialog->selectFile(File);
            static_cast<QDialog*>(dialog)->accept(); // as the Open button does
        });
        Action("ACFWUpdate")->trigger();
        EXPECT_TRUE(offered);
    }
    QString Dump() const { return FHome.filePath(QStringLiteral("dump.hex")); }
    std::string Folder() const { return FHome.path().toStdString(); }
    TProgressForm* FProgress = nullptr;
};

TEST_F(WindowFirmwareUpdate, FileReachesTheUnitWithTheProgressShown) {
    Connect();
    // The image is packed into a .qmf file, and an empty path means packing failed.
    const std::vector<uint8_t> image = RandomImage(1400, 3);
    const std::string qmf = MakeQmf(Folder(), image, 0x4000);
    ASSERT_FALSE(qmf.empty()) << "objcopy failed";
    int frames = 0, furthest = 0;
    // On each progress signal this records the highest frame count and the furthest bar value of
    // the visible "event" frame.
    QObject::connect(&FForm->Session(), &TConnectionSession::ProgressAdvanced, [&] {
        frames = std::max(frames, FProgress->FrameCount());
        if (TProgressFrame* frame = FProgress->Frame(QStringLiteral("event"));
            frame && FProgress->isVisible())
            furthest = std::max(furthest, frame->Bar()->value());
    });
    Update(QString::fromStdString(qmf));
    EXPECT_FALSE(Action("ACFWUpdate")->isEnabled()) << "one download at a time";
    // The simulator writes the dump only after the whole image has arrived, so this waits up to
    // two minutes.
    ASSERT_TRUE(WaitFor([&] { return !ReadFileBytes(Dump().toStdString()).empty(); }, 120000)) << Status();
    // The dumped hex is decoded and must equal the random image byte for byte.
    EXPECT_EQ(HexFileData(Folder(), Dump().toStdString()), image);
    EXPECT_EQ(frames, 1);
    EXPECT_GT(furthest, 1) << "the bar moved";
    EXPECT_TRUE(
        WaitFor([&] { return Action("ACRead")->isEnabled() && Action("ACFWUpdate")->isEnabled(); }, 30000))
        << Status();
    EXPECT_TRUE(HiddenSoon(*FProgress));
}

TEST_F(WindowFirmwareUpdate, DamagedFileShowsTheCodecsReasonAndChangesNothing) {
    Connect();
    std::string text = ReadFileBytes(MakeQmf(Folder(), std::vector<uint8_t>(100, 0x5A), 0x4000));
    // Points 3 characters past the start of the second record. The digit always changes, '0' to
    // '1' and anything else to '0', so the record's checksum no longer matches.
    const size_t digit = text.find(':', text.find(':') + 1) + 3; // inside the second record
    text[digit] = text[digit] == '0' ? '1' : '0';
    const QString bad = FHome.filePath(QStringLiteral("bad.qmf"));
    std::ofstream(bad.toStdString(), std::ios::binary) << text;
    Update(bad);
    // The codec's reason is expected in the log. On failure the first 1000 characters of the log
    // are printed.
    auto* log = Find<QPlainTextEdit>("MMLog");
    EXPECT_TRUE(WaitFor(
        [&] { return log->toPlainText().contains(QStringLiteral("line 3: record checksum is wrong")); },
        30000))
        << log->toPlainText().left(1000).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Action("ACFWUpdate")->isEnabled(); }, 10000));
    // An empty dump, no frames and a live connection show that nothing was sent and the session
    // survived.
    EXPECT_TRUE(FForm->Session().Connected());
    EXPECT_EQ(FProgress->FrameCount(), 0);
    EXPECT_TRUE(ReadFileBytes(Dump().toStdString()).empty());
}

} // namespace
