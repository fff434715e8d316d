/*
 * Runs datacheck::DataCheck over a scratch game folder built from nothing for each test: a
 * config.ini, a level-position file, splash descriptions in two languages, and two levels compiled
 * by levelc::WriteLevel from the same kLevel text. Check returns the problem texts, and Mentions
 * looks for a fragment among them. One test expects the fresh folder to yield no problems. Another
 * damages one file of level1 per case and expects that case's message. The last breaks the
 * game-wide text files.
 */
#include "DataCheck.h"
#include "TestLevel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using leveltest::Parse;

namespace {

// Both levels are compiled from this text, so a line the checker objected to would fail every test
// at its first empty-result assertion.
const char* kLevel = R"(
popup tut_run 5 g+1 5
goodie 5 10 0
door red 30 g
goodie 2 36 0
lift 40 g-1.1 4 150
enemy 1 50 0 v=4
obj skala1.dds 10 g 24.6 2
obj skala1.dds 10 g 24.97 2
obj skala1.dds 10 g 25.0 2
obj skala1.dds 10 g 25.2 2
tree 1 20 g 28 8
tree 1 20 g 32 8
goodie 8 70 g+2
)";

// Parent folders are created first, so one call can write a nested path such as splash/end_en.rds;
// the stream is a temporary, so the file is closed at the end of the statement.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A game folder with two small levels and the text files, without pictures
// and sounds (checked with media off).
class DataCheckFolder : public ::testing::Test {
protected:
    // A folder of its own for the whole test (cases set it up again and again
    // under the same name): runs of other builds may be checking at the same time.
    DataCheckFolder() {
        std::string pattern = (fs::temp_directory_path() / "datacheck_XXXXXX").string();
        // If mkdtemp fails, dir_ stays empty and SetUp stops the test at its first assertion.
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "no scratch folder";
        // DamagedLevelFilesAreNamed calls SetUp again between cases, so the folder is wiped first
        // and damage from the previous case cannot reach the next.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write(dir_ / "config.ini",
              "[setup]\ngfx_detail=3\nfull_screen=0\nres_x=800\nres_y=600\ndebug=0\ngamma=1\nmouse_sens=1\n"
              "intro=1\nshowfps=0\nvol_sfx=1\nvol_music=1\nlang=pl\nlog=1\n");
        Write(dir_ / "lvl/global.rdi", "[levelinfo]\nl0_x=300\nl0_y=300\nl1_x=740\nl1_y=200\n");
        // Six files, one per name and language; TextFilesOfTheGameAreChecked removes
        // splash/end_en.rds and expects it named as missing.
        for (const char* name : {"intro2", "intro3", "end"})
            for (const char* lang : {"pl", "en"})
                Write(dir_ / "splash" / (std::string(name) + "_" + lang + ".rds"),
                      "[splash]\ntex=gfx/splash/" + std::string(name) + "_" + lang + ".jpg\nshowtime=5\n");
        for (int n = 0; n < 2; ++n) {
            std::string error;
            ASSERT_TRUE(levelc::WriteLevel(Parse(kLevel), (dir_ / "lvl" / ("level" + std::to_string(n))).string(), error))
                << error;
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> Check() {
        datacheck::DataCheck check({dir_.string(), false});
        return check.Run();
    }

    static bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(DataCheckFolder, ACompiledFolderPasses) {
    const auto problems = Check();
    // Each problem becomes its own failure, so a failing run shows every message, not just a
    // count.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST_F(DataCheckFolder, DamagedLevelFilesAreNamed) {
    const fs::path level = dir_ / "lvl" / "level1";
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* expected;
    } cases[] = {
        {"short merged.obj", [&] { fs::resize_file(level / "merged.obj", 1000); }, "merged.obj: 1000 bytes"},
        {"objects out of depth order",
         [&] {
             std::fstream f(level / "merged.obj", std::ios::in | std::ios::out | std::ios::binary);
             const float z = 99;
             // The four bytes are written in place at offset 134, so the file keeps its length;
             // the case expects the depth-order message.
             f.seekp(124 + 10);
             f.write(reinterpret_cast<const char*>(&z), 4);
         },
         "out of depth order"},
        {"door box moved",
         [&] {
             // Box 1 is the door's: move its X.
             std::fstream f(level / "collision.obj", std::ios::in | std::ios::out | std::ios::binary);
             const float x = 31;
             // The box's X becomes 31, one unit off the door that kLevel puts at x 30.
             f.seekp(36 + 4);
             f.write(reinterpret_cast<const char*>(&x), 4);
         },
         "door without a box"},
        {"reserved texture slot", [&] {
             std::string lines;
             for (int i = 1; i <= 151; ++i) lines += (i == 1 ? "skala1.dds\n" : (i == 151 ? "blok1.dds\n" : "+\n"));
             Write(level / "textures", lines);
         }, "slot is filled by the game"},
        {"no gifts", [&] { Write(level / "goodies.rdi", "[1]\nx=5\ny=0\nt=1\n"); }, "no gifts"},
        {"pop-up that never opens", [&] { Write(level / "popup.rdi", "[1]\nx=5\ny=3\nrange=0\ntex=tut_run\n"); },
         "never opens"},
        {"wasp without a patrol", [&] { Write(level / "cpu.rdi", "[1]\nx=5\ny=6\nt=3\nv=0\n"); }, "flies off"},
        {"broken INI", [&] { Write(level / "info.rdi", "[main\nmin_x=0\n"); }, "not a valid INI line"},
        {"missing terrain", [&] { fs::remove(level / "land.rdl"); }, "land.rdl"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Each case starts from a rebuilt folder, so the clean result shows the folder was sound
        // before the damage and the later message comes from this case alone.
        ASSERT_TRUE(Check().empty()) << c.what;
        c.damage();
        EXPECT_TRUE(Mentions(Check(), c.expected)) << c.what;
    }
}

TEST_F(DataCheckFolder, TextFilesOfTheGameAreChecked) {
    Write(dir_ / "config.ini", "[setup]\ngfx_detail=high\n");
    fs::remove(dir_ / "splash" / "end_en.rds");
    // l0_y goes from the fixture's 300 to 900, which the check is expected to report as off.
    Write(dir_ / "lvl" / "global.rdi", "[levelinfo]\nl0_x=300\nl0_y=900\nl1_x=740\nl1_y=200\n");
    const auto problems = Check();
    EXPECT_TRUE(Mentions(problems, "gfx_detail is not a whole number"));
    EXPECT_TRUE(Mentions(problems, "missing file splash/end_en.rds"));
    EXPECT_TRUE(Mentions(problems, "l0_y is off the"));
}
