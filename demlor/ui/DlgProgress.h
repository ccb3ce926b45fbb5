#pragma once
// Progress of running operations ("event" for the runtime's progress, "write" for the
// configuration write): one frame per operation, stacked in the order they started, shown
// while at least one runs. A second start of a running operation reuses its frame one nesting
// level deeper; the first Stop ends it. Every Advance and Stop looks its frame up afresh, so a
// call for an operation that has ended does nothing.
#include "LanguageKeys.h"
#include "ProgressOperations.h"

#include <QDialog>
#include <QTimer>

#include <map>

class QVBoxLayout;
class TProgressFrame;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* Parent = nullptr);
    void Start(const QString& Operation, const QString& Text, int Steps);
    // Position 0 moves the bar one step.
    void Advance(const QString& Operation, int Position = 0);
    void Stop(const QString& Operation);
    void Localize(const TLanguageTexts& Texts);

    // The frame of a running operation; null otherwise.
    TProgressFrame* Frame(const QString& Operation) const;
    // 0 when the operation does not run.
    int NestingLevel(const QString& Operation) const;
    int FrameCount() const { return static_cast<int>(FFrames.size()); }

private:
    TProgressOperations FOperations;
    TLanguageTexts FTexts;
    std::map<QString, TProgressFrame*> FFrames; // owned as children
    QVBoxLayout* FLayout;
    QTimer FHide;
};
