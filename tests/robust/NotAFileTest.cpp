// Names the game opens that are no plain file: a pipe, a folder, a symbolic
// link or a second name of a file elsewhere. Reading never waits on a pipe;
// the log never writes through a link and says on stderr what it replaced.
#include "GameCopy.h"

#include "engine/Engine.h"
#include "base/IniFile.h"
#include "base/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

using namespace robust_test;

namespace {

// The victim file is filled with this text before each case and must still hold exactly this
// afterwards, whatever stood in the log's place.
const std::string kVictim = "the player's own file\n";

// One way of putting something at the log's name before the engine opens it; the victim path lets
// a case link to a file that must not change.
struct LogCase {
    const char* what;
    std::function<void(const fs::path& log, const fs::path& victim)> make;
    const char* notice;    // part of the line on stderr; nullptr: none
    // Only the folder case sets this false; the test then checks that the folder is still there
    // and skips the checks on the log's content.
    bool logged;           // the log file is written
};

TEST(NotAFile, TheLogNeverWritesThroughWhatStandsInItsPlace) {
    const LogCase cases[] = {
        {"a plain old log", [](const fs::path& log, const fs::path&) {
             // A plain file from an earlier run: the expected content below holds none of these
             // lines, so the log starts afresh.
             std::ofstream(log) << "last run's lines\n";
         }, nullptr, true},
        {"no file", [](const fs::path&, const fs::path&) {}, nullptr, true},
        {"a symbolic link", [](const fs::path& log, const fs::path& victim) {
             fs::create_symlink(victim, log);
         }, "debug.log was a symbolic link; it was removed and a new log started in its place "
            "(the file it led to is untouched)", true},
        {"a dangling link", [](const fs::path& log, const fs::path& victim) {
             // The link leads to a name that does not exist, so the engine meets a link with
             // nothing behind it.
             fs::create_symlink(victim.string() + ".none", log);
         }, "was a symbolic link", true},
        {"a second name", [](const fs::path& log, const fs::path& victim) {
             fs::create_hard_link(victim, log);
         }, "debug.log was a second name of another file", true},
        {"a pipe", [](const fs::path& log, const fs::path&) {
             // A failed ASSERT here returns only from this lambda, not from the test.
             ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
         }, "debug.log was not a regular file; it was removed and a new log started in its place",
         true},
        {"a folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); },
         "debug.log is a folder; no log is written", false},
    };
    for (const LogCase& c : cases) {
        // Each case gets a new scratch folder, so nothing left by one case reaches the next.
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const fs::path log = dir.path() / "debug.log", victim = dir.path() / "victim.txt";
        std::ofstream(victim) << kVictim;
        c.make(log, victim);
        ::testing::internal::CaptureStderr();
        {
            // The engine lives only inside this block, so it is destroyed before stderr is taken
            // back and the files are read.
            tv::Engine engine(tv::BackendKind::Headless);
            engine.SetDebugMode(true, true, 0);
            engine.SetDebugFile(log.string());
            // The explicit length, sizeof minus the final terminator, keeps the embedded zero
            // byte; built from the bare pointer, the string would end after "a".
            static const char line[] = "a name with a zero byte: a\0b\nc";
            engine.AddToLog(std::string(line, sizeof line - 1));
        }
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        // A case with no notice needs stderr to be wholly empty.
        if (c.notice)
            EXPECT_NE(stderrText.find(c.notice), std::string::npos) << stderrText;
        else
            EXPECT_EQ(stderrText, "");
        EXPECT_EQ(GameCopy::ReadFile(victim), kVictim);
        if (!c.logged) {
            EXPECT_TRUE(fs::is_directory(log));
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
        EXPECT_EQ(fs::hard_link_count(log), 1u);
        // The zero byte and the line break of a name stay inside one line.
        // The notice goes into the log too.
        const std::string notice = c.notice ? stderrText.substr(std::string("grumlet: ").size()) : "";
        const std::string expected =
            "Engine log started\n" + notice + "a name with a zero byte: a\\x00b\\x0Ac\n";
        EXPECT_EQ(GameCopy::ReadFile(log), expected);
    }
}

// Opening a pipe for reading waits until some writer opens it, so these reads returning at all
// shows that the pipe was refused rather than opened.
TEST(NotAFile, SettingsAndAutorunThatAreNoFilesAreNamedNotWaitedOn) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipes" : "folders");
        ScratchDir dir;
        for (const char* name : {"autorun", "config.ini"}) {
            const fs::path path = dir.path() / name;
            if (pipe)
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            else
                fs::create_directory(path);
        }
        // A refused autorun file leaves levelFromOne false, so the game starts normally.
        const grumlet::TAutorun autorun = grumlet::ReadAutorun((dir.path() / "autorun").string());
        EXPECT_FALSE(autorun.levelFromOne);
        EXPECT_EQ(autorun.problem, "autorun: is not a regular file, starting normally");
        const grumlet::IniFile ini((dir.path() / "config.ini").string());
        EXPECT_FALSE(ini.loaded());
        EXPECT_EQ(ini.Problem(), "is not a regular file");
        const grumlet::TSettings settings =
            grumlet::ReadSettings((dir.path() / "config.ini").string(), "C");
        ASSERT_EQ(settings.Problems.size(), 1u);
        EXPECT_EQ(settings.Problems[0], "config.ini is not a regular file, not read");
    }
    // A missing file is no problem, a large one is named.
    ScratchDir dir;
    // A missing file reports an empty problem rather than an error.
    EXPECT_EQ(grumlet::IniFile((dir.path() / "none.ini").string()).Problem(), "");
    // A valid first line followed by 5000 spaces makes 5002 bytes, over the 4096-byte limit named
    // in the expected message.
    std::ofstream(dir.path() / "autorun") << "1\n" << std::string(5000, ' ');
    EXPECT_EQ(grumlet::ReadAutorun((dir.path() / "autorun").string()).problem,
              "autorun: is larger than 4096 bytes, starting normally");
}

}  // namespace
