// The mipmap filter has a vector path for whole blocks of texels and a plain
// one for the rest of a row; both must give exactly the rounded 2 x 2 average,
// or every mipmapped picture would shift a little.
#include "engine/Mipmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int width, int height) {
    const int w2 = std::max(1, width / 2), h2 = std::max(1, height / 2);
    std::vector<uint8_t> out(size_t(w2) * h2 * 4);
    auto at = [&](int x, int y, int c) {
        return int(src[(size_t(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4 + c]);
    };
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x)
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * w2 + x) * 4 + c] = static_cast<uint8_t>(
                    (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                     at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    return out;
}

TEST(Mipmaps, HalvingMatchesTheRoundedBoxFilterAtEverySize) {
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 3}, {8, 2}, {9, 5},
                            {16, 16}, {17, 3}, {33, 64}, {255, 2}, {256, 9}};
    std::mt19937 random(7);
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<uint8_t> src(size_t(w) * h * 4);
        for (auto& b : src) b = static_cast<uint8_t>(random());
        // The extremes, where a 16-bit sum or the final pack could go wrong.
        if (src.size() >= 16) std::fill(src.begin(), src.begin() + 16, 255);
        std::vector<uint8_t> out;
        tv::HalvePicture(src.data(), w, h, out);
        EXPECT_EQ(out, Reference(src, w, h)) << w << " x " << h;
    }
}

}  // namespace
