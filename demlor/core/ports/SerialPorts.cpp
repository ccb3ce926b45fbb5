/*
 * Lists the serial ports through libserialport, describing each one and, for USB adapters, finding
 * its /dev/serial/by-id links. PortChoices turns that list into chooser entries. Access is
 * diagnosed without opening the device: stat gives the owning group, membership is checked in the
 * process and in the group database, and faccessat tests read and write with the effective ids.
 * PortAccessMessage then turns the errno and the memberships into one sentence, and
 * PortOpenProblem chains the probe and the message.
 */
#include "SerialPorts.h"

#include <QDir>
#include <QFileInfo>

#include <libserialport.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Frees the whole list libserialport allocated when the owning pointer leaves scope, so the early
// continue and the return in ListSerialPorts leak nothing.
struct TPortListFree {
    void operator()(sp_port** AList) const { sp_free_port_list(AList); }
};
using TPortList = std::unique_ptr<sp_port*, TPortListFree>;

// A null string becomes empty, and trimming drops padding around the library's text.
QString Text(const char* AText) {
    return AText ? QString::fromUtf8(AText).trimmed() : QString();
}

QString DescriptionOf(const sp_port* APort, const QString& APath) {
    if (sp_get_port_transport(APort) == SP_TRANSPORT_USB)
        return UsbDescription(Text(sp_get_port_usb_manufacturer(APort)), Text(sp_get_port_usb_product(APort)),
                              Text(sp_get_port_usb_serial(APort)));
    // Native ports often describe themselves by their own name only.
    const QString description = Text(sp_get_port_description(APort));
    // For example, /dev/ttyS0 described as "ttyS0" gets no description.
    return description == QFileInfo(APath).fileName() || description == APath ? QString() : description;
}

QString GroupName(gid_t AGroup) {
    // If the lookup fails or the group has no entry, the number is returned instead, e.g. gid 1001
    // gives "1001".
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(AGroup, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(AGroup);
}

bool ProcessHasGroup(gid_t AGroup) {
    // The effective group is checked first because the supplementary list need not contain it.
    if (getegid() == AGroup)
        return true;
    // The first call only counts. If it fails, the vector stays empty, the second call returns no
    // members and the answer is false.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, AGroup) != groups.begin() + got;
}

// The group database's view: differs from the process's until the user logs in again.
bool UserHasGroup(gid_t AGroup) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* user = nullptr;
    // Without a user entry the answer is false.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &user) != 0 || !user)
        return false;
    int count = 256;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // If 256 slots are too few, getgrouplist returns -1 and sets count to the number needed, so
    // one retry with that size follows. After success, count is the number of groups found.
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(std::max(count, 0)));
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    return std::find(groups.begin(), groups.begin() + count, AGroup) != groups.begin() + count;
}

} // namespace

std::vector<TSerialPort> ListSerialPorts() {
    std::vector<TSerialPort> ports;
    sp_port** raw = nullptr;
    // A library failure gives an empty list, which looks the same as a computer with no ports.
    if (sp_list_ports(&raw) != SP_OK)
        return ports;
    const TPortList list(raw);
    for (sp_port** port = list.get(); *port; ++port) {
        const QString path = Text(sp_get_port_name(*port));
        if (path.isEmpty())
            continue;
        const bool usb = sp_get_port_transport(*port) == SP_TRANSPORT_USB;
        // Only USB ports get stable paths.
        ports.push_back({path, DescriptionOf(*port, path), usb ? StablePathsOf(path) : QStringList()});
    }
    // Sorting by path puts, e.g., /dev/ttyS0 before /dev/ttyUSB0.
    std::sort(ports.begin(), ports.end(),
              [](const TSerialPort& A, const TSerialPort& B) { return A.Path < B.Path; });
    return ports;
}

// A device with a stable name appears twice. For example, an adapter with one by-id link plus
// ttyS0 and ttyUSB0 gives the link, then ttyS0, then ttyUSB0.
std::vector<TPortChoice> PortChoices(const std::vector<TSerialPort>& APorts) {
    std::vector<TPortChoice> choices;
    for (const TSerialPort& port : APorts)
        for (const QString& stable : port.StablePaths)
            choices.push_back({stable, PortChoiceText(stable, port.Description)});
    for (const TSerialPort& port : APorts)
        choices.push_back({port.Path, PortChoiceText(port.Path, port.Description)});
    return choices;
}

QString PortChoiceText(const QString& APath, const QString& ADescription) {
    return ADescription.isEmpty() ? APath : APath + QStringLiteral(" \u2014 ") + ADescription;
}

QString UsbDescription(const QString& AManufacturer, const QString& AProduct, const QString& ASerial) {
    QString text = AProduct;
    // For example, maker "Maker", product "Maker Adapter" and serial "X1" give "Maker Adapter
    // (X1)". An empty product with maker "Maker" gives "Maker", and all three empty give an empty
    // text.
    if (!AManufacturer.isEmpty() && !AProduct.startsWith(AManufacturer, Qt::CaseInsensitive))
        text = (AManufacturer + QLatin1Char(' ') + AProduct).trimmed();
    if (!ASerial.isEmpty())
        text = text.isEmpty() ? ASerial : text + QStringLiteral(" (") + ASerial + QLatin1Char(')');
    return text;
}

QStringList StablePathsOf(const QString& ADevicePath, const QString& AByIdFolder) {
    // The canonical path resolves links; it is empty when the device does not exist, and then no
    // links are searched.
    const QString device = QFileInfo(ADevicePath).canonicalFilePath();
    QStringList paths;
    if (device.isEmpty())
        return paths;
    const QDir folder(AByIdFolder);
    // System is needed because the links lead to device files, which Files alone does not list.
    for (const QFileInfo& link : folder.entryInfoList(QDir::Files | QDir::System, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == device)
            paths << link.absoluteFilePath();
    return paths;
}

TPortAccess ProbePortAccess(const QString& APath) {
    TPortAccess access;
    const QByteArray path = APath.toLocal8Bit();
    struct stat info {};
    // When stat fails, only Error is set: the group stays empty and both memberships stay false.
    if (::stat(path.constData(), &info) != 0) {
        access.Error = errno;
        return access;
    }
    access.Group = GroupName(info.st_gid);
    access.InProcessGroups = ProcessHasGroup(info.st_gid);
    // The group database is consulted only when the process lacks the group.
    access.InUserGroups = access.InProcessGroups || UserHasGroup(info.st_gid);
    // Read and write are both required, checked with the effective ids.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        access.Error = errno;
    return access;
}

QString PortAccessMessage(const QString& APath, const TPortAccess& AAccess) {
    // Only EACCES and EPERM go on to the group explanation. A missing path gets its own sentence,
    // and any other errno is quoted in words.
    switch (AAccess.Error) {
    case 0:
        return {};
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The port %1 does not exist.").arg(APath);
    case EACCES:
    case EPERM:
        break;
    default:
        return QStringLiteral("The port %1 cannot be opened: %2.")
            .arg(APath, QString::fromLocal8Bit(std::strerror(AAccess.Error)));
    }
    // The three cases run from the narrowest cause: already a member, a member after the next
    // login, or not a member at all.
    if (AAccess.InProcessGroups)
        return QStringLiteral(
                   "No permission to open the port %1, although you belong to its group \"%2\": the "
                   "device's access rights do not let that group read and write it.")
            .arg(APath, AAccess.Group);
    if (AAccess.InUserGroups)
        return QStringLiteral(
                   "No permission to open the port %1: you were added to its group \"%2\", which takes "
                   "effect at your next login. Log out and in again.")
            .arg(APath, AAccess.Group);
    // %2 appears twice, and both places take the group name.
    return QStringLiteral(
               "No permission to open the port %1: it belongs to the group \"%2\". Add your user to "
               "that group (for example: sudo usermod -aG %2 $USER), then log out and in again.")
        .arg(APath, AAccess.Group);
}

// Nothing is opened, so it can be called before opening, as TPortClaim::Claim does.
QString PortOpenProblem(const QString& APath) {
    return PortAccessMessage(APath, ProbePortAccess(APath));
}
