/*
 * A group box with four labelled fields, created in TField order (surplus, high tariff, low
 * tariff, produced). SetSeriesNames supplies the captions afterwards.
 */
#include "PhaseStatFrame.h"

#include "Widgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TPhaseStatFrame::TPhaseStatFrame(int Index, const QString& Caption, QWidget* Parent)
    : QGroupBox(Caption, Parent) {
    setObjectName(QStringLiteral("FrmPhaseStat%1").arg(Index));
    auto* form = new QFormLayout(this);
    const char* const names[] = {"EDSurplus", "EDConsHT", "EDConsLT", "EDProduced"};
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i] = MakeField(names[i], true);
        FFields[i]->setAlignment(Qt::AlignRight);
        form->addRow(FLabels[i] = new QLabel, FFields[i]);
    }
}

void TPhaseStatFrame::SetSeriesNames(const std::array<QString, 5>& Names) {
    // Fields in their order (surplus, high tariff, low tariff, produced) and their series.
    const int series[] = {1, 3, 4, 0};
    for (size_t i = 0; i < FLabels.size(); ++i)
        FLabels[i]->setText(Names[static_cast<size_t>(series[i])] + QLatin1Char(':'));
}
