// The settings dialog inside prtqmk.so, driven through PropConfig with a QApplication in
// this process (offscreen platform).
#include "PrtQmkLib.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Runs AAction on the dialog as soon as it is shown modally.
void OnDialog(std::function<void(QWidget&)> AAction) {
    // PropConfig blocks in the dialog's modal loop, so the action is queued before that call and
    // the zero timer runs from inside the loop. If no modal widget is up yet when it fires, the
    // action queues itself again until one is.
    QTimer::singleShot(0, [AAction] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            OnDialog(AAction);
            return;
        }
        AAction(*dialog);
    });
}

// Looks a child up by object name and records a test failure that names it when it is absent.
template <class T> T* Control(QWidget& ADialog, const char* AName) {
    T* control = ADialog.findChild<T*>(AName);
    EXPECT_NE(control, nullptr) << AName;
    return control;
}

// Cuts out the text between the first opening tag and the first closing tag of AName, so the
// element must be present in AXml.
std::string Element(const std::string& AXml, const std::string& AName) {
    const size_t start = AXml.find("<" + AName + ">") + AName.size() + 2;
    return AXml.substr(start, AXml.find("</" + AName + ">") - start);
}

TEST(PrtQmkConfigDialog, ShownOnlyWithAnApplication) {
    TPrtQmkLib lib;
    // Without a QCoreApplication the export shows nothing and returns false.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(lib.PropConfig(0, 0));

    // The overwrite flag 0 keeps a platform that the environment has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // These are static because QApplication keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "test_prtqmk";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const TPlgHandle handle = lib.Open();
    ASSERT_TRUE(lib.PropLoad(handle, ProtocolSettings("<virtual_addressing>1</virtual_addressing>"
                                                      "<crc_polynomial>$8005</crc_polynomial>")
                                         .c_str()));
    const std::string before = lib.SaveSettings(handle);

    // The controls show the settings; "Set defaults" then "Cancel" changes nothing.
    OnDialog([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Quenmark protocol settings");
        EXPECT_TRUE(Control<QRadioButton>(dialog, "RBVirtualAddrFromInfo")->isChecked());
        EXPECT_FALSE(Control<QLineEdit>(dialog, "EDBaseAddress")->isEnabled());
        // The loaded "$8005" is shown in 0x notation.
        EXPECT_EQ(Control<QLineEdit>(dialog, "EDCRCPolynomial")->text(), "0x8005");
        Control<QPushButton>(dialog, "BUDefaults")->click();
        EXPECT_TRUE(Control<QRadioButton>(dialog, "RBVirtualAddrNone")->isChecked());
        EXPECT_EQ(Control<QLineEdit>(dialog, "EDCRCPolynomial")->text(), "0x1021");
        Control<QPushButton>(dialog, "BUCancel")->click();
    });
    // Cancel makes PropConfig return false and leaves the instance's settings as they were.
    EXPECT_FALSE(lib.PropConfig(handle, 0));
    EXPECT_EQ(lib.SaveSettings(handle), before);

    // OK takes the controls; decimal input in a hexadecimal field is accepted and clamped.
    OnDialog([](QWidget& dialog) {
        Control<QSpinBox>(dialog, "EDMaxMsgSize")->setValue(100);
        Control<QRadioButton>(dialog, "RBVirtualAddrValue")->click();
        auto* base = Control<QLineEdit>(dialog, "EDBaseAddress");
        EXPECT_TRUE(base->isEnabled());
        // Decimal text typed into the base address field is saved as 4096.
        base->setText("4096");
        Control<QLineEdit>(dialog, "EDCRCStart")->setText("0x1FFFF");
        Control<QPushButton>(dialog, "BUOK")->click();
    });
    EXPECT_TRUE(lib.PropConfig(handle, 0));
    const std::string after = lib.SaveSettings(handle);
    EXPECT_EQ(Element(after, "max_msg_size"), "100");
    EXPECT_EQ(Element(after, "virtual_addressing"), "2");
    EXPECT_EQ(Element(after, "base_address"), "4096");
    // 0x1FFFF does not fit in 16 bits and is saved clamped to 65535, while the polynomial loaded
    // earlier survives as 32773, the decimal form of 0x8005.
    EXPECT_EQ(Element(after, "crc_start"), "65535");
    EXPECT_EQ(Element(after, "crc_polynomial"), "32773");
    lib.Close(handle);
}

} // namespace
