/*
 * Builds the input settings page: direction, regulation and phase order choosers, the power offset
 * and ratio fields, the pulse input settings and a chart of the input check samples. Bindings made
 * in Initialize copy each device item into its widget when the item changes. CollectData copies
 * the widgets back into the items, and SetDefaults writes fixed defaults into the items. Input
 * check samples go to the chart through ShowInputCheck and are painted only while the chart is
 * visible. Picking a phase in CoBPhaseSel writes it to the unit at once, without going through
 * CollectData.
 */
#include "InputPage.h"

#include "ChartAdapter.h"
#include "Conversions.h"
#include "ItemBindings.h"
#include "LanguageKeys.h"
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

    auto* input = Captions().Group("GBInputSettings", "input_settings");
    auto* form = new QFormLayout(input);
    // The direction captions are plain labels whose texts LocalizeChoices sets. The array holds
    // only pointers and is copied into the language callback below, and the form owns the labels.
    std::array<QLabel*, 3> directions{new QLabel, new QLabel, new QLabel};
    // The empty entries are placeholders, so these choosers have their indices before
    // LocalizeChoices sets the texts of the language in force.
    form->addRow(directions[0], CoBIDir1 = MakeChooser("CoBIDir1", {QString(), QString()}));
    form->addRow(directions[1], CoBIDir2 = MakeChooser("CoBIDir2", {QString(), QString()}));
    form->addRow(directions[2], CoBIDir3 = MakeChooser("CoBIDir3", {QString(), QString()}));
    form->addRow(Captions().Label("regsetup"),
                 CoBRegSetup = MakeChooser("CoBRegSetup", {QString(), QString()}));
    form->addRow(Captions().Label("po_setup"),
                 CoBPhaseOrder = MakeChooser("CoBPhaseOrder", {QString(), QStringLiteral("L1, L3, L2")}));
    form->addRow(Captions().Label("exp_offset"), EDPowerOffset = MakeField("EDPowerOffset", false));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(EDIMul = MakeField("EDIMul", false));
    ratio->addWidget(new QLabel(QStringLiteral("/")));
    ratio->addWidget(EDIDiv = MakeField("EDIDiv", false));
    form->addRow(Captions().Label("i_ratio"), ratio);
    grid->addWidget(input, 0, 0);

    auto* fb = Captions().Group("GBFBSettings", "fb_settings");
    auto* fbForm = new QFormLayout(fb);
    auto* origin = new QHBoxLayout;
    origin->addWidget(EDFB1Origin = MakeField("EDFB1Origin", false));
    origin->addWidget(CBFB1Reset = new QCheckBox);
    Captions().Add(CBFB1Reset, "fb_reset");
    CBFB1Reset->setObjectName(QStringLiteral("CBFB1Reset"));
    fbForm->addRow(Captions().Label("fb_offset"), origin);
    fbForm->addRow(Captions().Label("fb_impulses"), EDFB1Impulses = MakeField("EDFB1Impulses", false));
    // Starts with no entries, and LocalizeChoices adds the pulse source names whenever the count
    // differs from the source list.
    fbForm->addRow(Captions().Label("fb_source"), CoBFB1Prod = MakeChooser("CoBFB1Prod", {}));
    grid->addWidget(fb, 1, 0);
    // The callback receives the texts of the language in force and relabels the direction captions
    // together with every chooser that depends on the language.
    Captions().Add([this, directions](const TLanguageTexts& Texts) { LocalizeChoices(Texts, directions); });

    auto* scope = Captions().Group("GBInputCheck", "i_scope");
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
        return FormatPowerEnergyCheck(t, Units().KW, FDefPowerOffsetMin, FDefPowerOffsetMax);
    });
    AddFieldCheck(EDFB1Origin, [](const QString& t) {
        return FormatPowerEnergyCheck(t, Units().KWh, FDefFBOriginMin, FDefFBOriginMax);
    });
    AddFieldCheck(EDFB1Impulses, [](const QString& t) {
        return FormatIntegerCheck(t, QString(), FDefFBImpulsesMin, FDefFBImpulsesMax);
    });
    // The ratio numerator and denominator share the same integer bounds, CTRatioMin to CTRatioMax.
    for (QLineEdit* field : {EDIMul, EDIDiv})
        AddFieldCheck(
            field, [](const QString& t) { return FormatIntegerCheck(t, QString(), CTRatioMin, CTRatioMax); });
    // Picking a regulation mode emits Changed at once, before any CollectData runs.
    connect(CoBRegSetup, &QComboBox::activated, this, &TPage::Changed);
}

// After relabelling, the regulation and phase order choosers are both set back to their first
// entry. The pulse source chooser gets entries added only when its count differs from the source
// list's length, and then all of its texts are set.
void TInputPage::LocalizeChoices(const TLanguageTexts& Texts, const std::array<QLabel*, 3>& Directions) {
    const auto labels = CurrentOrientationLabels(Texts);
    for (size_t i = 0; i < Directions.size(); ++i)
        Directions[i]->setText(labels[i]);
    for (QComboBox* chooser : {CoBIDir1, CoBIDir2, CoBIDir3})
        SetChoiceTexts(chooser, {Texts.Text("i_dir_normal"), Texts.Text("i_dir_opposite")});
    SetChoiceTexts(CoBRegSetup, {Texts.Text("reg_eachphase"), Texts.Text("reg_phasesum")});
    SetChoiceTexts(CoBPhaseOrder, {Texts.Text("po_automatic")});
    CoBRegSetup->setCurrentIndex(0);
    CoBPhaseOrder->setCurrentIndex(0);
    const QStringList sources = PulseSourceChoices(Texts);
    if (CoBFB1Prod->count() != sources.size())
        CoBFB1Prod->addItems(sources);
    SetChoiceTexts(CoBFB1Prod, sources);
}

void TInputPage::Initialize(TPageContext& Context) {
    TPage::Initialize(Context);
    BindItems();
    // The lambda calls TPage::Context() because the Context parameter of Initialize shadows the
    // inherited accessor here.
    connect(CoBPhaseSel, &QComboBox::activated, this, [this](int Index) {
        TPage::Context().Session.WriteNow(TPage::Context().Map.FDItemPhaseSel, Index);
    });
    // Each new read clears the pulse reset tick, so the tick does not carry over into the values
    // just read.
    connect(&Context.Session, &TConnectionSession::ReadStarted, this,
            [this] { CBFB1Reset->setChecked(false); });
}

void TInputPage::BindItems() {
    const TDeviceMap& m = Context().Map;
    TItemBindings& b = Context().Bindings;
    // choice builds a binding that selects the item's value in a chooser. The second argument is
    // the number of valid choices that SelectChoice is given, and each of the five choosers bound
    // below has two entries.
    auto choice = [](QComboBox* Chooser, int NoChoice) {
        return [Chooser, NoChoice](TPXDataItem& Item) { SelectChoice(Chooser, Item.Value(), NoChoice); };
    };
    // text builds a binding that shows the value with the unit picked by the member pointer. When
    // the pointer is null, it shows the item's plain text instead.
    auto text = [](QLineEdit* Field, QString TUnitWords::*Unit) {
        return [Field, Unit](TPXDataItem& Item) {
            SetText(Field, Unit ? WithUnit(Item, Units().*Unit) : QString::fromStdString(Item.ValueAsText()));
        };
    };
    b.Bind(m.FDItemIDir1, choice(CoBIDir1, 2));
    b.Bind(m.FDItemIDir2, choice(CoBIDir2, 2));
    b.Bind(m.FDItemIDir3, choice(CoBIDir3, 2));
    b.Bind(m.FDItemRegMode, choice(CoBRegSetup, 2));
    b.Bind(m.FDItemPhaseOrder, choice(CoBPhaseOrder, 2));
    // The limit for the pulse source chooser is its entry count at the time this binding is made.
    b.Bind(m.FDItemFB1Prod, choice(CoBFB1Prod, CoBFB1Prod->count()));
    // Values above the last phase select the last one ("L3").
    b.Bind(m.FDItemPhaseSel, [this](TPXDataItem& Item) {
        // Example: an item value of 4 is clamped to 2, the index of L3.
        SelectChoice(CoBPhaseSel, std::min(Item.Value(), double(KPhaseChoices - 1)), KPhaseChoices);
    });
    b.Bind(m.FDItemPowerOffset, text(EDPowerOffset, &TUnitWords::KW));
    b.Bind(m.FDItemFB1Origin, text(EDFB1Origin, &TUnitWords::KWh));
    b.Bind(m.FDItemFB1Impulses, text(EDFB1Impulses, nullptr));
    b.Bind(m.FDItemIMul, text(EDIMul, nullptr));
    b.Bind(m.FDItemIDiv, text(EDIDiv, nullptr));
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
    // Index 0 is "each phase" and index 1 is "phase sum". With no selection, currentIndex is -1,
    // which also counts as per-phase regulation.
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
    // A ticked reset gives the pulse counter item parameter usage and zeroes it. When the box is
    // unticked, the item's usage is not touched here.
    if (CBFB1Reset->isChecked()) {
        m.FDItemFB1Pulses->SetUsage(pxduParam);
        m.SetRaw(m.FDItemFB1Pulses, 0);
    }
}

void TInputPage::SetDefaults() {
    const TDeviceMap& m = Context().Map;
    // The directions, pulse origin, pulse source, regulation mode and phase order all default to
    // 0, and the current ratio defaults to 1/1.
    for (TPXDataItem* item : {m.FDItemIDir1, m.FDItemIDir2, m.FDItemIDir3, m.FDItemFB1Origin, m.FDItemFB1Prod,
                              m.FDItemRegMode, m.FDItemPhaseOrder})
        m.SetRaw(item, 0);
    m.SetRaw(m.FDItemFB1Impulses, FDefFBImpulses);
    m.SetRaw(m.FDItemPowerOffset, FDefPowerOffset);
    m.SetRaw(m.FDItemIMul, 1);
    m.SetRaw(m.FDItemIDiv, 1);
    CBFB1Reset->setChecked(false);
}

// Copies every sample and tracks the largest. The maximum starts at 0, so if no sample reaches 20
// the whole trace is set to zero. Example: a trace peaking at 19 is drawn flat, while one peaking
// at 20 is drawn as read. The chart is only marked for redraw here, and IdleUpdate paints it.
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

// Paints a chart update that arrived while the page was hidden. An empty idle state is enough
// because IdleUpdate does not use its argument.
void TInputPage::showEvent(QShowEvent* Event) {
    TPage::showEvent(Event);
    IdleUpdate(TIdleState{});
}
