/*
 * Reads a whole file into memory under a size bound with plain POSIX calls. The descriptor is
 * opened without blocking and checked with fstat to be a regular file within the bound. The buffer
 * then grows as the reads need, never past one byte over the bound. TFileDescriptor closes the
 * descriptor on every return path, and every failure fills AProblem with readable words.
 */
#include "BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A descriptor closed when it goes out of scope.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int AFd) : FFd(AFd) {}
    ~TFileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    // Not copyable, so the descriptor is closed exactly once.
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

QString SystemError(int AError) {
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

bool ReadBoundedFile(const QString& APath, qint64 AMaxSize, QByteArray& ABytes, QString& AProblem) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; such files are refused by the
    // S_ISREG check.
    const TFileDescriptor fd(::open(APath.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // fstat on the open descriptor, so the checks concern the very file that is read. errno comes
    // from whichever call failed.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        AProblem = SystemError(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        AProblem = QStringLiteral("it is not a regular file");
        return false;
    }
    const auto tooLarge = [&] {
        AProblem = QStringLiteral("it is larger than %1 bytes").arg(AMaxSize);
        return false;
    };
    if (info.st_size > AMaxSize)
        return tooLarge();
    // Room for what the file holds now; it grows (up to one byte past the bound) only when
    // the file grows while it is read.
    const qsizetype limit = static_cast<qsizetype>(AMaxSize) + 1;
    // One byte past the reported size lets the read that returns 0 fit without growing. For
    // example, a 100-byte file gets 101 bytes, reads 100, then hits the end.
    ABytes.resize(std::min<qsizetype>(static_cast<qsizetype>(info.st_size) + 1, limit));
    qsizetype total = 0;
    for (;;) {
        if (total == ABytes.size()) {
            if (total == limit)
                break;
            // Doubling, capped at the bound plus one, only happens when the file grew during the
            // read.
            ABytes.resize(std::min<qsizetype>(2 * total, limit));
        }
        const ssize_t count =
            ::read(fd.Get(), ABytes.data() + total, static_cast<size_t>(ABytes.size() - total));
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            AProblem = SystemError(errno);
            return false;
        }
        if (count == 0)
            break;
        total += count;
    }
    // The extra byte was filled, so the file grew past the bound while it was read.
    if (total > AMaxSize)
        return tooLarge();
    ABytes.resize(total);
    return true;
}
