#pragma once
// Runs the real ferrino program as a separate process, the way a script does: arguments,
// extra environment, stdout, stderr and the exit status. The child has no controlling
// terminal (setsid), so nothing can prompt.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

struct TFerrinoResult {
    int Status = -1; // exit status; -1 when killed
    std::string Out, Err;
};

struct TFerrinoRun {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Env;
    size_t InterruptAfterLines = 0; // > 0: send SIGINT (Ctrl+C) once stdout holds this many lines
    int KillAfterMs = 120000;
};

inline TFerrinoResult RunFerrino(const TFerrinoRun& Run) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};
    const std::string program = std::string(PX_BIN_DIR) + "/ferrino";
    // Arguments and environment are built before the fork: the child of a process with threads
    // may only make async-signal-safe calls.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : Run.Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!Run.Env.contains(entry.substr(0, entry.find('='))))
            environment.push_back(entry);
    }
    for (const auto& [name, value] : Run.Env)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, STDIN_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    TFerrinoResult result;
    const auto start = std::chrono::steady_clock::now();
    bool interrupted = false, killed = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int open = 2;
    while (open > 0) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        if (!interrupted && Run.InterruptAfterLines > 0 &&
            static_cast<size_t>(std::count(result.Out.begin(), result.Out.end(), '\n')) >=
                Run.InterruptAfterLines) {
            kill(pid, SIGINT);
            interrupted = true;
        }
        if (!killed && ms >= Run.KillAfterMs) {
            kill(pid, SIGKILL);
            killed = true;
        }
        if (poll(fds, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
                continue;
            }
            close(fds[i].fd);
            fds[i].fd = -1;
            --open;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
