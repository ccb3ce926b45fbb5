#pragma once
// Review aid (--screenshots DIR): pictures the connection dialog, connects, waits for live
// values, saves one PNG of the main window per page and, given a firmware file
// (--screenshot-firmware FILE), downloads it and pictures the progress dialog; then ends the
// program without asking.
#include <QObject>
#include <QString>

class TMainForm;
class QTabWidget;
class QTimer;
class QWidget;

class TScreenshotRunner : public QObject {
    Q_OBJECT
public:
    TScreenshotRunner(TMainForm& Form, const QString& Folder, const QString& Firmware = QString());

signals:
    void Done(int ExitCode);

private:
    enum class TStage { Connect, Settle, Download, Finish };
    void Step();
    void StepConnect();
    void StepSettle();
    void StepDownload();
    void Capture();
    void CaptureConnectionDialog();
    // False when the download cannot start (nothing to wait for).
    bool StartDownload();
    void Finish();
    // Saves a picture of the window (or of Widget) as Name + ".png"; 1 when saved.
    int Save(const QString& Name, QWidget* Widget = nullptr);
    // Brings the page to front; the path of its picture without ".png".
    QString PagePicture(QTabWidget& Pages, int Index);
    TMainForm& FForm;
    QString FFolder, FFirmware;
    QTimer* FTimer;
    TStage FStage = TStage::Connect;
    int FTicks = 0;
    int FSettled = 0;
    int FSaved = 0;
    bool FProgressSaved = false;
};
