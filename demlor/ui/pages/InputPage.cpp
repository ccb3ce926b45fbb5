#include "InputPage.h"

#include "ChartAdapter.h"
#include "Conversions.h"
#include "ItemBindings.h"
#include "Session.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Defaults;

namespace {
// Number of choices of the input-check phase chooser ("L1" ... "L3").
constexpr int KPhaseChoices = 3;
} // namespace

TInputPage::TInputPage() : TPage("TSInput", QStringLiteral("Input settings")) {
    auto* grid = new QGridLayout(this);

    auto* input =
        MakeGroup("GBInputSettings", QStringLiteral("Power measurement input and control mode settings:"));
    auto* form = new QFormLayout(input);
    const QStringList directions{QStringLiteral("normal"), QStringLiteral("opposite")};
    form->addRow(QStringLiteral("Current orientation L1:"), CoBIDir1 = MakeChooser("CoBIDir1", directions));
    form->addRow(QStringLiteral("Current orientation L2:"), CoBIDir2 = MakeChooser("CoBIDir2", directions));
    form->addRow(QStringLiteral("Current orientation L3:"), CoBIDir3 = MakeChooser("CoBIDir3", directions));
    form->addRow(QStringLiteral("Control settings:"),
                 CoBRegSetup = MakeChooser("CoBRegSetup", {QStringLiteral("each phase independently"),
                                                           QStringLiteral("sum of all phases")}));
    form->addRow(QStringLiteral("Phase order settings:"),
                 CoBPhaseOrder = MakeChooser("CoBPhaseOrder",
                                             {QStringLiteral("L1, L2, L3"), QStringLiteral("L1, L3, L2")}));
    form->addRow(QStringLiteral("Power offset:"), EDPowerOffset = MakeField("EDPowerOffset", false));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(EDIMul = MakeField("EDIMul", false));
    ratio->addWidget(new QLabel(QStringLiteral("/")));
    ratio->addWidget(EDIDiv = MakeField("EDIDiv", false));
    form->addRow(QStringLiteral("Ratio for external CTs:"), ratio);
    grid->addWidget(input, 0, 0);

    auto* fb = MakeGroup("GBFBSettings", QStringLiteral("FB input settings"));
    auto* fbForm = new QFormLayout(fb);
    auto* origin = new QHBoxLayout;
    origin->addWidget(EDFB1Origin = MakeField("EDFB1Origin", false));
    origin->addWidget(CBFB1Reset = new QCheckBox(QStringLiteral("zeroize")));
    CBFB1Reset->setObjectName(QStringLiteral("CBFB1Reset"));
    fbForm->addRow(QStringLiteral("Energy starting offset at input FB:"), origin);
    fbForm->addRow(QStringLiteral("Number of impulses per kWh at FB:"),
                   EDFB1Impulses = MakeField("EDFB1Impulses", false));
    fbForm->addRow(QStringLiteral("Data source:"), CoBFB1Prod = MakeChooser("CoBFB1Prod", {}));
    grid->addWidget(fb, 1, 0);

    auto* scope = MakeGroup("GBInputCheck", QStringLiteral("Current wave oscilloscope:"));
    auto* scopeLayout = new QVBoxLayout(scope);
    CoBPhaseSel =
        MakeChooser("CoBPhaseSel", {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")});
    scopeLayout->addWidget(CoBPhaseSel);
    CHInputCheck = new TLineChart(scope, 60, 20.0 / 60.0, QStringLiteral("ms"), 4096, QStringLiteral("dig"));
    CHInputCheck->setObjectName(QStringLiteral("CHInputCheck"));
    CHInputCheck->setMinimumSize(320, 200);
    scopeLayout->addWidget(CHInputCheck, 1);
    grid->addWidget(scope, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);

    AddFieldCheck(EDPowerOffset, [](const QString& t) {
        return FormatPowerEnergyCheck(t, QStringLiteral("kW"), FDefPowerOffsetMin, FDefPowerOffsetMax);
    });
    AddFieldCheck(EDFB1Origin, [](const QString& t) {
        return FormatPowerEnergyCheck(t, QStringLiteral("kWh"), FDefFBOriginMin, FDefFBOriginMax);
    });
    AddFieldCheck(EDFB1Impulses, [](const QString& t) {
        return FormatIntegerCheck(t, QString(), FDefFBImpulsesMin, FDefFBImpulsesMax);
    });
    for (QLineEdit* field : {EDIMul, EDIDiv})
        AddFieldCheck(
            field, [](const QString& t) { return FormatIntegerCheck(t, QString(), CTRatioMin, CTRatioMax); });
    connect(CoBRegSetup, &QComboBox::activated, this, &TPage::Changed);
    FillPulseSourceChooser();
}

void TInputPage::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    BindItems();
    connect(CoBPhaseSel, &QComboBox::activated, this, [this](int Index) {
        TPage::Context().Session.WriteNow(TPage::Context().Map.FDItemPhaseSel, Index);
    });
    connect(&Context.Session, &TConnectionSession::ReadStarted, this,
            [this] { CBFB1Reset->setChecked(false); });
}

void TInputPage::BindItems() {
    const TDeviceMap& m = Context().Map;
    TItemBindings& b = Context().Bindings;
    auto choice = [](QComboBox* Chooser, int NoChoice) {
        return [Chooser, NoChoice](TPXDataItem& Item) { SelectChoice(Chooser, Item.Value(), NoChoice); };
    };
    auto text = [](QLineEdit* Field, const QString& Unit) {
        return [Field, Unit](TPXDataItem& Item) {
            SetText(Field,
                    Unit.isEmpty() ? QString::fromStdString(Item.ValueAsText()) : WithUnit(Item, Unit));
        };
    };
    b.Bind(m.FDItemIDir1, choice(CoBIDir1, 2));
    b.Bind(m.FDItemIDir2, choice(CoBIDir2, 2));
    b.Bind(m.FDItemIDir3, choice(CoBIDir3, 2));
    b.Bind(m.FDItemRegMode, choice(CoBRegSetup, 2));
    b.Bind(m.FDItemPhaseOrder, choice(CoBPhaseOrder, 2));
    b.Bind(m.FDItemFB1Prod, choice(CoBFB1Prod, CoBFB1Prod->count()));
    // Values above the last phase select the last one ("L3").
    b.Bind(m.FDItemPhaseSel, [this](TPXDataItem& Item) {
        SelectChoice(CoBPhaseSel, std::min(Item.Value(), double(KPhaseChoices - 1)), KPhaseChoices);
    });
    b.Bind(m.FDItemPowerOffset, text(EDPowerOffset, QStringLiteral("kW")));
    b.Bind(m.FDItemFB1Origin, text(EDFB1Origin, QStringLiteral("kWh")));
    b.Bind(m.FDItemFB1Impulses, text(EDFB1Impulses, QString()));
    b.Bind(m.FDItemIMul, text(EDIMul, QString()));
    b.Bind(m.FDItemIDiv, text(EDIDiv, QString()));
    b.Bind(m.FDItemPhaseCheck, [this](TPXDataItem& Item) { ShowInputCheck(Item); });
}

void TInputPage::IdleUpdate(const TIdleState&) {
    // A hidden chart is redrawn when it comes into view.
    if (!FUpdateInputCheck || !CHInputCheck->isVisible())
        return;
    CHInputCheck->Redraw();
    FUpdateInputCheck = false;
}

bool TInputPage::SumOfPhases() const {
    return CoBRegSetup->currentIndex() > 0;
}

void TInputPage::CollectData() {
    const TDeviceMap& m = Context().Map;
    // A chooser without a selection leaves its item as it is.
    const std::pair<TPXDataItem*, QComboBox*> choosers[] = {
        {m.FDItemIDir1, CoBIDir1},      {m.FDItemIDir2, CoBIDir2},           {m.FDItemIDir3, CoBIDir3},
        {m.FDItemRegMode, CoBRegSetup}, {m.FDItemPhaseOrder, CoBPhaseOrder}, {m.FDItemFB1Prod, CoBFB1Prod}};
    for (const auto& [item, chooser] : choosers)
        if (chooser->currentIndex() >= 0)
            m.SetRaw(item, chooser->currentIndex());
    m.SetRaw(m.FDItemFB1Origin, static_cast<double>(String2PowerEnergy(EDFB1Origin->text())));
    m.SetRaw(m.FDItemPowerOffset, static_cast<double>(String2PowerEnergy(EDPowerOffset->text())));
    for (const auto& [item, field] : {std::pair{m.FDItemFB1Impulses, EDFB1Impulses},
                                      std::pair{m.FDItemIMul, EDIMul}, std::pair{m.FDItemIDiv, EDIDiv}})
        m.SetRaw(item, static_cast<double>(String2Integer(field->text())));
    if (CBFB1Reset->isChecked()) {
        m.FDItemFB1Pulses->SetUsage(pxduParam);
        m.SetRaw(m.FDItemFB1Pulses, 0);
    }
}

void TInputPage::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    for (TPXDataItem* item : {m.FDItemIDir1, m.FDItemIDir2, m.FDItemIDir3, m.FDItemFB1Origin, m.FDItemFB1Prod,
                              m.FDItemRegMode, m.FDItemPhaseOrder})
        m.SetRaw(item, 0);
    m.SetRaw(m.FDItemFB1Impulses, FDefFBImpulses);
    m.SetRaw(m.FDItemPowerOffset, FDefPowerOffset);
    m.SetRaw(m.FDItemIMul, 1);
    m.SetRaw(m.FDItemIDiv, 1);
    CBFB1Reset->setChecked(false);
}

void TInputPage::ShowInputCheck(TPXDataItem& Item) {
    std::vector<double> samples;
    const int32_t count = Item.Count();
    double maximum = 0;
    for (int32_t i = 0; i < count; ++i) {
        samples.push_back(Item.Values(i));
        maximum = std::max(maximum, samples.back());
    }
    if (maximum < 20)
        std::fill(samples.begin(), samples.end(), 0.0);
    CHInputCheck->SetValues(samples);
    FUpdateInputCheck = true;
    emit Changed();
}

void TInputPage::FillPulseSourceChooser() {
    const QString prod = QStringLiteral("Prod.");
    CoBFB1Prod->clear();
    CoBFB1Prod->addItem(QStringLiteral("Other"));
    for (const char* phases : {"L1", "L2", "L3", "L1+L2", "L2+L3", "L1+L3", "L1+L2+L3"})
        CoBFB1Prod->addItem(QStringLiteral("%1 %2").arg(prod, QString::fromLatin1(phases)));
}

void TInputPage::showEvent(QShowEvent* Event) {
    TPage::showEvent(Event);
    IdleUpdate(TIdleState{});
}
