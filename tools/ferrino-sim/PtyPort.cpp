/*
 * Gives the simulated unit a serial port made from a pseudo-terminal. The peer opens the slave
 * side, which an optional symlink can name; the unit reads and writes the master side. Both ends
 * are raw so bytes pass unchanged. The master is non-blocking, so Receive waits with ppoll and
 * Send retries after EAGAIN. The destructor removes the link and closes both descriptors.
 */
#include "PtyPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

void MakeRaw(int AFd) {
    termios settings{};
    // When tcgetattr fails, the terminal settings are left as they are.
    if (tcgetattr(AFd, &settings) != 0)
        return;
    cfmakeraw(&settings);
    tcsetattr(AFd, TCSANOW, &settings);
}

std::runtime_error SystemError(const std::string& AWhat) {
    return std::runtime_error(AWhat + ": " + std::strerror(errno));
}

} // namespace

TPtyPort::TPtyPort(const std::string& ALinkPath) {
    char name[256] = {};
    if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
        throw SystemError("Cannot create a pseudo-terminal");
    FSlavePath = name;
    MakeRaw(FSlave);
    MakeRaw(FMaster);
    // Close-on-exec keeps both descriptors out of any child process.
    fcntl(FMaster, F_SETFD, FD_CLOEXEC);
    fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    fcntl(FSlave, F_SETFD, FD_CLOEXEC);
    if (!ALinkPath.empty()) {
        // Only a previous link of ours may be replaced, never a real file.
        struct stat info {};
        if (lstat(ALinkPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            unlink(ALinkPath.c_str());
        if (symlink(FSlavePath.c_str(), ALinkPath.c_str()) != 0) {
            // The error text is built before close, which could change errno.
            const auto error = SystemError("Cannot create the link " + ALinkPath);
            close(FMaster);
            close(FSlave);
            throw error;
        }
        FLinkPath = ALinkPath;
    }
}

TPtyPort::~TPtyPort() {
    if (!FLinkPath.empty())
        unlink(FLinkPath.c_str());
    close(FMaster);
    close(FSlave);
}

bool TPtyPort::Receive(std::vector<uint8_t>& ABuffer, std::chrono::nanoseconds ATimeout) {
    // Finer than a millisecond: at fast baud rates a request is on the line for less than that.
    const auto wait = std::max(ATimeout, std::chrono::nanoseconds(0));
    // The wait is split into a timespec's seconds and nanoseconds, so 1.5 ms gives 0 s and 1500000
    // ns.
    const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                           static_cast<long>(wait.count() % 1000000000)};
    pollfd descriptor{FMaster, POLLIN, 0};
    const int ready = ppoll(&descriptor, 1, &timeout, nullptr);
    // True means no failure, though possibly no data; an interrupted wait counts like a timeout.
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0 || (descriptor.revents & POLLIN) == 0)
        return true;
    uint8_t chunk[4096];
    const ssize_t count = read(FMaster, chunk, sizeof(chunk));
    // EINTR, EAGAIN and EIO return true with nothing added; any other read error returns false.
    if (count < 0)
        return errno == EINTR || errno == EAGAIN || errno == EIO;
    ABuffer.insert(ABuffer.end(), chunk, chunk + count);
    return true;
}

bool TPtyPort::Send(std::span<const uint8_t> AData) {
    size_t done = 0;
    int stalls = 0; // a peer that stopped reading must not hang the unit
    // Each 100 ms poll that times out without room counts as a stall. Twenty in a row, about two
    // seconds, end the loop with false; any progress resets the count.
    while (done < AData.size() && stalls < 20) {
        const ssize_t count = write(FMaster, AData.data() + done, AData.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd descriptor{FMaster, POLLOUT, 0};
                if (poll(&descriptor, 1, 100) == 0)
                    ++stalls;
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(count);
        stalls = 0;
    }
    return done == AData.size();
}

void TPtyPort::DiscardInput() {
    // Drops the bytes the peer wrote that have not been read yet.
    tcflush(FMaster, TCIFLUSH);
}
