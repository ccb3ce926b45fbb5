#pragma once
// The far end of a serial line for tests: the master side of a raw pseudo-terminal. A
// script of steps runs on its own thread: each step reads the bytes it expects, records
// them, then writes its reply.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TPtyPeer {
public:
    using TBytes = std::vector<uint8_t>;
    struct TStep {
        size_t Expect = 0; // bytes to read before replying
        TBytes Reply;      // written after they arrived (nothing when empty)
    };

    TPtyPeer() {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128] = {};
        if (ptsname_r(FMaster, name, sizeof(name)) != 0)
            throw std::runtime_error("no pseudo-terminal name");
        FSlavePath = name;
        // Held open so that the line does not hang up between the driver's opens.
        FSlave = ::open(name, O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(FSlave, &tio);
        cfmakeraw(&tio);
        tcsetattr(FSlave, TCSANOW, &tio);
        fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    }
    ~TPtyPeer() {
        Stop();
        CloseMaster();
        if (FSlave >= 0)
            ::close(FSlave);
    }
    TPtyPeer(const TPtyPeer&) = delete;
    TPtyPeer& operator=(const TPtyPeer&) = delete;

    const std::string& SlavePath() const { return FSlavePath; }

    // Starts a script; each step waits at most AStepTimeoutMs for its bytes.
    void Run(std::vector<TStep> AScript, int AStepTimeoutMs = 3000) {
        Stop();
        {
            std::lock_guard<std::mutex> guard(FLock);
            FReceived.assign(AScript.size(), {});
        }
        FStop = false;
        FThread = std::thread([this, script = std::move(AScript), AStepTimeoutMs] {
            for (size_t i = 0; i < script.size(); ++i) {
                if (!ReadStep(i, script[i].Expect, AStepTimeoutMs))
                    return;
                if (!script[i].Reply.empty())
                    Write(script[i].Reply);
            }
        });
    }

    // Waits for the script to end and returns what each step received.
    std::vector<TBytes> Finish() {
        if (FThread.joinable())
            FThread.join();
        std::lock_guard<std::mutex> guard(FLock);
        return FReceived;
    }

    // Everything that arrives within AMs.
    TBytes Drain(int AMs) {
        TBytes bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
        while (std::chrono::steady_clock::now() < end) {
            uint8_t buffer[4096];
            const ssize_t n = ::read(FMaster, buffer, sizeof(buffer));
            if (n > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return bytes;
    }

    // Waits until at least ACount bytes wait unread on the driver's side of the line.
    bool WaitPending(int ACount, int ATimeoutMs = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
        for (;;) {
            int pending = 0;
            if (::ioctl(FSlave, FIONREAD, &pending) == 0 && pending >= ACount)
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Write(const TBytes& ABytes) {
        size_t sent = 0;
        while (sent < ABytes.size()) {
            const ssize_t n = ::write(FMaster, ABytes.data() + sent, ABytes.size() - sent);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The line vanishes: the driver's side sees a hang-up once nobody else holds it.
    void Vanish() {
        Stop();
        CloseMaster();
    }

private:
    bool ReadStep(size_t AIndex, size_t AExpect, int ATimeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
        size_t got = 0;
        while (got < AExpect) {
            if (FStop || std::chrono::steady_clock::now() >= end)
                return false;
            pollfd pfd{FMaster, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(FMaster, buffer, std::min(sizeof(buffer), AExpect - got));
            if (n <= 0)
                continue;
            got += static_cast<size_t>(n);
            std::lock_guard<std::mutex> guard(FLock);
            FReceived[AIndex].insert(FReceived[AIndex].end(), buffer, buffer + n);
        }
        return true;
    }
    void Stop() {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    void CloseMaster() {
        if (FMaster >= 0)
            ::close(FMaster);
        FMaster = -1;
    }

    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
    std::thread FThread;
    std::atomic<bool> FStop = false;
    std::mutex FLock; // guards FReceived
    std::vector<TBytes> FReceived;
};
