/*
 * Builds the serial connection dialog and converts between its controls and the driver's
 * configuration XML. The controls start from the defaults and the current port list. Load reads
 * the port list again and overlays only the elements that a root named serial_driver_configuration
 * holds, so missing or unreadable ones keep their current values. Result writes every element back
 * from the controls, and stores each choice as its index, not its text. SelectPort and PortPath
 * handle the port field, so a typed path the system does not list survives both directions.
 */
#include "ComConfig.h"

#include "LanguageKeys.h"
#include "SerialBaudRates.h"
#include "SerialPorts.h"
#include "Widgets.h"
#include "Xml.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Documents with any other root are ignored by Load.
const std::string KRoot = "serial_driver_configuration";
// An index into the driver's rate table. The assert stops the build if the table changes so that
// this index no longer means 38400.
constexpr int KDefaultBaudRate = 9;
static_assert(kSerialBaudRates[KDefaultBaudRate] == 38400);
// Index into the order Localize gives: databits7, databits8.
constexpr int KDefaultDataBits = 1; // 8 bits
constexpr int KDefaultReadTimeout = 1000;
constexpr int KDefaultInterByteTimeout = 5;
// Longer than any sensible pause between two bytes; a larger number is not a timeout.
constexpr int KMaxInterByteTimeout = 60000;

// "110 Bd" ...: the driver's own table, so the dialog offers exactly the rates it knows.
QStringList BaudRateChoices() {
    QStringList choices;
    // The choices follow the table order, so the index stored in the XML is also an index into
    // kSerialBaudRates.
    for (const int rate : kSerialBaudRates)
        choices << QStringLiteral("%1 Bd").arg(rate);
    return choices;
}

QComboBox* Chooser(const char* Name, const QStringList& Choices) {
    auto* chooser = new QComboBox;
    chooser->setObjectName(QString::fromLatin1(Name));
    chooser->addItems(Choices);
    return chooser;
}

QSpinBox* Milliseconds(const char* Name, int Minimum, int Maximum, int Step) {
    auto* field = new QSpinBox;
    field->setObjectName(QString::fromLatin1(Name));
    field->setRange(Minimum, Maximum);
    field->setSingleStep(Step);
    field->setSuffix(QStringLiteral(" [ms]"));
    return field;
}

std::optional<qint64> IntegerOf(const TXmlNode* Node) {
    if (!Node)
        return std::nullopt;
    bool ok = false;
    // Surrounding spaces are trimmed, so " 12 " gives 12, while "12a" or an empty text gives
    // nullopt.
    const qint64 value = QString::fromStdString(Node->AsDisplayString()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An index outside the choices keeps the selection, as a text that is no number does.
void SelectIndex(QComboBox* Chooser, const TXmlNode* Node) {
    // For example, baud_rate 99 with fewer choices leaves the current rate selected.
    if (const auto index = IntegerOf(Node); index && *index >= 0 && *index < Chooser->count())
        Chooser->setCurrentIndex(static_cast<int>(*index));
}

// Numbers beyond the field's range saturate at its ends.
void SetMilliseconds(QSpinBox* Field, const TXmlNode* Node) {
    if (const auto value = IntegerOf(Node))
        Field->setValue(static_cast<int>(std::clamp<qint64>(*value, Field->minimum(), Field->maximum())));
}

void AddValue(TXmlNode* Root, const char* Name, int Value) {
    // Each call appends one child element, so Result's call order fixes the element order.
    Root->Children().Add(Name)->SetAsDisplayString(std::to_string(Value));
}

void SetLabel(QFormLayout* Form, QWidget* Field, const QString& Text) {
    // Does nothing when the field has no QLabel in the form.
    if (auto* label = qobject_cast<QLabel*>(Form->labelForField(Field)))
        label->setText(Text);
}

} // namespace

TComConfigForm::TComConfigForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ComConfigForm"));
    CBPort = Chooser("CBPort", {});
    // Editable so a path can be typed. NoInsert keeps typed text out of the item list, so the
    // items stay the listed ports.
    CBPort->setEditable(true);
    CBPort->setInsertPolicy(QComboBox::NoInsert);
    CBPort->setMinimumContentsLength(40);
    CBBaudRate = Chooser("CBBaudRate", BaudRateChoices());
    // Choice texts come from Localize.
    CBDataBits = Chooser("CBDataBits", QStringList(2, QString()));
    CBStopBits = Chooser("CBStopBits", QStringList(2, QString()));
    CBParity = Chooser("CBParity", QStringList(5, QString()));
    SEReadTimeout = Milliseconds("SEReadTimeout", 10, 10000, 10);
    SEInterByteTimeout = Milliseconds("SEInterByteTimeout", 1, KMaxInterByteTimeout, 1);

    GBPort = new QGroupBox;
    GBPort->setObjectName(QStringLiteral("GBPort"));
    FPortForm = new QFormLayout(GBPort);
    // Labels of their own: an empty text would make the form leave them out, and Localize
    // would have nothing to name.
    FPortForm->addRow(new QLabel, CBPort);
    FPortForm->addRow(new QLabel, CBBaudRate);
    FPortForm->addRow(new QLabel, CBDataBits);
    FPortForm->addRow(new QLabel, CBStopBits);
    FPortForm->addRow(new QLabel, CBParity);
    GBTimeouts = new QGroupBox;
    GBTimeouts->setObjectName(QStringLiteral("GBTimeouts"));
    FTimeoutForm = new QFormLayout(GBTimeouts);
    FTimeoutForm->addRow(new QLabel, SEReadTimeout);
    FTimeoutForm->addRow(new QLabel, SEInterByteTimeout);

    BUOk = new QPushButton;
    BUOk->setObjectName(QStringLiteral("BUOk"));
    BUOk->setDefault(true);
    BUCancel = new QPushButton;
    BUCancel->setObjectName(QStringLiteral("BUCancel"));
    BUDefaults = new QPushButton;
    BUDefaults->setObjectName(QStringLiteral("BUDefaults"));
    connect(BUOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BUCancel, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well
    connect(BUDefaults, &QPushButton::clicked, this, &TComConfigForm::SetDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BUDefaults);
    buttons->addStretch(1);
    buttons->addWidget(BUOk);
    buttons->addWidget(BUCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GBPort);
    layout->addWidget(GBTimeouts);
    layout->addLayout(buttons);
    // Fills the labels and choice texts before the defaults select their indexes.
    Localize(TLanguageTexts(ComDriverKeys()));
    SetDefaults();
    // SetDefaults leaves the port field alone, so ports are read separately.
    ReadPorts();
}

bool TComConfigForm::Config(QString& Text) {
    // Overlays Text first, so the modal dialog opens on that configuration.
    Load(Text);
    if (exec() != QDialog::Accepted)
        return false;
    // Text changes only on acceptance; Cancel or Escape return false and leave it as it was.
    Text = Result();
    return true;
}

void TComConfigForm::Load(const QString& Text) {
    TXml xml(TXmlDialect::Configurator);
    xml.SetText(Text.toStdString());
    // Reads ports before the overlay, so the port in Text is matched against the current list. A
    // text without a port keeps what was typed.
    ReadPorts();
    // Empty text or a foreign root leaves the controls as they were.
    if (const TXmlNode* root = xml.Root(); root && root->Name() == KRoot)
        Overlay(*root);
}

void TComConfigForm::Overlay(const TXmlNode& Root) {
    // When no port element is present, the current port stays.
    if (const TXmlNode* port = Root.FindChild("port"))
        SelectPort(QString::fromStdString(port->AsDisplayString()));
    SelectIndex(CBBaudRate, Root.FindChild("baud_rate"));
    SelectIndex(CBDataBits, Root.FindChild("data_bits"));
    SelectIndex(CBStopBits, Root.FindChild("stop_bits"));
    SelectIndex(CBParity, Root.FindChild("parity"));
    SetMilliseconds(SEReadTimeout, Root.FindChild("read_timeout"));
    SetMilliseconds(SEInterByteTimeout, Root.FindChild("inter_byte_timeout"));
}

QString TComConfigForm::Result() const {
    TXml xml(TXmlDialect::Configurator);
    TXmlNode* root = xml.Nodes().Add(KRoot);
    root->Children().Add("port")->SetAsDisplayString(PortPath().toStdString());
    // Choices are written as indexes; their display texts depend on the language.
    AddValue(root, "baud_rate", CBBaudRate->currentIndex());
    AddValue(root, "data_bits", CBDataBits->currentIndex());
    AddValue(root, "stop_bits", CBStopBits->currentIndex());
    AddValue(root, "parity", CBParity->currentIndex());
    AddValue(root, "read_timeout", SEReadTimeout->value());
    AddValue(root, "inter_byte_timeout", SEInterByteTimeout->value());
    return QString::fromStdString(xml.Text());
}

void TComConfigForm::SetDefaults() {
    CBBaudRate->setCurrentIndex(KDefaultBaudRate);
    CBDataBits->setCurrentIndex(KDefaultDataBits);
    CBStopBits->setCurrentIndex(0);
    CBParity->setCurrentIndex(0);
    SEReadTimeout->setValue(KDefaultReadTimeout);
    SEInterByteTimeout->setValue(KDefaultInterByteTimeout);
}

void TComConfigForm::ReadPorts() {
    // Kept because clear() below wipes the edit text as well.
    const QString typed = CBPort->currentText();
    CBPort->clear();
    for (const TPortChoice& choice : PortChoices(ListSerialPorts()))
        CBPort->addItem(choice.Text, choice.Path);
    SelectPort(typed);
}

// A listed port is selected; a path the system does not list but that exists (a
// pseudo-terminal) stays typed; anything else leaves the chooser empty.
void TComConfigForm::SelectPort(const QString& Path) {
    // Matches against the item data, which is the path, not the display text.
    const int index = Path.isEmpty() ? -1 : CBPort->findData(Path);
    CBPort->setCurrentIndex(index);
    if (index < 0)
        CBPort->setEditText(!Path.isEmpty() && QFileInfo::exists(Path) ? Path : QString());
}

// The path of the chosen entry, or the text typed.
QString TComConfigForm::PortPath() const {
    const int index = CBPort->currentIndex();
    // If the user edited the text after choosing an entry, it no longer matches the item, so the
    // typed text is returned instead of the entry's path.
    if (index >= 0 && CBPort->currentText() == CBPort->itemText(index))
        return CBPort->itemData(index).toString();
    return CBPort->currentText().trimmed();
}

void TComConfigForm::Localize(const TLanguageTexts& Texts) {
    setWindowTitle(Texts.Text("caption"));
    SetLabel(FPortForm, CBPort, Texts.Text("port"));
    SetLabel(FPortForm, CBBaudRate, Texts.Text("baudrate"));
    SetLabel(FPortForm, CBDataBits, Texts.Text("databits"));
    SetLabel(FPortForm, CBStopBits, Texts.Text("stopbits"));
    SetLabel(FPortForm, CBParity, Texts.Text("parity"));
    SetLabel(FTimeoutForm, SEReadTimeout, Texts.Text("readtimeout"));
    SetLabel(FTimeoutForm, SEInterByteTimeout, Texts.Text("interbytetimeout"));
    GBPort->setTitle(Texts.Text("portsettings"));
    GBTimeouts->setTitle(Texts.Text("timeouts"));
    BUDefaults->setText(Texts.Text("defaults"));
    BUOk->setText(Texts.Text("ok"));
    BUCancel->setText(Texts.Text("cancel"));
    // The text order must match the indexes that SetDefaults and the XML use.
    SetChoiceTexts(CBDataBits, {Texts.Text("databits7"), Texts.Text("databits8")});
    SetChoiceTexts(CBStopBits, {Texts.Text("stopbits1"), Texts.Text("stopbits2")});
    SetChoiceTexts(CBParity, {Texts.Text("parity_none"), Texts.Text("parity_odd"), Texts.Text("parity_even"),
                              Texts.Text("parity_mark"), Texts.Text("parity_space")});
}
