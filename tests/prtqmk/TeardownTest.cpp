// Hosts that never close their instances: the plug-ins tear down on their own, in either
// order of the modules' exit code, without touching an already finalised library.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace {

// The exit status of the host, or minus the signal that ended it.
int RunHost(const std::string& AMode) {
    std::string program = std::string(PX_BIN_DIR) + "/../tests/plugins/prtqmk_exithost";
    std::string folder = PX_BIN_DIR;
    std::string mode = AMode;
    char* argv[] = {program.data(), folder.data(), mode.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1000;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1001;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(PrtQmkTeardown, InstancesLeftOpenAreReleasedAtExitOrUnload) {
    for (const char* mode : {"exit", "unload"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(RunHost(mode), 0);
    }
}

} // namespace
