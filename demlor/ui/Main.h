#pragma once
// The configurator's main window. It composes the pages and panels, the actions and the
// connection session; the pages do their own showing, collecting, defaults and texts.
#include "AppPaths.h"
#include "ItemBindings.h"
#include "LanguageFile.h"
#include "Page.h"
#include "Session.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QPushButton;
class QTabWidget;
class TComConfigForm;
class TCommPanel;
class TDescriptionPanel;
class TErrorPanel;
class TInputPage;
class TLogPage;
class TMeasuredPanel;
class TOtherPage;
class TOtherStatusPanel;
class TOutputStatusPanel;
class TOutputsPage;
class TProgressForm;
class TRemoteControlPage;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(const TAppPaths& Paths, const QStringList& Arguments, QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The first pass completes start-up; later passes give the pages their idle update.
    void IdlePass();
    bool IsInitialized() const { return FInitialized; }
    bool IsLoaded() const { return FLoaded; }
    bool IsClosed() const { return FClosed; }

    // Configuration file, defaults and input checks.
    bool Load(const QString& FileName);
    bool Save(const QString& FileName);
    void Collect();
    void SetDefaults();
    bool CheckInput();

    void Log(int Level, const QString& Text, bool Show = false);
    TConnectionSession& Session() { return FSession; }
    TDeviceMap* DeviceMap() const { return FSession.IsOpen() ? &FSession.Map() : nullptr; }
    bool ReadEnabled() const { return FSession.ReadEnabled(); }
    bool WriteEnabled() const { return FSession.WriteEnabled(); }
    bool ConfigWriting() const { return FSession.Writing(); }
    void UpdateActions();

signals:
    void Finished();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // Construction.
    void BuildActions();
    void BuildWindow();
    QWidget* BuildBottomButtons();
    QAction* MakeAction(const char* Name, const QString& Caption, void (TMainForm::*Slot)());
    QPushButton* MakeButton(QAction* Action, const char* Name);
    int AddPage(TPage* Page);
    void ConnectSession();
    void CompleteStartup();
    void ParseArguments();
    void ApplyPortOption();
    // The serial driver's configuration text (its defaults when the driver has none).
    QString DriverConfig();
    QString ConfiguredPort();
    void ReadSettings();
    void WriteSettings();
    // The language file's texts (FTexts) and sub-documents, read once at start-up.
    TLanguageFile ReadLanguage();
    void ApplyLanguage(const TLanguageFile& Language);
    QString ConfigFilter() const;
    void LocalizeWindow();
    void CloseWindow();
    void ShowCaption();
    // The pages' idle update runs once after whatever changed, never on a clock.
    void ScheduleIdle();
    // Every control shows its item again (after loads and defaults, where unchanged values
    // raise no update).
    void ShowAllItems();

    // Actions.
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

    void ShowItem(TPXDataItem& Item);
    void SetRemoteControl(bool On);
    void SetWirelessModule(bool Present);
    void ShowWirelessView(bool Wireless);

    TAppPaths FPaths;
    QStringList FArguments;
    TConnectionSession FSession;
    TItemBindings FBindings;
    std::unique_ptr<TPageContext> FContext;
    QTimer FIdle;

    // Start-up state.
    bool FInitialized = false;
    bool FStartup = true;
    bool FLoaded = false;
    bool FClosed = false;
    bool FInsideIdleHandler = false;
    bool FDataUpdating = false;
    bool FRemoteControl = false;
    bool FWirelessModule = false, FWirelessView = false;
    QString FLanguage;
    TLanguageTexts FTexts;
    int FDefaultTab = 0;
    QString FPortOption;
    QString FOpenFolder, FSaveFolder, FLastOpenFile, FLastSaveFile;

    // Window.
    TProgressForm* FProgress = nullptr;
    TComConfigForm* FComConfig = nullptr;
    QTabWidget* PCConfig = nullptr;
    std::vector<TPage*> FPages;
    TMeasuredPanel* FMeasured{};
    TErrorPanel* FErrors{};
    TOtherStatusPanel* FOtherStatus{};
    TCommPanel* FComm{};
    TOutputStatusPanel* FOutStatus{};
    TDescriptionPanel* FDescription{};
    TInputPage* FInputPage{};
    TOutputsPage* FOutputsPage{};
    TOtherPage* FOtherPage{};
    TRemoteControlPage* FRemotePage{};
    TLogPage* FLogPage{};
    QWidget* PNBottom{};
    QAction *ACConnect{}, *ACDisconnect{}, *ACConfig{}, *ACRead{}, *ACWrite{}, *ACOpen{}, *ACSave{};
    QAction *ACFWUpdate{}, *ACSwitchIE{}, *ACSetDefaults{}, *ACExit{};
    int FTabInput = 0, FTabOutputs = 1, FTabSchedules = 2, FTabOther = 3, FTabStatistics = 4, FTabRC = 5,
        FTabLog = 6;
};
