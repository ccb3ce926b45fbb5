// The connection dialog: its overlay of the driver's configuration, what it writes back, and
// the window's "Configure connection" against the real driver plug-in and ferrino-sim.
#include "ComConfig.h"
#include "LiveFixture.h"
#include "PluginDefaults.h"
#include "Xml.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// Looks up a child widget by object name and records a failure naming it when it is absent; the
// pointer is returned either way.
template <typename T> T* Control(QWidget& Dialog, const char* Name) {
    T* widget = Dialog.findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(widget, nullptr) << Name;
    return widget;
}

// The element values of a driver configuration, in document order.
std::vector<std::pair<std::string, std::string>> Elements(const QString& Text) {
    // When the text yields no root element the list stays empty, so every lookup through Element
    // then reports "(missing)".
    TXml xml(TXmlDialect::Configurator);
    xml.SetText(Text.toStdString());
    std::vector<std::pair<std::string, std::string>> elements;
    if (xml.Root())
        for (const auto& node : xml.Root()->Children())
            elements.emplace_back(node->Name(), node->AsDisplayString());
    return elements;
}

// Returns the first element with that name, or the marker "(missing)", so a comparison fails
// visibly instead of matching an empty value.
std::string Element(const QString& Text, const std::string& Name) {
    for (const auto& [name, value] : Elements(Text))
        if (name == Name)
            return value;
    return "(missing)";
}

TEST(ComConfigForm, DriverDefaultsOverlayTheDialogsOwn) {
    TComConfigForm form;
    // Before any load the dialog shows its own 1000. The driver's default text overrides it with
    // 500, and the defaults button restores the dialog's own value, not the driver's.
    EXPECT_EQ(Control<QSpinBox>(form, "SEReadTimeout")->value(), 1000);
    form.Load(QString::fromLatin1(KDefaultDriverConfig));
    EXPECT_EQ(Control<QSpinBox>(form, "SEReadTimeout")->value(), 500);
    EXPECT_EQ(Control<QComboBox>(form, "CBBaudRate")->currentText(), QStringLiteral("38400 Bd"));
    Control<QPushButton>(form, "BUDefaults")->click();
    EXPECT_EQ(Control<QSpinBox>(form, "SEReadTimeout")->value(), 1000);
}

TEST(ComConfigForm, WritesEveryElementInItsOrder) {
    TComConfigForm form;
    form.Load(QStringLiteral("<serial_driver_configuration><parity>2</parity><stop_bits>1</stop_bits>"
                             "<inter_byte_timeout>20</inter_byte_timeout></serial_driver_configuration>"));
    // Index -1 empties the data-bits chooser, and it is written back as "-1". baud_rate "9" and
    // read_timeout "1000" come from the dialog's own state because the loaded text lacks them.
    Control<QComboBox>(form, "CBDataBits")->setCurrentIndex(-1);
    // The output follows the dialog's fixed order, port through inter_byte_timeout, not the loaded
    // text's order, which had parity before stop_bits.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"port", ""},    {"baud_rate", "9"},       {"data_bits", "-1"},         {"stop_bits", "1"},
        {"parity", "2"}, {"read_timeout", "1000"}, {"inter_byte_timeout", "20"}};
    EXPECT_EQ(Elements(form.Result()), expected);
}

// Values the dialog cannot show keep what it shows; numbers saturate at the field's range.
TEST(ComConfigForm, UnusableValuesKeepTheControls) {
    // Each case loads one element. Chooser values out of range or unreadable keep the control
    // (baud_rate 16 gives 9, parity 5 gives 0), while spin boxes saturate (read_timeout 5 gives
    // 10, 20000 gives 10000).
    struct TCase {
        const char* Element;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {"baud_rate", "99", "9"},
        {"baud_rate", "-1", "9"},
        {"baud_rate", "x", "9"},
        {"baud_rate", "12", "12"},
        {"baud_rate", "15", "15"},
        {"baud_rate", "16", "9"},
        {"parity", "5", "0"},
        {"data_bits", "", "1"},
        {"read_timeout", "5", "10"},
        {"read_timeout", "99999999999", "10000"},
        {"read_timeout", "20000", "10000"},
        {"inter_byte_timeout", "0", "1"},
    };
    for (const TCase& c : cases) {
        TComConfigForm form;
        // %1 appears twice, so arg puts the element name into both the opening and the closing
        // tag.
        form.Load(QStringLiteral("<serial_driver_configuration><%1>%2</%1></serial_driver_configuration>")
                      .arg(QLatin1String(c.Element), QLatin1String(c.Value)));
        EXPECT_EQ(Element(form.Result(), c.Element), c.Expected) << c.Element << "=" << c.Value;
    }
}

TEST(ComConfigForm, UnknownPortLeavesTheChooserEmpty) {
    TComConfigForm form;
    form.Load(QStringLiteral("<serial_driver_configuration><port>/dev/ttyNoSuchPort9</port>"
                             "</serial_driver_configuration>"));
    // A path the chooser does not offer leaves it empty, and the result writes an empty port
    // rather than the unknown path.
    EXPECT_TRUE(Control<QComboBox>(form, "CBPort")->currentText().isEmpty());
    EXPECT_EQ(Element(form.Result(), "port"), "");
}

TEST(ComConfigForm, ForeignRootChangesNothingAndDamagedTextIsRefused) {
    TComConfigForm form;
    // Only a serial_driver_configuration root is read, so read_timeout keeps the dialog's own
    // 1000.
    form.Load(QStringLiteral("<other><read_timeout>20</read_timeout></other>"));
    EXPECT_EQ(Element(form.Result(), "read_timeout"), "1000");
    QString text = QStringLiteral("/dev/ttyS0</serial_driver_configuration>");
    // The text is not well-formed: Config throws before showing the dialog and leaves the caller's
    // string unchanged.
    EXPECT_THROW(form.Config(text), std::exception);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(text, QStringLiteral("/dev/ttyS0</serial_driver_configuration>"));
}

// "Configure connection" in the window, the dialog answered as a user would.
class ConfigureConnection : public Live {
protected:
    // Opens the dialog through the window's action; Fill runs while it is shown.
    void Configure(const std::function<void(TComConfigForm&)>& Fill, bool Confirm) {
        // The dialog is modal, so trigger blocks. The zero-delay timer runs inside the dialog's
        // event loop, finds it as the active modal widget, fills it and closes it with OK or
        // Cancel. Without shown, a dialog that never opened would pass unnoticed.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TComConfigForm*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            Fill(*dialog);
            Control<QPushButton>(*dialog, Confirm ? "BUOk" : "BUCancel")->click();
        });
        Action("ACConfig")->trigger();
        EXPECT_TRUE(shown);
    }
    // Reads the session driver's current configuration as text through SaveConfig; a failed save
    // is a test failure and yields an empty string.
    QString DriverConfig() {
        std::string config;
        EXPECT_TRUE(FForm->Session().Drivers()->SaveConfig(FForm->Session().DriverIndex(), config));
        return QString::fromStdString(config);
    }
};

TEST_F(ConfigureConnection, CancelLeavesTheConfigurationAlone) {
    Start();
    const QString before = DriverConfig();
    Configure([](TComConfigForm& Form) { Control<QSpinBox>(Form, "SEInterByteTimeout")->setValue(20); },
              false);
    // Cancel discards the edited inter-byte timeout, so the driver's text matches the earlier text
    // exactly.
    EXPECT_EQ(DriverConfig(), before);
}

TEST_F(ConfigureConnection, ConfirmedInterByteTimeoutIsStoredAndSaved) {
    Start();
    EXPECT_EQ(Element(DriverConfig(), "read_timeout"), "500");
    Configure([](TComConfigForm& Form) { Control<QSpinBox>(Form, "SEInterByteTimeout")->setValue(20); },
              true);
    EXPECT_EQ(Element(DriverConfig(), "inter_byte_timeout"), "20");
    // Only the edited element changes; read_timeout keeps the driver's 500 rather than the
    // dialog's own 1000.
    EXPECT_EQ(Element(DriverConfig(), "read_timeout"), "500");
    FForm->close();
    // Closing the window writes the settings file, which then holds the confirmed value.
    EXPECT_TRUE(ReadFile(SettingsFile()).contains("<inter_byte_timeout>20</inter_byte_timeout>"));
}

TEST_F(ConfigureConnection, TypedPseudoTerminalConnects) {
    const QString port = StartSim();
    ASSERT_FALSE(port.isEmpty());
    Start();
    // setEditText types a path the chooser does not list; unlike an unknown port arriving through
    // Load, it is kept.
    Configure([&](TComConfigForm& Form) { Control<QComboBox>(Form, "CBPort")->setEditText(port); }, true);
    EXPECT_EQ(Element(DriverConfig(), "port"), port.toStdString());
    // Opened again, the typed path is still there.
    Configure(
        [&](TComConfigForm& Form) { EXPECT_EQ(Control<QComboBox>(Form, "CBPort")->currentText(), port); },
        false);
    // The connect action becomes enabled only once the window is ready, so the test waits up to
    // 5000 ms for it.
    ASSERT_TRUE(WaitFor([&] { return Action("ACConnect")->isEnabled(); }, 5000));
    Action("ACConnect")->trigger();
    EXPECT_TRUE(WaitFor([&] { return FForm->Session().Connected(); })) << Status();
    // While connected, the configuration action is disabled.
    EXPECT_FALSE(Action("ACConfig")->isEnabled());
}

TEST_F(ConfigureConnection, MissingPortIsNamedInsteadOfConnecting) {
    Start({QStringLiteral("--port"), QStringLiteral("/dev/ttyNoSuchPort9")});
    ASSERT_TRUE(WaitFor([&] { return Action("ACConnect")->isEnabled(); }, 5000));
    Action("ACConnect")->trigger();
    // Connecting to an absent path names it in a message, stays disconnected and leaves connect
    // available for another try.
    EXPECT_TRUE(Shown(QStringLiteral("The port /dev/ttyNoSuchPort9 does not exist.")));
    EXPECT_FALSE(FForm->Session().Connected());
    EXPECT_TRUE(Action("ACConnect")->isEnabled());
}

} // namespace
