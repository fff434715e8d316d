// A game whose folder is not the player's keeps the player's files in the
// player's own folders: settings read from there (else the shipped ones),
// the log and the profile written there and read back at the next start,
// the autorun file found there, and nothing written into the game folder.
#include "TestGame.h"

#include "progress/Profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace grumlet {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files.insert(fs::relative(e.path(), dir).string());
    return files;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// An installed game's layout in a scratch folder: the shipped data (only a
// config.ini here, the headless engine needs no pictures) and a home folder.
class PlayerFiles : public ::testing::Test {
protected:
    PlayerFiles() {
        dir_.Write("data/config.ini", "[setup]\nlang=en\nlog=1\nintro=1\n");
        const tamblewick::UserEnvironment env{dir_.str() + "home", "", "", ""};
        folders_ = tamblewick::DecideFolders({data(), true}, false, env);
    }
    std::string data() const { return dir_.str() + "data/"; }
    std::string home() const { return dir_.str() + "home/"; }
    std::unique_ptr<TMainForm> Start() {
        GameOptions options = test::HeadlessOptions(data());
        options.folders = folders_;
        auto game = std::make_unique<TMainForm>(options);
        EXPECT_TRUE(game->FormCreate());
        return game;
    }

    test::TempDir dir_;
    tamblewick::GameFolders folders_;
};

TEST_F(PlayerFiles, LogAndProfileGoToThePlayersFoldersAndAreReadBack) {
    const std::set<std::string> shipped = Listing(data());
    const std::string profile = home() + ".local/share/tamblewick/profiles/profile0/profile.rdf";
    const std::string log = home() + ".local/state/tamblewick/debug.log";
    {
        auto game = Start();
        EXPECT_EQ(game->Run.Settings.Language, "en") << "the shipped settings, until the player has own";
        game->Progress.ProfileData.Score = 1234;
        game->Progress.PlayerLives = 3;
        ASSERT_TRUE(SaveProfile(game->Run, game->Progress, 0));
        game->FormDestroy();
    }
    EXPECT_EQ(fs::file_size(profile), 32u);
    const auto first = Lines(log);
    ASSERT_FALSE(first.empty()) << "the log is written in the player's state folder";
    EXPECT_EQ(first[0], "files: settings " + data() + "config.ini (the launcher saves to " + home() +
                            ".config/tamblewick/config.ini), profile " + profile);
    EXPECT_TRUE(Has(first, "game dir = " + data()));

    // The player's own settings now count; the profile is read back.
    dir_.Write("home/.config/tamblewick/config.ini", "[setup]\nlang=pl\nlog=1\nintro=0\n");
    {
        auto game = Start();
        EXPECT_EQ(game->Run.Settings.Language, "pl");
        EXPECT_EQ(game->Run.GameState, State::MainMenu);
        EXPECT_EQ(game->Progress.ProfileData.Score, 1234);
        EXPECT_EQ(game->Progress.ProfileData.SavedLives, 3);
        game->FormDestroy();
    }
    const auto second = Lines(log);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0], "files: settings " + home() + ".config/tamblewick/config.ini, profile " + profile);
    EXPECT_TRUE(Has(second, "profile read: " + profile));

    EXPECT_EQ(Listing(data()), shipped) << "nothing is written into the game folder";
}

TEST_F(PlayerFiles, AutorunComesFromTheGameFolderThenTheSettingsFolder) {
    dir_.Write("home/.config/tamblewick/autorun", "2\n");
    {
        auto game = Start();
        EXPECT_EQ(game->Run.GameState, State::StartChosenLevel);
        EXPECT_EQ(game->Progress.ChosenLevel, 1);
    }
    dir_.Write("data/autorun", "1\n");
    {
        auto game = Start();
        EXPECT_EQ(game->Run.GameState, State::StartChosenLevel);
        EXPECT_EQ(game->Progress.ChosenLevel, 0) << "the game folder's file comes first";
    }
}

TEST_F(PlayerFiles, ALogThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
    // A file where the state folder should be: neither it nor the log can be made.
    dir_.Write("home/.local/state", "not a folder");
    testing::internal::CaptureStderr();
    auto game = Start();
    game->Log("one more line");
    game->Log("and another");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string said = home() + ".local/state/tamblewick/debug.log cannot be opened";
    const auto at = err.find(said);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(said, at + 1), std::string::npos) << "said once: " << err;
    EXPECT_EQ(game->Run.GameState, State::IntroLogos) << "the game starts all the same";
    EXPECT_TRUE(SaveProfile(game->Run, game->Progress, 0)) << "and still saves the progress";
}

// A portable folder the player can write keeps everything beside the game,
// as it always did.
TEST(PlayerFilesPortable, AWritableGameFolderKeepsTheFilesBesideTheGame) {
    test::TempDir dir;
    dir.Write("config.ini", "[setup]\nlog=1\n");
    TMainForm game(test::HeadlessOptions(dir.str()));
    ASSERT_TRUE(game.FormCreate());
    EXPECT_FALSE(game.Run.Folders.perUser);
    ASSERT_TRUE(SaveProfile(game.Run, game.Progress, 0));
    game.FormDestroy();
    EXPECT_TRUE(fs::exists(dir.str() + "profiles/profile0/profile.rdf"));
    const auto lines = Lines(dir.str() + "debug.log");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "files: settings " + dir.str() + "config.ini, profile " + dir.str() +
                            "profiles/profile0/profile.rdf");
}

}  // namespace
}  // namespace grumlet
