/*
 * Builds and drives the configurator's main window around one connection session. The constructor
 * opens the session, builds actions, panels, tab pages, the progress and connection dialogs, and
 * hands every page a shared context; the rest of start-up waits for the first idle pass. IdlePass
 * runs from a zero-interval single-shot timer, and the flags FInitialized, FStartup, FLoaded and
 * FClosed pick what each pass does: close a window that failed, finish start-up, or give every
 * page its idle update. Item updates, page changes and action changes schedule that pass. Loads
 * and defaults run with the session in local-edit mode, then every control is shown again.
 */
#include "Main.h"

#include "ComConfig.h"
#include "CommPanel.h"
#include "ConfigFile.h"
#include "DescriptionPanel.h"
#include "DlgLogin.h"
#include "DlgProgress.h"
#include "ErrorPanel.h"
#include "InputPage.h"
#include "Language.h"
#include "LogPage.h"
#include "MeasuredPanel.h"
#include "MessageBox.h"
#include "OtherPage.h"
#include "OtherStatusPanel.h"
#include "OutDayStatFrame.h"
#include "OutputStatusPanel.h"
#include "OutputsPage.h"
#include "Priorities.h"
#include "RemoteControlPage.h"
#include "SchedulesPage.h"
#include "SerialPorts.h"
#include "StatFrame.h"
#include "StatisticsPage.h"
#include "Widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be called from a function in the global namespace, so this wrapper stays
// outside the anonymous namespace below.
static void InitDemlorResources() {
    Q_INIT_RESOURCE(demlor);
}

namespace {

// Sets a flag for the lifetime of a scope.
class TFlagScope {
public:
    // Calls Set(true) now and Set(false) in the destructor, so the flag is cleared even when the
    // scope is left by an exception; copying is deleted so the reset runs exactly once.
    explicit TFlagScope(std::function<void(bool)> Set) : FSet(std::move(Set)) { FSet(true); }
    ~TFlagScope() { FSet(false); }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    std::function<void(bool)> FSet;
};

// A page scrolls inside its tab when the window is smaller than the page.
QScrollArea* Scrolling(QWidget* Page) {
    // With widgetResizable the page fills the area when there is room and keeps its own size, with
    // scroll bars, when there is not.
    auto* area = new QScrollArea;
    area->setObjectName(Page->objectName() + QStringLiteral("Scroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(Page);
    return area;
}

} // namespace

// Start-up is split in two: this constructor builds everything that needs no language texts, and
// CompleteStartup, run by the first idle pass, does the rest once the event loop is running.
TMainForm::TMainForm(const TAppPaths& Paths, const QStringList& Arguments, QWidget* Parent)
    : QMainWindow(Parent), FPaths(Paths), FArguments(Arguments) {
    InitDemlorResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle());
    // Runs first so the --port options are out of FArguments before CompleteStartup treats the
    // first remaining argument as a file to load.
    ParseArguments();
    // Both dialog folders start at MakerFolder; ReadSettings may replace them.
    FOpenFolder = FSaveFolder = FPaths.MakerFolder;
    // Single-shot with interval 0: the pass runs once, after control has returned to the event
    // loop.
    FIdle.setSingleShot(true);
    FIdle.setInterval(0);
    connect(&FIdle, &QTimer::timeout, this, &TMainForm::IdlePass);
    // The first pass completes start-up (or closes a window that could not start).
    ScheduleIdle();

    QString error;
    if (!FSession.Open(FPaths, &error)) {
        ShowMessage(this, TMsgIcon::Stop, error);
        return;
    }
    BuildActions();
    BuildWindow();
    // The progress dialog must exist before ConnectSession connects the session's progress signals
    // to it.
    FProgress = new TProgressForm(this);
    FComConfig = new TComConfigForm(this);
    // The context is kept in a member so that it lives as long as the pages that were initialized
    // with it.
    FContext = std::make_unique<TPageContext>(TPageContext{FSession, FSession.Map(), FBindings});
    for (TPage* page : FPages) {
        page->Initialize(*FContext);
        connect(page, &TPage::Changed, this, &TMainForm::ScheduleIdle);
    }
    // A nonzero value of the remote-control item switches the window to the remote-control view;
    // zero switches back.
    FBindings.Bind(FSession.Map().FDItemRC,
                   [this](TPXDataItem& Item) { SetRemoteControl(Item.Value() != 0); });
    ConnectSession();
    // Outputs is the start tab unless the settings file names another one.
    FDefaultTab = FTabOutputs;
    ReadSettings();
    // After ReadSettings, which loads the stored driver configurations, so the port from the
    // command line overrides the stored port.
    ApplyPortOption();
    PCConfig->setCurrentIndex(FDefaultTab);
    // Set last: until here the first idle pass would treat the window as failed and close it.
    FInitialized = true;
}

TMainForm::~TMainForm() {
    // The session may still deliver events while it finalizes: nobody here listens any more.
    FSession.disconnect();
    FSession.Close();
    // The unit words are the window's language: a later window starts from the built-in ones.
    SetUnits(UnitWords(TLanguageTexts{}));
}

void TMainForm::ConnectSession() {
    TConnectionSession* s = &FSession;
    // The remaining connections route session events to the window, the log page, the login dialog
    // and the progress dialog; link, state and firmware changes all recompute which actions are
    // enabled.
    connect(s, &TConnectionSession::ItemUpdated, this, &TMainForm::ShowItem);
    connect(s, &TConnectionSession::LogLine, this, &TMainForm::Log);
    // Boxes open after the runtime's delivery has returned, not inside it.
    connect(
        s, &TConnectionSession::Message, this,
        [this](TMsgIcon Icon, const QString& Text) { ShowMessage(this, Icon, Text); }, Qt::QueuedConnection);
    // The answer goes back through the question object the session passed by reference.
    connect(s, &TConnectionSession::LoginRequested, this, [this](TLoginQuestion& Question) {
        Question.Accepted = AskLogin(this, Question.TargetName, Question.Credentials);
    });
    connect(s, &TConnectionSession::ProgressStarted, FProgress, &TProgressForm::Start);
    connect(s, &TConnectionSession::ProgressAdvanced, FProgress, &TProgressForm::Advance);
    connect(s, &TConnectionSession::ProgressStopped, FProgress, &TProgressForm::Stop);
    connect(s, &TConnectionSession::LinkChanged, this, &TMainForm::UpdateActions);
    connect(s, &TConnectionSession::StateChanged, this, &TMainForm::UpdateActions);
    connect(s, &TConnectionSession::FirmwareDownloaded, this, &TMainForm::UpdateActions);
    connect(s, &TConnectionSession::ConfigWritten, this,
            [this] { ShowMessage(this, TMsgIcon::Information, FTexts.Text("inf_configwrite")); });
}

// ---- window -----------------------------------------------------------------------------

QAction* TMainForm::MakeAction(const char* Name, const QString& Caption, void (TMainForm::*Slot)()) {
    // Every action belongs to the window and runs its slot through a lambda, so an exception
    // thrown by any slot ends in a Stop message box instead of leaving Qt's signal delivery.
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    connect(action, &QAction::triggered, this, [this, Slot] {
        try {
            (this->*Slot)();
        } catch (const std::exception& e) {
            ShowMessage(this, TMsgIcon::Stop, QString::fromUtf8(e.what()));
        }
    });
    addAction(action);
    return action;
}

QPushButton* TMainForm::MakeButton(QAction* Action, const char* Name) {
    // The button mirrors its action: a click triggers the action, and each change of the action
    // copies its enabled state, visibility and text to the button. One action can back several
    // buttons, as ACFWUpdate does on the Other and remote-control pages.
    auto* button = new QPushButton(Action->text());
    button->setObjectName(QString::fromLatin1(Name));
    button->setEnabled(Action->isEnabled());
    connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    connect(Action, &QAction::changed, button, [button, Action] {
        button->setEnabled(Action->isEnabled());
        button->setVisible(Action->isVisible());
        button->setText(Action->text());
    });
    return button;
}

void TMainForm::BuildActions() {
    // These English captions are replaced by the language texts in LocalizeWindow.
    ACConnect = MakeAction("ACConnect", QStringLiteral("Connect"), &TMainForm::DoConnect);
    ACDisconnect = MakeAction("ACDisconnect", QStringLiteral("Disconnect"), &TMainForm::DoDisconnect);
    ACConfig = MakeAction("ACConfig", QStringLiteral("Configure connection"), &TMainForm::DoConfigure);
    ACRead = MakeAction("ACRead", QStringLiteral("Read"), &TMainForm::DoRead);
    ACWrite = MakeAction("ACWrite", QStringLiteral("Write..."), &TMainForm::DoWrite);
    ACOpen = MakeAction("ACOpen", QStringLiteral("Open..."), &TMainForm::DoOpen);
    ACSave = MakeAction("ACSave", QStringLiteral("Save..."), &TMainForm::DoSave);
    ACFWUpdate = MakeAction("ACFWUpdate", QStringLiteral("Update firmware..."), &TMainForm::DoFWUpdate);
    ACSwitchIE = MakeAction("ACSwitchIE", QStringLiteral("Wireless outputs"), &TMainForm::DoSwitchIE);
    ACSetDefaults =
        MakeAction("ACSetDefaults", QStringLiteral("Reset to defaults..."), &TMainForm::DoSetDefaults);
    ACExit = MakeAction("ACExit", QStringLiteral("Exit..."), &TMainForm::DoExit);
}

QWidget* TMainForm::BuildBottomButtons() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PNBottom"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeButton(ACOpen, "BUOpen"));
    layout->addWidget(MakeButton(ACSave, "BUSave"));
    layout->addWidget(MakeButton(ACSetDefaults, "BUSetDefaults"));
    layout->addWidget(MakeButton(ACSwitchIE, "BUSwitchIE"));
    // The stretch pushes Read, Write and Exit to the right edge, away from the file and view
    // buttons.
    layout->addStretch(1);
    layout->addWidget(MakeButton(ACRead, "BURead"));
    layout->addWidget(MakeButton(ACWrite, "BUWrite"));
    layout->addWidget(MakeButton(ACExit, "BUExit"));
    return PNBottom = panel;
}

int TMainForm::AddPage(TPage* Page) {
    // Returns the new tab's index, which the FTab fields keep; the first call returns 0, the
    // second 1, and so on.
    FPages.push_back(Page);
    return PCConfig->addTab(Scrolling(Page), Page->Caption());
}

void TMainForm::BuildWindow() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    // The status area and the pages share the height; the user can give the pages more.
    auto* status = new QWidget;
    status->setObjectName(QStringLiteral("PNStatus"));
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The status panels go into FPages too, so they receive Initialize, IdleUpdate, Localize,
    // CollectData and SetDefaults just like the tab pages.
    FPages.push_back(FMeasured = new TMeasuredPanel);
    FPages.push_back(FErrors = new TErrorPanel);
    FPages.push_back(FOtherStatus = new TOtherStatusPanel);
    FPages.push_back(FComm = new TCommPanel(MakeButton(ACConnect, "BUConnect"),
                                            MakeButton(ACDisconnect, "BUDisconnect"),
                                            MakeButton(ACConfig, "BUConfig")));
    FPages.push_back(FOutStatus = new TOutputStatusPanel);
    FPages.push_back(FDescription = new TDescriptionPanel);
    left->addWidget(FMeasured);
    left->addWidget(FErrors);
    top->addLayout(left);
    top->addWidget(FOtherStatus);
    auto* right = new QVBoxLayout;
    right->addWidget(FComm);
    // The output status panel scrolls on its own and takes the spare height of the right column.
    right->addWidget(Scrolling(FOutStatus), 1);
    top->addLayout(right, 1);
    statusLayout->addLayout(top);
    statusLayout->addWidget(FDescription);

    PCConfig = new QTabWidget;
    PCConfig->setObjectName(QStringLiteral("PCConfig"));
    // The order of these calls gives the indexes input 0, outputs 1, schedules 2, other 3,
    // statistics 4, remote control 5 and log 6.
    FTabInput = AddPage(FInputPage = new TInputPage);
    FTabOutputs = AddPage(FOutputsPage = new TOutputsPage);
    connect(FOutputsPage, &TOutputsPage::NameShown, FOutStatus, &TOutputStatusPanel::ShowName);
    connect(FOutputsPage, &TOutputsPage::WirelessModuleChanged, this, &TMainForm::SetWirelessModule);
    FTabSchedules = AddPage(new TSchedulesPage);
    FTabOther = AddPage(FOtherPage = new TOtherPage(MakeButton(ACFWUpdate, "BUFWUpdate")));
    auto* statistics = new TStatisticsPage(FPaths.MakerFolder);
    FTabStatistics = AddPage(statistics);
    // A name shown on the outputs page also becomes the label of the matching statistics frame;
    // only indexes 0 to 11 are passed on, any other index is ignored.
    connect(FOutputsPage, &TOutputsPage::NameShown, this, [statistics](int Index, const QString& Name) {
        if (Index >= 0 && Index < 12)
            statistics->Frame()->OutDayStat(Index)->SetLabel(Name);
    });
    FTabRC = AddPage(FRemotePage = new TRemoteControlPage(MakeButton(ACFWUpdate, "BURCFWUpdate")));
    FTabLog = AddPage(FLogPage = new TLogPage);
    // The remote-control tab stays hidden until the remote-control item turns it on.
    PCConfig->setTabVisible(FTabRC, false);
    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("SPPages"));
    split->setChildrenCollapsible(false);
    split->addWidget(status);
    split->addWidget(PCConfig);
    // Stretch factor 1 on the tab widget gives it the extra height when the window grows; the
    // status area keeps its size.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    layout->addWidget(BuildBottomButtons());
    setCentralWidget(central);
    // The wireless-outputs switch stays hidden until the outputs page reports a wireless module.
    ACSwitchIE->setVisible(false);
    // ACConnect now exists, so this call really sets the enabled states instead of returning
    // early.
    UpdateActions();
}

// ---- start-up completion and closing ----------------------------------------------------

void TMainForm::CompleteStartup() {
    // Cleared first, so no later pass runs start-up again, even when start-up ends by closing the
    // window.
    FStartup = false;
    const TLanguageFile language = ReadLanguage();
    FSession.SetTexts(FTexts);
    // A missing plug-in ends the window here, before the language is applied or the window is
    // shown.
    if (const QString missing = FSession.MissingPlugin(); !missing.isEmpty()) {
        ShowMessage(this, TMsgIcon::Stop, missing);
        CloseWindow();
        return;
    }
    ApplyLanguage(language);
    ShowCaption();
    // The Other page lists the tabs to choose from, and its choice becomes the start tab.
    FOtherPage->OfferPages(*PCConfig, FDefaultTab);
    FDefaultTab = FOtherPage->DefaultTab();
    PCConfig->setCurrentIndex(FDefaultTab);
    // Defaults come before the file from the command line, so the file's values land on top of
    // them.
    SetDefaults();
    if (!FArguments.isEmpty() && QFileInfo(FArguments.first()).isFile())
        Load(FArguments.first());
    // The session starts only after the defaults and any file are in place.
    FSession.Start();
    // Never larger than the screen's free area at start.
    if (const QScreen* screen = this->screen())
        resize(sizeHint().boundedTo(screen->availableGeometry().size()));
    show();
    // From here on, idle passes update the pages, and closing asks first and writes the settings.
    FLoaded = true;
    UpdateActions();
}

void TMainForm::ShowCaption() {
    // When the version is empty, the language text for an unknown version is shown in its place.
    const QString version = FPaths.Version.isEmpty() ? FTexts.Text("app_verunknown") : FPaths.Version;
    const QString copyright = FTexts.Text("app_copyright");
    if (FRemoteControl)
        setWindowTitle(
            QStringLiteral("%1 %2 %3, %4").arg(ProductName, FTexts.Text("rc_module"), version, copyright));
    else
        setWindowTitle(QStringLiteral("%1 %2, %3").arg(ProductName, version, copyright));
}

void TMainForm::CloseWindow() {
    // Clearing FLoaded before close() makes closeEvent skip the exit question and the settings
    // write.
    FLoaded = false;
    close();
    FClosed = true;
    FSession.Close();
    emit Finished();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // Only a fully loaded window asks before closing; declining ignores the event, so the window
    // stays open.
    if (FLoaded) {
        if (ShowMessage(this, TMsgIcon::Question, FTexts.Text("query_exit")) != TMsgAnswer::Yes) {
            Event->ignore();
            return;
        }
        // The language and start tab chosen on the Other page are taken over just before the
        // settings are written.
        FLanguage = LanguageOfChoice(FOtherPage->LanguageIndex());
        FDefaultTab = FOtherPage->DefaultTab();
        WriteSettings();
        // Cleared so that a second close does not ask or write again.
        FLoaded = false;
    }
    Event->accept();
    FClosed = true;
    // Stops a pending pass; IdlePass would return early anyway because FClosed is set.
    FIdle.stop();
    emit Finished();
}

void TMainForm::DoExit() {
    close();
}

// ---- idle pass --------------------------------------------------------------------------

void TMainForm::ScheduleIdle() {
    // While a pass is pending, further requests do nothing, so many changes in one turn of the
    // event loop cost a single pass.
    if (!FIdle.isActive())
        FIdle.start();
}

void TMainForm::IdlePass() {
    // Skips a pass that starts while another is still running, and any pass after the window has
    // closed.
    if (FInsideIdleHandler || FClosed)
        return;
    FInsideIdleHandler = true;
    try {
        if (!FInitialized)
            CloseWindow();
        else if (FStartup)
            CompleteStartup();
        else if (FLoaded) {
            // The third value is true only while Disconnect is enabled and the session allows both
            // reading and writing.
            const TIdleState state{FInputPage->SumOfPhases(), FSession.Connected(),
                                   ACDisconnect->isEnabled() && FSession.ReadEnabled() &&
                                       FSession.WriteEnabled()};
            for (TPage* page : FPages)
                page->IdleUpdate(state);
        }
    } catch (const std::exception& e) {
        ShowMessage(this, TMsgIcon::Stop, QString::fromUtf8(e.what()));
    }
    FInsideIdleHandler = false;
}

void TMainForm::UpdateActions() {
    // Called before BuildActions has run (for instance through a session signal) it does nothing.
    if (!ACConnect)
        return;
    const TLinkStatus& link = FSession.Link();
    // With a project loaded and status connected, no queued request, data received and reading
    // allowed, Read is enabled; Write also needs no write running and writing allowed. Disconnect
    // stays enabled for every status except disconnected.
    const bool connected = link.HasProject && link.Status == pxcsConnected;
    const bool disconnected = link.HasProject && link.Status == pxcsDisconnected;
    ACConnect->setEnabled(disconnected && !link.Queued);
    ACDisconnect->setEnabled(link.HasProject && !disconnected && !link.Queued);
    ACConfig->setEnabled(disconnected);
    ACRead->setEnabled(connected && !link.Queued && link.DataReceived && FSession.ReadEnabled());
    ACWrite->setEnabled(ACRead->isEnabled() && !FSession.Writing() && FSession.WriteEnabled());
    ACFWUpdate->setEnabled(connected && !link.Download && !FSession.Downloading());
    // The TEST buttons follow in the idle pass.
    ScheduleIdle();
}

// ---- log and items ----------------------------------------------------------------------

void TMainForm::Log(int Level, const QString& Text, bool Show) {
    // Both checks make Log do nothing before BuildWindow has created the tab widget and the log
    // page.
    if (Show && PCConfig)
        PCConfig->setCurrentIndex(FTabLog);
    if (FLogPage)
        FLogPage->Append(Level, Text);
}

void TMainForm::ShowItem(TPXDataItem& Item) {
    // FDataUpdating marks that controls are being filled from the device. An exception from a
    // binding is written to the log instead of opening a box.
    FDataUpdating = true;
    try {
        FBindings.Dispatch(Item);
    } catch (const std::exception& e) {
        Log(llError, QStringLiteral("Exception in EventItemUpdate"));
        Log(llError, QString::fromUtf8(e.what()));
    }
    FDataUpdating = false;
    ScheduleIdle();
}

void TMainForm::ShowAllItems() {
    // Unlike ShowItem, an exception here is not caught, and FDataUpdating stays set if one occurs.
    FDataUpdating = true;
    FBindings.ShowAll();
    FDataUpdating = false;
    ScheduleIdle();
}

void TMainForm::SetRemoteControl(bool On) {
    // A repeated value changes nothing, so repeated item updates with the same value leave the
    // layout alone.
    if (On == FRemoteControl)
        return;
    FRemoteControl = On;
    // Brings the window back to its normal state before panels, actions and tabs are hidden or
    // shown.
    showNormal();
    for (QWidget* area :
         std::initializer_list<QWidget*>{FMeasured, FOutStatus, FErrors, FOtherStatus, FDescription})
        area->setVisible(!On);
    // Hiding the actions also hides their buttons, through the link set up in MakeButton.
    for (QAction* action : {ACOpen, ACSave, ACRead, ACWrite, ACSetDefaults})
        action->setVisible(!On);
    ACSwitchIE->setVisible(!On && FWirelessModule);
    for (int tab : {FTabInput, FTabOutputs, FTabSchedules, FTabOther, FTabStatistics})
        PCConfig->setTabVisible(tab, !On);
    PCConfig->setTabVisible(FTabRC, On);
    // When the view is switched off, the window returns to the outputs tab and not to the tab it
    // showed before.
    PCConfig->setCurrentIndex(On ? FTabRC : FTabOutputs);
    ShowCaption();
}

// ---- configuration ----------------------------------------------------------------------

bool TMainForm::Load(const QString& FileName) {
    // Local-edit mode covers only the file read and ends before the controls are refreshed, even
    // when the read throws.
    TFlagScope local([this](bool On) { FSession.SetLocalEdit(On); });
    const TConfigLoadResult result = LoadConfigFile(FSession.Map(), FileName);
    if (!result.Ok) {
        ShowMessage(this, TMsgIcon::Stop,
                    result.NotConfiguration ? FTexts.Text("err_datainvalid") : result.Error);
        return false;
    }
    // Each value that was not a number is reported with its identifier; the rest of the file still
    // counts as loaded.
    for (const QString& ident : result.Ignored)
        Log(llWarning,
            QStringLiteral("%1: the value in the file is not a number and was left out.").arg(ident));
    ShowAllItems();
    // A warning is logged and shown as a Stop box, yet the load still returns true.
    if (!result.Warning.isEmpty()) {
        Log(llWarning, result.Warning);
        ShowMessage(this, TMsgIcon::Stop, result.Warning);
    } else
        ShowMessage(this, TMsgIcon::Information, FTexts.Text("inf_loaddata"));
    return true;
}

bool TMainForm::Save(const QString& FileName) {
    // Collect first, so the map holds what the pages show now and not what was last read or
    // loaded.
    Collect();
    QString error;
    if (!SaveConfigFile(FSession.Map(), FileName, &error)) {
        ShowMessage(this, TMsgIcon::Stop, FormatLanguageText(FTexts.Text("err_filewrite"), FileName, error));
        return false;
    }
    ShowMessage(this, TMsgIcon::Information, FTexts.Text("inf_savedata"));
    return true;
}

void TMainForm::Collect() {
    // The session's item updates are off while the pages write their values into the map, and come
    // back on afterwards, even after an exception.
    TFlagScope detached([this](bool On) { FSession.SetItemUpdates(!On); });
    for (TPage* page : FPages)
        page->CollectData();
}

void TMainForm::SetDefaults() {
    {
        // The inner block ends local-edit mode before ShowAllItems refreshes the controls.
        TFlagScope local([this](bool On) { FSession.SetLocalEdit(On); });
        for (TPage* page : FPages)
            page->SetDefaults();
    }
    ShowAllItems();
}

bool TMainForm::CheckInput() {
    return CheckPriorities(FSession.Map(), FInputPage->SumOfPhases());
}

// ---- actions ----------------------------------------------------------------------------

void TMainForm::DoConnect() {
    // A port the user may not open gets its fix in words, not the driver's bare failure.
    if (const QString port = ConfiguredPort(); port.startsWith('/')) {
        // Only a configured port that is a path, such as "/dev/ttyUSB0", is checked; an empty or
        // other port goes straight to Connect.
        if (const QString problem = PortOpenProblem(port); !problem.isEmpty()) {
            ShowMessage(this, TMsgIcon::Stop, problem);
            return;
        }
    }
    FSession.Connect();
}

void TMainForm::DoDisconnect() {
    FSession.Disconnect();
}

void TMainForm::DoConfigure() {
    const int32_t driver = FSession.DriverIndex();
    // Without a driver or an open session there is nothing to configure.
    if (driver < 0 || !FSession.IsOpen())
        return;
    QString text = DriverConfig();
    // The edited text is loaded back only when the dialog reports acceptance.
    if (FComConfig->Config(text))
        FSession.Drivers()->LoadConfig(driver, text.toStdString());
}

void TMainForm::DoRead() {
    FSession.ReadAll(true);
}

void TMainForm::DoWrite() {
    // The priority check runs before anything is collected, so a refused write leaves the map
    // unchanged.
    if (!CheckInput()) {
        ShowMessage(this, TMsgIcon::Stop, PrioritiesMessage(FTexts));
        return;
    }
    Collect();
    // Whether the device is reset after the write follows the option on the Other page.
    FSession.StartWrite(FOtherPage->ResetOnWrite());
}

void TMainForm::DoOpen() {
    const QString name = QFileDialog::getOpenFileName(this, QString(), FOpenFolder, ConfigFilter());
    if (name.isEmpty())
        return;
    // The chosen file and its folder, with a trailing "/", open the next dialog there and are
    // written to the settings on exit.
    FLastOpenFile = name;
    FOpenFolder = QFileInfo(name).absolutePath() + '/';
    Load(name);
}

void TMainForm::DoSave() {
    QFileDialog dialog(this, QString(), FSaveFolder, ConfigFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".dmr".
    dialog.setDefaultSuffix(QStringLiteral("dmr"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    FLastSaveFile = name;
    FSaveFolder = QFileInfo(name).absolutePath() + '/';
    Save(name);
}

QString TMainForm::ConfigFilter() const {
    return FileDialogFilter(FTexts.Text("flt_configuration"));
}

void TMainForm::DoFWUpdate() {
    QFileDialog dialog(this, QString(), FOpenFolder, FileDialogFilter(FTexts.Text("flt_application")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("qmf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString reason;
    const bool started = FSession.StartFirmwareDownload(dialog.selectedFiles().first(), &reason);
    // Runs whether or not the download started, so the firmware action reflects the new state
    // either way.
    UpdateActions();
    if (!started)
        ShowMessage(this, TMsgIcon::Stop, reason);
}

void TMainForm::DoSetDefaults() {
    if (ShowMessage(this, TMsgIcon::Question, FTexts.Text("query_setdefaults")) == TMsgAnswer::Yes)
        SetDefaults();
}

void TMainForm::DoSwitchIE() {
    ShowWirelessView(!FWirelessView);
}

void TMainForm::ShowWirelessView(bool Wireless) {
    // The switch's caption names the view it leads to: in the wireless view it offers the internal
    // outputs.
    FWirelessView = Wireless;
    for (TPage* page : FPages)
        page->ShowWirelessView(Wireless);
    ACSwitchIE->setText(FTexts.Text(Wireless ? "enc_out_int" : "enc_out_wls"));
}

void TMainForm::SetWirelessModule(bool Present) {
    FWirelessModule = Present;
    // The switch is shown only when a module is present and the remote-control view is off.
    ACSwitchIE->setVisible(Present && !FRemoteControl);
    // When the module goes away during the wireless view, every page returns to the internal view.
    if (!Present && FWirelessView)
        ShowWirelessView(false);
}
