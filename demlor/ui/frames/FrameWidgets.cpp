/*
 * Helpers that build and tune the controls the frames share, and the TEST button and column panel
 * types. A unit text field cleans each user edit through UnitText, so the field only ever holds
 * text the unit can store. TTestButton writes a toggle request to its item when clicked and shows
 * the item's value when Show is called. MakeColumnsPanel only lays out widgets and unnamed labels,
 * and NameColumns registers a callback that later fills those labels with output names.
 */
#include "FrameWidgets.h"

#include "Conversions.h"
#include "LanguageKeys.h"
#include "Widgets.h"
#include "px_rtl_caller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

QLabel* MakeCaption(const char* Name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(Name));
    // Plain text makes a caption show its text literally, so markup-like characters in a name are
    // never rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QCheckBox* MakeCheckBox(const char* Name) {
    auto* box = new QCheckBox;
    box->setObjectName(QString::fromLatin1(Name));
    return box;
}

void AddCaptioned(QVBoxLayout* Layout, QLabel* Caption, QWidget* Control) {
    // The buddy lets the caption's mnemonic move focus to its control.
    Caption->setBuddy(Control);
    Layout->addWidget(Caption);
    Layout->addWidget(Control);
}

// The text is cut before it is cleaned, so the result never exceeds KUnitTextLength: "Küche€Bad1"
// becomes "Küche€Ba", then '€' (above 0xFF) becomes '?' while 'ü' (0xFC) stays, giving "Küche?Ba".
QString UnitText(const QString& Text) {
    QString text = Text.left(KUnitTextLength);
    for (QChar& c : text)
        if (c.unicode() > 0xFF || c.unicode() < 0x20)
            c = QLatin1Char('?');
    return text;
}

void MakeUnitTextField(QLineEdit* Field) {
    Field->setMaxLength(KUnitTextLength);
    Field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // textEdited fires only for user edits, so the setText below does not re-enter this handler;
    // the cursor is put back because setText moves it to the end, and it is clamped in case text
    // was cut.
    QObject::connect(Field, &QLineEdit::textEdited, Field, [Field](const QString& Text) {
        const QString text = UnitText(Text);
        if (text != Text) {
            const int cursor = Field->cursorPosition();
            Field->setText(text);
            Field->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
        }
    });
}

void SetChoices(QComboBox* Chooser, const QStringList& Choices) {
    // When the choices already match, nothing is rebuilt, so the selection stays and no signals
    // fire.
    bool same = Chooser->count() == Choices.size();
    for (int i = 0; same && i < Choices.size(); ++i)
        same = Chooser->itemText(i) == Choices[i];
    if (same)
        return;
    // Blocking signals keeps change handlers from reacting to the clear and refill; a selection of
    // 3 with only 2 new choices falls back to 0.
    const QSignalBlocker blocker(Chooser);
    const int selected = Chooser->currentIndex();
    Chooser->clear();
    Chooser->addItems(Choices);
    Chooser->setCurrentIndex(selected >= 0 && selected < Choices.size() ? selected : 0);
}

void SelectClamped(QComboBox* Chooser, double Value) {
    // An empty chooser is skipped because the upper clamp bound count - 1 would be -1.
    if (Chooser->count() == 0)
        return;
    // For example, 4.6 with three choices rounds to 5 and is clamped to index 2; the index is set
    // only when it differs, to avoid a needless change signal.
    const auto index = static_cast<int>(std::clamp<int64_t>(RoundEven(Value), 0, Chooser->count() - 1));
    if (Chooser->currentIndex() != index)
        Chooser->setCurrentIndex(index);
}

TTestButton::TTestButton(const char* Name) {
    setObjectName(QString::fromLatin1(Name));
    setCheckable(false);
    // The button starts disabled and showing the off state until it is enabled from outside and an
    // item value is shown.
    setEnabled(false);
    ShowState();
    connect(this, &QPushButton::clicked, this, &TTestButton::Clicked);
}

void TTestButton::Clicked() {
    // Clicks are dropped with no item bound, during a click already in progress, or while the Busy
    // callback reports an update being shown.
    if (!FItem || FClickActive || (FBusy && FBusy()))
        return;
    FClickActive = true;
    try {
        // The opposite of the shown state is requested: a button showing on writes 0; the shown
        // state only changes when the item's value comes back through Show.
        FItem->SetValueToWriteAsInt(FTestOn ? 0 : 1);
        FItem->ForceUpdate();
    } catch (...) {
        // The flag is cleared before rethrowing, so a failed write does not block every later
        // click.
        FClickActive = false;
        throw;
    }
    FClickActive = false;
}

void TTestButton::Show(TPXDataItem& Item) {
    // Any value that rounds to a nonzero number counts as test on.
    FTestOn = RoundEven(Item.Value()) != 0;
    ShowState();
}

void TTestButton::Localize(const TLanguageTexts& Texts) {
    FTextOn = Texts.Text("test_on");
    FTextOff = Texts.Text("test_off");
    ShowState();
}

void TTestButton::ShowState() {
    setText(FTestOn ? FTextOn : FTextOff);
    // Holding the button down keeps it visibly pressed while the test is on.
    setDown(FTestOn);
    SetTextColour(this, FTestOn ? Colours::Red : palette().color(QPalette::ButtonText));
}

TColumnsPanel MakeColumnsPanel(const char* Name, const char* LabelFormat, int FirstIndex,
                               const std::vector<std::vector<QWidget*>>& Columns) {
    TColumnsPanel result;
    result.Panel = new QWidget;
    result.Panel->setObjectName(QString::fromLatin1(Name));
    // Column c sits in grid column 2c with its label in row 0 and its widgets from row 1; odd grid
    // columns hold the separators. Two columns of 3 and 2 widgets give rows = 3, labels at (0,0)
    // and (0,2), a separator at column 1 spanning 4 rows, and stretch on row 4 and column 4.
    auto* grid = new QGridLayout(result.Panel);
    grid->setHorizontalSpacing(3);
    int rows = 0;
    for (const auto& column : Columns)
        rows = std::max(rows, static_cast<int>(column.size()));
    for (int c = 0; c < static_cast<int>(Columns.size()); ++c) {
        auto* label = new QLabel;
        label->setObjectName(QString::asprintf(LabelFormat, FirstIndex + c));
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        grid->addWidget(label, 0, 2 * c);
        result.Labels.push_back(label);
        for (int r = 0; r < static_cast<int>(Columns[c].size()); ++r)
            grid->addWidget(Columns[c][r], r + 1, 2 * c, Qt::AlignTop);
        if (c + 1 < static_cast<int>(Columns.size())) {
            auto* separator = new QFrame;
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setLineWidth(2);
            grid->addWidget(separator, 0, 2 * c + 1, rows + 1, 1);
        }
    }
    grid->setRowStretch(rows + 1, 1);
    grid->setColumnStretch(2 * static_cast<int>(Columns.size()), 1);
    return result;
}

void NameColumns(TCaptionKeys& Captions, const TColumnsPanel& Panel, int FirstIndex) {
    // The label pointers and FirstIndex are copied into the callback, so it does not depend on the
    // TColumnsPanel value outliving this call; label c gets the name of output FirstIndex + c.
    Captions.Add([Labels = Panel.Labels, FirstIndex](const TLanguageTexts& Texts) {
        for (size_t c = 0; c < Labels.size(); ++c)
            Labels[c]->setText(OutputName(FirstIndex + static_cast<int>(c), Texts));
    });
}
