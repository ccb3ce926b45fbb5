/*
 * Builds twelve output frames in two column panels, a six-row station table and the add-station
 * dialog. Initialize links every output to the station frames and routes station device-type
 * changes to the wireless outputs 6–11. It also binds the module-present item to the table's
 * visibility and listens for announced stations. An announcement reads the new MAC, clears the
 * unit's flag and opens the dialog prefilled with the table rows. When the dialog closes,
 * AddStationDone writes the accepted MAC and label into the chosen row.
 */
#include "OutputsPage.h"

#include "DlgAddMAC.h"
#include "FrameWidgets.h"
#include "FrmMacEntry.h"
#include "FrmOutput.h"
#include "ItemBindings.h"
#include "LanguageKeys.h"
#include "MessageBox.h"
#include "Session.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

TOutputsPage::TOutputsPage() : TFramePage("TSOutputs", QStringLiteral("Output settings")) {
    auto* layout = new QVBoxLayout(this);
    for (int half = 0; half < 2; ++half) {
        std::vector<std::vector<QWidget*>> columns;
        for (int i = 6 * half; i < 6 * half + 6; ++i) {
            FOutputs[i] = AddFrame(new TFrmOutput(i));
            FOutputs[i]->UpdatePWM(true);
            // Each frame's NameShown is connected straight to the page's own signal, so the page
            // re-emits it unchanged.
            connect(FOutputs[i], &TFrmOutput::NameShown, this, &TOutputsPage::NameShown);
            columns.push_back({FOutputs[i]});
        }
        const TColumnsPanel panel =
            MakeColumnsPanel(half ? "PNOutWls" : "PNOutInt", "FrmLabel%d", 6 * half, columns);
        NameColumns(Captions(), panel, 6 * half);
        (half ? PNOutWls : PNOutInt) = panel.Panel;
        layout->addWidget(panel.Panel);
    }
    // The built-in panel is shown first.
    PNOutWls->hide();
    auto* stations = Captions().Group("GBStations", "enc_stat_table");
    auto* rows = new QVBoxLayout(stations);
    for (int r = 0; r < 6; ++r)
        rows->addWidget(FStations[r] = AddFrame(new TFrmMacEntry(r)));
    GBStations = stations;
    // The table stays hidden until the module-present item reports a module. This matches
    // FStationsShown starting false.
    GBStations->hide();
    layout->addWidget(GBStations);
    layout->addStretch(1);
    FAddMACForm = new TAddMACForm(this);
    // The dialog is opened with open(), which does not block, so its result arrives here through
    // finished.
    connect(FAddMACForm, &QDialog::finished, this, &TOutputsPage::AddStationDone);
}

void TOutputsPage::Localize(const TLanguageTexts& Texts) {
    TFramePage::Localize(Texts);
    // The dialog is not added as a frame, so it gets the texts through its own call.
    FAddMACForm->Localize(Texts);
}

void TOutputsPage::Initialize(TPageContext& Context) {
    TFramePage::Initialize(Context);
    for (TFrmOutput* output : FOutputs)
        output->LinkStations(FStations);
    // Every wireless output that has chosen the station refreshes its devices.
    for (TFrmMacEntry* station : FStations)
        for (int i = 6; i < 12; ++i)
            connect(station, &TFrmMacEntry::DeviceTypesChanged, FOutputs[i], &TFrmOutput::DeviceTypesChanged);
    Context.Bindings.Bind(Context.Map.FDItemEncPresent,
                          [this](TPXDataItem& Item) { SetWirelessModule(Item.Value() != 0); });
    connect(&Context.Session, &TConnectionSession::NewStationAnnounced, this, &TOutputsPage::NewStation);
}

void TOutputsPage::SetWirelessModule(bool Present) {
    // Repeating the current state is a no-op. The outputs and WirelessModuleChanged are only
    // touched on a real change.
    if (Present == FStationsShown)
        return;
    FStationsShown = Present;
    GBStations->setVisible(Present);
    for (TFrmOutput* output : FOutputs)
        output->UpdateControls(Present);
    emit WirelessModuleChanged(Present);
}

void TOutputsPage::ShowWirelessView(bool Wireless) {
    PNOutInt->setVisible(!Wireless);
    PNOutWls->setVisible(Wireless);
}

void TOutputsPage::NewStation() {
    if (!Context().Session.Connected())
        return;
    const TDeviceMap& m = Context().Map;
    // The MAC is read before the flag is cleared. The flag is set to 0 even when the dialog is
    // already open or the table is hidden, so such an announcement is consumed and dropped.
    const TMacAddress mac = ItemToMac(*m.FDItemNewMac);
    m.FDItemNewMacFlag->SetValueToWriteAsInt(0);
    if (FAddMACFormVisible || !FStationsShown)
        return;
    QStringList rows;
    int empty = -1;
    for (const TFrmMacEntry* station : FStations) {
        rows << QStringLiteral("%1 (%2)").arg(station->MacText(), station->Label());
        // The first row whose MAC equals a default TMacAddress is preselected. For example, with
        // rows 0 and 1 filled and row 2 empty, row 2 is chosen. With no empty row, std::max turns
        // -1 into row 0.
        if (empty < 0 && station->GetMAC() == TMacAddress{})
            empty = station->Index();
    }
    FAddMACForm->Fill(mac, rows, std::max(0, empty));
    FAddMACFormVisible = true;
    FAddMACForm->open();
}

void TOutputsPage::AddStationDone(int Result) {
    FAddMACFormVisible = false;
    if (Result != QDialog::Accepted)
        return;
    const int row = FAddMACForm->SelectedRow();
    // Rejects a missing selection (-1) or a row beyond the six stations before FStations is
    // indexed.
    if (row < 0 || row >= 6) {
        ShowMessage(this, TMsgIcon::Stop, TLanguageTexts{}.Text("err_nomactableindex"));
        return;
    }
    FStations[row]->SetMAC(FAddMACForm->Mac());
    FStations[row]->SetMACName(FAddMACForm->Label());
}
