#pragma once
// Today's (or a past day's) numbers of one phase or of the sum: surplus, consumption in the
// high and low tariff and production, each in its series' colour.
#include <QGroupBox>

#include <array>

class QLineEdit;

class TPhaseStatFrame : public QGroupBox {
    Q_OBJECT
public:
    enum TField { fdSurplus, fdConsHT, fdConsLT, fdProduced };
    TPhaseStatFrame(int Index, const QString& Caption, QWidget* Parent = nullptr);
    QLineEdit* Field(TField Which) const { return FFields[Which]; }

private:
    std::array<QLineEdit*, 4> FFields{};
};
