// Configuration files (*.dmr), collecting control values into items, defaults and the
// output-priority check.
#include "Conversions.h"
#include "ItemText.h"
#include "Main.h"
#include "MessageBox.h"
#include "Priorities.h"
#include "XmlFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

namespace {

// Load rejects any file whose root element has another name, and Save always writes its root under
// this name.
const std::string KConfigRoot = "ferrino_settings";

enum class TItemKind { Scalar, Text, Array };

// Items holding fewer than two values are scalars whatever their format; for example an ASCII item
// with Count 1 is still read and written through its value text.
TItemKind KindOf(TPXDataItem& Item) {
    if (Item.Count() < 2)
        return TItemKind::Scalar;
    return Item.Format() == pxdfAscii ? TItemKind::Text : TItemKind::Array;
}

} // namespace

// Shared by the open and save dialogs so both offer the same pattern.
QString ConfigFileFilter() {
    return QStringLiteral("Ferrino configuration (*.dmr)");
}

// A null item is ignored, so identifiers that ByIdent or OutputItem cannot resolve are skipped
// silently by every default and collect table.
void TMainForm::SetItemValue(TPXDataItem* Item, double Raw) {
    if (Item)
        Item->SetValue(Raw);
}

// ---- load and save ----------------------------------------------------------------------

bool TMainForm::Load(const QString& FileName) {
    // The flag is raised before any work and lowered by the guard object below on each return,
    // including both error returns.
    FConfigLoading = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FConfigLoading};
    TXml xml(TXmlDialect::Configurator);
    QString error;
    if (!LoadXmlFile(xml, FileName, &error)) {
        ShowMessage(this, TMsgIcon::Stop, error);
        return false;
    }
    const TXmlNode* root = xml.Root();
    // A file that parses but has no root, or a root with another name, is refused before any item
    // is touched.
    if (!root || root->Name() != KConfigRoot) {
        ShowMessage(this, TMsgIcon::Stop, QStringLiteral("File doesn't contain a valid data configuration."));
        return false;
    }
    // Entries without an ident are not stored in files, so Load skips them too; an ident with no
    // matching node keeps the item's current value, which lets partial files load.
    for (const TDeviceMap::TEntry& entry : FDeviceMap->Items()) {
        if (entry.Ident.isEmpty())
            continue;
        // The child is looked up by the lower-case form of the ident, whereas Save writes the
        // ident with its own case.
        const TXmlNode* node = root->FindChild(entry.Ident.toLower().toStdString());
        if (!node)
            continue;
        const QString text = QString::fromStdString(node->AsDisplayString());
        TPXDataItem& item = *entry.Item;
        // The same kind decides the conversion in Save, so each item is read back with the inverse
        // of the function that wrote it.
        switch (KindOf(item)) {
        case TItemKind::Scalar:
            item.SetValueAsText(text.toStdString());
            break;
        case TItemKind::Text:
            TextToItem(item, text);
            break;
        case TItemKind::Array:
            StrToIPItem(item, text);
            break;
        }
    }
    // Success is reported once for the whole file; values that the item converters cannot use are
    // not reported here.
    ShowMessage(this, TMsgIcon::Information, QStringLiteral("Configuration file has been loaded."));
    return true;
}

bool TMainForm::Save(const QString& FileName) {
    // Collect runs first so the file holds what the controls show, not only what was last read
    // from the unit.
    Collect();
    TXml xml(TXmlDialect::Configurator);
    xml.SetEncoding("UTF-8");
    TXmlNode* root = xml.Nodes().Add(KConfigRoot);
    for (const TDeviceMap::TEntry& entry : FDeviceMap->Items()) {
        if (entry.Ident.isEmpty())
            continue;
        TPXDataItem& item = *entry.Item;
        QString text;
        switch (KindOf(item)) {
        case TItemKind::Scalar:
            text = QString::fromStdString(item.ValueAsText());
            break;
        case TItemKind::Text:
            text = ItemToText(item);
            break;
        case TItemKind::Array:
            text = IPItemToStr(item);
            break;
        }
        // One child is added per entry with an ident, in the device map's order, each holding the
        // item's display text.
        root->Children().Add(entry.Ident.toStdString())->SetAsDisplayString(text.toStdString());
    }
    QString error;
    if (!SaveXmlFile(xml, FileName, &error)) {
        ShowMessage(this, TMsgIcon::Stop,
                    QStringLiteral("Cannot write the file %1: %2").arg(FileName, error));
        return false;
    }
    ShowMessage(this, TMsgIcon::Information, QStringLiteral("Configuration file has been saved."));
    return true;
}

// ---- collect ----------------------------------------------------------------------------

void TMainForm::Collect() {
    // Item-update events are detached while the items are overwritten; the guard object below
    // attaches them again on every exit, including an exception.
    AttachItemUpdate(false);
    struct TReattach {
        TMainForm* Form;
        ~TReattach() { Form->AttachItemUpdate(true); }
    } reattach{this};
    TDeviceMap& m = *FDeviceMap;
    // A chooser without a selection leaves its item as it is.
    auto selection = [this](TPXDataItem* Item, QComboBox* Chooser) {
        if (Chooser->currentIndex() >= 0)
            SetItemValue(Item, Chooser->currentIndex());
    };
    selection(m.FDItemIDir1, CoBIDir1);
    selection(m.FDItemIDir2, CoBIDir2);
    selection(m.FDItemIDir3, CoBIDir3);
    selection(m.FDItemRegMode, CoBRegSetup);
    selection(m.FDItemPhaseOrder, CoBPhaseOrder);
    selection(m.FDItemFB1Prod, CoBFB1Prod);
    selection(m.FDItemTDResetType, CoBTDResetType);
    selection(m.FDItemTimeZone, CoBTimeZone);
    TextToItem(*m.FDItemDesc, EDDesc->text());
    // These three fields go through the power/energy parser, and the result is cast to double
    // because SetValue takes a raw double.
    SetItemValue(m.FDItemFB1Origin, static_cast<double>(String2PowerEnergy(EDFB1Origin->text())));
    SetItemValue(m.FDItemPowerOffset, static_cast<double>(String2PowerEnergy(EDPowerOffset->text())));
    SetItemValue(m.FDItemTDProductionLimit,
                 static_cast<double>(String2PowerEnergy(EDTDProductionLimit->text())));
    // Each pair links an item to the field whose integer text it receives; a null item in the
    // table is skipped by SetItemValue.
    const std::pair<TPXDataItem*, QLineEdit*> integers[] = {{m.FDItemFB1Impulses, EDFB1Impulses},
                                                            {m.FDItemDelayTimeTD, EDDelayTimeTD},
                                                            {m.FDItemLatitude, EDLatitude},
                                                            {m.FDItemLongitude, EDLongitude},
                                                            {m.FDItemIMul, EDIMul},
                                                            {m.FDItemIDiv, EDIDiv}};
    for (const auto& [item, field] : integers)
        SetItemValue(item, static_cast<double>(String2Integer(field->text())));
    // Checkboxes are stored as 1 for checked and 0 for unchecked.
    SetItemValue(m.FDItemTimeSync, CBTimeSync->isChecked() ? 1 : 0);
    SetItemValue(m.FDItemUseDST, CBUseDST->isChecked() ? 1 : 0);
    // Only when client sync is ticked are the PC's local date and time copied into the Set items,
    // for example 14:05:09 gives hour 14, minute 5 and second 9.
    if (CBSyncClient->isChecked()) {
        const QDateTime now = QDateTime::currentDateTime();
        SetItemValue(m.FDItemSetDay, now.date().day());
        SetItemValue(m.FDItemSetMonth, now.date().month());
        SetItemValue(m.FDItemSetYear, now.date().year());
        SetItemValue(m.FDItemSetHour, now.time().hour());
        SetItemValue(m.FDItemSetMin, now.time().minute());
        SetItemValue(m.FDItemSetSec, now.time().second());
    }
    // String2HM gets 480 as its second argument, built as 60 × FDefTDResetHour 8 + FDefTDResetMin
    // 0; a result of 390 minutes is split into hour 6 and minute 30.
    const int minutes = String2HM(EDTDResetTime->text(), 60 * FDefTDResetHour + FDefTDResetMin);
    SetItemValue(m.FDItemTDResetHour, minutes / 60);
    SetItemValue(m.FDItemTDResetMin, minutes % 60);
    // The pulse counter is marked as a parameter before it is set to 0; with the box unticked the
    // counter item is not touched.
    if (CBFB1Reset->isChecked()) {
        m.FDItemFB1Pulses->SetUsage(pxduParam);
        SetItemValue(m.FDItemFB1Pulses, 0);
    }
    // An unticked box does not write 0, so a 1 stored earlier stays in the item.
    if (CBReset->isChecked())
        SetItemValue(m.FDItemReset, 1);
}

// ---- defaults ---------------------------------------------------------------------------

void TMainForm::OutputDefaults(int Index) {
    TDeviceMap& m = *FDeviceMap;
    // The output name is cleared to an empty text before the numeric values are set.
    TextToItem(*m.OutputItem("Name", Index), QString());
    // Func is 1 for outputs 0 to 3 and 0 for every later output; Power and MaxPower both start at
    // FDefPower, 50.
    const std::pair<const char*, double> values[] = {{"Func", Index < 4 ? 1 : 0},
                                                     {"Prio", 0},
                                                     {"Phase", 0},
                                                     {"Power", FDefPower},
                                                     {"MaxPower", FDefPower},
                                                     {"MinPower", 0},
                                                     {"PWM_I", 100},
                                                     {"TimeOn", 15},
                                                     {"TimeOff", 15},
                                                     {"Prepend", 0},
                                                     {"EnergyLimit", 0},
                                                     {"FullPower", 0},
                                                     {"Inverted", 0},
                                                     {"Station", 0},
                                                     {"Device", 0},
                                                     {"ActPower", 0},
                                                     {"ActEnergy", 0},
                                                     {"Active", 0},
                                                     {"TD", 0},
                                                     {"Enforced", 0},
                                                     {"Restricted", 0}};
    for (const auto& [name, value] : values)
        SetItemValue(m.OutputItem(name, Index), value);
}

void TMainForm::ScheduleDefaults(int Output, int Schedule) {
    // Each ident is the name, the output and the schedule joined by n, so output 3, schedule 1
    // gives TSOnTime3n1.
    const std::pair<const char*, double> values[] = {
        {"TSOnTime", 480}, {"TSOffTime", 960}, {"TSFlags", 0}, {"TSEnergy", 500}};
    for (const auto& [name, value] : values)
        SetItemValue(FDeviceMap->ByIdent(QStringLiteral("%1%2n%3").arg(name).arg(Output).arg(Schedule)),
                     value);
}

void TMainForm::SetDefaults() {
    FSettingDefaults = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FSettingDefaults};
    TDeviceMap& m = *FDeviceMap;
    // Measured and status values are zeroed first so the display starts from a known state.
    for (TPXDataItem* item :
         {m.FDItemPowerL1, m.FDItemPowerL2, m.FDItemPowerL3, m.FDItemPowerSum, m.FDItemErrors,
          m.FDItemFB1Power, m.FDItemFB1Energy, m.FDItemTimeTD, m.FDItemSunriseHour, m.FDItemSunriseMin})
        SetItemValue(item, 0);
    // Every output gets its defaults and both of its schedules, 0 and 1.
    for (int i = 0; i < KOutputCount; ++i) {
        OutputDefaults(i);
        ScheduleDefaults(i, 0);
        ScheduleDefaults(i, 1);
    }
    for (TPXDataItem* item :
         {m.FDItemIDir1, m.FDItemIDir2, m.FDItemIDir3, m.FDItemFB1Origin, m.FDItemFB1Prod, m.FDItemRegMode,
          m.FDItemPhaseOrder, m.FDItemHour, m.FDItemMin, m.FDItemSec, m.FDItemTimeSync, m.FDItemTDResetType})
        SetItemValue(item, 0);
    TextToItem(*m.FDItemDesc, QString());
    // These pairs give the remaining items their non-zero defaults; the constants come from the
    // header, so changing a default there also changes what SetDefaults writes.
    const std::pair<TPXDataItem*, double> values[] = {{m.FDItemFB1Impulses, FDefFBImpulses},
                                                      {m.FDItemPowerOffset, FDefPowerOffset},
                                                      {m.FDItemDelayTimeTD, 600},
                                                      {m.FDItemTDProductionLimit, FDefTDProductionLimit},
                                                      {m.FDItemDay, 1},
                                                      {m.FDItemMonth, 1},
                                                      {m.FDItemYear, 2000},
                                                      {m.FDItemTimeZone, 13},
                                                      {m.FDItemTDResetHour, FDefTDResetHour},
                                                      {m.FDItemTDResetMin, FDefTDResetMin},
                                                      {m.FDItemLatitude, 50},
                                                      {m.FDItemLongitude, 15},
                                                      {m.FDItemUseDST, 1},
                                                      {m.FDItemIMul, 1},
                                                      {m.FDItemIDiv, 1}};
    for (const auto& [item, value] : values)
        SetItemValue(item, value);
    // The firmware version is set through its text, not through a raw number.
    m.FDItemFWVersion->SetValueAsText("10");
    // Each station row gets a default-built MAC address and an empty name; both idents must
    // resolve, because the results are dereferenced without a check.
    for (int r = 0; r < KStationRows; ++r) {
        MacToItem(*m.ByIdent(QStringLiteral("ENC_MAC_addr%1").arg(r)), TMacAddress{});
        TextToItem(*m.ByIdent(QStringLiteral("ENC_MAC_name%1").arg(r)), QString());
    }
    // The box is unticked so a later Collect does not zero the pulse counter again.
    CBFB1Reset->setChecked(false);
}

void TMainForm::FillPulseSourceChooser() {
    const QString prod = QStringLiteral("Prod.");
    CoBFB1Prod->clear();
    // Other is index 0, followed by seven phase combinations at 1 to 7; Collect stores that index,
    // so Prod. L1+L3 becomes value 6.
    CoBFB1Prod->addItem(QStringLiteral("Other"));
    for (const char* phases : {"L1", "L2", "L3", "L1+L2", "L2+L3", "L1+L3", "L1+L2+L3"})
        CoBFB1Prod->addItem(QStringLiteral("%1 %2").arg(prod, QString::fromLatin1(phases)));
}

// ---- output priorities ------------------------------------------------------------------

bool TMainForm::CheckInput() {
    // Each output's Prio and Phase are read from its items and rounded to integers with RoundEven
    // before the check.
    std::array<TOutputPriority, KOutputCount> outputs{};
    for (int i = 0; i < KOutputCount; ++i) {
        outputs[static_cast<size_t>(i)].Prio =
            static_cast<int>(RoundEven(FDeviceMap->OutputItem("Prio", i)->Value()));
        outputs[static_cast<size_t>(i)].Phase =
            static_cast<int>(RoundEven(FDeviceMap->OutputItem("Phase", i)->Value()));
    }
    // The second argument is true only for regulation setups after the first entry; index 0 and -1
    // (no selection) both pass false.
    return CheckPriorities(outputs, CoBRegSetup->currentIndex() > 0);
}
