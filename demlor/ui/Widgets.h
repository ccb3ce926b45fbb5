#pragma once
// Small helpers the pages share to build and fill their controls.
#include "LanguageKeys.h"

#include <QColor>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TPXDataItem;

// Colours of the status display and the value fields.
namespace Colours {
inline const QColor ButtonFace = QColor(0xF0, 0xF0, 0xF0);
inline const QColor Yellow = Qt::yellow;
inline const QColor Lime = QColor(0x00, 0xFF, 0x00);
inline const QColor Red = Qt::red;
inline const QColor Blue = Qt::blue;
inline const QColor Green = QColor(0x00, 0x80, 0x00);
inline const QColor Black = Qt::black;
inline const QColor White = Qt::white;
inline const QColor InfoBackground = QColor(0xFF, 0xFF, 0xE1);
} // namespace Colours

QGroupBox* MakeGroup(const char* Name, const QString& Title);
// For a widget whose looks leave no part of it transparent (square corners): its repaints then
// leave the widgets behind it alone.
void PaintWholeArea(QWidget* Widget);
QLineEdit* MakeField(const char* Name, bool ReadOnly);
QComboBox* MakeChooser(const char* Name, const QStringList& Choices);
QLabel* MakeLamp(const char* Name);
// "LED_OFF", "LED_RED", ... from the resources.
void SetLamp(QLabel* Lamp, const char* Image);
// The field's text is normalised by Check when the user leaves it.
void AddFieldCheck(QLineEdit* Field, std::function<QString(const QString&)> Check);
// Sets the text only when it differs, so an unchanged value costs no repaint.
void SetText(QLineEdit* Field, const QString& Text);
void SetTextColour(QWidget* Widget, const QColor& Colour);
// Background of a field, chooser or check box (the info tint of a used output, white else).
void SetTint(QWidget* Widget, const QColor& Colour);
// Choice round(Value); values from NoChoice on (and negative ones) select nothing.
void SelectChoice(QComboBox* Chooser, double Value, int NoChoice);
QString WithUnit(TPXDataItem& Item, const QString& Unit);

// The unit words ("kW", "kWh", "s", "deg") of every display, as the language in force has them.
const TUnitWords& Units();
void SetUnits(const TUnitWords& Words);

// The captions a page takes from the language: each control is registered once with its key
// and gets its text in Apply, so building and localizing name the key in one place.
class TCaptionKeys {
public:
    using TSetter = std::function<void(const QString&)>;
    // A new label showing AKey's text.
    QLabel* Label(const char* AKey);
    QGroupBox* Group(const char* AName, const char* AKey);
    void Add(QLabel* ALabel, const char* AKey);
    void Add(QAbstractButton* AButton, const char* AKey);
    void Add(QGroupBox* ABox, const char* AKey);
    // A text made of the language's texts (composed labels, choice lists).
    void Add(std::function<void(const TLanguageTexts&)> AApply);
    void Apply(const TLanguageTexts& ATexts) const;

private:
    std::vector<std::function<void(const TLanguageTexts&)>> FAppliers;
};
// Replaces a chooser's choice texts in place: the selection (by index) stays.
void SetChoiceTexts(QComboBox* Chooser, const QStringList& Texts);
