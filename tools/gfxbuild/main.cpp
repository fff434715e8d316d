// gfxbuild <game folder> [theme...]
// Draws every picture and sheet of the default data set into the game folder. The output is
// the same, byte for byte, on every run: nothing depends on the clock or on a random seed.
#include "builders.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

struct Theme {
    const char* name;
    void (*build)(gfx::Context&);
};

const Theme kThemes[] = {
    {"hero", gfx::BuildHero},         {"enemies", gfx::BuildEnemies}, {"items", gfx::BuildItems},
    {"menus", gfx::BuildMenus},       {"tutorials", gfx::BuildTutorials}, {"splash", gfx::BuildSplash},
    {"scenery", gfx::BuildScenery},   {"levels", gfx::BuildLevels},   {"sheets", gfx::BuildSheets},
    {"launcher", gfx::BuildLauncher}, {"icons", gfx::BuildIcons},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gfxbuild <game folder> [theme...]\n");
        return 2;
    }
    try {
        gfx::Output out(argv[1]);
        const gfx::Fonts fonts;
        gfx::Context ctx{out, fonts};
        for (const Theme& t : kThemes) {
            bool wanted = argc == 2;
            for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], t.name) == 0;
            if (wanted) t.build(ctx);
        }
        std::printf("gfxbuild: %zu files, %.1f MB\n", out.written().size(), out.totalBytes() / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gfxbuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
