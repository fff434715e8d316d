/*
 * Checks NamedMutex, the lock that stops a second copy of the game from starting. The tests cover
 * that it is exclusive between processes, where its lock file goes, and that it refuses foreign
 * things at the lock path. They also cover how the built game behaves when the lock is taken or
 * cannot be made. XDG_RUNTIME_DIR decides the lock folder, so tests set it through ScopedEnv,
 * which restores the old value at scope exit. The last two tests run the game from GRUMLET_DIST
 * through RunCommand and are skipped when that variable is not set.
 */
#include "TestGame.h"
#include "base/platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace grumlet {
namespace {

namespace fs = std::filesystem;
using Result = NamedMutex::Result;

// Runs a command, returning its exit status and what it printed.
int RunCommand(const std::string& command, std::string& output) {
    // stderr is merged into the pipe so messages on either stream land in output.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    // Each fgets reads at most 255 characters; a longer line arrives in pieces, all appended.
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
    const int status = ::pclose(pipe);
    // A process ended by a signal has no exit status and gives -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A nullptr value unsets the variable rather than making it empty, which is why nullptr and ""
    // are separate cases below.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The process id keeps lock names apart in the shared temporary folder.
std::string UniqueName(const char* what) {
    return std::string("GrumletTest_") + what + "_" + std::to_string(::getpid());
}

TEST(SingleInstance, MutexIsExclusiveAcrossProcesses) {
    test::TempDir runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.str().c_str());
    NamedMutex held;
    ASSERT_EQ(held.Acquire("TestMutex"), Result::Acquired);
    // The child takes its own NamedMutex and reports HeldElsewhere as exit code 3. _exit keeps the
    // child from running the parent's test teardown.
    const pid_t child = ::fork();
    if (child == 0) {
        NamedMutex other;
        ::_exit(other.Acquire("TestMutex") == Result::HeldElsewhere ? 3 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3) << "a second process finds the mutex held";
    // After Release, a new NamedMutex in this process must get Acquired.
    held.Release();
    NamedMutex again;
    EXPECT_EQ(again.Acquire("TestMutex"), Result::Acquired) << "released mutex can be taken again";
}

TEST(SingleInstance, LockFileBelongsToTheUser) {
    // In the user's runtime folder the name alone is enough; in the shared
    // temporary folder the user id is part of it, so another user's lock file
    // never stands in the way.
    const std::string uid = std::to_string(::geteuid());
    const struct {
        const char* runtimeDir;   // nullptr: not set
        std::string expected;
    } cases[] = {{"/run/user/77", "/run/user/77/Some_Mutex.lock"},
                 {nullptr, "/tmp/Some_Mutex-" + uid + ".lock"},
                 {"", "/tmp/Some_Mutex-" + uid + ".lock"}};
    for (const auto& c : cases) {
        const ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(NamedMutex::LockPath("Some_Mutex"), c.expected);
    }

    const ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    const std::string name = UniqueName("SharedTmp");
    const std::string path = NamedMutex::LockPath(name);
    {
        NamedMutex mutex;
        EXPECT_EQ(mutex.Acquire(name), Result::Acquired);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Only the owner may read or write the lock file, since /tmp is shared between users.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The lock sits in the shared /tmp rather than a TempDir, so it is removed by hand.
    fs::remove(path);
}

// Each planted thing must make Acquire return Unavailable with the lock path in Problem(). When
// the lock is a link, its target must keep its text, or must still not exist if it was missing.
TEST(SingleInstance, ForeignThingsAtTheLockPathAreNeitherUsedNorTouched) {
    test::TempDir runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.str().c_str());
    const std::string name = "Planted";
    const fs::path lock = NamedMutex::LockPath(name);
    const fs::path target = fs::path(runtime.str()) / "victim";
    const struct {
        const char* what;
        std::function<bool()> plant;   // false: cannot be set up here
    } cases[] = {
        {"symbolic link to a missing file", [&] {
             fs::create_symlink(target, lock);
             return true;
         }},
        {"symbolic link to a file", [&] {
             std::ofstream(target) << "keep";
             fs::create_symlink(target, lock);
             return true;
         }},
        {"folder", [&] { return fs::create_directory(lock); }},
        {"file of another user", [&] {
             std::ofstream(lock.string()) << "";
             return ::chown(lock.c_str(), 4242, 4242) == 0;   // only root can set this up
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(lock);
        fs::remove_all(target);
        // Cases that cannot be set up here, such as chown without root, are skipped.
        if (!c.plant()) continue;
        NamedMutex mutex;
        EXPECT_EQ(mutex.Acquire(name), Result::Unavailable) << c.what;
        EXPECT_NE(mutex.Problem().find(lock.string()), std::string::npos) << mutex.Problem();
        if (fs::is_symlink(lock)) {
            if (fs::exists(target)) {
                std::ifstream in(target);
                std::string text;
                std::getline(in, text);
                EXPECT_EQ(text, "keep") << c.what;
            } else {
                EXPECT_FALSE(fs::exists(target)) << c.what << ": the link was followed";
            }
        }
    }
}

// A NamedMutex held under the game's mutex name, in the same runtime folder, must make the game
// print the message and exit with status 1.
TEST(SingleInstance, SecondGameRefusesToStart) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST not set";
    test::TempDir runtime;
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.str().c_str());
    NamedMutex running;   // stands for the first copy of the game
    ASSERT_EQ(running.Acquire("VelmoraGame_Mutex_Name"), Result::Acquired);
    std::string output;
    const int code = RunCommand("XDG_RUNTIME_DIR='" + runtime.str() + "' SDL_VIDEODRIVER=offscreen '" +
                                    std::string(dist) + "/grumlet'",
                                output);
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("This game is running already!"), std::string::npos) << output;
}

TEST(SingleInstance, GameStartsWhenNoLockFileCanBeMade) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) GTEST_SKIP() << "GRUMLET_DIST not set";
    // The runtime folder does not exist: the game says so and starts all the
    // same; it is still running when the time is up (status 124 of timeout).
    std::string output;
    const int code = RunCommand(
        "XDG_RUNTIME_DIR=/nonexistent/grumlet-test SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "
        "timeout 4 '" + std::string(dist) + "/grumlet'",
        output);
    EXPECT_EQ(code, 124) << output;
    EXPECT_NE(output.find("single-instance lock not available, starting anyway: "
                          "/nonexistent/grumlet-test/VelmoraGame_Mutex_Name.lock"),
              std::string::npos)
        << output;
    // A lock that cannot be made must not be mistaken for one held by a running copy.
    EXPECT_EQ(output.find("running already"), std::string::npos) << output;
}

}  // namespace
}  // namespace grumlet
