/*
 * Declares the window class that ties the runtime project, the device map of data items, the
 * widgets and the timer cycle together. Runtime objects are held in unique_ptr members, so they
 * are released with the form, while widget and action pointers are plain members that start null.
 * Load and Save move each device-map entry between its data item and one node of a configuration
 * file, and Save first runs Collect so the item values match the controls. Runtime event handlers
 * run their bodies through Guarded, which turns a std::exception into two error lines in the log.
 */
#pragma once
// The configurator's main window: runtime project, device variables, pages, actions and the
// live cycle driven by the 10 ms timer.
#include "AppPaths.h"
#include "DeviceMap.h"
#include "DlgLogin.h"
#include "px_rtl_caller.h"

#include <QMainWindow>
#include <QPixmap>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TLineChart;
class TProgressForm;

// Filter of the open and save dialogs of configuration files.
QString ConfigFileFilter();

// Log levels of the log page (1 ... 7).
enum TLogLevel { llError = 1, llWarning, llNote, llHint, llInfo, llInputError, llIOError };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(const TAppPaths& Paths, const QStringList& Arguments, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Completes start-up (the first idle pass); also run by the first timer tick.
    void IdlePass();
    // These accessors only report the flags; each flag starts false.
    bool IsInitialized() const { return FInitialized; }
    bool IsLoaded() const { return FLoaded; }
    bool IsClosed() const { return FClosed; }

    // Configuration file, defaults and input checks.
    bool Load(const QString& FileName);
    // Runs Collect before writing, so values typed into the controls are saved even if they were
    // never sent to the unit.
    bool Save(const QString& FileName);
    // Copies the control values into the device-map items; choosers with no selection and
    // unchecked reset boxes leave their items unchanged.
    void Collect();
    void SetDefaults();
    // Works on the Prio and Phase values already stored in the output items, not on the controls.
    bool CheckInput();

    // Level takes a TLogLevel value; Guarded always logs with llError.
    void Log(int Level, const QString& Text, bool Show = false);
    // The form keeps ownership of both objects; callers get a raw pointer that is null while the
    // unique_ptr is empty and must not delete it.
    TDeviceMap* DeviceMap() const { return FDeviceMap.get(); }
    TPXProject* Project() const { return FProject.get(); }
    bool ReadEnabled() const { return FReadEnabled; }
    bool WriteEnabled() const { return FWriteEnabled; }
    bool ConfigWriting() const { return FConfigWriting; }
    void UpdateActions();

signals:
    void Finished();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // Construction.
    bool CreateProject();
    void BuildWindow();
    QWidget* BuildMeasuredPanel();
    QWidget* BuildErrorPanel();
    QWidget* BuildOtherStatusPanel();
    QWidget* BuildCommPanel();
    QWidget* BuildInputPage();
    QWidget* BuildOtherPage();
    QWidget* BuildLogPage();
    QWidget* BuildRemoteControlPage();
    QWidget* BuildBottomButtons();
    // Slot is a pointer to a parameterless member function of this form, so each action can be
    // bound to one of the Do methods.
    QAction* MakeAction(const char* Name, const QString& Caption, void (TMainForm::*Slot)());
    QPushButton* MakeButton(QAction* Action, const char* Name);
    QLineEdit* MakeField(const char* Name, bool ReadOnly);
    QComboBox* MakeChooser(const char* Name, const QStringList& Choices);
    QLabel* MakeLamp(const char* Name);
    void AddFieldCheck(QLineEdit* Field, std::function<QString(const QString&)> Check);
    void CompleteStartup();
    void ParseArguments();
    void ApplyPortOption();
    void SaveLog();
    void ReadSettings();
    void WriteSettings();
    void ApplyLanguage();
    void CloseWindow();

    // Cycle.
    void TimerTick();
    void ShowConnectionStatus();
    bool ProjectStatus(TPXComConnectionStatus& Status);
    bool IsCommandQueued();
    void SetStatusColour(const QColor& Colour);
    void DoConnect();
    void DoDisconnect();
    void DoConfigure();
    void DoRead();
    void DoWrite();
    void DoOpen();
    void DoSave();
    void DoFWUpdate();
    void DoSetDefaults();
    void DoSwitchIE();
    void DoExit();
    void ReadAll(bool Forced);
    void ClearWriteState();
    void WriteFailed();
    void SetRemoteControl(bool On);
    void ShowCaption();

    // Runtime events.
    void AttachItemUpdate(bool Attach);
    void EventError(TPXErrorCode ErrorCode, const std::string& Text);
    void EventProgress(TPXProgressEvent EventCode, int32_t Value, const std::string& Text);
    void EventItemUpdate(IPXProject Project, IPXDataItemList DataItems, IPXDataItem DataItem);
    void EventTargetInfo(IPXProject Project, TPXRetCode ReturnCode);
    void EventTargetLoginRequest(IPXProject Project, const std::string& TargetName, std::string& Username,
                                 std::string& Password, TPXBool& LoginResult);
    void EventWrite(IPXProject Project, TPXRetCode ReturnCode);
    void EventWriteAllParams(IPXProject Project, TPXRetCode ReturnCode);
    void EventWriteAndWait(IPXProject Project, TPXRetCode ReturnCode);
    // Every event handler catches its own errors and logs them.
    template <typename F> void Guarded(const char* Name, F&& Body) {
        try {
            Body();
        } catch (const std::exception& e) {
            Log(llError, QStringLiteral("Exception in %1").arg(QString::fromLatin1(Name)));
            Log(llError, QString::fromUtf8(e.what()));
        }
    }

    // Item display.
    void ShowItem(TPXDataItem& Item);
    void ShowPower(QLineEdit* Field, TPXDataItem& Item);
    void ShowErrors(TPXDataItem& Item);
    void ShowUnitDate();
    void ShowUnitTime();
    void ShowInputCheck(TPXDataItem& Item);
    void CheckFirmware(TPXDataItem& Item);
    void SelectChoice(QComboBox* Chooser, double Value, int NoChoice);
    void SetLamp(QLabel* Lamp, const char* Image);
    QString WithUnit(TPXDataItem& Item, const QString& Unit);
    void SetItemValue(TPXDataItem* Item, double Raw);
    void FillPulseSourceChooser();
    void OutputDefaults(int Index);
    void ScheduleDefaults(int Output, int Schedule);

    TAppPaths FPaths;
    QStringList FArguments;

    // Start-up state.
    bool FInitialized = false;
    // Starts true, unlike the other start-up flags, which start false.
    bool FStartup = true;
    bool FLoaded = false;
    bool FClosed = false;
    bool FInsideIdleHandler = false;
    bool FWasConnected = false;
    QString FLanguage;
    int FDefaultTab = 0;
    // Each of these indices stays -1 until a value is assigned to it.
    int FIndDrvUSB = -1, FIndProtocol = -1, FIndAppCodec = -1;
    bool FDataItemsChecked = true;
    // Cycle state.
    bool FBootMode = false, FDataUpdating = false, FConfigLoading = false, FConfigWriting = false;
    bool FConfigWritten = false, FReadEnabled = false, FWriteEnabled = false, FTriggerRead = false;
    int FReadCode = 0, FWriteCode = 0;
    bool FFirmwareWarned = false;
    // True only while SetDefaults runs; a guard object clears it even if an early exit or
    // exception occurs.
    bool FSettingDefaults = false;
    bool FFirmwareCheckPending = false;
    bool FUpdateInputCheck = false, FNewMac = false, FRemoteControl = false;
    // FOldConnRun starts at -1, so it differs from FConnRun (0) before any value has been copied
    // across.
    int FNewMacCnt = 0, FConnRun = 0, FOldConnRun = -1;
    TPXComConnectionStatus FLastStatus = pxcsDisconnected;
    int FUnitDay = 0, FUnitMonth = 0, FUnitYear = 0, FUnitHour = 0, FUnitMin = 0, FUnitSec = 0;
    int FUnitTDResetHour = 0, FUnitTDResetMin = 0, FUnitSunriseHour = 0, FUnitSunriseMin = 0;
    // Login: the configured credentials answer the first request of a connection; a repeated
    // request means the unit refused them and the user is asked.
    TLoginCredentials FLogin;
    int FLoginRequests = 0;
    QString FPortOption;
    QString FOpenFolder, FSaveFolder, FLastOpenFile, FLastSaveFile;

    // Defaults and limits (raw item units).
    static constexpr int64_t FDefPower = 50, FDefMinPower = 4, FDefMaxPower = 2000, FDefMinMaximalPower = 1,
                             FDefMinEnergy = 50, FDefMaxEnergy = 12000, FDefTDProductionLimit = 5,
                             FDefTDProductionLimitMin = 1, FDefTDProductionLimitMax = 500,
                             FDefPowerOffset = -10, FDefPowerOffsetMin = -8000, FDefPowerOffsetMax = 1000,
                             FDefFBOriginMin = 0, FDefFBOriginMax = 100000000, FDefFBImpulses = 1000,
                             FDefFBImpulsesMin = 10, FDefFBImpulsesMax = 100000, FDefTDResetHour = 8,
                             FDefTDResetMin = 0;
    // Not constexpr like the limits above, so this multiplier can change at run time.
    double FEnergyMultiplier = 3600;

    // Runtime objects.
    std::unique_ptr<TPXProjectGroup> FProjectGroup;
    // Members are destroyed in reverse order of declaration, so FDeviceMap goes first, then the
    // item list and the other runtime objects, and FProjectGroup goes last.
    std::unique_ptr<TPXProject> FProject;
    std::unique_ptr<TPXPluginList> FDrivers, FProtocols, FApplicationCodecs, FDebugInfoLoaders;
    std::unique_ptr<TPXComProfile> FCurrentProfile;
    std::unique_ptr<TPXTargetSystem> FTargetSystem;
    std::unique_ptr<TPXDataItemList> FDataItems;
    // Declared last, the map is destroyed before the runtime objects declared above it.
    std::unique_ptr<TDeviceMap> FDeviceMap;

    // Window.
    QMap<QString, QPixmap> FImages;
    QTimer* FMainTimer = nullptr;
    TProgressForm* FProgress = nullptr;
    QTabWidget* PCConfig = nullptr;
    QWidget *PNMeas = nullptr, *PNErrors = nullptr, *PNOthers = nullptr, *PNOutStat = nullptr,
            *PNDesc = nullptr;
    QWidget *PNComm = nullptr, *PNBottom = nullptr;
    QLabel *PNConnRun = nullptr, *PNConnText = nullptr;
    // The {} initialisers leave every widget pointer null until the window code assigns it.
    QLineEdit *EDPowerL1{}, *EDPowerL2{}, *EDPowerL3{}, *EDPowerSum{}, *EDFB1Power{}, *EDFB1Energy{};
    QLabel *IMErrL1{}, *IMInfLowTarif{}, *IMInfTandora{}, *IMInfTestOutputs{}, *IMInfIsDST{}, *IMRCLink{};
    QLineEdit *EDDateReg{}, *EDTimeReg{}, *EDDateClient{}, *EDTimeClient{}, *EDTimeTD{}, *EDSunrise{};
    QLineEdit *EDFWType{}, *EDFWVersion{}, *EDSN{}, *EDDesc{};
    QLineEdit *EDRCFWType{}, *EDRCFWVersion{}, *EDRCSN{};
    QComboBox *CoBIDir1{}, *CoBIDir2{}, *CoBIDir3{}, *CoBRegSetup{}, *CoBPhaseOrder{}, *CoBPhaseSel{};
    QLineEdit *EDIMul{}, *EDIDiv{}, *EDPowerOffset{}, *EDFB1Origin{}, *EDFB1Impulses{};
    QCheckBox* CBFB1Reset{};
    QComboBox* CoBFB1Prod{};
    QLineEdit *EDDelayTimeTD{}, *EDTDProductionLimit{}, *EDTDResetTime{}, *EDLatitude{}, *EDLongitude{};
    QComboBox *CoBTDResetType{}, *CoBTimeZone{}, *CoBDefaultTab{}, *CoBLanguage{};
    QCheckBox *CBUseDST{}, *CBTimeSync{}, *CBSyncClient{}, *CBReset{};
    TLineChart* CHInputCheck{};
    QPlainTextEdit* MMLog{};
    QAction *ACConnect{}, *ACDisconnect{}, *ACConfig{}, *ACRead{}, *ACWrite{}, *ACOpen{}, *ACSave{};
    QAction *ACFWUpdate{}, *ACSwitchIE{}, *ACSetDefaults{}, *ACExit{};
    // Tab indices default to 0 through 6 in the order listed here.
    int FTabInput = 0, FTabOutputs = 1, FTabSchedules = 2, FTabOther = 3, FTabStatistics = 4, FTabRC = 5,
        FTabLog = 6;
};
