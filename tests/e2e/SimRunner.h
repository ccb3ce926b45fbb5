#pragma once
// Runs the real unit simulator for kernel and end-to-end tests: starts ferrino-sim
// with the given options, reads the pseudo-terminal path it prints, and ends it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TSimRunner {
public:
#ifdef PX_BIN_DIR
    explicit TSimRunner(std::vector<std::string> AOptions) : TSimRunner(std::move(AOptions), PX_BIN_DIR) {}
#endif
    // ABinDir: the folder of the built ferrino-sim.
    TSimRunner(std::vector<std::string> AOptions, const std::string& ABinDir) {
        // Close-on-exec: a simulator started later must not hold this one's pipe open.
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        const std::string program = ABinDir + "/ferrino-sim";
        std::vector<std::string> args{program};
        args.insert(args.end(), AOptions.begin(), AOptions.end());
        // Built before the fork: the child of a process with threads may only make
        // async-signal-safe calls (an allocation can wait forever on a lock another thread held).
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        FPid = fork();
        if (FPid == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        FOutput = fdopen(pipeFds[0], "r");
        char line[512] = {};
        if (!FOutput || !fgets(line, sizeof line, FOutput) || std::string(line).rfind("PTY ", 0) != 0) {
            Stop();
            throw std::runtime_error("ferrino-sim did not start: " + std::string(line));
        }
        FSlavePath = std::string(line + 4);
        while (!FSlavePath.empty() && (FSlavePath.back() == '\n' || FSlavePath.back() == '\r'))
            FSlavePath.pop_back();
        // Whatever else it prints is drained so it never blocks on a full pipe.
        FDrain = std::thread([file = FOutput] {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, file)) {
            }
        });
    }
    ~TSimRunner() {
        Stop();
    }
    TSimRunner(const TSimRunner&) = delete;
    TSimRunner& operator=(const TSimRunner&) = delete;

    const std::string& SlavePath() const {
        return FSlavePath;
    }

    // Kills the simulator at once, as a pulled cable would look to the runtime.
    void Kill() {
        End(SIGKILL);
    }
    void Stop() {
        End(SIGTERM);
    }

private:
    void End(int ASignal) {
        if (FPid > 0) {
            kill(FPid, ASignal);
            int status = 0;
            waitpid(FPid, &status, 0);
            FPid = -1;
        }
        if (FDrain.joinable())
            FDrain.join();
        if (FOutput) {
            fclose(FOutput);
            FOutput = nullptr;
        }
    }

    pid_t FPid = -1;
    FILE* FOutput = nullptr;
    std::thread FDrain;
    std::string FSlavePath;
};

// A fresh folder under the temporary folder, removed with the object.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pxkernel-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        FPath = pattern;
    }
    ~TTempFolder() {
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string Path(const std::string& AName = "") const { return FPath + "/" + AName; }

private:
    std::string FPath;
};
