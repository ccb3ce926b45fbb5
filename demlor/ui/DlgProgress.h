#pragma once
// Progress of running operations ("write", "event", ...): one frame per operation, shown while
// at least one runs. Starting an operation that is already shown reuses its frame.
#include <QDialog>
#include <QMap>
#include <QTimer>

class QLabel;
class QProgressBar;
class QVBoxLayout;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* Parent = nullptr);
    void Start(const QString& Operation, const QString& Text, int Steps);
    void Advance(const QString& Operation, int Position = 0);
    void Stop(const QString& Operation);
    int NestingLevel() const { return FLevel; }
    bool IsRunning(const QString& Operation) const { return FFrames.contains(Operation); }

private:
    struct TFrame {
        QWidget* Widget;
        QLabel* Caption;
        QProgressBar* Bar;
    };
    TFrame& FrameOf(const QString& Operation);
    QVBoxLayout* FLayout;
    QMap<QString, TFrame> FFrames;
    int FLevel = 0;
    QTimer FHide;
};
