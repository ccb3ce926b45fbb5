#pragma once
// One open serial line: a port known to libserialport or a terminal device opened by
// path (pseudo-terminals, which libserialport does not list). Counted receives honour a
// first-byte time-out and an inter-byte allowance; a line that vanishes fails at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sp_port;

enum class TSerialParity { None, Odd, Even, Mark, Space };

struct TSerialLineConfig {
    std::string Port;
    int BaudRate = 38400;
    int DataBits = 8;
    int StopBits = 1;
    TSerialParity Parity = TSerialParity::None;
    int ReadTimeoutMs = 1000;
    int InterByteTimeoutMs = 5;
};

class TSerialPort {
public:
    TSerialPort() = default;
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // On failure AError says why in words.
    bool Open(const TSerialLineConfig& AConfig, std::string& AError);
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    // The last failure found the line gone (device removed, other side closed).
    bool Vanished() const { return FVanished; }

    bool Send(const uint8_t* AData, size_t ACount, std::string& AError);
    // Exactly AWanted bytes into AData, or false after the time-outs.
    bool Receive(size_t AWanted, std::vector<uint8_t>& AData, std::string& AError);
    // Whatever has arrived (possibly nothing).
    bool ReceivePending(std::vector<uint8_t>& AData, std::string& AError);
    // Silence after which nothing more of a reply can come: two characters and the adapter's
    // latency, plus a little for the scheduler.
    std::chrono::microseconds QuietTime() const;
    // Longest gap between two bytes of one reply before it counts as cut off.
    std::chrono::microseconds InterByteAllowance() const { return FGapAllowance; }

    // Room for a loaded host: the peer (or this thread) may be kept from running for a while
    // in the middle of a reply.
    static constexpr std::chrono::milliseconds SchedulingAllowance{20};

private:
    struct TSpPortCloser {
        void operator()(sp_port* APort) const;
    };

    bool OpenListed(const TSerialLineConfig& AConfig, std::string& AError);
    bool OpenByPath(const TSerialLineConfig& AConfig, std::string& AError);
    // Waits until the line is readable or writable; 0 ready, 1 time-out, -1 failure.
    int Wait(short AEvents, int ATimeoutMs, std::string& AError);
    // Reads what is there: up to AWanted bytes into AData, up to AAhead more into FAhead.
    // APolled: a poll said the line is readable. False when the line failed.
    bool ReadAvailable(std::vector<uint8_t>& AData, size_t AWanted, size_t AAhead, bool APolled,
                       std::string& AError);
    // Moves bytes read ahead into AData, up to AWanted in all.
    void TakeAhead(std::vector<uint8_t>& AData, size_t AWanted);
    // Part of a reply is in: lets the rest travel before looking again. True when it slept.
    bool AwaitLineTime(size_t AMissing) const;
    // Locks the line for this connection; false, with the reason, when another one has it.
    static bool TakeLine(int AFd, const std::string& APort, std::string& AError);
    // Adapter latency and the allowances that follow from it, once the line is open.
    void MeasureLine(int AFd);
    std::string Gone(int AErrno);

    // A descriptor this class opened itself and closes.
    class TOwnedFd {
    public:
        TOwnedFd() = default;
        ~TOwnedFd() { Reset(); }
        TOwnedFd(const TOwnedFd&) = delete;
        TOwnedFd& operator=(const TOwnedFd&) = delete;
        void Reset(int AFd = -1);
        int Get() const { return FFd; }

    private:
        int FFd = -1;
    };

    std::unique_ptr<sp_port, TSpPortCloser> FSpPort;
    TOwnedFd FOwnFd; // pseudo-terminals and other paths libserialport does not know
    int FFd = -1;    // the open line, from either of the two above
    TSerialLineConfig FConfig;
    int FByteTimeMs = 1;
    std::chrono::microseconds FByteTime{1000}; // exact line time of one character
    std::chrono::milliseconds FAdapterLatency{0};
    std::chrono::microseconds FGapAllowance{6000};
    bool FVanished = false;
    std::vector<uint8_t> FAhead; // arrived, read, not yet received
};
