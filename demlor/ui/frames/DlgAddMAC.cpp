/*
 * A modal dialog built once in the constructor and reused. Fill loads a station's MAC address and
 * the table rows, the caller runs the dialog, then reads Mac, SelectedRow and Label. Localize sets
 * every caption and button text. The constructor calls it with the built-in texts, so nothing
 * shows empty before a language is applied.
 */
#include "DlgAddMAC.h"

#include "FrameWidgets.h"
#include "LanguageKeys.h"
#include "Widgets.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAddMACForm::TAddMACForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("AddMACForm"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Read-only because the address comes from Fill. The next line overrides the right alignment
    // MakeField gives.
    form->addRow(LBNewMac = MakeCaption("LBNewMac"), EDNewMac = MakeField("EDNewMac", true));
    EDNewMac->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(LBLabel = MakeCaption("LBLabel"), EDLabel = MakeField("EDLabel", false));
    MakeUnitTextField(EDLabel);
    layout->addLayout(form);
    layout->addWidget(LBTablePos = MakeCaption("LBTablePos"));
    layout->addWidget(LBTable = new QListWidget);
    LBTable->setObjectName(QStringLiteral("LBTable"));
    // Wide enough for the sample row text in the dialog's font, plus 32 px to spare.
    LBTable->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("00 00 00 00 00 00 00 00 (MMMMMMMM)")) + 32);
    auto* buttons = new QDialogButtonBox;
    // The buttons start without text; the Localize call at the end of the constructor fills them.
    BUAdd = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    BUAdd->setObjectName(QStringLiteral("BUAdd"));
    BUIgnore = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    BUIgnore->setObjectName(QStringLiteral("BUIgnore"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Localize(TLanguageTexts{});
}

void TAddMACForm::Fill(const TMacAddress& Mac, const QStringList& Rows, int Preselected) {
    FMac = Mac;
    EDNewMac->setText(FormatMAC(Mac));
    // Clearing the label keeps an earlier station's label from carrying over into this one.
    EDLabel->clear();
    LBTable->clear();
    // QListWidget items are plain text: labels from the unit are never read as markup.
    LBTable->addItems(Rows);
    // In the list's default single-selection mode this also selects the row, which SelectedRow
    // reads back. An index outside the rows leaves nothing selected.
    LBTable->setCurrentRow(Preselected);
}

int TAddMACForm::SelectedRow() const {
    const QList<QListWidgetItem*> selected = LBTable->selectedItems();
    // With single selection there is at most one selected item, so the first one is the row.
    return selected.isEmpty() ? -1 : LBTable->row(selected.first());
}

QString TAddMACForm::Label() const {
    return UnitText(EDLabel->text());
}

void TAddMACForm::Localize(const TLanguageTexts& Texts) {
    setWindowTitle(Texts.Text("enc_dlg_caption"));
    LBNewMac->setText(Texts.Text("enc_dlg_new_mac"));
    LBLabel->setText(Texts.Text("enc_mac_name"));
    LBTablePos->setText(Texts.Text("enc_dlg_table_pos"));
    BUAdd->setText(Texts.Text("enc_dlg_ok"));
    BUIgnore->setText(Texts.Text("enc_dlg_cancel"));
}
