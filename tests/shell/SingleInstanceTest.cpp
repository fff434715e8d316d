#include "TestGame.h"
#include "shell/platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace grumlet {
namespace {

// Runs a command, returning its exit status and what it printed.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, MutexIsExclusiveAcrossProcesses) {
    test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    NamedMutex held;
    ASSERT_TRUE(held.Acquire("TestMutex"));
    const pid_t child = ::fork();
    if (child == 0) {
        NamedMutex other;
        ::_exit(other.Acquire("TestMutex") ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3) << "a second process cannot own the mutex";
    held.Release();
    NamedMutex again;
    EXPECT_TRUE(again.Acquire("TestMutex")) << "released mutex can be taken again";
}

TEST(SingleInstance, SecondGameRefusesToStart) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST not set";
    test::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
    NamedMutex running;   // stands for the first copy of the game
    ASSERT_TRUE(running.Acquire("VelmoraGame_Mutex_Name"));
    std::string output;
    const int code = RunCommand("XDG_RUNTIME_DIR='" + runtime.str() + "' SDL_VIDEODRIVER=offscreen '" +
                             std::string(dist) + "/grumlet'",
                         output);
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("This game is running already!"), std::string::npos) << output;
}

}  // namespace
}  // namespace grumlet
