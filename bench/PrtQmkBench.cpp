// Reads of 64 KiB through the real prtqmk.so and drvcom.so over a pseudo-terminal:
// against a peer that answers at once (bytes per second, time per exchange), and against
// the unit simulator pacing both directions at 115200 and 921600 baud (time compared with the
// full line time of every request and reply byte, and the share of the line's capacity
// compared with the limit the frame layout allows: payload / bytes on the wire).
#include "IntfPrt.h"
#include "Plugin.h"
#include "SharedLibrary.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Bytes read per iteration, 65,536: with 256-byte frames that is 256 exchanges, with 2048-byte
// frames 32.
constexpr int kBlock = 64 * 1024;

// The driver's index of a baud rate.
int BaudIndex(int ABaud) {
    switch (ABaud) {
    case 921600:
        return 15;
    case 460800:
        return 14;
    case 230400:
        return 13;
    default:
        return 12; // 115200
    }
}

// Two levels above the running executable, then bin: an executable at /x/build/bench/PrtQmkBench
// gives /x/build/bin. Both plug-ins and the simulator are looked up there.
std::string BinDir() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

// CRC-16 fed most significant bit first with polynomial 0x1021 and no final XOR; AStart is the
// initial register value, so both ends must use the same start for a check to pass.
uint16_t Crc(const uint8_t* AData, size_t ACount, uint16_t AStart) {
    uint16_t crc = AStart;
    for (size_t i = 0; i < ACount; ++i) {
        crc = static_cast<uint16_t>(crc ^ (AData[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// prtqmk.so with the exports a read needs, one instance connected to APort.
class TProtocolLink {
public:
    // Loads the plug-in and routes its log to stderr. It then sets the driver, the driver settings
    // and the protocol settings, and connects, in that order; a failed load or a false return from
    // any step throws.
    TProtocolLink(const std::string& APort, int AMaxMsgSize, uint16_t ACrcStart, int ABaud = 115200,
                  int AInterByteTimeout = 200)
        : FLib(BinDir() + "/prtqmk.so") {
        if (!FLib.Loaded())
            throw std::runtime_error(FLib.Error());
        FOpen = FLib.Function<TPlgHandle()>("Open");
        FClose = FLib.Function<TPlgBool(TPlgHandle)>("Close");
        FRead = reinterpret_cast<TPrtDataRead>(FLib.Symbol("DataRead"));
        auto setDriver = reinterpret_cast<TPrtSetDriver>(FLib.Symbol("SetDriver"));
        auto driverLoad = reinterpret_cast<TPrtDriverPropLoad>(FLib.Symbol("DriverPropLoad"));
        auto propLoad = reinterpret_cast<TPlgPropLoad>(FLib.Symbol("PropLoad"));
        auto connect = reinterpret_cast<TPrtConnect>(FLib.Symbol("Connect"));
        FHandle = FOpen();
        // Failure texts go to stderr, so that a failed run says why.
        reinterpret_cast<TPlgSetCallbackTarget>(FLib.Symbol("SetCallbackTarget"))(FHandle, 1);
        reinterpret_cast<TPlgSetLogCallback>(FLib.Symbol("SetLogCallback"))(
            FHandle, [](uint64_t, TLogType, const char16_t* AText) {
                std::fprintf(stderr, "prtqmk: %s\n", FromPluginText(AText).c_str());
            });
        // Driver settings: the pseudo-terminal path as port, the baud rate as the driver's index,
        // a read time-out of 1000 and the caller's inter-byte time-out.
        const std::string driver = "<serial_driver_configuration><port>" + APort + "</port><baud_rate>" +
                                   std::to_string(BaudIndex(ABaud)) +
                                   "</baud_rate><read_timeout>1000</read_timeout><inter_byte_timeout>" +
                                   std::to_string(AInterByteTimeout) +
                                   "</inter_byte_timeout></serial_driver_configuration>";
        // Protocol settings: payload per frame, the CRC start written in decimal (0x8000 becomes
        // 32768) and error_delay 0.
        const std::string protocol = "<quenmark_protocol_settings><max_msg_size>" +
                                     std::to_string(AMaxMsgSize) + "</max_msg_size><crc_start>" +
                                     std::to_string(ACrcStart) +
                                     "</crc_start><error_delay>0</error_delay></quenmark_protocol_settings>";
        if (!setDriver(FHandle, ToPluginText(BinDir() + "/drvcom.so").c_str()) ||
            !driverLoad(FHandle, driver.c_str()) || !propLoad(FHandle, protocol.c_str()) || !connect(FHandle))
            throw std::runtime_error("cannot connect through prtqmk");
    }
    // Closes the instance; FLib, a member, unloads the library only after this body has run.
    ~TProtocolLink() { FClose(FHandle); }

    bool Read(uint32_t AAddress, uint8_t* AData, int32_t ACount) {
        return FRead(FHandle, 0, AAddress, AData, ACount);
    }

private:
    TSharedLibrary FLib;
    TPlgHandle (*FOpen)() = nullptr;
    TPlgBool (*FClose)(TPlgHandle) = nullptr;
    TPrtDataRead FRead = nullptr;
    TPlgHandle FHandle = 0;
};

// A unit that answers every read request at once with zero bytes.
class TInstantPeer {
public:
    // Opens a pseudo-terminal pair: the link's driver opens the slave by path, and this object
    // answers on the master from its own thread. The slave is switched to raw mode so bytes pass
    // unchanged.
    TInstantPeer() {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(FMaster);
        unlockpt(FMaster);
        FSlavePath = ptsname(FMaster);
        FSlave = ::open(FSlavePath.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(FSlave, &tio);
        cfmakeraw(&tio);
        tcsetattr(FSlave, TCSANOW, &tio);
        FThread = std::thread([this] { Serve(); });
    }
    // Stops the thread before closing the descriptors it uses. ReadExactly checks FStop at least
    // every 50 ms while idle.
    ~TInstantPeer() {
        FStop = true;
        FThread.join();
        ::close(FSlave);
        ::close(FMaster);
    }
    const std::string& SlavePath() const { return FSlavePath; }

private:
    // Returns true once exactly ACount bytes are in AData, and false only when stopping. The 50 ms
    // poll time-out keeps the stop flag checked while no data arrives.
    bool ReadExactly(uint8_t* AData, size_t ACount) {
        size_t got = 0;
        while (got < ACount) {
            pollfd pfd{FMaster, POLLIN, 0};
            if (FStop)
                return false;
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(FMaster, AData + got, ACount - got);
            if (n > 0)
                got += static_cast<size_t>(n);
        }
        return true;
    }
    void Serve() {
        uint8_t request[9];
        std::vector<uint8_t> reply;
        while (ReadExactly(request, sizeof(request))) {
            // Request bytes 1 and 2 hold the payload length, low byte first; the other seven bytes
            // are not checked.
            const size_t length = request[1] | (request[2] << 8);
            // Reply: code 0xB1, length zero bytes, then the CRC; a length of 256 gives 259 bytes.
            reply.assign(length + 3, 0);
            reply[0] = 0xB1;
            // The CRC covers code and payload from a start of 0 and goes out low byte first,
            // matching the start 0 that BM_Read64KiB_InstantPeer gives the link.
            const uint16_t crc = Crc(reply.data(), length + 1, 0);
            reply[length + 1] = static_cast<uint8_t>(crc);
            reply[length + 2] = static_cast<uint8_t>(crc >> 8);
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::write(FMaster, reply.data() + sent, reply.size() - sent);
                if (n > 0)
                    sent += static_cast<size_t>(n);
            }
        }
    }

    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
    std::atomic<bool> FStop = false;
    std::thread FThread;
};

// ferrino-sim started for the benchmark and stopped with it.
class TSimulator {
public:
    // Starts ferrino-sim with its stdout on a pipe and takes the pseudo-terminal path from its
    // first line. That line must begin with "PTY ", or the constructor throws.
    explicit TSimulator(std::vector<std::string> AArguments) {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = BinDir() + "/ferrino-sim";
        AArguments.insert(AArguments.begin(), program);
        std::vector<char*> argv;
        for (auto& argument : AArguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("cannot start " + program);
        }
        FILE* stream = fdopen(out[0], "r");
        char line[256] = {};
        if (!stream || !fgets(line, sizeof(line), stream) || std::string(line).rfind("PTY ", 0) != 0)
            throw std::runtime_error("ferrino-sim did not report its line");
        FSlavePath = std::string(line + 4);
        // Strips the newline fgets keeps, and a trailing CR as well.
        FSlavePath.erase(FSlavePath.find_last_not_of("\r\n") + 1);
        fclose(stream);
    }
    // Waits for the child after SIGTERM so it is reaped before the benchmark goes on.
    ~TSimulator() {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    const std::string& SlavePath() const { return FSlavePath; }

private:
    pid_t FPid = 0;
    std::string FSlavePath;
};

// Reads the block once per iteration; returns the seconds all reads took together.
double ReadBlock(benchmark::State& AState, TProtocolLink& ALink, int AMaxMsgSize) {
    std::vector<uint8_t> data(kBlock);
    // Timed around the whole loop so the caller gets one total for its own counters.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : AState) {
        if (!ALink.Read(0, data.data(), kBlock)) {
            AState.SkipWithError("read failed");
            return 0;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One exchange per started chunk of AMaxMsgSize bytes, rounded up: 65536 / 256 gives 256 per
    // read.
    const double exchanges =
        static_cast<double>(AState.iterations()) * ((kBlock + AMaxMsgSize - 1) / AMaxMsgSize);
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * kBlock);
    AState.counters["us_per_exchange"] = seconds * 1e6 / exchanges;
    return seconds;
}

void BM_Read64KiB_InstantPeer(benchmark::State& AState) {
    const int maxMsgSize = static_cast<int>(AState.range(0));
    TInstantPeer peer;
    // CRC start 0 matches the sums TInstantPeer puts on its replies.
    TProtocolLink link(peer.SlavePath(), maxMsgSize, 0);
    ReadBlock(AState, link, maxMsgSize);
}
BENCHMARK(BM_Read64KiB_InstantPeer)->Arg(256)->Arg(2048)->UseRealTime()->Unit(benchmark::kMillisecond);

// Arguments: the payload per frame, the baud rate, the driver's inter-byte time-out (ms).
void BM_Read64KiB_Simulator(benchmark::State& AState) {
    const int maxMsgSize = static_cast<int>(AState.range(0));
    const int baud = static_cast<int>(AState.range(1));
    double seconds = 0;
    try {
        // If either the simulator or the link fails to start, it throws and the benchmark is
        // skipped with the reason.
        TSimulator sim({"--baud", std::to_string(baud), "--max-payload", std::to_string(maxMsgSize)});
        TProtocolLink link(sim.SlavePath(), maxMsgSize, 0x8000, baud, static_cast<int>(AState.range(2)));
        seconds = ReadBlock(AState, link, maxMsgSize);
    } catch (const std::exception& e) {
        AState.SkipWithError(e.what());
        return;
    }
    // ReadBlock returns 0 after a failed read it has already reported, so no counters are written.
    if (seconds <= 0)
        return;
    // Wire bytes per chunk: request = command, length (2), address (4), CRC (2);
    // reply = code, payload, CRC (2).
    const double payload = maxMsgSize;
    // Payload over wire bytes per frame: 256 / 268 ≈ 0.955 for 256-byte frames, 2048 / 2060 ≈
    // 0.994 for 2048-byte frames.
    const double layoutLimit = payload / (9 + 1 + payload + 2);
    const double iterations = static_cast<double>(AState.iterations());
    // Payload bytes per second over the line's byte rate at 10 bit times per byte: 115200 baud
    // carries 11,520 bytes per second.
    const double lineShare = iterations * kBlock / seconds / (baud / 10.0);
    // Wire time of every request and reply byte; for 256-byte frames at 115200 baud and 2
    // iterations: 2 × 256 × 268 × 10 / 115200 ≈ 11.9 s. kBlock / payload divides evenly for the
    // registered sizes.
    const double lineTime = iterations * (kBlock / payload) * (9 + 1 + payload + 2) * 10 / baud;
    AState.counters["layout_limit"] = layoutLimit;
    AState.counters["line_share"] = lineShare;
    AState.counters["share_of_layout_limit"] = lineShare / layoutLimit;
    // 1.0 means the reads took exactly the wire time; above it they took longer.
    AState.counters["ratio_to_line_time"] = seconds / lineTime;
}
BENCHMARK(BM_Read64KiB_Simulator)
    ->Args({256, 115200, 200})
    ->Args({256, 921600, 5})
    ->Args({2048, 921600, 5})
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
