#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "NamedMutex.h"

namespace launcher {
namespace {

TEST(NamedMutex, OnlyOneHolderAtATime) {
    const std::string name = "LauncherTest_Mutex_" + std::to_string(QCoreApplication::applicationPid());
    {
        const NamedMutex first(name);
        ASSERT_TRUE(first.Acquired());
        const NamedMutex second(name);
        EXPECT_FALSE(second.Acquired());
    }
    const NamedMutex again(name);  // released with its holder
    EXPECT_TRUE(again.Acquired());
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
    const QString lock = runtime.path() + "/VelmoraLauncher_Mutex_Grumlet.lock";
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i) QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(lock));
    QTest::qWait(200);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LAUNCHER_EXE, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Error: This launcher is running already!"));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

}  // namespace
}  // namespace launcher
