// Outputs, schedules, wireless stations and the TEST button against the unit simulator.
#include "DeviceMap.h"
#include "FrmMacEntry.h"
#include "LiveFixture.h"
#include "OutputsPage.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>

namespace {

// Test fixture that extends Live by giving the simulator a state file, so a test can check the
// unit's memory after a write as well as the window.
class OutputsLive : public Live {
protected:
    // The simulator's memory as its state file holds it.
    QByteArray UnitMemory() {
        // An unreadable or non-JSON state file gives an empty object, so the result is an empty
        // array rather than an error.
        const QJsonObject state = QJsonDocument::fromJson(ReadFile(FStateFile)).object();
        return QByteArray::fromHex(state.value(QStringLiteral("memory")).toString().toLatin1());
    }
    // Reads Count bytes little-endian. The loop starts at the highest address, so the byte at
    // Address ends lowest: bytes C2 01 give 0x01C2 = 450.
    static uint32_t Bytes(const QByteArray& Memory, int Address, int Count) {
        uint32_t value = 0;
        for (int i = Count - 1; i >= 0; --i)
            value = (value << 8) | static_cast<uint8_t>(Memory.at(Address + i));
        return value;
    }
    // FStateFile is set before it is passed as --state, so UnitMemory reads the same file the
    // simulator writes. An enabled ACWrite is taken as the sign that the connection is ready.
    TMainForm& ConnectWith(QStringList Options) {
        FStateFile = FHome.path() + "/unit.json";
        Options << QStringLiteral("--state") << FStateFile;
        TMainForm& form = ConnectTo(Options);
        EXPECT_TRUE(WaitFor([&] { return Action("ACWrite")->isEnabled(); })) << Status();
        return form;
    }
    // FMessages is cleared first, so the message that failure output appends comes from this write
    // only. The result is false if the line never frees or the confirmation text never appears.
    bool Write() {
        FMessages.clear();
        // Write waits for a free line (the station flag's reset may still be on its way).
        if (!WaitFor([&] { return Action("ACWrite")->isEnabled(); }))
            return false;
        Action("ACWrite")->trigger();
        return WaitFor([&] { return Shown(QStringLiteral("Configuration has been written.")); });
    }
    // Stays empty until ConnectWith runs, and UnitMemory needs it set.
    QString FStateFile;
};

// The simulator options are expected to make the stations box and the add-station dialog appear
// without any user action.
TEST_F(OutputsLive, AnnouncedStationIsAddedWithTheNextWrite) {
    ConnectWith({QStringLiteral("--wireless"), QStringLiteral("2"), QStringLiteral("--new-station"),
                 QStringLiteral("2")});
    ASSERT_TRUE(WaitFor([&] { return Find<QGroupBox>("GBStations")->isVisibleTo(FForm.get()); })) << Status();
    EXPECT_TRUE(Action("ACSwitchIE")->isVisible());
    auto* dialog = Find<QDialog>("AddMACForm");
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); })) << Status();
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("LBTable"));
    // Rows 0 and 1 hold the two known stations, so row 2 is the one the new address goes into.
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->currentRow(), 2); // the first empty row: the unit knows two stations
    const QString mac = dialog->findChild<QLineEdit*>(QStringLiteral("EDNewMac"))->text();
    // 23 characters is 8 bytes as two digits each plus 7 separators, matching the 8 bytes copied
    // from memory below.
    EXPECT_EQ(mac.size(), 23);

    // A second announcement while the dialog is open shows no second dialog.
    auto* page = FForm->findChild<TOutputsPage*>();
    // The signal is emitted directly to repeat the announcement. Settle runs the pending events,
    // so a second dialog would already exist when the dialogs are counted.
    emit FForm->Session().NewStationAnnounced();
    Settle();
    // Counting by object name would give 2 if a duplicate dialog had been built.
    EXPECT_EQ(FForm->findChildren<QDialog*>(QStringLiteral("AddMACForm")).size(), 1);
    EXPECT_TRUE(page->AddStationOpen());

    dialog->findChild<QLineEdit*>(QStringLiteral("EDLabel"))->setText(QStringLiteral("Garage"));
    // Add closes the dialog and fills the row that was current, FrmMacEntry2, with the address and
    // label.
    dialog->findChild<QPushButton*>(QStringLiteral("BUAdd"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(In<QLineEdit>(QStringLiteral("FrmMacEntry2"), "EDMac")->text(), mac);
    EXPECT_EQ(In<QLineEdit>(QStringLiteral("FrmMacEntry2"), "EDName")->text(), QStringLiteral("Garage"));

    // If the write fails, the last window message is added to the failure output.
    ASSERT_TRUE(Write()) << Status() << (FMessages.empty() ? "" : FMessages.back().Text.toStdString());
    const QByteArray memory = UnitMemory();
    // The fixed reads below end at 3280 + 32 + 8 + 6 = 3326, so this size check keeps them inside
    // the array.
    ASSERT_GE(memory.size(), 3400);
    TMacAddress stored{};
    // The address sits at 3280 + 32, and its label starts 8 bytes later.
    std::copy_n(memory.constData() + 3280 + 32, stored.size(), stored.begin());
    EXPECT_EQ(FormatMAC(stored), mac);
    EXPECT_EQ(memory.mid(3280 + 32 + 8, 6), QByteArray("Garage"));
    // Read back from the unit after the write: the row is the unit's again.
    EXPECT_TRUE(WaitFor([&] {
        // Polled because the read that follows the write confirmation arrives later.
        return In<QLineEdit>(QStringLiteral("FrmMacEntry2"), "EDMac")->palette().color(QPalette::Text) ==
               QColor(Qt::blue);
    }));
    EXPECT_EQ(In<QLineEdit>(QStringLiteral("FrmMacEntry2"), "EDMac")->text(), mac);
}

// The button shows the unit's test flag for output 0. It is enabled only when the connection is
// idle.
TEST_F(OutputsLive, TestButtonTurnsTheUnitsTestOn) {
    ConnectWith({});
    auto* button = In<QPushButton>(QStringLiteral("FrmOutput0"), "BUTest");
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); })) << Status();
    EXPECT_EQ(button->text(), QStringLiteral("TEST OFF"));
    button->click();
    ASSERT_TRUE(WaitFor([&] { return button->text() == QStringLiteral("TEST ON"); })) << Status();
    // The red colour is read from a dynamic property, not from the palette.
    EXPECT_EQ(button->property("colour").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(FForm->DeviceMap()->OutputItem("Test", 0)->Value(), 1);
    // The button stays disabled while the first write is on the line (its value can be back
    // before the idle pass has seen the line free).
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); })) << Status();
    // If the state does not come back, the failure output shows the map item, the unit's byte at
    // 512 + 3 and the queued count. Together these show where the change stopped.
    button->click();
    EXPECT_TRUE(WaitFor([&] { return button->text() == QStringLiteral("TEST OFF"); }))
        << Status() << " item " << FForm->DeviceMap()->OutputItem("Test", 0)->Value() << " unit "
        << Bytes(UnitMemory(), 512 + 3, 1) << " queued " << FForm->Session().Link().Queued;
}

// Edits one output and one schedule, writes them and checks the raw bytes. It then resets the form
// and reads everything back.
TEST_F(OutputsLive, EditedOutputAndScheduleReachTheUnitAndComeBack) {
    TMainForm& form = ConnectWith({});
    const QString output = QStringLiteral("FrmOutput1");
    // Combo index 1 is the priority stored as 1 and shown as "first". Phase index 2 is stored as 2
    // (L3).
    In<QComboBox>(output, "CoBPrio")->setCurrentIndex(1);
    In<QComboBox>(output, "CoBPhase")->setCurrentIndex(2);
    Type(In<QLineEdit>(output, "EDPower"), QStringLiteral("3"));
    Type(In<QLineEdit>(output, "EDMaxPower"), QStringLiteral("2.5"));
    const QString schedule = QStringLiteral("FrmTimSch1n0");
    In<QComboBox>(schedule, "CoBTSMode")->setCurrentIndex(2);
    Type(In<QLineEdit>(schedule, "EDTSOn"), QStringLiteral("7:30"));
    ASSERT_TRUE(Write()) << Status() << (FMessages.empty() ? "" : FMessages.back().Text.toStdString());

    const QByteArray memory = UnitMemory();
    // Output 1's fields start 96 bytes after the start of output 0, at 512.
    const int base = 512 + 96;
    EXPECT_EQ(Bytes(memory, base + 1, 1), 1u);    // priority "first"
    EXPECT_EQ(Bytes(memory, base + 2, 1), 2u);    // L3
    // Power is stored as hundredths of a kW in 4 bytes: "3" becomes 300 and "2.5" becomes 250.
    EXPECT_EQ(Bytes(memory, base + 8, 4), 300u);  // 3.00 kW
    EXPECT_EQ(Bytes(memory, base + 28, 4), 250u); // 2.50 kW
    const int slot = 1664 + 24;
    // The start time is stored as minutes: 7 × 60 + 30 = 450.
    EXPECT_EQ(Bytes(memory, slot, 2), 450u);        // 7:30
    // The low byte 2 is the mode index chosen above.
    EXPECT_EQ(Bytes(memory, slot + 4, 4), 0xFF02u); // enforced, bits 8-15 set

    // Resetting first, to a power of 0.50 kW, proves that the later values come from the read and
    // are not left over from the edit.
    form.SetDefaults();
    EXPECT_EQ(In<QLineEdit>(output, "EDPower")->text(), QStringLiteral("0.50 kW"));
    ASSERT_TRUE(WaitFor([&] { return Action("ACRead")->isEnabled(); }));
    Action("ACRead")->trigger();
    EXPECT_TRUE(
        WaitFor([&] { return In<QLineEdit>(output, "EDPower")->text() == QStringLiteral("3.00 kW"); }));
    EXPECT_EQ(In<QLineEdit>(output, "EDMaxPower")->text(), QStringLiteral("2.50 kW"));
    EXPECT_EQ(In<QComboBox>(output, "CoBPrio")->currentText(), QStringLiteral("first"));
    // The schedules come later in the read.
    EXPECT_TRUE(WaitFor([&] { return In<QLineEdit>(schedule, "EDTSOn")->text() == QStringLiteral("7:30"); }));
    EXPECT_EQ(In<QComboBox>(schedule, "CoBTSMode")->currentText(), QStringLiteral("enforced"));
}

// Values the unit reports are shown, never written back: the line carries no write while the
// output states, powers and energies change.
TEST_F(OutputsLive, ShownValuesAreNeverWrittenBack) {
    // The log sits in the per-test home directory, so each run starts with a fresh one.
    const QString log = FHome.path() + "/exchanges.log";
    ConnectWith({QStringLiteral("--log"), log});
    auto* power = In<QLineEdit>(QStringLiteral("FrmOutStat0"), "EDActPower");
    const QString first = power->text();
    // The result is ignored: this only waits up to 4 s until at least one reported value has been
    // shown.
    WaitFor([&] { return power->text() != first; }, 4000);
    // Extra time lets any write-back that the shown change might trigger reach the log.
    Pump(1000);
    const QList<QByteArray> lines = ReadFile(log).split('\n');
    int reads = 0;
    for (const QByteArray& line : lines) {
        // Reads are counted so that an empty or silent log cannot pass: more than 10 prove that
        // exchanges were logged.
        EXPECT_FALSE(line.contains("| write")) << line.toStdString();
        reads += line.contains("| read") ? 1 : 0;
    }
    EXPECT_GT(reads, 10);
}

} // namespace
