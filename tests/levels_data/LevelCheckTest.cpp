#include "TestLevel.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using leveltest::Parse;

namespace {

// Lines of kBase; the first extra line is line 10.
constexpr int kFirst = 10;

std::string Describe(const std::vector<levelc::Problem>& problems) {
    std::string text;
    // Each problem goes on its own indented line as "line: text", for failure messages.
    for (const auto& p : problems) text += "\n  " + std::to_string(p.line) + ": " + p.text;
    return text;
}

bool Has(const std::vector<levelc::Problem>& problems, int line, const std::string& fragment) {
    // The line must match exactly and the fragment as a substring; notes are ignored, so a note
    // with the right text never satisfies an expectation.
    for (const auto& p : problems)
        if (p.line == line && !p.note && p.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Problems on the source lines: the bare test level itself has no gift and
// no objects around the hero layer, which is reported on line 0.
std::vector<levelc::Problem> LineProblems(const levelc::Level& level, const std::string& pictures = "") {
    std::vector<levelc::Problem> out;
    for (const auto& p : levelc::CheckLevel(level, pictures))
        if (p.line > 0 && !p.note) out.push_back(p);
    return out;
}

}  // namespace

TEST(LevelCheck, MistakesInDoorsLiftsKeysAndPatrolsAreRefusedAtTheirLine) {
    const struct {
        const char* what;
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"key behind its own door", "door red 30 g\ngoodie 5 36 0\n", kFirst + 1,
         "lies behind its own door (red door, line 10)"},
        {"key behind two doors of its colour",
         "door red 30 g\ndoor red 40 g\ngoodie 5 46 0\n", kFirst + 2, "own door (red door, lines 10, 11)"},
        {"key behind a door of another colour", "door green 30 g\ngoodie 5 36 0\n", kFirst + 1,
         "red key at x 36.0, y 0.0 cannot be reached"},
        {"lift written as a plain object", "obj winda.dds 20 g 25 4 kind=150\n", kFirst,
         "lift at x 20.00, y 2.00 has no box"},
        {"door written as a plain object", "obj drzwi_czerwone.dds 20 g 25 5 kind=10\n", kFirst,
         "red door at x 20.00, y 2.00 has no box"},
        {"lift centred on a block", "block blok1.dds 18 g 4 2\nlift 18 g+3 4 150\n", kFirst + 1,
         "lift at x 20.00, y 5.00 would move the box of line 10"},
        {"two doors in one place", "door red 30 g\ndoor green 30 g\n", kFirst + 1,
         "green door at x 30.00, y 2.00 would move the box of line 10"},
        {"patrol off the end of a block", "block blok1.dds 20 g 8 2\nenemy 1 24 g+4 v=6\n", kFirst + 1,
         "greenbug at x 24.0 (patrol 18.0..30.0) leaves its ground at x 28.47 (a drop of 2.00)"},
        {"patrol off the start of a block", "block blok1.dds 20 g 8 2\nenemy 5 22 g+4 v=3\n", kFirst + 1,
         "bobr at x 22.0 (patrol 19.0..25.0) leaves its ground at x 19.53"},
        {"patrol through a block", "block blok1.dds 28 g 2 2\nenemy 4 22 0 v=8\n", kFirst + 1,
         "wiewiora at x 22.0 (patrol 14.0..30.0) runs into the box of line 10 at x 27.56"},
        {"patrol under a low ceiling", "block blok1.dds 14 g+2 4 2\nenemy 1 24 0 d=1 v=9\n", kFirst + 1,
         "runs into the box of line 10"},
        {"enemy inside a block", "block blok1.dds 20 g 4 2\nenemy 1 22 0\n", kFirst + 1,
         "greenbug at x 22.0 starts inside the box of line 10"},
    };
    for (const auto& c : cases) {
        // The unfiltered result is searched; Has picks out the expected line, so line-0 reports do
        // no harm here.
        const auto problems = levelc::CheckLevel(Parse(c.source), "");
        EXPECT_TRUE(Has(problems, c.line, c.message)) << c.what << ", got:" << Describe(problems);
    }
}

TEST(LevelCheck, SoundDoorsLiftsKeysAndPatrolsPass) {
    const struct {
        const char* what;
        const char* source;
    } cases[] = {
        {"key before its door", "goodie 5 10 0\ndoor red 30 g\ngoodie 2 36 0\n"},
        // One red key opens the first door, the key behind it the second.
        {"key behind a door another key opens", "goodie 5 10 0\ndoor red 30 g\ngoodie 5 36 0\ndoor red 40 g\n"},
        {"lift beside a block", "lift 16 g-1.1 4 170\nblock blok2.dds 20 g 6 6\n"},
        {"patrol on a block", "block blok1.dds 20 g 8 2\nenemy 1 24 g+4 v=3\n"},
        {"patrol on a platform", "platform platforma1.dds 20 g+3 8\nenemy 4 24 g+5 v=3\n"},
        {"patrol over the rise of the ground", "enemy 2 50 0 v=9\n"},
        {"patrol up onto a flat plate", "block blok1.dds 26 g-1.97 4 2\nenemy 1 22 0 v=6\n"},
        {"walker without a patrol at a wall", "block blok1.dds 28 g 2 2\nenemy 1 22 0 v=0\n"},
        {"walker without a patrol on a block", "block blok1.dds 20 g 8 2\nenemy 1 24 g+4\n"},
        {"wasp over blocks", "block blok1.dds 20 g 4 4\nenemy 3 22 g+2.8 v=8\n"},
    };
    for (const auto& c : cases) {
        // Filtered through LineProblems, since the base level's own line-0 reports would otherwise
        // fail every case.
        const auto problems = LineProblems(Parse(c.source));
        EXPECT_TRUE(problems.empty()) << c.what << ":" << Describe(problems);
    }
}

// A game folder with a small picture build: two pictures with their
// proportions, one tree of the fixed set.
class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: test runs of other checkouts may run beside this one.
        std::string pattern = (fs::temp_directory_path() / "levelcheck_pictures.XXXXXX").string();
        // A fresh folder per run; if mkdtemp fails, the fatal assertion ends SetUp and the test
        // body is not run.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "gfx");
        for (const char* file : {"skala1.dds", "krzak1.dds", "drzewo_1.dds", "drzewo_2.dds"})
            std::ofstream(dir_ / "gfx" / file) << "DDS ";
        // Sections exist for skala1.dds and krzak1.dds only, so grzyb.dds and the door's picture
        // are reported as lacking one.
        std::ofstream(dir_ / "gfx" / "ratio.rdi") << "[skala1.dds]\nx=1\ny=0.7\n\n[krzak1.dds]\nx=1\ny=1\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PictureFolder, PicturesMissingFromTheGameFolderAreRefusedAtTheirFirstUse) {
    const auto level = Parse(R"(obj skala1.dds 10 g 30 2
tree 2 14 g 30 8
obj grzyb.dds 16 g 30 1
obj grzyb.dds 17 g 30 1
[more]
tree 3 18 g 30 8
obj krzak1.dds 12 g 30 1
door red 30 g
)");
    const auto problems = LineProblems(level, dir_.string());
    const struct {
        int line;
        const char* message;
    } expected[] = {
        {kFirst + 2, "picture gfx/grzyb.dds is not in the game folder"},
        {kFirst + 2, "gfx/ratio.rdi has no section [grzyb.dds]"},
        {kFirst + 5, "picture gfx/drzewo_3.dds is not in the game folder"},
        {kFirst + 6, "gfx/ratio.rdi gives krzak1.dds 1 x 1, the compiler sizes it 1 x 0.7"},
        {kFirst + 7, "picture gfx/drzwi_czerwone.dds"},
        {kFirst + 7, "gfx/ratio.rdi has no section [drzwi_czerwone.dds]"},
        {kFirst + 7, "picture gfx/drzwi_o.dds"},
    };
    for (const auto& e : expected) EXPECT_TRUE(Has(problems, e.line, e.message)) << e.message << Describe(problems);
    EXPECT_EQ(problems.size(), std::size(expected)) << Describe(problems);

    // The fixed sets follow the level's choice of set.
    auto winter = Parse("tree 1 14 g 30 8\n");
    winter.info.emplace_back("tree_tex_no", "2");
    EXPECT_TRUE(LineProblems(winter, dir_.string()).empty()) << "drzewo_2 is there";
    winter.info.back().second = "4";
    EXPECT_TRUE(Has(LineProblems(winter, dir_.string()), kFirst, "picture gfx/drzewo_4.dds"));
}

TEST_F(PictureFolder, AFolderWithoutAPictureBuildIsNamed) {
    fs::remove_all(dir_ / "gfx");
    const auto problems = levelc::CheckLevel(Parse("obj skala1.dds 10 g 30 2\n"), dir_.string());
    EXPECT_TRUE(Has(problems, 0, "no picture build")) << Describe(problems);
}
