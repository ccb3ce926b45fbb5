#pragma once
// One running operation in the progress dialog: its caption, the bar (position of maximum,
// shown in percent) and a line of figures (steps done, rate, time left).
#include <QFrame>

class QLabel;
class QProgressBar;
class TLanguageTexts;
struct TOperationProgress;

class TProgressFrame : public QFrame {
    Q_OBJECT
public:
    // Named after the operation, every "-" replaced by "_".
    explicit TProgressFrame(const QString& Operation, QWidget* Parent = nullptr);
    void Show(const TOperationProgress& Progress, const TLanguageTexts& Texts);
    // The bar at its maximum, as the operation ends.
    void Complete();

    QLabel* Caption() const { return LBCaption; }
    QProgressBar* Bar() const { return PBProgress; }
    QLabel* Detail() const { return LBDetail; }

private:
    QLabel* LBCaption;
    QProgressBar* PBProgress;
    QLabel* LBDetail;
};
