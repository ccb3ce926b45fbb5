// The main window's live cycle: timer, connection status, actions, runtime events and the
// display of item updates.
#include "ChartAdapter.h"
#include "Conversions.h"
#include "DlgProgress.h"
#include "ItemText.h"
#include "Main.h"
#include "MessageBox.h"
#include "Priorities.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace {

const QColor KButtonFace = QColor(0xF0, 0xF0, 0xF0);
const QColor KYellow = Qt::yellow;
const QColor KLime = QColor(0x00, 0xFF, 0x00);
const QColor KRed = Qt::red;
const QColor KBlue = Qt::blue;
const QColor KGreen = QColor(0x00, 0x80, 0x00);

void SetTextColour(QWidget* Widget, const QColor& Colour) {
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Text, Colour);
    palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(palette);
    // The application stylesheet sets text colours too; the widget's own rule wins over it.
    Widget->setStyleSheet(QStringLiteral("color: %1;").arg(Colour.name()));
}

} // namespace

// ---- log --------------------------------------------------------------------------------

void TMainForm::Log(int Level, const QString& Text, bool Show) {
    // Level picks the name from this table; 0 and any value outside 1..7 give an empty name, so
    // Level 6 is logged as "[Input error]" and Level 9 as "[]".
    static const char* const levels[] = {"",     "Error", "Warning",     "Note",
                                         "Hint", "Info",  "Input error", "IO error"};
    const QString name = QString::fromLatin1(Level >= 1 && Level <= 7 ? levels[Level] : "");
    // The Log tab is selected before the MMLog check, so Show switches tabs even when there is no
    // log widget to write to.
    if (Show && PCConfig)
        PCConfig->setCurrentIndex(FTabLog);
    if (!MMLog)
        return;
    const QString line =
        QStringLiteral("%1: [%2] %3")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss")), name, Text);
    // Each entry goes in at the start of the document, so the newest entry is on top. The newline
    // is added only when text already exists, so it ends up between the new entry and the one
    // below it and never trails the last line.
    QTextCursor cursor(MMLog->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(MMLog->document()->isEmpty() ? line : line + '\n');
}

// A cancelled dialog returns an empty name and nothing is written.
void TMainForm::SaveLog() {
    const QString name = QFileDialog::getSaveFileName(this, QString(), FPaths.MakerFolder,
                                                      QStringLiteral("Log files (*.log)"));
    if (name.isEmpty())
        return;
    // The suffix test is case-sensitive: "run" becomes "run.log", and "run.LOG" becomes
    // "run.LOG.log".
    const QString file = name.endsWith(QLatin1String(".log")) ? name : name + ".log";
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves an existing log file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(MMLog->toPlainText().toUtf8() + '\n') < 0 ||
        !out.commit())
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the file %1: %2").arg(file, out.errorString()));
}

// ---- timer and idle pass ----------------------------------------------------------------

void TMainForm::TimerTick() {
    // Unit polling, the clock fields and the status panel run only after initialization with a
    // project group; IdlePass runs on every tick regardless.
    if (FInitialized && FProjectGroup) {
        Guarded("TimerTick", [this] { FProjectGroup->RunPeriodic(); });
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale;
        // These fields show the local PC's date and time; the unit's own date and time go to
        // EDDateReg and EDTimeReg through ShowUnitDate and ShowUnitTime.
        EDDateClient->setText(locale.toString(now.date(), QLocale::ShortFormat));
        EDTimeClient->setText(locale.toString(now.time(), QLocale::LongFormat));
        // The status is refreshed first because it sets FLastStatus, which the firmware check
        // below reads for this tick.
        ShowConnectionStatus();
        // An unchanged version raises no update: check the first one the unit sent here.
        if (FFirmwareCheckPending && FLastStatus == pxcsConnected)
            Guarded("CheckFirmware", [this] { CheckFirmware(*FDeviceMap->FDItemFWVersion); });
        // ShowItem sets FNewMacCnt to 40 when the unit raises its new-MAC flag. Counting down from
        // 40, the counter is 2 on the 39th tick, which sets FNewMac; then it runs out to 0.
        // IdlePass clears FNewMac again whenever Disconnect is enabled.
        if (FNewMacCnt > 0) {
            if (FNewMacCnt == 2)
                FNewMac = true;
            --FNewMacCnt;
        }
    }
    IdlePass();
}

void TMainForm::IdlePass() {
    // FInsideIdleHandler stops a nested pass from starting while one is running, and FClosed stops
    // all passes once the window has closed.
    if (FInsideIdleHandler || FClosed)
        return;
    FInsideIdleHandler = true;
    try {
        // Exactly one branch runs per pass: close an uninitialized window, finish startup, or do
        // the periodic work of a loaded form.
        if (!FInitialized)
            CloseWindow();
        else if (FStartup)
            CompleteStartup();
        else if (FLoaded) {
            UpdateActions();
            // EventWriteAndWait sets FConfigWritten, so the confirmation appears on the next idle
            // pass rather than inside the runtime event.
            if (FConfigWritten) {
                FConfigWritten = false;
                ShowMessage(this, TMsgIcon::Information, QStringLiteral("Configuration has been written."));
            }
            // ShowInputCheck only stores the samples and raises this flag, so the chart redraws at
            // most once per pass, however many updates arrived.
            if (FUpdateInputCheck) {
                CHInputCheck->Redraw();
                FUpdateInputCheck = false;
            }
            // Disconnect is enabled only with a project that is not disconnected and has no queued
            // command. That state is remembered in FWasConnected, which WriteSettings saves as
            // was_connected.
            if (ACDisconnect->isEnabled()) {
                FWasConnected = true;
                FNewMac = false;
            }
        }
    } catch (const std::exception& e) {
        ShowMessage(this, TMsgIcon::Stop, QString::fromUtf8(e.what()));
    }
    FInsideIdleHandler = false;
}

// ---- connection status ------------------------------------------------------------------

bool TMainForm::ProjectStatus(TPXComConnectionStatus& Status) {
    // Status is left untouched when there is no project, so callers set it beforehand (pxcsIdle
    // here).
    if (!FProject)
        return false;
    Status = FProject->ConnectionStatus();
    return true;
}

bool TMainForm::IsCommandQueued() {
    // Only pxTrue counts as queued; any other value is taken as nothing queued.
    return FProject && FProject->IsCommandQueued() == pxTrue;
}

// Both status panels get the same background, through the palette and through a stylesheet rule,
// as SetTextColour does for text.
void TMainForm::SetStatusColour(const QColor& Colour) {
    for (QLabel* panel : {PNConnRun, PNConnText}) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Colour);
        panel->setPalette(palette);
        panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(Colour.name()));
    }
}

void TMainForm::ShowConnectionStatus() {
    // These defaults apply to pxcsIdle and any other unlisted status: neutral colour, empty text,
    // spinner kept. runs is cleared only when there is no project or the status is disconnected.
    TPXComConnectionStatus status = pxcsIdle;
    QString text;
    QColor colour = KButtonFace;
    bool runs = true;
    Guarded("ShowConnectionStatus", [&] {
        if (!ProjectStatus(status)) {
            text = QStringLiteral("Communication object not assigned.");
            runs = false;
            return;
        }
        switch (status) {
        case pxcsConnecting:
            text = QStringLiteral("Connecting..."), colour = KYellow;
            break;
        case pxcsConnected:
            text = QStringLiteral("Connected"), colour = KLime;
            break;
        case pxcsDisconnecting:
            text = QStringLiteral("Disconnecting..."), colour = KYellow;
            break;
        case pxcsDisconnected:
            text = QStringLiteral("Disconnected."), colour = KRed, runs = false;
            break;
        // Missing target information and a missing response both show the same yellow "No
        // response...".
        case pxcsNoTargetInfo:
        case pxcsNoResponse:
            text = QStringLiteral("No response..."), colour = KYellow;
            break;
        default:
            break;
        }
        if (runs) {
            // For example "Connected - " followed by the project's connection string. An unlisted
            // status has empty text, so it shows " - " followed by that string.
            text = QStringLiteral("%1 - %2").arg(text, QString::fromStdString(FProject->ConnectionString()));
            const int frc = FProject->ConnectionFRC();
            // The spinner advances one step only when ConnectionFRC has changed since the last
            // tick. With FConnRun at 5, 5 % 4 = 1 selects '\\'.
            if (frc != FOldConnRun) {
                FOldConnRun = frc;
                static const char cycle[] = {'-', '\\', '|', '/'};
                PNConnRun->setText(QString(QLatin1Char(cycle[FConnRun % 4])));
                ++FConnRun;
            }
        }
    });
    // A stopped connection clears the spinner and restarts its cycle, so the next connection
    // begins at '-'.
    if (!runs) {
        PNConnRun->clear();
        FConnRun = 0;
    }
    // A connection that ended also ends a write in progress, so Write never stays disabled.
    if (status == pxcsDisconnected && FLastStatus != pxcsDisconnected)
        ClearWriteState();
    // FLastStatus feeds the transition test above on the next tick and the firmware check in
    // TimerTick.
    FLastStatus = status;
    SetStatusColour(colour);
    // The leading space keeps the text off the panel edge.
    PNConnText->setText(' ' + text);
}

// ---- actions ----------------------------------------------------------------------------

void TMainForm::UpdateActions() {
    // If any of these queries throws, hasProject becomes false. Every action below depends on it,
    // so all of them end up disabled.
    TPXComConnectionStatus status = pxcsIdle;
    bool hasProject = false, queued = false, received = false, download = false;
    try {
        hasProject = ProjectStatus(status);
        queued = hasProject && IsCommandQueued();
        received = FDataItems && FDataItems->DataReceived() == pxTrue;
        download = hasProject && FProject->IsDownloadInProgress() == pxTrue;
    } catch (const std::exception&) {
        hasProject = false;
    }
    const bool connected = hasProject && status == pxcsConnected;
    // Connect needs a disconnected project with nothing queued. Disconnect is available in every
    // other state without a queue. Configure needs a disconnected project but ignores the queue.
    ACConnect->setEnabled(hasProject && status == pxcsDisconnected && !queued);
    ACDisconnect->setEnabled(hasProject && status != pxcsDisconnected && !queued);
    ACConfig->setEnabled(hasProject && status == pxcsDisconnected);
    // Read also needs data received since the last reset and FReadEnabled, which CheckFirmware
    // grants. Write additionally needs no write in progress and FWriteEnabled.
    ACRead->setEnabled(connected && !queued && received && FReadEnabled);
    ACWrite->setEnabled(ACRead->isEnabled() && !FConfigWriting && FWriteEnabled);
    ACFWUpdate->setEnabled(connected && !download);
}

// Connecting resets all per-connection state before CmdConnect. Read and Write stay disabled until
// CheckFirmware accepts the unit. FTriggerRead lets the first good target info start one read. The
// login counter reset makes the first login request use the stored credentials.
void TMainForm::DoConnect() {
    ClearWriteState();
    FReadEnabled = FWriteEnabled = false;
    FTriggerRead = true;
    FFirmwareWarned = false;
    FFirmwareCheckPending = true;
    FLoginRequests = 0;
    FDataItems->ResetDataReceived();
    FDeviceMap->FDItemFWVersion->ForceUpdate();
    FProject->CmdConnect();
}

// The write state is cleared first, so a running write progress is stopped before the link goes
// down.
void TMainForm::DoDisconnect() {
    ClearWriteState();
    FProject->CmdDisconnect();
}

void TMainForm::DoConfigure() {
    ShowMessage(
        this, TMsgIcon::Information,
        QStringLiteral("The connection dialog is not available yet. Start Demlor with --port <device> "
                       "to choose the serial port."));
}

void TMainForm::DoRead() {
    ReadAll(true);
}

// Without Forced, a read starts only if one is pending. EventTargetInfo calls ReadAll(false), so
// only the first target info after DoConnect triggers a read.
void TMainForm::ReadAll(bool Forced) {
    if (Forced)
        FTriggerRead = true;
    if (!FTriggerRead)
        return;
    // Clearing the received flag keeps Read and Write disabled in UpdateActions until fresh data
    // arrives from this read.
    FDataItems->ResetDataReceived();
    FDataItems->TriggerRead();
    FDeviceMap->FDItemFB1Pulses->SetUsage(pxduValue);
    CBFB1Reset->setChecked(false);
    FTriggerRead = false;
}

// This can be called any number of times: the progress is stopped only while a write is running,
// and the flags are always reset.
void TMainForm::ClearWriteState() {
    if (FConfigWriting && FProgress)
        FProgress->Stop(QStringLiteral("write"));
    FConfigWriting = false;
    FWriteCode = 0;
}

void TMainForm::WriteFailed() {
    ClearWriteState();
    ShowMessage(this, TMsgIcon::Stop, QStringLiteral("Error while writing configuration."));
}

// A write has three steps, matching the progress total of 3. Step 1 writes the EE disable
// register; EventWrite then queues all parameters; EventWriteAllParams writes EEWriteConfig;
// EventWriteAndWait finishes the write and reads the configuration back.
void TMainForm::DoWrite() {
    if (!CheckInput()) {
        ShowMessage(this, TMsgIcon::Stop, PrioritiesMessage());
        return;
    }
    // Collect runs before any write state is set, so if it throws there is no progress left
    // running.
    Collect();
    FConfigWriting = true;
    // FWriteCode 1 tells EventWrite that the next write result belongs to step 1.
    FWriteCode = 1;
    FProgress->Start(QStringLiteral("write"), QStringLiteral("Writing configuration..."), 3);
    try {
        // If queueing step 1 throws, the write state is cleared and the exception is passed on to
        // the caller.
        FDeviceMap->FDItemEEDisableReg->SetValueToWriteAsInt(1);
    } catch (...) {
        ClearWriteState();
        throw;
    }
}

void TMainForm::EventWrite(IPXProject, TPXRetCode ReturnCode) {
    Guarded("EventWrite", [&] {
        // Only the first write result after DoWrite, and only while the write is still running,
        // advances the sequence. FWriteCode is zeroed in every case, so later write results are
        // ignored.
        if (FWriteCode == 1 && FConfigWriting) {
            FWriteCode = 0;
            if (ReturnCode != pxrcOk) {
                WriteFailed();
                return;
            }
            FDataItems->TriggerWrite();
            FProject->CmdWriteAllParams();
            FProgress->Advance(QStringLiteral("write"));
        }
        FWriteCode = 0;
    });
}

void TMainForm::EventWriteAllParams(IPXProject, TPXRetCode ReturnCode) {
    Guarded("EventWriteAllParams", [&] {
        if (!FConfigWriting)
            return;
        if (ReturnCode != pxrcOk) {
            WriteFailed();
            return;
        }
        // The final config write is given a 5000 ms delay when CBReset is checked, otherwise 1000
        // ms.
        FDeviceMap->FDItemEEWriteConfig->SetWriteDelayMS(CBReset->isChecked() ? 5000 : 1000);
        FDeviceMap->FDItemEEWriteConfig->SetValueToWriteAsInt(1);
        FProgress->Advance(QStringLiteral("write"));
    });
}

void TMainForm::EventWriteAndWait(IPXProject, TPXRetCode ReturnCode) {
    Guarded("EventWriteAndWait", [&] {
        if (!FConfigWriting)
            return;
        if (ReturnCode != pxrcOk) {
            WriteFailed();
            return;
        }
        FProgress->Advance(QStringLiteral("write"));
        // This blocks the GUI thread for 100 ms between the last advance and stopping the
        // progress.
        QThread::msleep(100);
        FProgress->Stop(QStringLiteral("write"));
        FConfigWriting = false;
        // FConfigWritten lets the next IdlePass show the confirmation. The forced read then
        // reloads the form from the unit.
        FConfigWritten = true;
        ReadAll(true);
    });
}

void TMainForm::DoOpen() {
    const QString name = QFileDialog::getOpenFileName(this, QString(), FOpenFolder, ConfigFileFilter());
    if (name.isEmpty())
        return;
    FLastOpenFile = name;
    // The folder keeps its trailing '/'. FLastOpenFile is what WriteSettings later reduces to
    // open_folder.
    FOpenFolder = QFileInfo(name).absolutePath() + '/';
    Load(name);
}

void TMainForm::DoSave() {
    QFileDialog dialog(this, QString(), FSaveFolder, ConfigFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix is saved with ".dmr" appended.
    dialog.setDefaultSuffix(QStringLiteral("dmr"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    FLastSaveFile = name;
    FSaveFolder = QFileInfo(name).absolutePath() + '/';
    Save(name);
}

void TMainForm::DoFWUpdate() {
    const QString name = QFileDialog::getOpenFileName(this, QString(), FOpenFolder,
                                                      QStringLiteral("Application file (*.qmf)"));
    // A cancelled dialog starts nothing. Otherwise the chosen path is handed to the runtime as a
    // UTF-8 std::string.
    if (!name.isEmpty())
        FProject->CmdDownload(name.toStdString());
}

void TMainForm::DoSetDefaults() {
    // Defaults are applied only on an explicit Yes.
    if (ShowMessage(this, TMsgIcon::Question, QStringLiteral("Back to default settings?")) == TMsgAnswer::Yes)
        SetDefaults();
}

void TMainForm::DoSwitchIE() {}

// ---- runtime events ---------------------------------------------------------------------

void TMainForm::AttachItemUpdate(bool Attach) {
    // Without a project group this does nothing. The attached handler captures this form's
    // pointer, and assigning nullptr removes it.
    if (!FProjectGroup)
        return;
    if (Attach)
        FProjectGroup->OnItemUpdate = [this](IPXProject p, IPXDataItemList l, IPXDataItem i) {
            EventItemUpdate(p, l, i);
        };
    else
        FProjectGroup->OnItemUpdate = nullptr;
}

void TMainForm::EventError(TPXErrorCode ErrorCode, const std::string& Text) {
    Guarded("EventError", [&] {
        QString text = QString::fromStdString(Text);
        // The runtime's login trace carries the password: it never reaches the log.
        if (const qsizetype at = text.indexOf(QLatin1String("password: ")); at >= 0)
            text = text.left(at + 10) + QStringLiteral("***");
        // The password marker keeps its 10 characters, so "...password: abc" is logged as
        // "...password: ***". Errors also switch to the Log tab; other messages are logged only
        // when the current profile logs communication.
        if (ErrorCode == pxerrError)
            Log(llError, text, true);
        else if (ErrorCode == pxerrWarning)
            Log(llWarning, text);
        else if (FCurrentProfile && FCurrentProfile->LogCommunication() == pxTrue)
            Log(llNote, text);
    });
}

void TMainForm::EventProgress(TPXProgressEvent EventCode, int32_t Value, const std::string& Text) {
    Guarded("EventProgress", [&] {
        if (!FProgress)
            return;
        // Runtime progress uses its own operation name, "event", kept apart from the "write"
        // operation used by DoWrite.
        const QString op = QStringLiteral("event");
        if (EventCode == pxpeStart)
            FProgress->Start(op, QString::fromStdString(Text), Value);
        else if (EventCode == pxpeAdvance)
            FProgress->Advance(op, Value);
        else
            FProgress->Stop(op);
    });
}

void TMainForm::EventTargetInfo(IPXProject, TPXRetCode ReturnCode) {
    Guarded("EventTargetInfo", [&] {
        if (ReturnCode != pxrcOk || FTargetSystem->TargetInfoRead() != pxTrue)
            return;
        const QString name = QString::fromStdString(FTargetSystem->Name());
        // Accepted names either start with "Ferrino" or are one of the two bootloader spellings.
        // Any other name, an invalid target or a target not logged on leads to a disconnect.
        const bool known = name.startsWith(QLatin1String("Ferrino")) ||
                           name == QLatin1String("FNO bootloader") || name == QLatin1String("FNO Bootloader");
        if (FTargetSystem->TargetValid() != pxTrue || FTargetSystem->TargetLoggedOn() != pxTrue || !known) {
            ShowMessage(this, TMsgIcon::Stop, QStringLiteral("Incompatible device! Disconnecting."));
            DoDisconnect();
            return;
        }
        // The read runs only if DoConnect left one pending.
        ReadAll(false);
    });
}

void TMainForm::EventTargetLoginRequest(IPXProject, const std::string& TargetName, std::string& Username,
                                        std::string& Password, TPXBool& LoginResult) {
    Guarded("EventTargetLoginRequest", [&] {
        TLoginCredentials credentials = FLogin;
        // The unit asks again only when it refused what it got: then the user decides.
        if (++FLoginRequests > 1 && !AskLogin(this, QString::fromStdString(TargetName), credentials)) {
            LoginResult = pxFalse;
            return;
        }
        Username = credentials.Username.toStdString();
        Password = credentials.Password.toStdString();
        LoginResult = pxTrue;
    });
}

// ---- item display -----------------------------------------------------------------------

void TMainForm::SetLamp(QLabel* Lamp, const char* Image) {
    // The image name is also stored as the "image" property, so the lamp's state can be read back
    // without comparing pixmaps.
    Lamp->setPixmap(FImages.value(QString::fromLatin1(Image)));
    Lamp->setProperty("image", QString::fromLatin1(Image));
}

QString TMainForm::WithUnit(TPXDataItem& Item, const QString& Unit) {
    // For example, text "12.5" with unit "kW" gives "12.5 kW".
    return QString::fromStdString(Item.ValueAsText()) + ' ' + Unit;
}

void TMainForm::SelectChoice(QComboBox* Chooser, double Value, int NoChoice) {
    // The rounded value must be a valid combo index below NoChoice; otherwise the selection is
    // cleared to -1. For example, a rounded value of 2 with NoChoice 2 shows nothing.
    const int64_t index = RoundEven(Value);
    Chooser->setCurrentIndex(
        index >= 0 && index < Chooser->count() && index < NoChoice ? static_cast<int>(index) : -1);
}

void TMainForm::ShowPower(QLineEdit* Field, TPXDataItem& Item) {
    Field->setText(WithUnit(Item, QStringLiteral("kW")));
    const int64_t raw = RoundEven(Item.Value());
    // The colour follows the sign of the rounded value: zero is blue, negative is red and positive
    // is green.
    SetTextColour(Field, raw == 0 ? KBlue : raw < 0 ? KRed : KGreen);
}

void TMainForm::ShowErrors(TPXDataItem& Item) {
    // Bit 0 drives IMErrL1 and bits 16 to 19 drive the four info lamps; every other bit is
    // ignored. A value of 0x10001 lights IMErrL1 and IMInfLowTarif.
    const auto bits = static_cast<uint32_t>(Item.ValueAsInt());
    const std::pair<QLabel*, uint32_t> lamps[] = {{IMErrL1, 0x1},
                                                  {IMInfLowTarif, 0x10000},
                                                  {IMInfTandora, 0x20000},
                                                  {IMInfTestOutputs, 0x40000},
                                                  {IMInfIsDST, 0x80000}};
    for (const auto& [lamp, bit] : lamps)
        SetLamp(lamp, (bits & bit) ? "LED_RED" : "LED_OFF");
}

void TMainForm::ShowUnitDate() {
    // Day, month and year arrive as separate items, so an invalid combination, such as day 31 with
    // month 4, leaves the previous text in place until a valid date forms.
    const QDate date(FUnitYear, FUnitMonth, FUnitDay);
    if (date.isValid())
        EDDateReg->setText(QLocale().toString(date, QLocale::ShortFormat));
}

void TMainForm::ShowUnitTime() {
    // An invalid combination, such as hour 24, leaves the previous time text in place.
    const QTime time(FUnitHour, FUnitMin, FUnitSec);
    if (time.isValid())
        EDTimeReg->setText(QLocale().toString(time, QLocale::LongFormat));
}

void TMainForm::ShowInputCheck(TPXDataItem& Item) {
    std::vector<double> samples;
    const int32_t count = Item.Count();
    double maximum = 0;
    for (int32_t i = 0; i < count; ++i) {
        samples.push_back(Item.Values(i));
        // Because maximum starts at 0, negative samples never raise it.
        maximum = std::max(maximum, samples.back());
    }
    // If no sample reaches 20, the chart shows a flat zero line. A maximum of 19.9 flattens
    // everything; 20 keeps the real values.
    if (maximum < 20)
        std::fill(samples.begin(), samples.end(), 0.0);
    CHInputCheck->SetValues(samples);
    // The redraw is deferred to IdlePass.
    FUpdateInputCheck = true;
}

// Runs only on versions the unit sent: defaults and loaded files set the item locally too.
void TMainForm::CheckFirmware(TPXDataItem& Item) {
    TPXComConnectionStatus status;
    // Skipped while a file or defaults are being applied, before the unit has sent the item, or
    // when the unit is not connected. The pending flag stays set in those cases, so TimerTick
    // keeps retrying.
    if (FConfigLoading || FSettingDefaults || Item.DataReceived() != pxTrue || !ProjectStatus(status) ||
        status != pxcsConnected)
        return;
    FFirmwareCheckPending = false;
    // The version must be exactly two bytes; any other length is treated as incompatible.
    const QByteArray version = QString::fromStdString(Item.ValueAsText()).toLatin1();
    bool compatible = false;
    if (version.size() == 2) {
        // Two zero bytes mean boot mode. That counts as compatible, but Read and Write remain
        // disabled.
        FBootMode = version[0] == '\0' && version[1] == '\0';
        compatible =
            10 * static_cast<uint8_t>(version[0]) + static_cast<uint8_t>(version[1]) > 537 || FBootMode;
    }
    if (compatible) {
        FReadEnabled = FWriteEnabled = !FBootMode;
        return;
    }
    // Told once per connection: Read starts disabled after Connect, so "only when Read was
    // enabled" alone would never tell about a unit that is incompatible from the start.
    if (FReadEnabled || !FFirmwareWarned)
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Incompatible firmware! Read and Write functions not possible!\n"
                                   "Download compatible firmware or use compatible version of SW Demlor!"));
    FFirmwareWarned = true;
    FReadEnabled = FWriteEnabled = false;
}

void TMainForm::EventItemUpdate(IPXProject, IPXDataItemList, IPXDataItem DataItem) {
    Guarded("EventItemUpdate", [&] {
        // Handles that the device map does not know are ignored.
        TPXDataItem* item = FDeviceMap ? FDeviceMap->ByHandle(DataItem) : nullptr;
        if (!item)
            return;
        // FDataUpdating is true exactly while ShowItem runs. It is also reset on an exception
        // before that exception is rethrown.
        FDataUpdating = true;
        try {
            ShowItem(*item);
        } catch (...) {
            FDataUpdating = false;
            throw;
        }
        FDataUpdating = false;
    });
}

// The item is matched by pointer identity against the device map's fields; the first match wins,
// and an item that matches none is ignored.
void TMainForm::ShowItem(TPXDataItem& Item) {
    TDeviceMap& m = *FDeviceMap;
    TPXDataItem* p = &Item;
    const double value = Item.Value();
    auto set = [&](QLineEdit* Field, const QString& Text) { Field->setText(Text); };
    if (p == m.FDItemPowerL1)
        ShowPower(EDPowerL1, Item);
    else if (p == m.FDItemPowerL2)
        ShowPower(EDPowerL2, Item);
    else if (p == m.FDItemPowerL3)
        ShowPower(EDPowerL3, Item);
    else if (p == m.FDItemPowerSum)
        ShowPower(EDPowerSum, Item);
    else if (p == m.FDItemErrors)
        ShowErrors(Item);
    else if (p == m.FDItemIDir1)
        SelectChoice(CoBIDir1, value, 2);
    else if (p == m.FDItemIDir2)
        SelectChoice(CoBIDir2, value, 2);
    else if (p == m.FDItemIDir3)
        SelectChoice(CoBIDir3, value, 2);
    else if (p == m.FDItemRegMode)
        SelectChoice(CoBRegSetup, value, 2);
    else if (p == m.FDItemTDResetType)
        SelectChoice(CoBTDResetType, value, 2);
    else if (p == m.FDItemPhaseOrder)
        SelectChoice(CoBPhaseOrder, value, 2);
    else if (p == m.FDItemDesc)
        set(EDDesc, ItemToText(Item));
    else if (p == m.FDItemDelayTimeTD)
        set(EDDelayTimeTD, WithUnit(Item, QStringLiteral("s")));
    else if (p == m.FDItemTimeTD)
        set(EDTimeTD, WithUnit(Item, QStringLiteral("s")));
    else if (p == m.FDItemPowerOffset)
        set(EDPowerOffset, WithUnit(Item, QStringLiteral("kW")));
    else if (p == m.FDItemTDProductionLimit)
        set(EDTDProductionLimit, WithUnit(Item, QStringLiteral("kW")));
    else if (p == m.FDItemDay || p == m.FDItemMonth || p == m.FDItemYear) {
        (p == m.FDItemDay     ? FUnitDay
         : p == m.FDItemMonth ? FUnitMonth
                              : FUnitYear) = static_cast<int>(RoundEven(value));
        ShowUnitDate();
    } else if (p == m.FDItemHour || p == m.FDItemMin || p == m.FDItemSec) {
        (p == m.FDItemHour  ? FUnitHour
         : p == m.FDItemMin ? FUnitMin
                            : FUnitSec) = static_cast<int>(RoundEven(value));
        ShowUnitTime();
    } else if (p == m.FDItemUseDST)
        CBUseDST->setChecked(value != 0);
    else if (p == m.FDItemTimeSync)
        CBTimeSync->setChecked(value != 0);
    else if (p == m.FDItemFB1Power || p == m.FDItemFB1Energy) {
        QLineEdit* field = p == m.FDItemFB1Power ? EDFB1Power : EDFB1Energy;
        // Energy is shown in kWh and power in kW. Only a positive value is red; zero and negative
        // values are blue.
        field->setText(WithUnit(Item, p == m.FDItemFB1Power ? QStringLiteral("kW") : QStringLiteral("kWh")));
        SetTextColour(field, value > 0 ? KRed : KBlue);
    } else if (p == m.FDItemFB1Origin)
        set(EDFB1Origin, WithUnit(Item, QStringLiteral("kWh")));
    else if (p == m.FDItemFB1Impulses)
        set(EDFB1Impulses, QString::fromStdString(Item.ValueAsText()));
    else if (p == m.FDItemIMul)
        set(EDIMul, QString::fromStdString(Item.ValueAsText()));
    else if (p == m.FDItemIDiv)
        set(EDIDiv, QString::fromStdString(Item.ValueAsText()));
    else if (p == m.FDItemFB1Prod)
        SelectChoice(CoBFB1Prod, value, CoBFB1Prod->count());
    else if (p == m.FDItemTDResetHour || p == m.FDItemTDResetMin) {
        (p == m.FDItemTDResetHour ? FUnitTDResetHour : FUnitTDResetMin) = static_cast<int>(RoundEven(value));
        // Hour and minute are combined only when both are in range. For example, 6 and 30 give
        // HM2String(390); an out-of-range pair leaves the old text.
        if (FUnitTDResetHour < 24 && FUnitTDResetMin < 60)
            set(EDTDResetTime, HM2String(FUnitTDResetHour * 60 + FUnitTDResetMin));
    } else if (p == m.FDItemSunriseHour || p == m.FDItemSunriseMin) {
        (p == m.FDItemSunriseHour ? FUnitSunriseHour : FUnitSunriseMin) = static_cast<int>(RoundEven(value));
        if (FUnitSunriseHour < 24 && FUnitSunriseMin < 60)
            set(EDSunrise, HM2String(FUnitSunriseHour * 60 + FUnitSunriseMin));
    } else if (p == m.FDItemLatitude)
        set(EDLatitude, WithUnit(Item, QStringLiteral("deg")));
    else if (p == m.FDItemLongitude)
        set(EDLongitude, WithUnit(Item, QStringLiteral("deg")));
    else if (p == m.FDItemTimeZone)
        SelectChoice(CoBTimeZone, value, 26);
    else if (p == m.FDItemPhaseSel)
        SelectChoice(CoBPhaseSel, value, 2);
    else if (p == m.FDItemFWType) {
        set(EDFWType, QString::fromStdString(Item.ValueAsText()));
        set(EDRCFWType, EDFWType->text());
    } else if (p == m.FDItemFWVersion) {
        // The first two characters are shown as "x.y"; a shorter text is shown as it is.
        // CheckFirmware then runs at once, and TimerTick covers a connection on which no version
        // update arrives.
        const QString v = QString::fromStdString(Item.ValueAsText());
        set(EDFWVersion, v.size() >= 2 ? QStringLiteral("%1.%2").arg(v[0]).arg(v[1]) : v);
        set(EDRCFWVersion, EDFWVersion->text());
        CheckFirmware(Item);
    } else if (p == m.FDItemSN) {
        set(EDSN, QString::fromStdString(Item.ValueAsText()));
        set(EDRCSN, EDSN->text());
    } else if (p == m.FDItemPhaseCheck)
        ShowInputCheck(Item);
    else if (p == m.FDItemNewMacFlag) {
        // Only a non-zero flag restarts the 40-tick countdown in TimerTick; a zero value leaves a
        // running countdown alone.
        if (value != 0)
            FNewMacCnt = 40;
    } else if (p == m.FDItemRC)
        SetRemoteControl(value != 0);
    else if (p == m.FDItemRCDevState)
        SetLamp(IMRCLink, value != 0 ? "LED_RED" : "LED_OFF");
}

void TMainForm::SetRemoteControl(bool On) {
    // A repeated state does nothing. Switching on hides the measurement panels, the file, read,
    // write and defaults actions, and the configuration tabs, and shows only the RC tab. Switching
    // off reverses this and returns to the Outputs tab.
    if (On == FRemoteControl)
        return;
    FRemoteControl = On;
    showNormal();
    for (QWidget* area : {PNMeas, PNOutStat, PNErrors, PNOthers, PNDesc})
        area->setVisible(!On);
    for (QAction* action : {ACOpen, ACSave, ACRead, ACWrite, ACSetDefaults})
        action->setVisible(!On);
    // ACSwitchIE is hidden in both modes.
    ACSwitchIE->setVisible(false);
    for (int tab : {FTabInput, FTabOutputs, FTabSchedules, FTabOther, FTabStatistics})
        PCConfig->setTabVisible(tab, !On);
    PCConfig->setTabVisible(FTabRC, On);
    PCConfig->setCurrentIndex(On ? FTabRC : FTabOutputs);
    ShowCaption();
}
