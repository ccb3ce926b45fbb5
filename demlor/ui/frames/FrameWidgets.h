#pragma once
// Controls and rules the output, schedule, station and remote-control frames share.
#include "OutputName.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TCaptionKeys;
class TLanguageTexts;
class TPXDataItem;

inline constexpr int KUnitTextLength = 8;

QLabel* MakeCaption(const char* Name);
QCheckBox* MakeCheckBox(const char* Name);
// Caption above its control, as the narrow output columns need.
void AddCaptioned(QVBoxLayout* Layout, QLabel* Caption, QWidget* Control);
// A label field of the unit: at most eight characters of its 8-bit code page. Longer text is
// cut and other characters become '?' in the field itself, so the user sees what is stored.
void MakeUnitTextField(QLineEdit* Field);
QString UnitText(const QString& Text);

// Replaces the choices; the selection is kept when it still exists, else the first is chosen.
void SetChoices(QComboBox* Chooser, const QStringList& Choices);
// Selects round(Value) clamped into the chooser's choices.
void SelectClamped(QComboBox* Chooser, double Value);

// A TEST button bound to a test item: a click asks the unit to flip the test, the item's value
// shows "TEST ON" in red or "TEST OFF".
class TTestButton : public QPushButton {
    Q_OBJECT
public:
    explicit TTestButton(const char* Name);
    void SetItem(TPXDataItem* Item) { FItem = Item; }
    // Shows the item's value; true while the test is on.
    void Show(TPXDataItem& Item);
    void Localize(const TLanguageTexts& Texts);
    bool TestOn() const { return FTestOn; }
    // Clicks are ignored while Busy returns true (an item update is being shown).
    void SetBusy(std::function<bool()> Busy) { FBusy = std::move(Busy); }

private:
    void Clicked();
    void ShowState();
    TPXDataItem* FItem = nullptr;
    std::function<bool()> FBusy;
    bool FTestOn = false, FClickActive = false;
    QString FTextOn = QStringLiteral("TEST ON"), FTextOff = QStringLiteral("TEST OFF");
};

// Columns of frames under their labels, with a thin separator between neighbouring columns.
// Labels are named LabelFormat with the column's output index (FirstIndex + column).
struct TColumnsPanel {
    QWidget* Panel = nullptr;
    std::vector<QLabel*> Labels;
};
TColumnsPanel MakeColumnsPanel(const char* Name, const char* LabelFormat, int FirstIndex,
                               const std::vector<std::vector<QWidget*>>& Columns);
// The column labels show the outputs' names in the language in force.
void NameColumns(TCaptionKeys& Captions, const TColumnsPanel& Panel, int FirstIndex);
