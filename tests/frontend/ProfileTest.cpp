// The profile file: its bytes, damaged files, deleting, and saves that are
// cut short by a crash.
#include "shell/TestGame.h"

#include "progress/Profiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace grumlet {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A run with an engine (for the log) on a scratch game folder.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<TMainForm>(test::HeadlessOptions(dir_.str()));
        ASSERT_TRUE(game_->FormCreate());
        log_ = game_->Run.Engine->LogHistory().size();
    }
    RunContext& run() { return game_->Run; }
    TProgress& progress() { return game_->Progress; }
    std::string file() const { return dir_.str() + "profiles/profile0/profile.rdf"; }
    // Log lines written since the last call.
    std::vector<std::string> NewLogLines() {
        const auto& all = game_->Run.Engine->LogHistory();
        std::vector<std::string> lines(all.begin() + static_cast<long>(log_), all.end());
        log_ = all.size();
        return lines;
    }

    test::TempDir dir_;
    std::unique_ptr<TMainForm> game_;
    size_t log_ = 0;
};

TEST_F(Profile, RecordIsStoredByteForByte) {
    TProfileData& p = progress().ProfileData;
    p.Bonus10kGiven = 1;
    p.Bonus30kGiven = 1;
    p.CurrentLevel = 1;
    p.Score = 0x01020304;
    p.LevelsCompleted = 7;
    p.Reserved4 = -2;
    progress().PlayerLives = 7;
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));

    const Bytes expected = {1, 0, 1, 0,  0xfe, 0xff, 0xff, 0xff,  0, 0, 0, 0,  1, 0, 0, 0,
                            4, 3, 2, 1,  7, 0, 0, 0,  1, 0, 0, 0,  7, 0, 0, 0};
    EXPECT_EQ(ReadBytes(file()), expected);
    EXPECT_EQ(p.SavedLives, 7) << "a save stores the running lives";

    // Read back exactly, padding included; the padding a file had is written
    // again as it was.
    Bytes withPadding = expected;
    withPadding[3] = 0xaa;
    withPadding[21] = 0xbb;
    withPadding[23] = 0xcc;
    WriteBytes(file(), withPadding);
    progress().ProfileData = TProfileData{};
    ASSERT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Read);
    EXPECT_EQ(p.Score, 0x01020304);
    EXPECT_EQ(p.Reserved4, -2);
    EXPECT_EQ(p.SavedLives, 7);
    progress().PlayerLives = 2;
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    Bytes after = withPadding;
    after[20] = 2;
    EXPECT_EQ(ReadBytes(file()), after);
}

TEST_F(Profile, FirstSaveCreatesTheFolderAndSaysSoOnce) {
    ASSERT_FALSE(fs::exists(dir_.str() + "profiles"));
    NewLogLines();
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{"brak katalogu"});
    EXPECT_EQ(fs::file_size(file()), 32u);
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    EXPECT_TRUE(NewLogLines().empty());
    // Only the profile is left in its folder: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.str() + "profiles/profile0"),
                            fs::directory_iterator()),
              1);
}

TEST_F(Profile, NoFileGivesANewGame) {
    progress().ProfileData.Score = 55;
    progress().ProfileData.CurrentLevel = 1;
    progress().ProfileData.SavedLives = 2;
    EXPECT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::NoFile);
    const TProfileData& p = progress().ProfileData;
    EXPECT_EQ(p.CurrentLevel, 0);
    EXPECT_EQ(p.Score, 0);
    EXPECT_EQ(p.SavedLives, 5);
    EXPECT_EQ(p.Reserved24, 1);
}

TEST_F(Profile, DeleteThenLoadStartsOverAndKeepsTheFolder) {
    progress().ProfileData.CurrentLevel = 1;
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    NewLogLines();
    DeleteProfile(run(), 0);
    EXPECT_EQ(NewLogLines(), std::vector<std::string>{file()});
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(fs::is_directory(dir_.str() + "profiles/profile0"));
    EXPECT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::NoFile);
    EXPECT_EQ(progress().ProfileData.CurrentLevel, 0);
    DeleteProfile(run(), 0);   // nothing to delete is no error
}

TEST_F(Profile, UnusableFileIsKeptAsideAndANewGameStarts) {
    Bytes level1(32, 0);
    level1[12] = 1;
    Bytes negativeLevel(32, 0);
    negativeLevel[12] = negativeLevel[13] = negativeLevel[14] = negativeLevel[15] = 0xff;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"31 bytes", Bytes(level1.begin(), level1.end() - 1)},
        {"level -1", negativeLevel},
    };
    int kept = 0;
    std::vector<std::string> asideNames;
    for (const auto& c : cases) {
        WriteBytes(file(), c.bytes);
        progress().ProfileData.Score = 99;
        NewLogLines();
        EXPECT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::KeptAside) << c.what;
        EXPECT_EQ(progress().ProfileData.Score, 0) << c.what;
        EXPECT_EQ(progress().ProfileData.CurrentLevel, 0) << c.what;
        EXPECT_FALSE(fs::exists(file())) << c.what;
        // Every damaged file is kept, none replaces an earlier one.
        ++kept;
        const std::string aside = file() + ".bad" + (kept == 1 ? "" : std::to_string(kept));
        EXPECT_EQ(ReadBytes(aside), c.bytes) << c.what;
        const auto lines = NewLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(aside), std::string::npos) << lines[0];
    }
    // The new profile saves normally next to the kept files.
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    EXPECT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Read);
}

// A longer file is a record followed by something else: its record is read.
TEST_F(Profile, LongerFileGivesItsFirstRecordAndSaysSo) {
    Bytes longer(32, 0);
    longer[12] = 1;    // level 1
    longer[16] = 77;   // score 77
    longer[20] = 3;    // three lives
    longer.resize(40, 0xee);
    WriteBytes(file(), longer);
    NewLogLines();
    ASSERT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Read);
    EXPECT_EQ(progress().ProfileData.CurrentLevel, 1);
    EXPECT_EQ(progress().ProfileData.Score, 77);
    EXPECT_EQ(progress().ProfileData.SavedLives, 3);
    EXPECT_EQ(ReadBytes(file()), longer) << "left as it is until the next save";
    const auto lines = NewLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("has 40 bytes"), std::string::npos) << lines[0];
}

// Values no game writes are brought into range as they are read, so that
// nothing added to them later can overflow.
TEST_F(Profile, OutOfRangeValuesAreReadInRange) {
    auto withInt = [](size_t at, int32_t value) {
        Bytes b(32, 0);
        b[20] = 5;
        for (size_t i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
        return b;
    };
    Bytes noLives(32, 0);
    const struct {
        const char* what;
        Bytes bytes;
        int32_t score, levelsCompleted;
        int lives;
    } cases[] = {
        {"score near 2^31", withInt(16, 2147483642), kMaxScore, 0, 5},
        {"negative score", withInt(16, -5), 0, 0, 5},
        {"LevelsCompleted INT_MAX", withInt(28, 2147483647), 0, 100, 5},
        {"LevelsCompleted -1", withInt(28, -1), 0, 0, 5},
        {"0 lives", noLives, 0, 0, 1},
        {"200 lives", [] { Bytes b(32, 0); b[20] = 200; return b; }(), 0, 0, kMaxLives},
    };
    for (const auto& c : cases) {
        WriteBytes(file(), c.bytes);
        NewLogLines();
        ASSERT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Read) << c.what;
        EXPECT_EQ(progress().ProfileData.Score, c.score) << c.what;
        EXPECT_EQ(progress().ProfileData.LevelsCompleted, c.levelsCompleted) << c.what;
        EXPECT_EQ(progress().ProfileData.SavedLives, c.lives) << c.what;
        const auto lines = NewLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("out of range"), std::string::npos) << lines[0];

        // A replay reads the recorded run's profile from memory, as that run
        // read it from disk.
        run().ProfilesInMemory = true;
        run().MemoryProfile.emplace();
        std::copy(c.bytes.begin(), c.bytes.end(), run().MemoryProfile->begin());
        TProgress replayed;
        ASSERT_EQ(LoadProfile(run(), replayed, 0), ProfileLoad::Read) << c.what;
        EXPECT_EQ(replayed.ProfileData.Score, c.score) << c.what;
        EXPECT_EQ(replayed.ProfileData.LevelsCompleted, c.levelsCompleted) << c.what;
        EXPECT_EQ(replayed.ProfileData.SavedLives, c.lives) << c.what;
        run().ProfilesInMemory = false;
        run().MemoryProfile.reset();
        NewLogLines();
    }
}

// Only a missing file is a new profile. A file that cannot be read is left
// as it is and never saved over; the player hears of it once.
TEST_F(Profile, FileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
    const std::string folder = dir_.str() + "profiles/profile0";
    run().Settings.Language = "pl";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"link that loops", [&] { fs::create_symlink("profile.rdf", file()); }},
        {"folder", [&] { fs::create_directories(file() + "/inside"); }},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_.str() + "profiles");
        fs::create_directories(folder);
        c.make();
        const auto before = fs::symlink_status(file()).type();
        progress().SaveProblemShown = false;
        NewLogLines();
        EXPECT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Unreadable);
        EXPECT_EQ(progress().ProfileData.CurrentLevel, 0);
        EXPECT_EQ(NewLogLines().size(), 1u);

        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveProfile(run(), progress(), 0));
        EXPECT_FALSE(SaveProfile(run(), progress(), 0));
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::symlink_status(file()).type(), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "nothing kept aside, no temporary file";
        // One message, in the game's language (Polish here).
        EXPECT_NE(shown.find("Nie można zapisać"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Nie można zapisać", shown.find("Nie można zapisać") + 1),
                  std::string::npos)
            << shown;
    }
}

// The messages the player sees follow the game's language.
TEST_F(Profile, MessagesFollowTheGamesLanguage) {
    dir_.Write("profiles", "not a folder");
    for (const auto& [language, words] :
         {std::pair{"pl", "Nie można zapisać postępów"}, {"en", "Your progress could not be saved"}}) {
        run().Settings.Language = language;
        progress().SaveProblemShown = false;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveProfile(run(), progress(), 0));
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(words), std::string::npos) << shown;
    }
}

// A delete that did not happen is no new game: the player is told, and the
// progress stays.
TEST_F(Profile, FailedDeleteIsReported) {
    fs::create_directories(file() + "/inside");   // unlink() cannot remove it
    run().Settings.Language = "pl";
    NewLogLines();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DeleteProfile(run(), 0));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Nie można usunąć zapisanej gry"), std::string::npos) << shown;
    const auto lines = NewLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be deleted"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::exists(file()));
}

// A folder left where the temporary file goes (by hand, or by another
// program) does not stop saving; what is in it stays.
TEST_F(Profile, FolderInPlaceOfTheTemporaryFileDoesNotBlockSaves) {
    const std::string temp = dir_.str() + "profiles/profile0/profile.rdf.tmp";
    for (const bool withContent : {false, true}) {
        SCOPED_TRACE(withContent ? "folder with a file" : "empty folder");
        fs::create_directories(temp);
        if (withContent) dir_.Write("profiles/profile0/profile.rdf.tmp/keep", "mine");
        progress().ProfileData.Score = withContent ? 2 : 1;
        ASSERT_TRUE(SaveProfile(run(), progress(), 0));
        ASSERT_EQ(LoadProfile(run(), progress(), 0), ProfileLoad::Read);
        EXPECT_EQ(progress().ProfileData.Score, withContent ? 2 : 1);
        if (withContent) {
            EXPECT_EQ(ReadBytes(temp + "/keep").size(), 4u);
        }
    }
    ASSERT_TRUE(SaveProfile(run(), progress(), 0)) << "and again";
}

TEST_F(Profile, CrashBetweenWriteAndRenameLeavesTheOldProfile) {
    progress().ProfileData.CurrentLevel = 1;
    progress().ProfileData.Score = 1000;
    ASSERT_TRUE(SaveProfile(run(), progress(), 0));
    const Bytes old = ReadBytes(file());

    // The next save gets as far as its temporary file, then the game dies.
    TProfileData next = progress().ProfileData;
    next.Score = 2000;
    const std::string temp = WriteProfileTemp(run(), next, 0);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(ReadBytes(file()), old);

    // The next start reads the old profile, and its saves go on normally.
    TMainForm restarted(test::HeadlessOptions(dir_.str()));
    ASSERT_TRUE(restarted.FormCreate());
    EXPECT_EQ(restarted.Progress.ProfileData.Score, 1000);
    restarted.Progress.ProfileData.Score = 3000;
    ASSERT_TRUE(SaveProfile(restarted.Run, restarted.Progress, 0));
    EXPECT_EQ(LoadProfile(restarted.Run, restarted.Progress, 0), ProfileLoad::Read);
    EXPECT_EQ(restarted.Progress.ProfileData.Score, 3000);
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(Profile, FailedSaveIsReportedAndKeepsTheOldFile) {
    // A file where the profile folder should be: nothing can be written.
    dir_.Write("profiles", "not a folder");
    NewLogLines();
    EXPECT_FALSE(SaveProfile(run(), progress(), 0));
    EXPECT_TRUE(progress().SaveProblemShown);
    const auto lines = NewLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("profile not saved"), std::string::npos) << lines.back();
    EXPECT_FALSE(SaveProfile(run(), progress(), 0)) << "and again, without a second message";
}

// The saved progress is there whichever way the game starts, so that no
// later save can put a new profile over it.
TEST(ProfileAtStart, IsReadWhicheverWayTheGameStarts) {
    const struct {
        const char* what;
        const char* config;
        bool autorun;
        int state;
    } starts[] = {
        {"intro", "[setup]\nintro=1\n", false, State::IntroLogos},
        {"menu", "[setup]\nintro=0\n", false, State::MainMenu},
        {"autorun", "[setup]\nintro=0\n", true, State::StartChosenLevel},
    };
    for (const auto& start : starts) {
        test::TempDir dir;
        dir.Write("config.ini", start.config);
        if (start.autorun) dir.Write("autorun", "1\n");
        Bytes saved(32, 0);
        saved[12] = 1;      // level 1
        saved[16] = 0xe1;   // score 4321
        saved[17] = 0x10;
        saved[20] = 2;      // two lives
        WriteBytes(dir.str() + "profiles/profile0/profile.rdf", saved);

        TMainForm game(test::HeadlessOptions(dir.str()));
        ASSERT_TRUE(game.FormCreate()) << start.what;
        EXPECT_EQ(game.Run.GameState, start.state) << start.what;
        EXPECT_EQ(game.Progress.ProfileData.CurrentLevel, 1) << start.what;
        EXPECT_EQ(game.Progress.ProfileData.Score, 4321) << start.what;
        EXPECT_EQ(game.Progress.ProfileData.SavedLives, 2) << start.what;
    }
}

// A damaged profile that cannot be kept aside is logged once, not again
// when the intro ends.
TEST(ProfileAtStart, ProfileThatStaysDamagedIsLoggedOnce) {
    test::TempDir dir;
    dir.Write("config.ini", "[setup]\nintro=1\n");
    const std::string path = dir.str() + "profiles/profile0/profile.rdf";
    fs::create_directories(path + "/inside");
    TMainForm game(test::HeadlessOptions(dir.str()));
    ASSERT_TRUE(game.FormCreate());
    game.Run.GameState = State::IntroDone;
    bool done = false;
    game.AppIdle(done);
    EXPECT_EQ(game.Run.GameState, State::MainMenu);
    const auto& log = game.Run.Engine->LogHistory();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                                return line.find("profile " + path) != std::string::npos;
                            }),
              1);
}

// Saves are killed at random moments, again and again; every start after
// that must find a whole profile, the old or the new one.
TEST(ProfileCrash, KilledSavesNeverLeaveADamagedProfile) {
    test::TempDir dir;
    const std::string path = dir.str() + "profiles/profile0/profile.rdf";
    RunContext run;
    run.GameDir = dir.str();
    TProgress first;
    first.ProfileData.Score = 0;
    first.ProfileData.LevelsCompleted = 0;
    ASSERT_TRUE(SaveProfile(run, first, 0));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int lastSeen = 0;
    for (int round = 0; round < 150; ++round) {
        // The child says when its first save is done, so that every round
        // kills saves in progress however slowly the child starts.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Saves with an increasing counter in two fields, so a record
            // mixed from two saves would show.
            RunContext childRun;
            childRun.GameDir = dir.str();
            TProgress p;
            for (int k = lastSeen + 1;; ++k) {
                p.ProfileData.Score = k;
                p.ProfileData.Reserved4 = k;
                SaveProfile(childRun, p, 0);
                if (k == lastSeen + 1) {
                    const char byte = 1;
                    if (::write(ready[1], &byte, 1) != 1) _exit(1);
                    ::close(ready[1]);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ssize_t got = 0;
        do got = ::read(ready[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        ::close(ready[0]);
        ASSERT_EQ(got, 1) << "round " << round << ": the child ended before its first save";
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        ASSERT_TRUE(fs::exists(path)) << "round " << round;
        ASSERT_EQ(fs::file_size(path), 32u) << "round " << round;
        TProgress loaded;
        ASSERT_EQ(LoadProfile(run, loaded, 0), ProfileLoad::Read) << "round " << round;
        ASSERT_EQ(loaded.ProfileData.Score, loaded.ProfileData.Reserved4) << "round " << round;
        ASSERT_GT(loaded.ProfileData.Score, lastSeen) << "round " << round;
        lastSeen = loaded.ProfileData.Score;
    }
}

}  // namespace
}  // namespace grumlet
