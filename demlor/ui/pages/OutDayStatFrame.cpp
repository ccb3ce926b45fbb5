/*
 * One row for an output's daily energy: a caption, the output's user-given label, and a
 * right-aligned field that the owner fills through Field(). The setters and getters only pass text
 * to and from the two labels.
 */
#include "OutDayStatFrame.h"

#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TOutDayStatFrame::TOutDayStatFrame(const QString& ObjectName, const QString& Caption, QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(ObjectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    FCaption = new QLabel(Caption, this);
    FCaption->setObjectName(QStringLiteral("LBCaption"));
    // The minimum width is measured from a sample text in the current font, so captions stacked in
    // a column start their labels at the same place.
    FCaption->setMinimumWidth(FCaption->fontMetrics().horizontalAdvance(QStringLiteral("Relay 22")));
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("LBName"));
    // Plain text keeps the label from interpreting markup characters in the unit's text.
    FLabel->setTextFormat(Qt::PlainText); // the unit's text, never markup
    FLabel->setMinimumWidth(FLabel->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")));
    FField = MakeField("EDEnergy", true);
    FField->setAlignment(Qt::AlignRight);
    row->addWidget(FCaption);
    // Stretch factor 1 gives the label all the spare width and keeps the energy field at the right
    // edge.
    row->addWidget(FLabel, 1);
    row->addWidget(FField);
}

void TOutDayStatFrame::SetCaption(const QString& Caption) {
    FCaption->setText(Caption);
}

QString TOutDayStatFrame::Caption() const {
    return FCaption->text();
}

void TOutDayStatFrame::SetLabel(const QString& Label) {
    FLabel->setText(Label);
}

QString TOutDayStatFrame::Label() const {
    return FLabel->text();
}
