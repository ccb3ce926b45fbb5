// ferrino-sim: plays a Ferrino unit on a pseudo-terminal.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "SimOptions.h"
#include "UnitServer.h"

namespace {

// Set from the signal handler and passed to server.Run, which is told to stop through it.
std::atomic<bool> StopRequested{false};

extern "C" void OnStopSignal(int) {
    StopRequested.store(true);
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a waiting poll returns at once
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed peer fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    std::string message;
    int exitCode = 0;
    // An empty result means help or a usage error. An exit code of 0 sends the message to stdout,
    // anything else to stderr.
    const auto options = ParseSimOptions(argc, argv, message, exitCode);
    if (!options) {
        (exitCode == 0 ? std::cout : std::cerr) << message;
        return exitCode;
    }
    try {
        InstallSignalHandlers();
        TUnitServer server(*options);
        // std::endl flushes, so the slave path is already on stdout while Run blocks.
        std::cout << "PTY " << server.SlavePath() << std::endl;
        server.Run(StopRequested);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "ferrino-sim: " << e.what() << std::endl;
        return 1;
    }
}
