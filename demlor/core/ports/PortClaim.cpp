#include "PortClaim.h"

#include "LineLock.h"
#include "SerialPorts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString InUse(const QString& APath) {
    return QStringLiteral("The port %1 is in use by another program.").arg(APath);
}

} // namespace

TPortClaim::~TPortClaim() {
    Release();
}

void TPortClaim::Release() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

QString TPortClaim::Claim(const QString& APath) {
    Release();
    if (const QString problem = PortOpenProblem(APath); !problem.isEmpty())
        return problem;
    // Opening moves no modem line: O_NONBLOCK keeps a port without carrier from blocking.
    const int fd = ::open(APath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? InUse(APath)
                              : QStringLiteral("The port %1 cannot be opened: %2.")
                                    .arg(APath, QString::fromLocal8Bit(std::strerror(errno)));
    // A program holds the port either way: by flock() like us, or by the serial driver's lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || LineLockedElsewhere(fd)) {
        ::close(fd);
        return InUse(APath);
    }
    FFd = fd;
    return {};
}
