#pragma once
// "Add wireless station": a station the unit does not know has announced itself; the user
// picks the table row it goes to and gives it a label.
#include "ItemText.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TLanguageTexts;

class TAddMACForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddMACForm(QWidget* Parent = nullptr);
    // Rows: "MAC (label)" of each table row; the first empty row (else row 0) is selected.
    void Fill(const TMacAddress& Mac, const QStringList& Rows, int Preselected);
    void Localize(const TLanguageTexts& Texts);
    const TMacAddress& Mac() const { return FMac; }
    // -1 when no row is selected.
    int SelectedRow() const;
    QString Label() const;

private:
    TMacAddress FMac{};
    QLabel *LBNewMac{}, *LBLabel{}, *LBTablePos{};
    QLineEdit *EDNewMac{}, *EDLabel{};
    QListWidget* LBTable{};
    QPushButton *BUAdd{}, *BUIgnore{};
};
