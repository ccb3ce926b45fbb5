#include "PhaseStatFrame.h"

#include "Widgets.h"

#include <QFormLayout>
#include <QLineEdit>

TPhaseStatFrame::TPhaseStatFrame(int Index, const QString& Caption, QWidget* Parent)
    : QGroupBox(Caption, Parent) {
    setObjectName(QStringLiteral("FrmPhaseStat%1").arg(Index));
    auto* form = new QFormLayout(this);
    const char* const names[] = {"EDSurplus", "EDConsHT", "EDConsLT", "EDProduced"};
    const QString captions[] = {QStringLiteral("Surplus:"), QStringLiteral("Cons. VT:"),
                                QStringLiteral("Cons. NT:"), QStringLiteral("Produced:")};
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i] = MakeField(names[i], true);
        FFields[i]->setAlignment(Qt::AlignRight);
        form->addRow(captions[i], FFields[i]);
    }
}
