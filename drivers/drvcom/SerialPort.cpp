#include "SerialPort.h"

#include "AdapterLatency.h"
#include "LineLock.h"

#include <libserialport.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Largest single pending read; the rest stays for the next call.
constexpr size_t kMaxPendingRead = 65536;
// A counted receive also takes up to this many bytes more that have already arrived: the rest
// of the reply, which the protocol asks for next, without another look at the line.
constexpr size_t kReadAhead = 512;
// The rest of a reply is slept through whole from this line time on, and on a line this slow
// or slower (38400 Bd and below) whatever its length (see AwaitLineTime).
constexpr std::chrono::milliseconds kWholeSleepLineTime{40};
constexpr std::chrono::microseconds kSlowLineByteTime{200};

int ElapsedMs(TClock::time_point ASince) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - ASince).count());
}

// Milliseconds left of AAllowance since ASince, rounded up (poll counts whole milliseconds).
int RemainingMs(TClock::time_point ASince, std::chrono::microseconds AAllowance) {
    const auto left =
        AAllowance - std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - ASince);
    return left.count() <= 0 ? 0 : static_cast<int>((left.count() + 999) / 1000);
}

std::string ErrnoText(int AErrno) {
    return std::strerror(AErrno);
}

speed_t SpeedConstant(int ABaudRate) {
    switch (ABaudRate) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0; // no constant: left as it is (a pseudo-terminal ignores it anyway)
    }
}

sp_parity SpParity(TSerialParity AParity) {
    switch (AParity) {
    case TSerialParity::Odd:
        return SP_PARITY_ODD;
    case TSerialParity::Even:
        return SP_PARITY_EVEN;
    case TSerialParity::Mark:
        return SP_PARITY_MARK;
    case TSerialParity::Space:
        return SP_PARITY_SPACE;
    default:
        return SP_PARITY_NONE;
    }
}

void SetTermiosParity(termios& ATio, TSerialParity AParity) {
    ATio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (AParity) {
    case TSerialParity::None:
        break;
    case TSerialParity::Odd:
        ATio.c_cflag |= PARENB | PARODD;
        break;
    case TSerialParity::Even:
        ATio.c_cflag |= PARENB;
        break;
    case TSerialParity::Mark:
        ATio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case TSerialParity::Space:
        ATio.c_cflag |= PARENB | CMSPAR;
        break;
    }
}

} // namespace

void TSerialPort::TSpPortCloser::operator()(sp_port* APort) const {
    sp_close(APort);
    sp_free_port(APort);
}

void TSerialPort::TOwnedFd::Reset(int AFd) {
    if (FFd >= 0)
        ::close(FFd);
    FFd = AFd;
}

TSerialPort::~TSerialPort() {
    Close();
}

bool TSerialPort::Open(const TSerialLineConfig& AConfig, std::string& AError) {
    Close();
    if (AConfig.Port.empty()) {
        AError = "No serial port configured";
        return false;
    }
    FConfig = AConfig;
    // Start, data, parity and stop bits of one character, in whole milliseconds (at least 1).
    const int bitsPerChar =
        1 + AConfig.DataBits + (AConfig.Parity == TSerialParity::None ? 0 : 1) + AConfig.StopBits;
    FByteTimeMs = (bitsPerChar * 1000 + AConfig.BaudRate - 1) / AConfig.BaudRate;
    FByteTime = std::chrono::microseconds(bitsPerChar * 1000000LL / AConfig.BaudRate);
    sp_port* listed = nullptr;
    if (sp_get_port_by_name(AConfig.Port.c_str(), &listed) == SP_OK) {
        FSpPort.reset(listed);
        return OpenListed(AConfig, AError);
    }
    return OpenByPath(AConfig, AError);
}

bool TSerialPort::OpenListed(const TSerialLineConfig& AConfig, std::string& AError) {
    sp_port* port = FSpPort.get();
    if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
        AError = "Cannot open serial port " + AConfig.Port + ": " + sp_last_error_message();
        FSpPort.reset();
        return false;
    }
    if (int fd = -1; sp_get_port_handle(port, &fd) == SP_OK && !TakeLine(fd, AConfig.Port, AError)) {
        FSpPort.reset();
        return false;
    }
    const bool configured = sp_set_baudrate(port, AConfig.BaudRate) == SP_OK &&
                            sp_set_bits(port, AConfig.DataBits) == SP_OK &&
                            sp_set_parity(port, SpParity(AConfig.Parity)) == SP_OK &&
                            sp_set_stopbits(port, AConfig.StopBits) == SP_OK &&
                            sp_set_flowcontrol(port, SP_FLOWCONTROL_NONE) == SP_OK;
    int fd = -1;
    if (!configured || sp_get_port_handle(port, &fd) != SP_OK) {
        AError = "Cannot configure serial port " + AConfig.Port + ": " + sp_last_error_message();
        FSpPort.reset();
        return false;
    }
    // Our own waits decide how long a transfer may take.
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    FFd = fd;
    MeasureLine(fd);
    return true;
}

bool TSerialPort::OpenByPath(const TSerialLineConfig& AConfig, std::string& AError) {
    FOwnFd.Reset(::open(AConfig.Port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (FOwnFd.Get() < 0) {
        AError = "Cannot open serial port " + AConfig.Port + ": " + ErrnoText(errno);
        return false;
    }
    termios tio{};
    if (tcgetattr(FOwnFd.Get(), &tio) != 0) {
        AError =
            "Cannot open serial port " + AConfig.Port + ": not a terminal device (" + ErrnoText(errno) + ")";
        FOwnFd.Reset();
        return false;
    }
    if (!TakeLine(FOwnFd.Get(), AConfig.Port, AError)) {
        FOwnFd.Reset();
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
    tio.c_cflag |= AConfig.DataBits == 7 ? CS7 : CS8;
    if (AConfig.StopBits == 2)
        tio.c_cflag |= CSTOPB;
    SetTermiosParity(tio, AConfig.Parity);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (const speed_t speed = SpeedConstant(AConfig.BaudRate); speed != B0)
        cfsetspeed(&tio, speed);
    if (tcsetattr(FOwnFd.Get(), TCSANOW, &tio) != 0) {
        AError = "Cannot configure serial port " + AConfig.Port + ": " + ErrnoText(errno);
        FOwnFd.Reset();
        return false;
    }
    FFd = FOwnFd.Get();
    MeasureLine(FFd);
    return true;
}

// Taken before the line is configured, so that another program's settings stay as they are.
bool TSerialPort::TakeLine(int AFd, const std::string& APort, std::string& AError) {
    // Where a device takes no lock, the line still works, as it did before locks.
    if (LockLine(AFd) != TLineLock::Held)
        return true;
    AError = "Cannot open serial port " + APort + ": in use by another program";
    return false;
}

void TSerialPort::MeasureLine(int AFd) {
    // Where the kernel can pass bytes on at once, the adapter's timer shrinks with it.
    RequestLowLatency(AFd);
    FAdapterLatency = AdapterLatency(FConfig.Port);
    FGapAllowance = std::chrono::milliseconds(FConfig.InterByteTimeoutMs) + FByteTime + FAdapterLatency +
                    SchedulingAllowance;
}

std::chrono::microseconds TSerialPort::QuietTime() const {
    return 2 * FByteTime + FAdapterLatency + std::chrono::milliseconds(2);
}

void TSerialPort::Close() {
    FFd = -1;
    FAhead.clear();
    FVanished = false;
    FSpPort.reset();
    FOwnFd.Reset();
}

std::string TSerialPort::Gone(int AErrno) {
    FVanished = true;
    std::string text = "Serial port " + FConfig.Port + " is no longer available";
    if (AErrno != 0)
        text += " (" + ErrnoText(AErrno) + ")";
    return text;
}

int TSerialPort::Wait(short AEvents, int ATimeoutMs, std::string& AError) {
    pollfd pfd{FFd, AEvents, 0};
    for (;;) {
        const int rc = ::poll(&pfd, 1, ATimeoutMs < 0 ? 0 : ATimeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0) {
            AError = Gone(errno);
            return -1;
        }
        if (rc == 0)
            return 1;
        // Pending input is still delivered before a hang-up is reported.
        if (pfd.revents & AEvents)
            return 0;
        AError = Gone(pfd.revents & POLLNVAL ? EBADF : EIO);
        return -1;
    }
}

bool TSerialPort::ReadAvailable(std::vector<uint8_t>& AData, size_t AWanted, size_t AAhead, bool APolled,
                                std::string& AError) {
    const size_t start = AData.size();
    AData.resize(start + AWanted + AAhead);
    const ssize_t n = ::read(FFd, AData.data() + start, AWanted + AAhead);
    const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
    const size_t kept = std::min(got, AWanted);
    // Bytes past the wanted ones wait for the next receive (the rest of the same reply).
    FAhead.insert(FAhead.end(), AData.begin() + static_cast<std::ptrdiff_t>(start + kept),
                  AData.begin() + static_cast<std::ptrdiff_t>(start + got));
    AData.resize(start + kept);
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return true;
    // Nothing to read without a poll saying so is just nothing yet (a terminal in raw mode
    // reads 0 then); after one it is the end of file: the other side is gone.
    if (n == 0 && !APolled)
        return true;
    AError = Gone(n == 0 ? 0 : errno);
    return false;
}

bool TSerialPort::Send(const uint8_t* AData, size_t ACount, std::string& AError) {
    if (!IsOpen()) {
        AError = "Serial port is not open";
        return false;
    }
    size_t sent = 0;
    auto lastProgress = TClock::now();
    // A line that takes no byte for the read time-out plus the line time counts as stuck.
    const int stuckMs = FConfig.ReadTimeoutMs + static_cast<int>(ACount) * FByteTimeMs;
    while (sent < ACount) {
        const ssize_t n = ::write(FFd, AData + sent, ACount - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            lastProgress = TClock::now();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            AError = Gone(errno);
            return false;
        }
        const int rc = Wait(POLLOUT, stuckMs - ElapsedMs(lastProgress), AError);
        if (rc < 0)
            return false;
        if (rc > 0) {
            AError = "Serial port " + FConfig.Port + ": sent " + std::to_string(sent) + " of " +
                     std::to_string(ACount) + " bytes before the time-out";
            return false;
        }
    }
    return true;
}

bool TSerialPort::Receive(size_t AWanted, std::vector<uint8_t>& AData, std::string& AError) {
    AData.clear();
    if (!IsOpen()) {
        AError = "Serial port is not open";
        return false;
    }
    AData.reserve(AWanted);
    TakeAhead(AData, AWanted);
    const auto start = TClock::now();
    auto lastByte = start;
    // Bytes read ahead are the start of this part of the reply: the rest is on its way.
    bool slept = !AData.empty() && AData.size() < AWanted && AwaitLineTime(AWanted - AData.size());
    // The wait wakes as bytes arrive. Between bytes the allowance covers the inter-byte
    // time-out, one character's line time, the adapter's latency and a loaded host.
    while (AData.size() < AWanted) {
        // After sleeping through their line time the bytes are mostly in: read before waiting.
        if (!slept) {
            const int timeout = AData.empty() ? FConfig.ReadTimeoutMs - ElapsedMs(start)
                                              : RemainingMs(lastByte, FGapAllowance);
            const int rc = Wait(POLLIN, timeout, AError);
            if (rc < 0)
                return false;
            if (rc > 0) {
                AError = "Serial port " + FConfig.Port + ": received " + std::to_string(AData.size()) +
                         " of " + std::to_string(AWanted) + " bytes before the time-out";
                return false;
            }
        }
        const size_t before = AData.size();
        if (!ReadAvailable(AData, AWanted - before, kReadAhead, !slept, AError))
            return false;
        slept = false;
        if (AData.size() > before) {
            lastByte = TClock::now();
            slept = AwaitLineTime(AWanted - AData.size());
        }
    }
    return true;
}

void TSerialPort::TakeAhead(std::vector<uint8_t>& AData, size_t AWanted) {
    const auto count = static_cast<std::ptrdiff_t>(std::min(FAhead.size(), AWanted - AData.size()));
    AData.insert(AData.end(), FAhead.begin(), FAhead.begin() + count);
    FAhead.erase(FAhead.begin(), FAhead.begin() + count);
}

bool TSerialPort::AwaitLineTime(size_t AMissing) const {
    // The missing bytes cannot come faster than the line carries them: their line time is slept
    // at once instead of waking for every piece that arrives (each wake-up costs more than the
    // read it does).
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    const auto lineTime = FByteTime * static_cast<int64_t>(std::min<size_t>(AMissing, 1'000'000));
    microseconds sleep;
    if (FByteTime >= kSlowLineByteTime || lineTime >= kWholeSleepLineTime) {
        // A slow line, or a long rest: slept through to its end and taken in one read (a sleep
        // that overruns costs such a transfer little). One sleep lasts at most a tenth of a
        // second or the inter-byte allowance, so a reply that stops is still noticed soon.
        sleep = std::min<microseconds>(lineTime, std::max<microseconds>(FGapAllowance, milliseconds(100)));
    } else {
        // The last sixteenth, at least a millisecond, is left to the wake-ups on arrival: a
        // sleep can overrun by that much on a loaded host, and on a fast line that would show
        // in the throughput. At most the inter-byte allowance: the wait after the sleep counts
        // from the last byte read, so a reply that stops is noticed as early as without it.
        const auto margin = std::max<microseconds>(lineTime / 16, milliseconds(1));
        sleep = std::min<microseconds>(lineTime - margin, FGapAllowance);
    }
    // A shorter sleep would not save a wake-up.
    if (sleep < milliseconds(1))
        return false;
    std::this_thread::sleep_for(sleep);
    return true;
}

bool TSerialPort::ReceivePending(std::vector<uint8_t>& AData, std::string& AError) {
    AData.clear();
    if (!IsOpen()) {
        AError = "Serial port is not open";
        return false;
    }
    AData.swap(FAhead);
    const int rc = Wait(POLLIN, 0, AError);
    if (rc < 0)
        return false;
    return rc > 0 || ReadAvailable(AData, kMaxPendingRead, 0, true, AError);
}
