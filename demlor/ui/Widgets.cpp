#include "Widgets.h"

#include "Conversions.h"
#include "LanguageKeys.h"
#include "px_rtl_caller.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

QGroupBox* MakeGroup(const char* Name, const QString& Title) {
    auto* box = new QGroupBox(Title);
    box->setObjectName(QString::fromLatin1(Name));
    return box;
}

namespace {

// Paints a widget's whole area before the widget draws itself, and tells Qt so. The stylesheet
// withdraws that promise from every widget it styles (its rules may leave corners or
// translucent parts), so it is given again after each polish.
class TWholeAreaPainter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* widget = static_cast<QWidget*>(Watched);
        switch (Event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
            widget->setAttribute(Qt::WA_OpaquePaintEvent);
            break;
        case QEvent::Paint:
            PaintBackground(*widget, static_cast<QPaintEvent*>(Event)->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    // What Qt paints under a widget that does not cover its area: its background brush, then
    // the stylesheet's background rule.
    static void PaintBackground(QWidget& Widget, const QRect& Area) {
        QPainter painter(&Widget);
        painter.fillRect(Area, Widget.palette().brush(Widget.backgroundRole()));
        if (Widget.testAttribute(Qt::WA_StyledBackground)) {
            QStyleOption option;
            option.initFrom(&Widget);
            Widget.style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, &Widget);
        }
    }
};

} // namespace

void PaintWholeArea(QWidget* Widget) {
    // Owned by the widget: it lives exactly as long as what it watches.
    Widget->installEventFilter(new TWholeAreaPainter(Widget));
    Widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

QLineEdit* MakeField(const char* Name, bool ReadOnly) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(Name));
    field->setReadOnly(ReadOnly);
    // The unit's values change several times a second: a field that covers its area repaints
    // alone, without the panels and group boxes behind it. Without our stylesheet the corners
    // of the frame take the colour of the window.
    if (ReadOnly) {
        field->setBackgroundRole(QPalette::Window);
        PaintWholeArea(field);
    }
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00 kWh")) + 12);
    return field;
}

QComboBox* MakeChooser(const char* Name, const QStringList& Choices) {
    auto* chooser = new QComboBox;
    chooser->setObjectName(QString::fromLatin1(Name));
    chooser->addItems(Choices);
    return chooser;
}

QLabel* MakeLamp(const char* Name) {
    auto* lamp = new QLabel;
    lamp->setObjectName(QString::fromLatin1(Name));
    const int size = lamp->fontMetrics().height();
    lamp->setFixedSize(size, size);
    lamp->setScaledContents(true);
    SetLamp(lamp, "LED_OFF");
    return lamp;
}

void SetLamp(QLabel* Lamp, const char* Image) {
    const QString name = QString::fromLatin1(Image);
    if (Lamp->property("image").toString() == name)
        return;
    QPixmap pixmap;
    if (!QPixmapCache::find(name, &pixmap)) {
        pixmap = QPixmap(QStringLiteral(":/") + name);
        QPixmapCache::insert(name, pixmap);
    }
    Lamp->setPixmap(pixmap);
    Lamp->setProperty("image", name);
}

void AddFieldCheck(QLineEdit* Field, std::function<QString(const QString&)> Check) {
    QObject::connect(Field, &QLineEdit::editingFinished, Field,
                     [Field, Check = std::move(Check)] { Field->setText(Check(Field->text())); });
}

void SetText(QLineEdit* Field, const QString& Text) {
    if (Field->text() != Text)
        Field->setText(Text);
}

namespace {

// Text colour and background tint share the widget's own style rule, which wins over the
// application stylesheet.
void ApplyColours(QWidget* Widget) {
    const QColor text = Widget->property("colour").value<QColor>();
    const QColor tint = Widget->property("tint").value<QColor>();
    QString rule;
    if (text.isValid())
        rule += QStringLiteral("color: %1;").arg(text.name());
    if (tint.isValid())
        rule += QStringLiteral("background: %1;").arg(tint.name());
    Widget->setStyleSheet(rule);
}

} // namespace

void SetTextColour(QWidget* Widget, const QColor& Colour) {
    if (Widget->property("colour").value<QColor>() == Colour)
        return;
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Text, Colour);
    palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(palette);
    Widget->setProperty("colour", Colour);
    ApplyColours(Widget);
}

void SetTint(QWidget* Widget, const QColor& Colour) {
    if (Widget->property("tint").value<QColor>() == Colour)
        return;
    Widget->setProperty("tint", Colour);
    ApplyColours(Widget);
}

void SelectChoice(QComboBox* Chooser, double Value, int NoChoice) {
    const int64_t index = RoundEven(Value);
    const int choice =
        index >= 0 && index < Chooser->count() && index < NoChoice ? static_cast<int>(index) : -1;
    if (Chooser->currentIndex() != choice)
        Chooser->setCurrentIndex(choice);
}

QString WithUnit(TPXDataItem& Item, const QString& Unit) {
    return QString::fromStdString(Item.ValueAsText()) + ' ' + Unit;
}

namespace {
TUnitWords& UnitStore() {
    static TUnitWords words = UnitWords(TLanguageTexts{});
    return words;
}
} // namespace

const TUnitWords& Units() {
    return UnitStore();
}

void SetUnits(const TUnitWords& Words) {
    UnitStore() = Words;
}

QLabel* TCaptionKeys::Label(const char* AKey) {
    auto* label = new QLabel;
    Add(label, AKey);
    return label;
}

QGroupBox* TCaptionKeys::Group(const char* AName, const char* AKey) {
    QGroupBox* box = MakeGroup(AName, QString());
    Add(box, AKey);
    return box;
}

void TCaptionKeys::Add(QLabel* ALabel, const char* AKey) {
    Add([ALabel, AKey](const TLanguageTexts& T) { ALabel->setText(T.Text(AKey)); });
}

void TCaptionKeys::Add(QAbstractButton* AButton, const char* AKey) {
    Add([AButton, AKey](const TLanguageTexts& T) { AButton->setText(T.Text(AKey)); });
}

void TCaptionKeys::Add(QGroupBox* ABox, const char* AKey) {
    Add([ABox, AKey](const TLanguageTexts& T) { ABox->setTitle(T.Text(AKey)); });
}

void TCaptionKeys::Add(std::function<void(const TLanguageTexts&)> AApply) {
    // Built-in texts at once: a control never shows an empty caption before localization.
    static const TLanguageTexts defaults;
    AApply(defaults);
    FAppliers.push_back(std::move(AApply));
}

void TCaptionKeys::Apply(const TLanguageTexts& ATexts) const {
    for (const auto& apply : FAppliers)
        apply(ATexts);
}

void SetChoiceTexts(QComboBox* Chooser, const QStringList& Texts) {
    for (int i = 0; i < Texts.size() && i < Chooser->count(); ++i)
        Chooser->setItemText(i, Texts[i]);
}
