// A small level source shared by the tests: flat ground at y 2 up to x 40,
// a gentle rise to y 4 at x 60.
#pragma once

#include "LevelModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace leveltest {

inline const char* kBase = R"(
[info]
min_x = -10
max_x = 100
start_x = 0
music = music_level0
[terrain]
grid -40 140 2 -8 120 4
walk -20 2   40 2   60 4   120 4
)";

// Parses kBase + extra; fails the test on errors unless errors is given.
inline levelc::Level Parse(const std::string& extra, std::vector<std::string>* errors = nullptr) {
    levelc::Level level;
    std::vector<std::string> local;
    levelc::ParseLevelText(std::string(kBase) + extra, "test.lvl", level, errors ? *errors : local);
    if (!errors) {
        for (const auto& e : local) ADD_FAILURE() << e;
    }
    return level;
}

inline grumlet::TLevelObject ObjectRecord(const std::vector<uint8_t>& image, int i) {
    grumlet::TLevelObject r{};
    std::memcpy(&r, image.data() + static_cast<size_t>(i) * sizeof r, sizeof r);
    return r;
}

inline grumlet::TCollisionBox BoxRecord(const std::vector<uint8_t>& image, int i) {
    grumlet::TCollisionBox r{};
    std::memcpy(&r, image.data() + static_cast<size_t>(i) * sizeof r, sizeof r);
    return r;
}

}  // namespace leveltest
