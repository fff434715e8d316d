/*
 * Tests a lookup that matches each path component against the disk ignoring letter case and
 * accepts backslashes as separators, plus game-folder helpers that resolve a relative name only
 * when it stays under the base folder. The table test checks StaysInside on its own against
 * relative, parent-climbing, absolute, drive-letter and empty paths.
 */
#include "TestSupport.h"

#include "engine/FilePath.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST(FilePath, FindsFilesIgnoringLetterCaseComponentByComponent) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Gfx" / "Fonts");
    WriteFile(dir.file("Gfx/Fonts/Font1.BMP"), {1, 2, 3});
    const std::string base = dir.path().string();

    // The result is spelled as on disk, component by component, and joined with forward slashes,
    // so the all-lowercase backslash query comes back as "/Gfx/Fonts/Font1.BMP".
    auto found = tv::FindPathIgnoringCase(base + "\\gfx\\fonts\\font1.bmp");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, base + "/Gfx/Fonts/Font1.BMP");
    EXPECT_TRUE(tv::FindPathIgnoringCase(base + "/GFX/fonts/FONT1.bmp"));
    EXPECT_FALSE(tv::FindPathIgnoringCase(base + "/gfx/fonts/font2.bmp"));
    EXPECT_FALSE(tv::FindPathIgnoringCase(base + "/nothing/font1.bmp"));

    // Game files: relative to the game folder, never outside it.
    EXPECT_TRUE(tv::FindGameFile(base + "/", "gfx\\FONTS\\font1.bmp"));
    WriteFile(dir.file("secret.txt"), {1});
    // From Gfx, "..\\secret.txt" would reach a file that does exist, yet it is refused because the
    // name climbs above the folder it was given.
    EXPECT_FALSE(tv::FindGameFile(base + "/Gfx/", "..\\secret.txt"));
    EXPECT_EQ(tv::GamePath(base, "lvl\\level1\\info.rdi"), base + "/lvl/level1/info.rdi");
    // An escaping name gives an empty string, not a path.
    EXPECT_EQ(tv::GamePath(base, "../x"), "");
}

TEST(FilePath, StaysInsideTable) {
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"gfx/a.dds", true},
        {"gfx\\a.dds", true},
        {"a/../b.dds", true},
        {"./a.dds", true},
        {"a/b/../../c", true},
        {"..", false},
        {"../a.dds", false},
        {"..\\a.dds", false},
        {"a/../../b", false},
        {"/etc/passwd", false},
        {"\\windows\\x", false},
        {"C:\\x.dds", false},
        {"c:x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::StaysInside(c.path), c.inside) << c.path;
}
