#pragma once
// Review aid (--screenshots DIR): connects, waits for live values, saves one PNG of the main
// window per visible page and ends the program without asking.
#include <QObject>
#include <QString>

class TMainForm;
class QTabWidget;
class QTimer;

class TScreenshotRunner : public QObject {
    Q_OBJECT
public:
    TScreenshotRunner(TMainForm& Form, const QString& Folder);

signals:
    void Done(int ExitCode);

private:
    void Step();
    void Capture();
    // Saves a picture of the window as Name + ".png"; 1 when saved.
    int Save(const QString& Name);
    // Brings the page to front; the path of its picture without ".png".
    QString PagePicture(QTabWidget& Pages, int Index);
    TMainForm& FForm;
    QString FFolder;
    QTimer* FTimer;
    int FTicks = 0;
    int FSettled = 0;
    bool FConnectRequested = false;
};
