#pragma once
// The serial ports of this computer, for the connection dialog and command-line tools, and
// the reason in words when a port cannot be opened. Read afresh on every call: adapters
// come and go.
#include <QString>
#include <QStringList>

#include <vector>

struct TSerialPort {
    QString Path;            // the kernel's name, e.g. /dev/ttyUSB0
    QString Description;     // e.g. "USB serial adapter (A50285BI)"; empty when the system has none
    QStringList StablePaths; // /dev/serial/by-id/... names of the same device (USB adapters)
};

// Every serial port the system lists (pseudo-terminals are not listed: type their path).
std::vector<TSerialPort> ListSerialPorts();

// One entry of the port chooser: the path written to the driver configuration and its text.
struct TPortChoice {
    QString Path;
    QString Text;
};
// A USB adapter's stable names first (they survive re-plugging), then every kernel name.
std::vector<TPortChoice> PortChoices(const std::vector<TSerialPort>& APorts);
// "/dev/ttyUSB0 — USB serial adapter (A50285BI)", or the path alone without a description.
QString PortChoiceText(const QString& APath, const QString& ADescription);
// "Maker Product (Serial)" from the USB strings, leaving out what is empty or repeated.
QString UsbDescription(const QString& AManufacturer, const QString& AProduct, const QString& ASerial);
// The links in AByIdFolder that lead to ADevicePath, sorted.
QStringList StablePathsOf(const QString& ADevicePath,
                          const QString& AByIdFolder = QStringLiteral("/dev/serial/by-id"));

// What stands between this process and reading and writing a port (nothing is opened, so no
// modem line of a real port moves).
struct TPortAccess {
    int Error = 0;                // 0 when the port may be opened, else errno (ENOENT, EACCES ...)
    QString Group;                // the group owning the device (name, or number without one)
    bool InProcessGroups = false; // this process already has that group
    bool InUserGroups = false;    // the user is a member in the group database
};
TPortAccess ProbePortAccess(const QString& APath);
// Empty when nothing stands in the way; otherwise a sentence naming the fix.
QString PortAccessMessage(const QString& APath, const TPortAccess& AAccess);
// PortAccessMessage of ProbePortAccess: for a connection that failed, why.
QString PortOpenProblem(const QString& APath);
