/*
 * The configuration column of one output: function, label, priority, phase, power, timing or
 * power-limit panels, Tandora energy limit and a TEST button, plus station and device choosers
 * when Wireless() holds. The constructor builds controls, connects handlers, adds field checks,
 * localizes and picks the starting function. FindItems binds the output's items, ItemUpdate shows
 * them while Updating() is true so handlers do not write back, and CollectData reads every field
 * into the items at once. The function, Tandora, full-power and inverted handlers instead write
 * their items immediately through Map(), which only exists once Initialize has run. IdleUpdate
 * tints, enables and, for wireless outputs, refreshes the station texts and the function chooser;
 * LinkStations supplies the station rows these choices read.
 */
#include "FrmOutput.h"

#include "Conversions.h"
#include "DeviceMap.h"
#include "FrmMacEntry.h"
#include "ItemText.h"
#include "LanguageKeys.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Defaults;

namespace {

// Delay bounds are in seconds; the prepend and PWM-I bounds are plain counts.
constexpr int64_t KOnDelayMin = 2, KOnDelayMax = 7200;
constexpr int64_t KOffDelayMin = 2, KOffDelayMax = 28800;
constexpr int64_t KPrependMax = 11;
constexpr int64_t KPwmIMin = 1, KPwmIMax = 1000;
constexpr int KStationChoices = 7; // "none" and stations 1 ... 6

QString Integer(const QString& Text, int64_t Min, int64_t Max) {
    // Integer fields are formatted with no unit and stripped of surrounding whitespace.
    return FormatIntegerCheck(Text, QString(), Min, Max).trimmed();
}

// The panel gets a margin-free vertical layout, handed back through Layout for filling.
QWidget* Panel(const char* Name, QVBoxLayout*& Layout) {
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(Name));
    Layout = new QVBoxLayout(panel);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    return panel;
}

} // namespace

TFrmOutput::TFrmOutput(int Index) : TFrame(QStringLiteral("FrmOutput%1").arg(Index)), FIndex(Index) {
    // Controls are built first because every later step uses them; Localize fills the function and
    // station choices before ShowFunction and UpdateDeviceList select among them.
    BuildControls();
    ConnectHandlers();
    AddChecks();
    Localize(TLanguageTexts{});
    UpdateControls(false);
    // Outputs 0 ... 3 start with choice 1, from "func_prop", and show the power panel; the others
    // start with choice 0, the relay panel.
    ShowFunction(Index < 4 ? 1 : 0);
    UpdateDeviceList();
}

void TFrmOutput::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    IMOut = new QLabel;
    IMOut->setObjectName(QStringLiteral("IMOut"));
    // The image is the SSR one for outputs 0 ... 3 and the relay one otherwise, scaled to three
    // text lines; wireless outputs hide it.
    IMOut->setPixmap(QPixmap(FIndex < 4 ? QStringLiteral(":/OUT_SSR") : QStringLiteral(":/OUT_RELAY"))
                         .scaledToHeight(fontMetrics().height() * 3, Qt::SmoothTransformation));
    IMOut->setVisible(!Wireless());
    layout->addWidget(IMOut, 0, Qt::AlignHCenter);
    AddCaptioned(layout, LBFunc = MakeCaption("LBFunc"), CoBFunc = MakeChooser("CoBFunc", {}));
    // Only outputs 0 ... 3 may change function here; for wireless outputs EnableFunctionForDevice
    // later sets this on each idle pass.
    CoBFunc->setEnabled(FIndex < 4);
    AddCaptioned(layout, LBName = MakeCaption("LBName"), EDName = MakeField("EDName", false));
    MakeUnitTextField(EDName);
    AddCaptioned(layout, LBPrio = MakeCaption("LBPrio"), CoBPrio = MakeChooser("CoBPrio", {}));
    AddCaptioned(layout, LBPhase = MakeCaption("LBPhase"),
                 CoBPhase = MakeChooser("CoBPhase", {"L1", "L2", "L3"}));
    AddCaptioned(layout, LBStation = MakeCaption("LBStation"), CoBStation = MakeChooser("CoBStation", {}));
    AddCaptioned(layout, LBDevice = MakeCaption("LBDevice"), CoBDevice = MakeChooser("CoBDevice", {}));
    for (QWidget* w : std::initializer_list<QWidget*>{LBStation, CoBStation, LBDevice, CoBDevice})
        w->setVisible(Wireless());
    AddCaptioned(layout, LBPower = MakeCaption("LBPower"), EDPower = MakeField("EDPower", false));
    BuildPanels();
    layout->addWidget(PNRelay);
    layout->addWidget(PNSSR);
    layout->addWidget(CBTD = MakeCheckBox("CBTD"));
    layout->addWidget(EDEnergyLimit = MakeField("EDEnergyLimit", false));
    layout->addWidget(CBFullPower = MakeCheckBox("CBFullPower"));
    layout->addWidget(CBInverted = MakeCheckBox("CBInverted"));
    layout->addWidget(BUTest = new TTestButton("BUTest"));
    // Test clicks are ignored while an item update is being shown.
    BUTest->SetBusy([this] { return Updating(); });
    layout->addStretch(1);
}

void TFrmOutput::BuildPanels() {
    QVBoxLayout* relay = nullptr;
    PNRelay = Panel("PNRelay", relay);
    // Relay panel: on delay, off delay and prepend count.
    AddCaptioned(relay, LBTimeOn = MakeCaption("LBTimeOn"), EDTimeOn = MakeField("EDTimeOn", false));
    AddCaptioned(relay, LBTimeOff = MakeCaption("LBTimeOff"), EDTimeOff = MakeField("EDTimeOff", false));
    AddCaptioned(relay, LBPrepend = MakeCaption("LBPrepend"), EDPrepend = MakeField("EDPrepend", false));
    QVBoxLayout* ssr = nullptr;
    PNSSR = Panel("PNSSR", ssr);
    // Power panel: maximal and minimal power, delay and PWM-I; EDDelay shows the same off-delay
    // item as EDTimeOff.
    AddCaptioned(ssr, LBMaxPower = MakeCaption("LBMaxPower"), EDMaxPower = MakeField("EDMaxPower", false));
    AddCaptioned(ssr, LBMinPower = MakeCaption("LBMinPower"), EDMinPower = MakeField("EDMinPower", false));
    AddCaptioned(ssr, LBDelay = MakeCaption("LBDelay"), EDDelay = MakeField("EDDelay", false));
    AddCaptioned(ssr, LBPWM_I = MakeCaption("LBPWM_I"), EDPWM_I = MakeField("EDPWM_I", false));
}

void TFrmOutput::ConnectHandlers() {
    connect(CoBFunc, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Index -1 comes from clearing the chooser. The item is written only after Initialize,
        // because Map() needs the page context.
        if (Updating() || Index < 0)
            return;
        if (Initialized())
            Map().SetRaw(FDItemFunc, Index);
        ShowFunction(Index);
    });
    connect(CBTD, &QCheckBox::clicked, this, &TFrmOutput::TandoraClicked);
    connect(CBFullPower, &QCheckBox::clicked, this, [this](bool Checked) {
        if (!Updating() && Initialized())
            Map().SetRaw(FDItemFullPower, Checked ? 1 : 0);
    });
    // The inverted box keeps its own item: writing it to full power would switch a relay
    // output to full power behind the user's back.
    connect(CBInverted, &QCheckBox::clicked, this, [this](bool Checked) {
        if (!Updating() && Initialized())
            Map().SetRaw(FDItemInverted, Checked ? 1 : 0);
    });
    // A new station means other devices, so the device list is rebuilt; during item updates
    // ItemUpdate rebuilds it itself.
    connect(CoBStation, &QComboBox::currentIndexChanged, this, [this] {
        if (!Updating())
            UpdateDeviceList();
    });
}

void TFrmOutput::AddChecks() {
    // Connected power is checked against FDefMinPower ... FDefMaxPower; leaving the field also
    // checks the maximal power, which depends on it.
    AddFieldCheck(EDPower, [this](const QString& t) {
        return FormatPowerEnergyCheck(t, Units().KW, FDefMinPower, FDefMaxPower);
    });
    connect(EDPower, &QLineEdit::editingFinished, this, &TFrmOutput::CheckMaxPower);
    connect(EDMaxPower, &QLineEdit::editingFinished, this, &TFrmOutput::CheckMaxPower);
    connect(EDMinPower, &QLineEdit::editingFinished, this, &TFrmOutput::CheckMinPower);
    connect(EDEnergyLimit, &QLineEdit::editingFinished, this, &TFrmOutput::EnergyLimitLeft);
    AddFieldCheck(EDTimeOn, [](const QString& t) {
        return FormatIntegerCheck(t, Units().Seconds, KOnDelayMin, KOnDelayMax);
    });
    // Both off-delay fields show the same item.
    for (auto [field, other] : {std::pair{EDTimeOff, EDDelay}, std::pair{EDDelay, EDTimeOff}})
        connect(field, &QLineEdit::editingFinished, this, [field, other] {
            field->setText(FormatIntegerCheck(field->text(), Units().Seconds, KOffDelayMin, KOffDelayMax));
            other->setText(field->text());
        });
    AddFieldCheck(EDPrepend, [](const QString& t) { return Integer(t, 0, KPrependMax); });
    AddFieldCheck(EDPWM_I, [](const QString& t) { return Integer(t, KPwmIMin, KPwmIMax); });
}

// The maximal power never exceeds the connected power, and the minimal power never exceeds
// the maximal one.
void TFrmOutput::CheckMaxPower() {
    // The upper bound is the connected power: with 2 kW connected, a maximal power of 3 kW is
    // checked against 2 kW; the minimal power is then checked again against the new maximum.
    EDMaxPower->setText(FormatPowerEnergyCheck(EDMaxPower->text(), Units().KW, FDefMinMaximalPower,
                                               String2PowerEnergy(EDPower->text())));
    CheckMinPower();
}

void TFrmOutput::CheckMinPower() {
    EDMinPower->setText(
        FormatPowerEnergyCheck(EDMinPower->text(), Units().KW, 0, String2PowerEnergy(EDMaxPower->text())));
}

void TFrmOutput::EnergyLimitLeft() {
    // The limit is checked against 0 ... FDefMaxEnergy; a result below FDefMinEnergy means Tandora
    // is off, so the field shows 0 and is disabled, the Tandora box is unchecked and full power is
    // disabled. setChecked does not emit clicked, so no item changes here; CollectData writes the
    // field's 0 later.
    EDEnergyLimit->setText(FormatPowerEnergyCheck(EDEnergyLimit->text(), Units().KWh, 0, FDefMaxEnergy));
    if (String2PowerEnergy(EDEnergyLimit->text()) < FDefMinEnergy) {
        EDEnergyLimit->setText(Energy2String(0, Units().KWh));
        EDEnergyLimit->setEnabled(false);
        CBTD->setChecked(false);
        CBFullPower->setEnabled(false);
    }
}

void TFrmOutput::TandoraClicked(bool Checked) {
    // Only a user click acts: checking sets the energy limit item to FDefMinEnergy, unchecking
    // sets it to 0 and also clears full power, item and box.
    if (Updating() || !Initialized())
        return;
    Map().SetRaw(FDItemEnergyLimit, Checked ? FDefMinEnergy : 0);
    if (!Checked) {
        Map().SetRaw(FDItemFullPower, 0);
        CBFullPower->setChecked(false);
    }
    // The controls are shown again from the item, so the field, full-power box and Tandora box
    // follow the value just written.
    ShowEnergyLimit(*FDItemEnergyLimit);
}

std::vector<TPXDataItem*> TFrmOutput::FindItems(const TDeviceMap& Map) {
    // Each item is looked up by name for this output's index.
    auto item = [&](const char* Name) { return Map.OutputItem(Name, FIndex); };
    FDItemFunc = item("Func");
    FDItemName = item("Name");
    FDItemPrio = item("Prio");
    FDItemPhase = item("Phase");
    FDItemPower = item("Power");
    FDItemMinPower = item("MinPower");
    FDItemMaxPower = item("MaxPower");
    FDItemPWM_IComp = item("PWM_I");
    FDItemEnergyLimit = item("EnergyLimit");
    FDItemTimeOn = item("TimeOn");
    FDItemTimeOff = item("TimeOff");
    FDItemFullPower = item("FullPower");
    FDItemTest = item("Test");
    FDItemPrioCount = item("Prepend");
    FDItemInverted = item("Inverted");
    // Station and device items exist only for wireless outputs; otherwise they stay null and are
    // left out of the returned list.
    FDItemStation = Wireless() ? item("Station") : nullptr;
    FDItemDevice = Wireless() ? item("Device") : nullptr;
    // The TEST button writes to the test item directly when clicked.
    BUTest->SetItem(FDItemTest);
    std::vector<TPXDataItem*> items{FDItemFunc,        FDItemName,      FDItemPrio,     FDItemPhase,
                                    FDItemPower,       FDItemMinPower,  FDItemMaxPower, FDItemPWM_IComp,
                                    FDItemEnergyLimit, FDItemTimeOn,    FDItemTimeOff,  FDItemFullPower,
                                    FDItemTest,        FDItemPrioCount, FDItemInverted};
    if (Wireless())
        items.insert(items.end(), {FDItemStation, FDItemDevice});
    return items;
}

bool TFrmOutput::ItemUpdate(TPXDataItem& Item) {
    TPXDataItem* item = &Item;
    if (item == FDItemFunc)
        ShowFunction(static_cast<int>(std::clamp<int64_t>(RoundEven(Item.Value()), 0, 2)));
    else if (item == FDItemName) {
        const QString name = ItemToText(Item);
        SetText(EDName, name);
        // The label is passed on with the output index, so listeners can show it elsewhere.
        emit NameShown(FIndex, name);
    } else if (item == FDItemPrio)
        SelectClamped(CoBPrio, Item.Value());
    else if (item == FDItemPhase)
        SelectClamped(CoBPhase, Item.Value());
    else if (item == FDItemPower)
        SetText(EDPower, WithUnit(Item, Units().KW));
    else if (item == FDItemMaxPower)
        SetText(EDMaxPower, WithUnit(Item, Units().KW));
    else if (item == FDItemMinPower)
        SetText(EDMinPower, WithUnit(Item, Units().KW));
    else if (item == FDItemPWM_IComp)
        SetText(EDPWM_I, QString::fromStdString(Item.ValueAsText()));
    else if (item == FDItemTimeOn)
        SetText(EDTimeOn, WithUnit(Item, Units().Seconds));
    else if (item == FDItemTimeOff) {
        // The single off-delay item feeds both fields.
        SetText(EDTimeOff, WithUnit(Item, Units().Seconds));
        SetText(EDDelay, WithUnit(Item, Units().Seconds));
    } else if (item == FDItemPrioCount)
        SetText(EDPrepend, QString::fromStdString(Item.ValueAsText()));
    else if (item == FDItemFullPower)
        CBFullPower->setChecked(Item.Value() != 0);
    else if (item == FDItemInverted)
        CBInverted->setChecked(Item.Value() != 0);
    else if (item == FDItemEnergyLimit)
        ShowEnergyLimit(Item);
    else if (item == FDItemTest)
        BUTest->Show(Item);
    else if (item && item == FDItemStation) {
        // Selecting the station does not rebuild the devices, because the station handler skips
        // during updates, so the list is rebuilt here before the device item is shown.
        SelectClamped(CoBStation, Item.Value());
        UpdateDeviceList();
    } else if (item && item == FDItemDevice)
        SelectClamped(CoBDevice, Item.Value());
    else
        return false;
    return true;
}

void TFrmOutput::ShowFunction(int Function) {
    // The choice is kept within the chooser's entries: function 2 with only two entries shows
    // choice 1.
    const int f = std::clamp(Function, 0, std::max(0, CoBFunc->count() - 1));
    if (CoBFunc->currentIndex() != f) {
        // Signals are blocked so the change handler does not write a shown value back to the item.
        const QSignalBlocker blocker(CoBFunc);
        CoBFunc->setCurrentIndex(f);
    }
    // Relay (0) shows the timing panel and the inverted box; 1 and 2 show the power panel and full
    // power; minimal power, delay and PWM-I show only for 2.
    PNRelay->setVisible(f == 0);
    PNSSR->setVisible(f >= 1);
    CBInverted->setVisible(f == 0);
    CBFullPower->setVisible(f >= 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LBMinPower, EDMinPower, LBDelay, EDDelay, LBPWM_I, EDPWM_I})
        w->setVisible(f == 2);
}

void TFrmOutput::ShowEnergyLimit(TPXDataItem& Item) {
    SetText(EDEnergyLimit, WithUnit(Item, Units().KWh));
    // A rounded value of at least FDefMinEnergy counts as Tandora on, which enables the field and
    // full power and checks the box.
    const bool on = RoundEven(Item.Value()) >= FDefMinEnergy;
    EDEnergyLimit->setEnabled(on);
    CBFullPower->setEnabled(on);
    CBTD->setChecked(on);
}

void TFrmOutput::UpdatePWM(bool Enabled) {
    const int selected = CoBFunc->currentIndex();
    const QSignalBlocker blocker(CoBFunc);
    // The third choice is added or removed to match Enabled; signals are blocked so removing the
    // shown entry writes nothing.
    if (Enabled && CoBFunc->count() <= 2)
        CoBFunc->addItem(FFuncPWM);
    else if (!Enabled && CoBFunc->count() > 2)
        CoBFunc->removeItem(2);
    // A selected PWM choice that has just been removed falls back to relay: selected 2 with two
    // entries left gives 0.
    ShowFunction(selected >= 0 && selected < CoBFunc->count() ? selected : 0);
}

void TFrmOutput::UpdateControls(bool WirelessModule) {
    FWirelessModule = WirelessModule;
    QStringList choices{FPrioUnused};
    // The choices are "unused" plus 12 priority words with a wireless module, none for a wireless
    // output without one, or 6 otherwise; mid takes fewer when the word list is shorter.
    const int words = WirelessModule ? 12 : (Wireless() ? 0 : 6);
    choices += FPrioWords.mid(0, words);
    SetChoices(CoBPrio, choices);
}

void TFrmOutput::EnableTestButton(bool Enabled) {
    BUTest->setEnabled(Enabled);
}

TFrmMacEntry* TFrmOutput::SelectedStation() const {
    const int station = CoBStation->currentIndex();
    // Choice 0 is "none"; choices 1 ... 6 map to FStations[0] ... FStations[5].
    return station >= 1 && station <= 6 ? FStations[station - 1] : nullptr;
}

void TFrmOutput::UpdateDeviceList() {
    if (!Wireless())
        return;
    QStringList devices;
    const TFrmMacEntry* station = SelectedStation();
    const int count = station ? station->DeviceCount() : 0;
    // With reported devices, type 1 counts as SSR and any other type as relay, each numbered in
    // its own sequence. Types [1, 0, 1] give "default (SSR 1)", "1 (SSR 1)", "2 (relay 1)" and "3
    // (SSR 2)", the default entry naming device 1.
    if (count > 0) {
        int ssr = 0, relay = 0;
        for (int d = 0; d < count; ++d) {
            const bool isSsr = station->DeviceType(d) == 1;
            const int running = isSsr ? ++ssr : ++relay;
            const QString word = isSsr ? FSSR : FRelay;
            if (d == 0)
                devices << QStringLiteral("%1 (%2 1)").arg(FDeviceDefault, word);
            devices << QStringLiteral("%1 (%2 %3)").arg(d + 1).arg(word).arg(running);
        }
    } else {
        // With no station or no reported devices, the default entry is followed by devices 1 ...
        // 8.
        devices << FDeviceDefault;
        for (int d = 1; d <= 8; ++d)
            devices << QString::number(d);
    }
    const int selected = CoBDevice->currentIndex();
    const QSignalBlocker blocker(CoBDevice);
    CoBDevice->clear();
    CoBDevice->addItems(devices);
    // The previous selection is kept when it still exists, else the last entry is taken, without
    // emitting a change signal.
    CoBDevice->setCurrentIndex(std::clamp(selected, 0, static_cast<int>(devices.size()) - 1));
}

void TFrmOutput::DeviceTypesChanged(int Row) {
    // Row is a station row index, which the station chooser shows one entry further on, after
    // "none".
    if (CoBStation->currentIndex() == Row + 1)
        UpdateDeviceList();
}

void TFrmOutput::IdleUpdate(const TIdleState& State) {
    // The phase can only be chosen when phases are not summed.
    CoBPhase->setEnabled(!State.SumOfPhases);
    EnableTestButton(State.TestsEnabled);
    // The fields are tinted when the priority turns the output on or off, not on every pass.
    const QColor tint = CoBPrio->currentIndex() > 0 ? Colours::InfoBackground : Colours::White;
    // All line edits, choosers and check boxes are tinted only when the tint changes.
    if (tint != FTint) {
        FTint = tint;
        for (QWidget* w : findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
                SetTint(w, tint);
    }
    if (Wireless()) {
        if (FStationLabelsChanged)
            RefreshStationChoices();
        EnableFunctionForDevice();
    }
}

void TFrmOutput::LinkStations(const std::array<TFrmMacEntry*, 6>& Stations) {
    FStations = Stations;
    for (TFrmMacEntry* station : FStations)
        if (station)
            connect(station, &TFrmMacEntry::LabelChanged, this, [this] { FStationLabelsChanged = true; });
    // The flag is set so the first idle pass fills in the station labels.
    FStationLabelsChanged = true;
}

// Idle passes follow every batch of item updates: the chooser's texts are built again only
// after a station's label has changed.
void TFrmOutput::RefreshStationChoices() {
    // Until Localize has filled the chooser's seven entries, the flag stays set and the refresh is
    // tried again next pass.
    if (CoBStation->count() != KStationChoices)
        return;
    FStationLabelsChanged = false;
    for (int s = 1; s < KStationChoices; ++s) {
        const TFrmMacEntry* station = FStations[s - 1];
        // Station 3 labelled "Garage" reads "3 (Garage)"; an empty slot shows the bare number.
        const QString text = station ? QStringLiteral("%1 (%2)").arg(QString::number(s), station->Label())
                                     : QString::number(s);
        if (CoBStation->itemText(s) != text)
            CoBStation->setItemText(s, text);
    }
}

void TFrmOutput::EnableFunctionForDevice() {
    const TFrmMacEntry* station = SelectedStation();
    // Choices 0 (default) and 1 both mean device 0, since the default entry names the first
    // device.
    const int device = std::max(0, CoBDevice->currentIndex() - 1);
    // The function can be changed only when the chosen station reports devices and the chosen
    // device's type is above 0.
    CoBFunc->setEnabled(station && station->DeviceCount() > 0 && station->DeviceType(device) > 0);
}

void TFrmOutput::CollectData() {
    const TDeviceMap& m = Map();
    TextToItem(*FDItemName, EDName->text());
    // An empty chooser's index of -1 is written as 0.
    m.SetRaw(FDItemPrio, std::max(0, CoBPrio->currentIndex()));
    m.SetRaw(FDItemPhase, std::max(0, CoBPhase->currentIndex()));
    for (const auto& [item, field] :
         {std::pair{FDItemPower, EDPower}, std::pair{FDItemMaxPower, EDMaxPower},
          std::pair{FDItemMinPower, EDMinPower}, std::pair{FDItemEnergyLimit, EDEnergyLimit}})
        m.SetRaw(item, static_cast<double>(String2PowerEnergy(field->text())));
    for (const auto& [item, field] : {std::pair{FDItemPWM_IComp, EDPWM_I}, std::pair{FDItemTimeOn, EDTimeOn},
                                      std::pair{FDItemPrioCount, EDPrepend}})
        m.SetRaw(item, static_cast<double>(String2Integer(field->text())));
    // The off delay is taken from the field in the panel currently shown within this frame.
    const QLineEdit* offDelay = PNRelay->isVisibleTo(this) ? EDTimeOff : EDDelay;
    m.SetRaw(FDItemTimeOff, static_cast<double>(String2Integer(offDelay->text())));
    m.SetRaw(FDItemFullPower, CBFullPower->isChecked() ? 1 : 0);
    m.SetRaw(FDItemInverted, CBInverted->isChecked() ? 1 : 0);
    // The test item is always written as 0, so writing the configuration ends any running test.
    m.SetRaw(FDItemTest, 0);
    if (Wireless()) {
        m.SetRaw(FDItemStation, std::max(0, CoBStation->currentIndex()));
        m.SetRaw(FDItemDevice, std::max(0, CoBDevice->currentIndex()));
    }
}

void TFrmOutput::SetDefaults() {
    const TDeviceMap& m = Map();
    TextToItem(*FDItemName, QString());
    // Outputs 0 ... 3 default to function 1, the others to relay; power and maximal power default
    // to FDefPower.
    const std::pair<TPXDataItem*, double> values[] = {{FDItemFunc, FIndex < 4 ? 1 : 0},
                                                      {FDItemPrio, 0},
                                                      {FDItemPhase, 0},
                                                      {FDItemPower, FDefPower},
                                                      {FDItemMaxPower, FDefPower},
                                                      {FDItemMinPower, 0},
                                                      {FDItemPWM_IComp, 100},
                                                      {FDItemTimeOn, 15},
                                                      {FDItemTimeOff, 15},
                                                      {FDItemPrioCount, 0},
                                                      {FDItemEnergyLimit, 0},
                                                      {FDItemFullPower, 0},
                                                      {FDItemInverted, 0},
                                                      {FDItemStation, 0},
                                                      {FDItemDevice, 0}};
    for (const auto& [item, value] : values)
        m.SetRaw(item, value);
}

void TFrmOutput::SetPriorityWords(const TLanguageTexts& Texts) {
    FPrioUnused = Texts.Text("prio_unused");
    FPrioWords = PriorityWords(Texts);
}

void TFrmOutput::Localize(const TLanguageTexts& Texts) {
    const std::pair<QLabel*, const char*> captions[] = {
        {LBFunc, "function"},         {LBName, "label"},        {LBPrio, "priority"},
        {LBPhase, "phase"},           {LBPower, "power"},       {LBStation, "enc_out_station"},
        {LBDevice, "enc_out_device"}, {LBTimeOn, "ondelay"},    {LBTimeOff, "offdelay"},
        {LBPrepend, "prepend"},       {LBMaxPower, "maxpower"}, {LBMinPower, "minpower"},
        {LBDelay, "delay"},           {LBPWM_I, nullptr}};
    for (const auto& [label, key] : captions)
        label->setText(key ? Texts.Text(key) : QStringLiteral("PWM-I:"));
    CBTD->setText(QStringLiteral("Tandora:"));
    CBFullPower->setText(Texts.Text("fullpower"));
    CBInverted->setText(Texts.Text("inverted"));
    BUTest->Localize(Texts);
    FFuncPWM = Texts.Text("func_pwm");
    FStationNone = Texts.Text("enc_out_stat_none");
    FDeviceDefault = Texts.Text("enc_out_dev_none");
    FSSR = Texts.Text("ssr");
    FRelay = Texts.Text("relay");
    // The PWM choice survives the rebuild unless the chooser has exactly two entries; on the first
    // call from the constructor it is still empty, so the PWM choice is added.
    const bool pwm = CoBFunc->count() != 2;
    const int function = CoBFunc->currentIndex();
    {
        const QSignalBlocker blocker(CoBFunc);
        CoBFunc->clear();
        CoBFunc->addItems({Texts.Text("func_relay"), Texts.Text("func_prop")});
        if (pwm)
            CoBFunc->addItem(FFuncPWM);
    }
    // The previous function is shown again among the new texts, without writing the item.
    ShowFunction(std::max(0, function));
    QStringList stations{FStationNone};
    for (int s = 1; s < KStationChoices; ++s)
        stations << QString::number(s);
    {
        const int station = CoBStation->currentIndex();
        const QSignalBlocker blocker(CoBStation);
        CoBStation->clear();
        CoBStation->addItems(stations);
        CoBStation->setCurrentIndex(std::max(0, station));
        // The station entries are rebuilt with bare numbers, and the flag makes the next idle pass
        // add the labels.
        FStationLabelsChanged = true;
    }
    SetPriorityWords(Texts);
    // The priority choices are rebuilt with the new words for the current wireless-module state.
    UpdateControls(FWirelessModule);
    UpdateDeviceList();
}
