// datacheck: checks that a game folder holds every file the game names, that
// each decodes, and that the levels are consistent. One line per problem;
// exit status 1 when there is any.
//
//   datacheck GAMEDIR [--skip-media]
//
// --skip-media checks only the level and text files this build writes itself:
// pictures, sheets, sounds and their lists are neither looked for nor decoded.
#include "DataCheck.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    datacheck::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--skip-media") == 0) options.checkMedia = false;
        else if (options.gameDir.empty()) options.gameDir = argv[i];
        else {
            std::cerr << "usage: datacheck GAMEDIR [--skip-media]\n";
            return 2;
        }
    }
    if (options.gameDir.empty()) {
        std::cerr << "usage: datacheck GAMEDIR [--skip-media]\n";
        return 2;
    }
    datacheck::DataCheck check(options);
    const auto& problems = check.Run();
    for (const auto& p : problems) std::cout << p << "\n";
    if (!problems.empty()) {
        std::cout << problems.size() << " problem(s) in " << options.gameDir << "\n";
        return 1;
    }
    std::cout << "data check passed: " << options.gameDir << "\n";
    return 0;
}
