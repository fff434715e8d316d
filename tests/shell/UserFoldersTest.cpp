// Where the game's files are: the data beside or above the program, and the
// player's files in the game folder or in the freedesktop base folders.
#include "base/platform/UserFolders.h"

#include "shell/TestGame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace grumlet {
namespace {

namespace fs = std::filesystem;
using tamblewick::DataLocation;
using tamblewick::DecideFolders;
using tamblewick::UserEnvironment;

// Each case gives the data location (its folder and whether the layout is installed), whether the
// player can write the data folder, the environment (home, then the config, data and state base
// folders) and the expected result. A per-user folder is the base folder, or its default under
// home, plus the app's folder: home "/h" gives "/h/.config/tamblewick/", and "/x/data/" gives
// "/x/data/tamblewick/" with no doubled slash.
TEST(UserFolders, DecidesWhereThePlayersFilesGo) {
    struct Case {
        const char* what;
        DataLocation data;
        bool writable;
        UserEnvironment env;
        bool perUser;
        const char *config, *save, *state;
        // True when the case expects a non-empty problem message. In both such cases there is no
        // usable home, and the data folder stands in wherever no absolute base folder is set.
        bool problem;
    } cases[] = {
        {"portable folder the player can write", {"/g/", false}, true, {"/h", "", "", ""},
         false, "/g/", "/g/", "/g/", false},
        {"portable folder the player cannot write", {"/g", false}, false, {"/h", "", "", ""},
         true, "/h/.config/tamblewick/", "/h/.local/share/tamblewick/",
         "/h/.local/state/tamblewick/", false},
        {"installed, even where the player could write (root)", {"/usr/share/tamblewick/", true},
         true, {"/root/", "", "", ""}, true, "/root/.config/tamblewick/",
         "/root/.local/share/tamblewick/", "/root/.local/state/tamblewick/", false},
        {"base folders from the environment", {"/g/", true}, false,
         {"/h", "/x/conf", "/x/data/", "/x/state"}, true, "/x/conf/tamblewick/",
         "/x/data/tamblewick/", "/x/state/tamblewick/", false},
        {"relative base folders count as unset", {"/g/", true}, false,
         {"/h", "conf", "./data", "~/state"}, true, "/h/.config/tamblewick/",
         "/h/.local/share/tamblewick/", "/h/.local/state/tamblewick/", false},
        {"no home folder: nothing is written anywhere unexpected", {"/g/", true}, false,
         {"", "", "", ""}, true, "/g/", "/g/", "/g/", true},
        {"no home folder, one base folder set", {"/g/", true}, false,
         {"relative/home", "/x/conf", "", ""}, true, "/x/conf/tamblewick/", "/g/", "/g/", true},
    };
    for (const Case& c : cases) {
        // Names the case in every failure below it, since all the cases share one loop.
        SCOPED_TRACE(c.what);
        const tamblewick::GameFolders f = DecideFolders(c.data, c.writable, c.env);
        EXPECT_EQ(f.perUser, c.perUser);
        EXPECT_EQ(f.configDir, c.config);
        EXPECT_EQ(f.saveDir, c.save);
        EXPECT_EQ(f.stateDir, c.state);
        EXPECT_EQ(!f.problem.empty(), c.problem) << f.problem;
        // The data folder always ends in a slash, even in the second case, where it is given as
        // "/g".
        EXPECT_EQ(f.dataDir.back(), '/');
    }
}

// A program in a bin folder whose parent holds share/tamblewick counts as installed and uses that
// share folder. Anything else is portable and reads its data beside the program. The dist case
// shows that the share folder counts only above a bin folder, not beside the program's own folder.
TEST(UserFolders, FindsTheDataBesideOrAboveTheProgram) {
    test::TempDir dir;
    const fs::path root = dir.str();
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/tamblewick");
    fs::create_directories(root / "opt/bin");       // a bin folder without the data
    fs::create_directories(root / "dist");
    fs::create_directories(root / "share/tamblewick");   // beside dist, not above a bin

    const auto installed = tamblewick::FindDataDir((root / "usr/bin").string() + "/");
    EXPECT_TRUE(installed.installed);
    EXPECT_EQ(installed.dataDir, (root / "usr/share/tamblewick").string() + "/");

    // The bare "dist" checks that the found data folder gains the slash the call was not given.
    for (const char* portable : {"opt/bin/", "dist/", "dist"}) {
        std::string exeDir = (root / portable).string();
        const auto found = tamblewick::FindDataDir(exeDir);
        // Appended after the call, so the call still sees the path without its slash.
        if (exeDir.back() != '/') exeDir += '/';
        EXPECT_FALSE(found.installed) << portable;
        EXPECT_EQ(found.dataDir, exeDir) << portable;
    }
}

// The layout is installed and the data folder is not writable, so the folders are per-user under a
// home inside the temporary folder. The shipped config is read until the player's own file exists.
TEST(UserFolders, ReadsThePlayersSettingsOnceTheyExist) {
    test::TempDir dir;
    const std::string data = dir.str() + "data/";
    const UserEnvironment env{dir.str() + "home", "", "", ""};
    const auto folders = DecideFolders({data, true}, false, env);
    EXPECT_EQ(tamblewick::ConfigToRead(folders), data + "config.ini");
    // A folder at the player's config path does not count. It is then removed so the file can be
    // written at that path.
    fs::create_directories(folders.UserConfig());   // a folder by that name is no file
    EXPECT_EQ(tamblewick::ConfigToRead(folders), data + "config.ini");
    fs::remove(folders.UserConfig());
    dir.Write("home/.config/tamblewick/config.ini", "[setup]\n");
    EXPECT_EQ(tamblewick::ConfigToRead(folders), dir.str() + "home/.config/tamblewick/config.ini");

    // A portable folder reads its own file, whatever the player's folders hold.
    const auto portable = DecideFolders({data, false}, true, env);
    EXPECT_EQ(tamblewick::ConfigToRead(portable), data + "config.ini");
}

TEST(UserFolders, MakesMissingFoldersPrivateAndLeavesOthersAlone) {
    test::TempDir dir;
    ::chmod(dir.str().c_str(), 0755);
    // The temporary folder is set to 0755 first, so the check that an existing folder keeps its
    // mode compares against a known value.
    const std::string target = dir.str() + "home/.local/state/tamblewick/";
    std::string problem;
    ASSERT_TRUE(tamblewick::MakeUserFolder(target, problem)) << problem;
    // Every missing folder on the way, home included, must get permission bits 0700. The mask on
    // the mode leaves out the file type bits.
    for (const char* made : {"home", "home/.local", "home/.local/state", "home/.local/state/tamblewick"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir.str() + made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.str().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "an existing folder keeps its permissions";
    EXPECT_TRUE(tamblewick::MakeUserFolder(target, problem)) << "existing: fine";

    dir.Write("file", "x");
    // A plain file in the path makes the call fail, and the message names it. A relative path is
    // refused outright.
    EXPECT_FALSE(tamblewick::MakeUserFolder(dir.str() + "file/tamblewick/", problem));
    EXPECT_NE(problem.find("file"), std::string::npos) << problem;
    EXPECT_FALSE(tamblewick::MakeUserFolder("relative/folder/", problem));
}

// The icon lies under the data folder when portable, but under the share folder above it when
// installed. The size fills both halves of the NxN folder name. The program is grumlet beside the
// data when portable, and tamblewick in the given bin folder when installed, with a slash added
// when it is missing.
TEST(UserFolders, IconsAndTheGameProgramFollowTheLayout) {
    const auto portable = DecideFolders({"/g/", false}, true, {"/h", "", "", ""});
    const auto installed = DecideFolders({"/p/share/tamblewick/", true}, true, {"/h", "", "", ""});
    const std::string id = tamblewick::kAppId;
    EXPECT_EQ(tamblewick::IconFile(portable, 64), "/g/icons/hicolor/64x64/apps/" + id + ".png");
    EXPECT_EQ(tamblewick::IconFile(installed, 256),
              "/p/share/icons/hicolor/256x256/apps/" + id + ".png");
    EXPECT_EQ(tamblewick::GameProgram("/g/", false), "/g/grumlet");
    EXPECT_EQ(tamblewick::GameProgram("/p/bin", true), "/p/bin/tamblewick");
}

}  // namespace
}  // namespace grumlet
