/*
 * Builds and runs the configurator's main window. The constructor binds the runtime library,
 * builds every widget and action, creates the project group with its plug-ins and device map, and
 * then starts a 10 ms timer. CompleteStartup finishes later: it checks that the plug-ins loaded,
 * fills the choosers, applies defaults and an optional file from the first argument, and only then
 * shows the window. Closing runs through closeEvent or CloseWindow, and both stop the timer and
 * emit Finished, which App.cpp connects to quit. FLoaded decides whether closing asks the user and
 * saves settings, and the destructor releases the runtime objects in reverse order before
 * unbinding the library.
 */
#include "Main.h"

#include "ChartAdapter.h"
#include "Conversions.h"
#include "DlgProgress.h"
#include "Language.h"
#include "MessageBox.h"
#include "PluginDefaults.h"
#include "Priorities.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this function at global scope.
static void InitDemlorResources() {
    Q_INIT_RESOURCE(demlor);
}

namespace {

// Each name is both the resource path under `:/` and the key its pixmap is stored under in
// FImages.
const char* const KImageNames[] = {"LED_OFF",  "LED_GREEN", "LED_RED",   "LED_BLUE",
                                   "LED_PINK", "OUT_TRIAC", "OUT_RELAY", "OUT_SSR"};

// The box has no parent until it is put into a layout, which then takes it over.
QGroupBox* MakeGroup(const char* Name, const QString& Title) {
    auto* box = new QGroupBox(Title);
    box->setObjectName(QString::fromLatin1(Name));
    return box;
}

// There are 26 entries. For offsets -12 to 12 the index is offset+12, so index 12 is "GMT+0".
// GMT+13 is missing, so index 25 is GMT+14 rather than offset+12.
QStringList TimeZoneChoices() {
    QStringList zones;
    for (int offset : {-12, -11, -10, -9})
        zones << QStringLiteral("GMT%1").arg(offset);
    // Non-negative offsets get an explicit plus sign; arg() already puts the minus on negative
    // ones.
    for (int offset = -8; offset <= 12; ++offset)
        zones << (offset < 0 ? QStringLiteral("GMT%1").arg(offset) : QStringLiteral("GMT+%1").arg(offset));
    zones << QStringLiteral("GMT+14");
    return zones;
}

} // namespace

TMainForm::TMainForm(const TAppPaths& Paths, const QStringList& Arguments, QWidget* Parent)
    : QMainWindow(Parent), FPaths(Paths), FArguments(Arguments) {
    InitDemlorResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle());
    ParseArguments();
    // Both the open and the save dialogs start in the same folder.
    FOpenFolder = FSaveFolder = FPaths.MakerFolder;
    FMainTimer = new QTimer(this);
    FMainTimer->setObjectName(QStringLiteral("TIMainTimer"));
    // The tick runs every 10 ms once started.
    FMainTimer->setInterval(10);
    connect(FMainTimer, &QTimer::timeout, this, &TMainForm::TimerTick);

    std::string detail;
    // Every later runtime call depends on this binding, so it comes before the window and the
    // project are built.
    if (!PxRtlBind((FPaths.ProgramFolder + "px_runtime.so").toStdString(), &detail)) {
        ShowMessage(this, TMsgIcon::Stop, QStringLiteral("Peravex runtime library not found!"));
        // The timer starts even though no window or project exists. The destructor then finds
        // FProjectGroup null and only unbinds.
        FMainTimer->start();
        return;
    }
    for (const char* name : KImageNames)
        FImages.insert(QString::fromLatin1(name), QPixmap(QStringLiteral(":/") + name));
    BuildWindow();
    FProgress = new TProgressForm(this);
    try {
        // When CreateProject throws, FInitialized is not assigned here, and the timer below is
        // still started.
        FInitialized = CreateProject();
    } catch (const std::exception& e) {
        ShowMessage(this, TMsgIcon::Stop, QString::fromUtf8(e.what()));
    }
    FMainTimer->start();
}

TMainForm::~TMainForm() {
    FMainTimer->stop();
    // Without a project group, nothing besides the library binding needs releasing.
    if (!FProjectGroup) {
        PxRtlUnbind();
        return;
    }
    try {
        // Objects are released in reverse order of creation. The device map, built over
        // FDataItems, goes first, and the project goes after everything taken from it.
        FDeviceMap.reset();
        FDataItems.reset();
        FDrivers.reset();
        FProtocols.reset();
        FApplicationCodecs.reset();
        FDebugInfoLoaders.reset();
        FCurrentProfile.reset();
        FTargetSystem.reset();
        FProject.reset();
        // Any exception from the teardown is swallowed because a destructor must not throw. The
        // group reset and the unbind below run either way.
        FProjectGroup->Finalize();
    } catch (const std::exception&) {
        // The window is going away; nothing left to tell the user.
    }
    FProjectGroup.reset();
    // The library is unbound only after every runtime object the form held is gone.
    PxRtlUnbind();
}

bool TMainForm::CreateProject() {
    FProjectGroup = std::make_unique<TPXProjectGroup>();
    // The callbacks capture this. They cannot outlive the form because the form owns the group and
    // releases it in the destructor.
    FProjectGroup->OnError = [this](TPXErrorCode c, const std::string& t) { EventError(c, t); };
    FProjectGroup->OnProgress = [this](TPXProgressEvent c, int32_t v, const std::string& t) {
        EventProgress(c, v, t);
    };
    AttachItemUpdate(true);
    FProjectGroup->OnTargetLoginRequest = [this](IPXProject p, const std::string& n, std::string& u,
                                                 std::string& pw,
                                                 TPXBool& r) { EventTargetLoginRequest(p, n, u, pw, r); };
    FProjectGroup->OnCmdTargetInfo = [this](IPXProject p, TPXRetCode r) { EventTargetInfo(p, r); };
    FProjectGroup->OnCmdUploadDebugInfo = [](IPXProject, TPXRetCode) {};
    // A finished read only clears FReadCode; the returned bytes are ignored.
    FProjectGroup->OnCmdRead = [this](IPXProject, TPXRetCode, const uint8_t*, int32_t) { FReadCode = 0; };
    FProjectGroup->OnCmdWrite = [this](IPXProject p, TPXRetCode r) { EventWrite(p, r); };
    FProjectGroup->OnCmdWriteAndWait = [this](IPXProject p, TPXRetCode r) { EventWriteAndWait(p, r); };
    FProjectGroup->OnCmdWriteAllParams = [this](IPXProject p, TPXRetCode r) { EventWriteAllParams(p, r); };
    FProjectGroup->OnCmdReset = [](IPXProject, TPXRetCode) {};

    // Every wrapper below is created from this project, which is why the destructor releases them
    // before it.
    FProject = std::make_unique<TPXProject>(FProjectGroup->AddProject());
    FProject->SetDirectory(FPaths.SettingsFolder.toStdString());
    FProject->SetDebugInfoFromTarget(pxFalse);
    FDrivers = std::make_unique<TPXPluginList>(FProject->Drivers());
    FProtocols = std::make_unique<TPXPluginList>(FProject->Protocols());
    FApplicationCodecs = std::make_unique<TPXPluginList>(FProject->ApplicationCodecs());
    FDebugInfoLoaders = std::make_unique<TPXPluginList>(FProject->DebugInfoLoaders());
    FCurrentProfile = std::make_unique<TPXComProfile>(FProject->CurrentProfile());
    FTargetSystem = std::make_unique<TPXTargetSystem>(FProject->TargetSystem());

    // Add returns a negative index when a library cannot be loaded. Default configs are applied
    // only to the plug-ins that loaded, and CompleteStartup reports the rest.
    FIndDrvUSB = FDrivers->Add((FPaths.ProgramFolder + "drvcom.so").toStdString());
    FIndProtocol = FProtocols->Add((FPaths.ProgramFolder + "prtqmk.so").toStdString());
    FIndAppCodec = FApplicationCodecs->Add((FPaths.ProgramFolder + "appcodecqm_qmf.so").toStdString());
    if (FIndDrvUSB >= 0)
        FDrivers->LoadConfig(FIndDrvUSB, KDefaultDriverConfig);
    if (FIndProtocol >= 0)
        FProtocols->LoadConfig(FIndProtocol, KDefaultProtocolConfig);
    if (FIndAppCodec >= 0)
        FApplicationCodecs->LoadConfig(FIndAppCodec, KDefaultCodecConfig);
    FCurrentProfile->SetMaxCollectionSize(256);
    FCurrentProfile->SetDataFillIn(16);

    FDataItems = std::make_unique<TPXDataItemList>(FProject->AddDataItems());
    // The device map is built over the data item list and defines its items at once.
    FDeviceMap = std::make_unique<TDeviceMap>(*FDataItems);
    FDeviceMap->CreateAll();

    // FTabOutputs was set by BuildWindow, so the window must be built before this runs. The output
    // page is the start page unless the later steps change FDefaultTab.
    FDefaultTab = FTabOutputs;
    ReadSettings();
    ApplyPortOption();
    PCConfig->setCurrentIndex(FDefaultTab);
    return true;
}

// ---- window -----------------------------------------------------------------------------

QAction* TMainForm::MakeAction(const char* Name, const QString& Caption, void (TMainForm::*Slot)()) {
    // Actions are added to the window, which owns them.
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    // Every action handler runs inside this wrapper, so a std::exception it throws is shown as a
    // stop message instead of escaping the event loop.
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

// Only the text is copied at creation. The enabled and visible states follow the action only when
// it next emits changed.
QPushButton* TMainForm::MakeButton(QAction* Action, const char* Name) {
    auto* button = new QPushButton(Action->text());
    button->setObjectName(QString::fromLatin1(Name));
    connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    connect(Action, &QAction::changed, button, [button, Action] {
        button->setEnabled(Action->isEnabled());
        button->setVisible(Action->isVisible());
        button->setText(Action->text());
    });
    return button;
}

QLineEdit* TMainForm::MakeField(const char* Name, bool ReadOnly) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(Name));
    field->setReadOnly(ReadOnly);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width fits the sample text "-00000.00 kWh" plus 12 pixels.
    field->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00000.00 kWh")) + 12);
    return field;
}

QComboBox* TMainForm::MakeChooser(const char* Name, const QStringList& Choices) {
    auto* chooser = new QComboBox;
    chooser->setObjectName(QString::fromLatin1(Name));
    chooser->addItems(Choices);
    return chooser;
}

QLabel* TMainForm::MakeLamp(const char* Name) {
    auto* lamp = new QLabel;
    lamp->setObjectName(QString::fromLatin1(Name));
    // The lamp is a square as tall as one line of the window font, and it starts switched off.
    const int size = fontMetrics().height();
    lamp->setFixedSize(size, size);
    lamp->setScaledContents(true);
    SetLamp(lamp, "LED_OFF");
    return lamp;
}

// Check both validates and reformats: the field's text is replaced by whatever Check returns.
// setText does not emit editingFinished, so this cannot loop.
void TMainForm::AddFieldCheck(QLineEdit* Field, std::function<QString(const QString&)> Check) {
    connect(Field, &QLineEdit::editingFinished, this,
            [Field, Check] { Field->setText(Check(Field->text())); });
}

QWidget* TMainForm::BuildMeasuredPanel() {
    auto* box = MakeGroup("PNMeas", QStringLiteral("Measured values:"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Power on phase L1 (+prod. -cons.):"),
                 EDPowerL1 = MakeField("EDPowerL1", true));
    form->addRow(QStringLiteral("Power on phase L2 (+prod. -cons.):"),
                 EDPowerL2 = MakeField("EDPowerL2", true));
    form->addRow(QStringLiteral("Power on phase L3 (+prod. -cons.):"),
                 EDPowerL3 = MakeField("EDPowerL3", true));
    form->addRow(QStringLiteral("Power sum L1+L2+L3:"), EDPowerSum = MakeField("EDPowerSum", true));
    form->addRow(QStringLiteral("FB power:"), EDFB1Power = MakeField("EDFB1Power", true));
    form->addRow(QStringLiteral("FB energy:"), EDFB1Energy = MakeField("EDFB1Energy", true));
    return PNMeas = box;
}

QWidget* TMainForm::BuildErrorPanel() {
    auto* box = MakeGroup("PNErrors", QStringLiteral("Error and info status"));
    auto* grid = new QGridLayout(box);
    // Each row pairs the member that receives the lamp with the lamp's object name and its label
    // text.
    const std::pair<QLabel**, std::pair<const char*, const char*>> lamps[] = {
        {&IMErrL1, {"IMErrL1", "Voltage L1 missing"}},
        {&IMInfLowTarif, {"IMInfLowTarif", "Low tariff (\"night tariff\")"}},
        {&IMInfTandora, {"IMInfTandora", "Tandora is active"}},
        {&IMInfTestOutputs, {"IMInfTestOutputs", "Output test is active"}},
        {&IMInfIsDST, {"IMInfIsDST", "Summer time"}},
    };
    int row = 0;
    // The lamp goes in column 0 and the label in column 1. row advances once per entry.
    for (const auto& [field, names] : lamps) {
        *field = MakeLamp(names.first);
        grid->addWidget(*field, row, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(names.second)), row++, 1);
    }
    // Only the label column takes extra width, so the lamps stay at their fixed size.
    grid->setColumnStretch(1, 1);
    return PNErrors = box;
}

QWidget* TMainForm::BuildOtherStatusPanel() {
    auto* box = MakeGroup("PNOthers", QStringLiteral("Other status:"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Date (controller):"), EDDateReg = MakeField("EDDateReg", true));
    form->addRow(QStringLiteral("Time (controller):"), EDTimeReg = MakeField("EDTimeReg", true));
    form->addRow(QStringLiteral("Date (client):"), EDDateClient = MakeField("EDDateClient", true));
    form->addRow(QStringLiteral("Time (client):"), EDTimeClient = MakeField("EDTimeClient", true));
    form->addRow(QStringLiteral("Time to activate Tandora:"), EDTimeTD = MakeField("EDTimeTD", true));
    form->addRow(QStringLiteral("Sunrise today at:"), EDSunrise = MakeField("EDSunrise", true));
    form->addRow(QStringLiteral("Firmware type:"), EDFWType = MakeField("EDFWType", true));
    form->addRow(QStringLiteral("Firmware version:"), EDFWVersion = MakeField("EDFWVersion", true));
    form->addRow(QStringLiteral("Serial number:"), EDSN = MakeField("EDSN", true));
    return PNOthers = box;
}

QWidget* TMainForm::BuildCommPanel() {
    auto* box = MakeGroup("PNComm", QStringLiteral("Communication:"));
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    // These buttons come from actions, so the actions must exist before this panel is built.
    buttons->addWidget(MakeButton(ACConnect, "BUConnect"));
    buttons->addWidget(MakeButton(ACDisconnect, "BUDisconnect"));
    buttons->addWidget(MakeButton(ACConfig, "BUConfig"));
    layout->addLayout(buttons);
    auto* status = new QHBoxLayout;
    PNConnRun = new QLabel;
    PNConnRun->setObjectName(QStringLiteral("PNConnRun"));
    PNConnRun->setAlignment(Qt::AlignCenter);
    PNConnRun->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    // The background is filled so that a colour set on the label's palette shows.
    PNConnRun->setAutoFillBackground(true);
    PNConnText = new QLabel;
    PNConnText->setObjectName(QStringLiteral("PNConnText"));
    PNConnText->setAutoFillBackground(true);
    PNConnText->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral(" Connected - /dev/ttyUSB00 ")));
    status->addWidget(PNConnRun);
    status->addWidget(PNConnText, 1);
    layout->addLayout(status);
    return PNComm = box;
}

QWidget* TMainForm::BuildInputPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSInput"));
    auto* grid = new QGridLayout(page);

    auto* input =
        MakeGroup("GBInputSettings", QStringLiteral("Power measurement input and control mode settings:"));
    auto* form = new QFormLayout(input);
    const QStringList directions{QStringLiteral("normal"), QStringLiteral("opposite")};
    form->addRow(QStringLiteral("Current orientation L1:"), CoBIDir1 = MakeChooser("CoBIDir1", directions));
    form->addRow(QStringLiteral("Current orientation L2:"), CoBIDir2 = MakeChooser("CoBIDir2", directions));
    form->addRow(QStringLiteral("Current orientation L3:"), CoBIDir3 = MakeChooser("CoBIDir3", directions));
    form->addRow(QStringLiteral("Control settings:"),
                 CoBRegSetup = MakeChooser("CoBRegSetup", {QStringLiteral("each phase independently"),
                                                           QStringLiteral("sum of all phases")}));
    form->addRow(QStringLiteral("Phase order settings:"),
                 CoBPhaseOrder = MakeChooser("CoBPhaseOrder",
                                             {QStringLiteral("L1, L2, L3"), QStringLiteral("L1, L3, L2")}));
    form->addRow(QStringLiteral("Power offset:"), EDPowerOffset = MakeField("EDPowerOffset", false));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(EDIMul = MakeField("EDIMul", false));
    ratio->addWidget(new QLabel(QStringLiteral("/")));
    ratio->addWidget(EDIDiv = MakeField("EDIDiv", false));
    form->addRow(QStringLiteral("Ratio for external CTs:"), ratio);
    grid->addWidget(input, 0, 0);

    auto* fb = MakeGroup("GBFBSettings", QStringLiteral("FB input settings"));
    auto* fbForm = new QFormLayout(fb);
    auto* origin = new QHBoxLayout;
    origin->addWidget(EDFB1Origin = MakeField("EDFB1Origin", false));
    origin->addWidget(CBFB1Reset = new QCheckBox(QStringLiteral("zeroize")));
    CBFB1Reset->setObjectName(QStringLiteral("CBFB1Reset"));
    fbForm->addRow(QStringLiteral("Energy starting offset at input FB:"), origin);
    fbForm->addRow(QStringLiteral("Number of impulses per kWh at FB:"),
                   EDFB1Impulses = MakeField("EDFB1Impulses", false));
    // Left empty here; CompleteStartup fills it through FillPulseSourceChooser.
    fbForm->addRow(QStringLiteral("Data source:"), CoBFB1Prod = MakeChooser("CoBFB1Prod", {}));
    grid->addWidget(fb, 1, 0);

    auto* scope = MakeGroup("GBInputCheck", QStringLiteral("Current wawe oscilloscope:"));
    auto* scopeLayout = new QVBoxLayout(scope);
    CoBPhaseSel =
        MakeChooser("CoBPhaseSel", {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")});
    scopeLayout->addWidget(CoBPhaseSel);
    CHInputCheck = new TLineChart(scope, 60, 20.0 / 60.0, QStringLiteral("ms"), 4096, QStringLiteral("dig"));
    CHInputCheck->setObjectName(QStringLiteral("CHInputCheck"));
    CHInputCheck->setMinimumSize(360, 220);
    scopeLayout->addWidget(CHInputCheck, 1);
    grid->addWidget(scope, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);

    AddFieldCheck(EDPowerOffset, [](const QString& t) {
        return FormatPowerEnergyCheck(t, QStringLiteral("kW"), FDefPowerOffsetMin, FDefPowerOffsetMax);
    });
    AddFieldCheck(EDFB1Origin, [](const QString& t) {
        return FormatPowerEnergyCheck(t, QStringLiteral("kWh"), FDefFBOriginMin, FDefFBOriginMax);
    });
    AddFieldCheck(EDFB1Impulses, [](const QString& t) {
        return FormatIntegerCheck(t, QString(), FDefFBImpulsesMin, FDefFBImpulsesMax);
    });
    // Both parts of the external current-transformer ratio accept whole numbers from 1 to 10000.
    for (QLineEdit* field : {EDIMul, EDIDiv})
        AddFieldCheck(field, [](const QString& t) { return FormatIntegerCheck(t, QString(), 1, 10000); });
    // activated is emitted only for user choices, so setting the index from code writes nothing.
    connect(CoBPhaseSel, &QComboBox::activated, this, [this](int Index) {
        TPXComConnectionStatus status;
        // The choice is not sent while FDataUpdating is set, when the project is not connected,
        // while a command is queued or while a write is pending. The box still shows the new
        // choice.
        if (FDataUpdating || !ProjectStatus(status) || status != pxcsConnected || IsCommandQueued() ||
            FWriteCode != 0)
            return;
        Guarded("PhaseSelChange", [&] { FDeviceMap->FDItemPhaseSel->SetValueToWriteAsInt(Index); });
    });
    return page;
}

QWidget* TMainForm::BuildOtherPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSOther"));
    auto* grid = new QGridLayout(page);

    auto* tandora = MakeGroup("GBTandora", QStringLiteral("Tandora:"));
    auto* form = new QFormLayout(tandora);
    form->addRow(QStringLiteral("Delay time:"), EDDelayTimeTD = MakeField("EDDelayTimeTD", false));
    form->addRow(QStringLiteral("Production limit:"),
                 EDTDProductionLimit = MakeField("EDTDProductionLimit", false));
    form->addRow(QStringLiteral("Energy counter reset:"),
                 CoBTDResetType = MakeChooser(
                     "CoBTDResetType", {QStringLiteral("at sunrise"), QStringLiteral("at fixed time")}));
    form->addRow(QStringLiteral("Fixed reset time:"), EDTDResetTime = MakeField("EDTDResetTime", false));
    form->addRow(QStringLiteral("Latitude:"), EDLatitude = MakeField("EDLatitude", false));
    form->addRow(QStringLiteral("Longitude:"), EDLongitude = MakeField("EDLongitude", false));
    grid->addWidget(tandora, 0, 0);

    auto* time = MakeGroup("GBTime", QStringLiteral("Date and time:"));
    auto* timeForm = new QFormLayout(time);
    timeForm->addRow(QStringLiteral("Time zone:"),
                     CoBTimeZone = MakeChooser("CoBTimeZone", TimeZoneChoices()));
    CBUseDST = new QCheckBox(QStringLiteral("Use summer time"));
    CBUseDST->setObjectName(QStringLiteral("CBUseDST"));
    CBTimeSync = new QCheckBox(QStringLiteral("Synchronize time automatically"));
    CBTimeSync->setObjectName(QStringLiteral("CBTimeSync"));
    CBSyncClient = new QCheckBox(QStringLiteral("Synchronize date and time with the client"));
    CBSyncClient->setObjectName(QStringLiteral("CBSyncClient"));
    timeForm->addRow(CBUseDST);
    timeForm->addRow(CBTimeSync);
    timeForm->addRow(CBSyncClient);
    grid->addWidget(time, 0, 1);

    auto* program = MakeGroup("GBProgram", QStringLiteral("Program settings:"));
    auto* programForm = new QFormLayout(program);
    CBReset = new QCheckBox(QStringLiteral("Reset unit on config. write"));
    CBReset->setObjectName(QStringLiteral("CBReset"));
    programForm->addRow(CBReset);
    programForm->addRow(QStringLiteral("Page shown at start:"),
                        CoBDefaultTab = MakeChooser("CoBDefaultTab", {}));
    // The index chosen here is turned into a language by LanguageOfChoice in closeEvent, so the
    // order of these entries matters.
    programForm->addRow(QStringLiteral("Language:"),
                        CoBLanguage =
                            MakeChooser("CoBLanguage", {QStringLiteral("Czech"), QStringLiteral("English"),
                                                        QStringLiteral("German"), QStringLiteral("Russian"),
                                                        QStringLiteral("Polish"), QStringLiteral("Custom")}));
    programForm->addRow(new QLabel(QStringLiteral("Note: Language change needs program restart.")));
    programForm->addRow(MakeButton(ACFWUpdate, "BUFWUpdate"));
    grid->addWidget(program, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    AddFieldCheck(EDTDProductionLimit, [](const QString& t) {
        return FormatPowerEnergyCheck(t, QStringLiteral("kW"), FDefTDProductionLimitMin,
                                      FDefTDProductionLimitMax);
    });
    // The delay must be a whole number from 60 to 10800 seconds.
    AddFieldCheck(EDDelayTimeTD,
                  [](const QString& t) { return FormatIntegerCheck(t, QStringLiteral("s"), 60, 10800); });
    // Latitude is limited to -80..80 degrees and longitude to -180..180.
    AddFieldCheck(EDLatitude,
                  [](const QString& t) { return FormatIntegerCheck(t, QStringLiteral("°"), -80, 80); });
    AddFieldCheck(EDLongitude,
                  [](const QString& t) { return FormatIntegerCheck(t, QStringLiteral("°"), -180, 180); });
    // The fallback reset time is given in minutes from midnight. Example: 4 hours and 30 minutes
    // gives 60*4+30 = 270.
    AddFieldCheck(EDTDResetTime,
                  [](const QString& t) { return FormatHMCheck(t, 60 * FDefTDResetHour + FDefTDResetMin); });
    return page;
}

QWidget* TMainForm::BuildLogPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSLog"));
    auto* layout = new QVBoxLayout(page);
    MMLog = new QPlainTextEdit;
    MMLog->setObjectName(QStringLiteral("MMLog"));
    MMLog->setReadOnly(true);
    MMLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MMLog, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save..."));
    save->setObjectName(QStringLiteral("BULogSave"));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("BULogClear"));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    // The log buttons are wired directly rather than through MakeAction, so an exception from
    // SaveLog is not turned into a message by that wrapper.
    connect(clear, &QPushButton::clicked, MMLog, &QPlainTextEdit::clear);
    connect(save, &QPushButton::clicked, this, &TMainForm::SaveLog);
    return page;
}

QWidget* TMainForm::BuildRemoteControlPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSRemoteControl"));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Firmware type:"), EDRCFWType = MakeField("EDRCFWType", true));
    form->addRow(QStringLiteral("Firmware version:"), EDRCFWVersion = MakeField("EDRCFWVersion", true));
    form->addRow(QStringLiteral("Serial number:"), EDRCSN = MakeField("EDRCSN", true));
    auto* link = new QHBoxLayout;
    link->addWidget(IMRCLink = MakeLamp("IMRCLink"));
    link->addWidget(new QLabel(QStringLiteral("Remote control link")), 1);
    form->addRow(link);
    return page;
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
    layout->addStretch(1);
    layout->addWidget(MakeButton(ACRead, "BURead"));
    layout->addWidget(MakeButton(ACWrite, "BUWrite"));
    layout->addWidget(MakeButton(ACExit, "BUExit"));
    return PNBottom = panel;
}

void TMainForm::BuildWindow() {
    // All actions are created first because the panels below build their buttons from them.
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

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(BuildMeasuredPanel());
    left->addWidget(BuildErrorPanel());
    top->addLayout(left);
    top->addWidget(BuildOtherStatusPanel());
    auto* right = new QVBoxLayout;
    right->addWidget(BuildCommPanel());
    PNOutStat = MakeGroup("PNOutStat", QStringLiteral("Output status:"));
    // The output status box gets an empty vertical layout for other code to fill.
    new QVBoxLayout(PNOutStat);
    right->addWidget(PNOutStat, 1);
    top->addLayout(right, 1);
    layout->addLayout(top);

    PNDesc = new QWidget;
    PNDesc->setObjectName(QStringLiteral("PNDesc"));
    auto* desc = new QHBoxLayout(PNDesc);
    desc->setContentsMargins(0, 0, 0, 0);
    desc->addWidget(new QLabel(QStringLiteral("Configuration / object name:")));
    EDDesc = MakeField("EDDesc", false);
    // The description field overrides MakeField's right alignment and is limited to 16 characters.
    EDDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EDDesc->setMaxLength(16);
    desc->addWidget(EDDesc, 1);
    layout->addWidget(PNDesc);

    PCConfig = new QTabWidget;
    PCConfig->setObjectName(QStringLiteral("PCConfig"));
    // Pages whose content is not built in this file get an empty vertical layout only.
    auto placeholder = [](const char* Name) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(Name));
        new QVBoxLayout(page);
        return page;
    };
    // The indices returned by addTab are kept because the tab order is fixed here: input 0,
    // outputs 1, schedules 2, other 3, statistics 4, remote control 5, log 6.
    FTabInput = PCConfig->addTab(BuildInputPage(), QStringLiteral("Input settings"));
    FTabOutputs = PCConfig->addTab(placeholder("TSOutputs"), QStringLiteral("Output settings"));
    FTabSchedules = PCConfig->addTab(placeholder("TSTimeSchedules"), QStringLiteral("Time schedules"));
    FTabOther = PCConfig->addTab(BuildOtherPage(), QStringLiteral("Other settings"));
    FTabStatistics = PCConfig->addTab(placeholder("TSStatistics"), QStringLiteral("Statistics"));
    FTabRC = PCConfig->addTab(BuildRemoteControlPage(), QStringLiteral("Remote Control"));
    FTabLog = PCConfig->addTab(BuildLogPage(), QStringLiteral("Log"));
    // The remote control page keeps its index but starts hidden.
    PCConfig->setTabVisible(FTabRC, false);
    layout->addWidget(PCConfig, 1);
    layout->addWidget(BuildBottomButtons());
    setCentralWidget(central);
    // Its button shows the hidden state only once the action emits changed.
    ACSwitchIE->setVisible(false);
    UpdateActions();
}

// ---- start-up completion and closing ----------------------------------------------------

void TMainForm::CompleteStartup() {
    // FStartup is cleared first, even on the failure path below.
    FStartup = false;
    const std::pair<int, std::pair<const char*, const char*>> plugins[] = {
        {FIndDrvUSB, {"Cannot find device driver library (%1).", "drvcom.so"}},
        {FIndProtocol, {"Cannot find communication protocol library (%1).", "prtqmk.so"}},
        {FIndAppCodec, {"Cannot find application codec library (%1).", "appcodecqm_qmf.so"}},
    };
    // Only the first plug-in that failed to load is reported; the window then closes without
    // showing.
    for (const auto& [index, message] : plugins) {
        if (index < 0) {
            ShowMessage(this, TMsgIcon::Stop,
                        QString::fromLatin1(message.first).arg(FPaths.ProgramFolder + message.second));
            CloseWindow();
            return;
        }
    }
    ApplyLanguage();
    ShowCaption();
    // The chooser is filled after ApplyLanguage, from the tab captions as they are at that point.
    // Chooser index i is tab i.
    CoBDefaultTab->clear();
    for (int i = 0; i < PCConfig->count(); ++i)
        CoBDefaultTab->addItem(PCConfig->tabText(i));
    PCConfig->setCurrentIndex(FDefaultTab);
    CoBDefaultTab->setCurrentIndex(FDefaultTab);
    FillPulseSourceChooser();
    // Defaults are applied before the optional file from the first argument, so the file is loaded
    // after them.
    SetDefaults();
    // Only an existing regular file named by the first argument is loaded.
    if (!FArguments.isEmpty() && QFileInfo(FArguments.first()).isFile())
        Load(FArguments.first());
    // Collections are built and every data item is updated before the window first appears.
    FProject->BuildCollections();
    FDataItems->ForceUpdate();
    show();
    // Set last, so a close before this point neither asks for confirmation nor saves settings.
    FLoaded = true;
}

void TMainForm::ShowCaption() {
    // An empty version is shown as "(unknown version)".
    const QString version = FPaths.Version.isEmpty() ? QStringLiteral("(unknown version)") : FPaths.Version;
    // simplified() removes the double space left by the empty middle part. Example: "X  1.2"
    // becomes "X 1.2".
    const QString title = QStringLiteral("%1 %2 %3").arg(ProductName, QString(), version).simplified();
    if (FRemoteControl)
        setWindowTitle(
            QStringLiteral("%1 %2 %3, %4")
                .arg(ProductName, QStringLiteral("Remote Control Module"), version, AppCopyright()));
    else
        setWindowTitle(QStringLiteral("%1, %2").arg(title, AppCopyright()));
}

void TMainForm::CloseWindow() {
    // FLoaded is cleared first, so the closeEvent triggered by close() neither asks nor writes
    // settings.
    FLoaded = false;
    close();
    FClosed = true;
    FMainTimer->stop();
    emit Finished();
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // Only a window that finished start-up asks before closing and saves its settings.
    if (FLoaded) {
        if (ShowMessage(this, TMsgIcon::Question, QStringLiteral("Exit Demlor?")) != TMsgAnswer::Yes) {
            // The window stays open, and the timer and Finished are left untouched.
            Event->ignore();
            return;
        }
        // The language and start page are taken from the choosers right before WriteSettings saves
        // them.
        FLanguage = LanguageOfChoice(CoBLanguage->currentIndex());
        FDefaultTab = CoBDefaultTab->currentIndex();
        WriteSettings();
        FLoaded = false;
    }
    Event->accept();
    FClosed = true;
    FMainTimer->stop();
    emit Finished();
}

void TMainForm::DoExit() {
    // This goes through closeEvent, so the Exit button asks for confirmation just like the
    // window's close button.
    close();
}
