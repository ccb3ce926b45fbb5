#pragma once
// Today's (or a past day's) numbers of one phase or of the sum: surplus, consumption in the
// high and low tariff and production, each in its series' colour.
#include <QGroupBox>

#include <array>

class QLabel;
class QLineEdit;

class TPhaseStatFrame : public QGroupBox {
    Q_OBJECT
public:
    enum TField { fdSurplus, fdConsHT, fdConsLT, fdProduced };
    TPhaseStatFrame(int Index, const QString& Caption, QWidget* Parent = nullptr);
    QLineEdit* Field(TField Which) const { return FFields[Which]; }
    // The field captions: the statistics series' names, in series order.
    void SetSeriesNames(const std::array<QString, 5>& Names);

private:
    std::array<QLineEdit*, 4> FFields{};
    std::array<QLabel*, 4> FLabels{};
};
