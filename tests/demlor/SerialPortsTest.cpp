/*
 * Checks the serial-port helpers: USB descriptions and choice texts, stable by-id links that
 * resolve to a device, the order of choices, the live port list, access probing and the permission
 * messages. Temporary directories and files stand in for device folders. A pseudo terminal gives a
 * real tty to probe. The refusal messages are built from hand-made TPortAccess values, because the
 * test process passes every permission.
 */
#include "SerialPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The maker is put before the product unless the product already starts with it, and the serial
// goes in parentheses. Any part may be empty, and all empty gives an empty text.
TEST(SerialPorts, DescriptionsAndChoiceTexts) {
    struct TCase {
        const char *Maker, *Product, *Serial, *Text;
    };
    const TCase cases[] = {
        {"", "USB serial adapter", "A50285BI", "USB serial adapter (A50285BI)"},
        {"Quenmark", "USB serial adapter", "A50285BI", "Quenmark USB serial adapter (A50285BI)"},
        {"Quenmark", "Quenmark Link", "", "Quenmark Link"},
        {"Quenmark", "", "", "Quenmark"},
        {"", "", "7", "7"},
        {"", "", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(UsbDescription(c.Maker, c.Product, c.Serial), QString::fromUtf8(c.Text)) << c.Text;
    // Path and description are joined by an em dash. An empty description leaves the path alone.
    EXPECT_EQ(PortChoiceText("/dev/ttyUSB0", "USB serial adapter (A50285BI)"),
              QStringLiteral("/dev/ttyUSB0 \u2014 USB serial adapter (A50285BI)"));
    EXPECT_EQ(PortChoiceText("/dev/ttyS0", ""), QStringLiteral("/dev/ttyS0"));
}

TEST(SerialPorts, StableNamesOfADeviceAreOfferedFirst) {
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyUSB0");
    const QString other = dir.filePath("ttyUSB1");
    for (const QString& path : {device, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
    const QString byId = dir.filePath("by-id");
    const QString stable = byId + "/usb-Quenmark_USB_serial_adapter_A50285BI-if00-port0";
    ASSERT_TRUE(QFile::link(device, stable));
    ASSERT_TRUE(QFile::link(other, byId + "/usb-Other_B-if00-port0"));
    // A dangling link to a file that does not exist.
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), byId + "/usb-Gone-if00-port0"));
    // Only the link that resolves to the device is returned. A missing device or a missing by-id
    // folder gives an empty list.
    EXPECT_EQ(StablePathsOf(device, byId), QStringList{stable});
    EXPECT_TRUE(StablePathsOf(dir.filePath("gone"), byId).isEmpty());
    EXPECT_TRUE(StablePathsOf(device, dir.filePath("missing")).isEmpty());

    // The stable link is listed before the plain paths and keeps its device's description. The
    // plain paths follow in input order, so two ports with one link give three choices.
    const std::vector<TPortChoice> choices =
        PortChoices({{"/dev/ttyS0", "", {}}, {device, "USB serial adapter (A50285BI)", {stable}}});
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].Path, stable);
    EXPECT_EQ(choices[0].Text, stable + QStringLiteral(" \u2014 USB serial adapter (A50285BI)"));
    EXPECT_EQ(choices[1].Path, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(choices[2].Path, device);
}

// The list may be empty on a machine without ports. Each stable path must resolve to the same file
// as its port, and a second call must give the same count.
TEST(SerialPorts, ListedPortsExistAndAreReadAfresh) {
    const std::vector<TSerialPort> ports = ListSerialPorts();
    for (const TSerialPort& port : ports) {
        EXPECT_TRUE(QFileInfo::exists(port.Path)) << port.Path.toStdString();
        for (const QString& stable : port.StablePaths)
            EXPECT_EQ(QFileInfo(stable).canonicalFilePath(), QFileInfo(port.Path).canonicalFilePath());
    }
    EXPECT_EQ(ListSerialPorts().size(), ports.size());
}

// posix_openpt, grantpt and unlockpt give a tty path the process can open. The master stays open
// until the checks are done.
TEST(SerialPorts, TypedPseudoTerminalPathPassesTheCheck) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    char name[128] = {};
    ASSERT_EQ(ptsname_r(master, name, sizeof(name)), 0);
    const TPortAccess access = ProbePortAccess(QString::fromLocal8Bit(name));
    EXPECT_EQ(access.Error, 0);
    EXPECT_TRUE(PortOpenProblem(QString::fromLocal8Bit(name)).isEmpty());
    ::close(master);

    EXPECT_EQ(PortOpenProblem("/dev/ttyNoSuchPort9"),
              QStringLiteral("The port /dev/ttyNoSuchPort9 does not exist."));
}

TEST(SerialPorts, ProbeNamesTheOwningGroup) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ttyFake");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The test created the file itself, so the probe sees no error and reports the file's group.
    const TPortAccess access = ProbePortAccess(path);
    EXPECT_EQ(access.Error, 0);
    const group* own = getgrgid(getegid());
    // If the group id has no entry in the group database, the group is named by its number.
    EXPECT_EQ(access.Group, own ? QString::fromLocal8Bit(own->gr_name) : QString::number(getegid()));
    EXPECT_TRUE(access.InProcessGroups);
    EXPECT_TRUE(access.InUserGroups);
}

// Tests run as root, which every permission lets through: the refusals come as a table.
TEST(SerialPorts, PermissionMessagesNameTheFix) {
    const QString port = QStringLiteral("/dev/ttyUSB0");
    struct TCase {
        TPortAccess Access;
        std::vector<const char*> Says;
    };
    // Error 0 gives no message. EACCES or EPERM with both group flags false tells how to join the
    // group and log in again. With only the last flag set, the message says the user was added but
    // must log in again. With both flags set, it points to access rights. ENOENT says the port is
    // missing, and other errors include their strerror text.
    const TCase cases[] = {
        {{0, "dialout", false, false}, {}},
        {{EACCES, "dialout", false, false},
         {"No permission to open the port /dev/ttyUSB0", "group \"dialout\"",
          "sudo usermod -aG dialout $USER", "log out and in again"}},
        {{EPERM, "uucp", false, false}, {"group \"uucp\"", "usermod -aG uucp"}},
        {{EACCES, "dialout", false, true},
         {"you were added to its group \"dialout\"", "Log out and in again"}},
        {{EACCES, "dialout", true, true}, {"although you belong to its group \"dialout\"", "access rights"}},
        {{ENOENT, "", false, false}, {"The port /dev/ttyUSB0 does not exist."}},
        {{EBUSY, "dialout", true, true}, {"cannot be opened", strerror(EBUSY)}},
    };
    for (const TCase& c : cases) {
        const QString message = PortAccessMessage(port, c.Access);
        // An empty list of expected parts means the message must be empty.
        EXPECT_EQ(message.isEmpty(), c.Says.empty()) << message.toStdString();
        for (const char* part : c.Says)
            EXPECT_TRUE(message.contains(QString::fromLocal8Bit(part)))
                << message.toStdString() << " / " << part;
    }
}

} // namespace
