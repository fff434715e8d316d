/*
 * Tests NamedMutex, the per-user lock file that keeps a single launcher running, and the launcher
 * executable's behaviour around it. The first tests use NamedMutex directly: one holder at a time,
 * the path rule (XDG_RUNTIME_DIR/<name>.lock, or /tmp/<name>-<euid>.lock when that variable is
 * unset or empty), and refusal of links, folders or foreign files planted at that path. The rest
 * start LAUNCHER_EXE as a child process with a prepared environment and read its stderr, exit code
 * and lock state. ScopedEnv restores each variable it changes, so cases do not leak settings into
 * one another.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "NamedMutex.h"

namespace launcher {
namespace {

TEST(NamedMutex, OnlyOneHolderAtATime) {
    // The process id in the name keeps concurrent test runs from contending for one lock.
    const std::string name = "LauncherTest_Mutex_" + std::to_string(QCoreApplication::applicationPid());
    {
        const NamedMutex first(name);
        ASSERT_TRUE(first.Acquired());
        // A second holder in the same process is refused while the first lives, so exclusion does
        // not depend on separate processes.
        const NamedMutex second(name);
        EXPECT_FALSE(second.Acquired());
    }
    {
        // Both earlier objects have left scope here, so the name is free again.
        const NamedMutex again(name);  // released with its holder
        EXPECT_TRUE(again.Acquired());
    }
    QFile::remove(QString::fromStdString(NamedMutex::LockPath(name)));  // leave no litter
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // had_ tells an unset variable from one set to an empty value, which qgetenv alone cannot. A
    // null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
          old_(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Restores the exact prior state: the old value is set again, or the variable is unset if it
    // was absent.
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the string passed in must outlive the ScopedEnv; the tests pass
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(NamedMutex, LockFileBelongsToTheUser) {
    // The shared temporary folder holds one lock per user: another user's
    // lock file never stands in the way.
    const std::string uid = std::to_string(::geteuid());
    // The empty-string case shows that an empty XDG_RUNTIME_DIR counts as unset and falls back to
    // /tmp with the euid suffix.
    const struct {
        const char* runtimeDir;   // nullptr: not set
        std::string expected;
    } cases[] = {{"/run/user/77", "/run/user/77/Some_Mutex.lock"},
                 {nullptr, "/tmp/Some_Mutex-" + uid + ".lock"},
                 {"", "/tmp/Some_Mutex-" + uid + ".lock"}};
    for (const auto& c : cases) {
        // env is destroyed at the end of each iteration, so every case starts from the caller's
        // environment.
        const ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(NamedMutex::LockPath("Some_Mutex"), c.expected);
    }
    // Forces the /tmp form of the path for the real acquire check below.
    const ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    const std::string name = "LauncherTest_Tmp_" + std::to_string(QCoreApplication::applicationPid());
    {
        const NamedMutex mutex(name);
        EXPECT_TRUE(mutex.Acquired());
        // The lock file exists on disk while the mutex is held.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(NamedMutex::LockPath(name))));
    }
    QFile::remove(QString::fromStdString(NamedMutex::LockPath(name)));
}

TEST(NamedMutex, ForeignThingsAtTheLockPathAreNeitherUsedNorTouched) {
    // A private runtime folder keeps the planted items and the target away from any real lock.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData());
    const QString lock = QString::fromStdString(NamedMutex::LockPath("Planted"));
    const QString target = runtime.path() + "/victim";
    // Writes "keep" into the target; it is read back later to see whether the mutex wrote through
    // a link.
    auto writeTarget = [&] {
        QFile file(target);
        return file.open(QIODevice::WriteOnly) && file.write("keep") == 4;
    };
    const struct {
        const char* what;
        std::function<bool()> plant;   // false: cannot be set up here
    } cases[] = {
        {"symbolic link to a missing file", [&] { return QFile::link(target, lock); }},
        {"symbolic link to a file", [&] { return writeTarget() && QFile::link(target, lock); }},
        {"folder", [&] { return QDir().mkdir(lock); }},
        {"file of another user", [&] {
             QFile file(lock);
             // Changing the owner usually needs privileges; without them plant returns false and
             // the case is skipped.
             return file.open(QIODevice::WriteOnly) && ::chown(lock.toUtf8().constData(), 4242, 4242) == 0;
         }},
    };
    for (const auto& c : cases) {
        // Clears whatever the previous case left: the file or link, a folder at the lock path, and
        // the target.
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        QFile::remove(target);
        if (!c.plant()) continue;
        const NamedMutex mutex("Planted");
        // Each planted item must leave the mutex Unavailable, with Problem() naming the lock path
        // so the user can find it.
        EXPECT_EQ(mutex.result(), NamedMutex::Result::Unavailable) << c.what;
        EXPECT_NE(mutex.Problem().find(lock.toStdString()), std::string::npos) << mutex.Problem();
        // isSymLink looks at the link itself, so only the two link cases check the target.
        if (QFileInfo(lock).isSymLink()) {
            QFile file(target);
            if (file.exists()) {
                // An existing target must still hold exactly "keep".
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), "keep") << c.what;
            } else {
                EXPECT_FALSE(file.exists()) << c.what << ": the link was followed";
            }
        }
    }
}

// A runtime folder that does not exist makes the lock file impossible to create; the offscreen
// platform lets Qt start with no real display.
TEST(SingleInstance, LauncherStartsWhenNoLockFileCanBeMade) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", "/nonexistent/launcher-test");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(LAUNCHER_EXE, {});
    ASSERT_TRUE(launcher.waitForStarted());
    // It says so (however long a busy machine takes to start it) and runs on.
    const QByteArray said = "single-instance lock not available, starting anyway: "
                            "/nonexistent/launcher-test/VelmoraLauncher_Mutex_Grumlet.lock";
    launcher.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // Polls stderr in 50 ms steps, up to 1200 of them (60 s), and stops early once the message
    // appears or the process exits.
    for (int i = 0; i < 1200 && !err.contains(said) && launcher.state() == QProcess::Running; ++i) {
        launcher.waitForReadyRead(50);
        err += launcher.readAllStandardError();
    }
    EXPECT_TRUE(err.contains(said)) << err.constData();
    // The launcher has not ended within 500 ms, which counts as still running.
    EXPECT_FALSE(launcher.waitForFinished(500)) << "the launcher runs";
    EXPECT_EQ(launcher.state(), QProcess::Running);
    // The launcher would run until closed, so the test ends it.
    launcher.kill();
    launcher.waitForFinished();
}

TEST(SingleInstance, WithoutADisplayTheLauncherSaysSoAndEnds) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // With no platform or display variables Qt has nothing to show on; the launcher must notice
    // this, print its message and exit with code 2.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.start(LAUNCHER_EXE, {});
    // Up to 60 s, for slow machines.
    ASSERT_TRUE(launcher.waitForFinished(60000));
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit) << "no abort in Qt";
    EXPECT_EQ(launcher.exitCode(), 2);
    EXPECT_TRUE(launcher.readAllStandardError().contains("launcher: no display."));
}

TEST(SingleInstance, SecondLauncherIsRefused) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(LAUNCHER_EXE, {});
    ASSERT_TRUE(first.waitForStarted());
    // Until the first launcher holds its lock (the file may exist a moment
    // before it is locked); a busy machine may take its time starting it.
    const QString lock = runtime.path() + "/VelmoraLauncher_Mutex_Grumlet.lock";
    auto held = [&] {
        // held() opens the file read-only and tries a non-blocking exclusive flock; a failure
        // means another process holds it.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);   // also lets go of the lock if this test got it
        return locked;
    };
    // Waits in 50 ms steps for up to 60 s.
    for (int i = 0; i < 1200 && !held(); ++i) QTest::qWait(50);
    ASSERT_TRUE(held());

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LAUNCHER_EXE, {});
    // The second launcher must end on its own after being refused.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Error: This launcher is running already!"));
    // Refusing the second launcher leaves the first one untouched.
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first launcher runs until closed, so the test ends it.
    first.kill();
    first.waitForFinished();
}

}  // namespace
}  // namespace launcher
