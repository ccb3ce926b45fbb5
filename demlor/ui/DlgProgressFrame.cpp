/*
 * Lays out one progress frame as a caption, a percent bar and a softer detail line, stacked with
 * no margins. Show copies a whole progress snapshot into them: caption text, bar range 0 to
 * Maximum, position, and the detail text built from the snapshot and the language texts. Complete
 * pushes the bar to whatever maximum it has.
 */
#include "DlgProgressFrame.h"

#include "ProgressOperations.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TProgressFrame::TProgressFrame(const QString& Operation, QWidget* Parent)
    : QFrame(Parent), LBCaption(new QLabel(this)), PBProgress(new QProgressBar(this)),
      LBDetail(new QLabel(this)) {
    // Object names cannot take a "-" usefully in lookups, so an operation "config-write" gives the
    // frame name "config_write"; QString(Operation) copies first because replace works in place.
    setObjectName(QString(Operation).replace('-', '_'));
    setMinimumWidth(380);
    LBCaption->setObjectName(QStringLiteral("LBCaption"));
    PBProgress->setObjectName(QStringLiteral("PBProgress"));
    // Qt's %p is the percentage, so position 30 of maximum 120 reads "25 %".
    PBProgress->setFormat(QStringLiteral("%p %"));
    LBDetail->setObjectName(QStringLiteral("LBDetail"));
    LBDetail->setEnabled(false); // secondary figures, drawn softer than the caption
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LBCaption);
    layout->addWidget(PBProgress);
    layout->addWidget(LBDetail);
}

void TProgressFrame::Show(const TOperationProgress& Progress, const TLanguageTexts& Texts) {
    LBCaption->setText(Progress.Text);
    PBProgress->setRange(0, Progress.Maximum);
    PBProgress->setValue(Progress.Position);
    LBDetail->setText(ProgressDetail(Progress, Texts));
}

void TProgressFrame::Complete() {
    PBProgress->setValue(PBProgress->maximum());
}
