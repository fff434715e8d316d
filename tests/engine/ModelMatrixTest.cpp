// The model matrix is worked out without multiplying whole matrices: it must
// give the same matrix as the full product of translation, rotations and
// scale. Angles are wrapped into a turn without calling fmod.
#include "engine/Math3D.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

tv::Mat4 FullProduct(const float pos[3], const float rot[3], const float scale[3]) {
    tv::Mat4 m = tv::Translation(pos[0], pos[1], pos[2]);
    m = tv::Multiply(m, tv::RotationY(rot[1]));
    m = tv::Multiply(m, tv::RotationX(rot[0]));
    m = tv::Multiply(m, tv::RotationZ(rot[2]));
    return tv::Multiply(m, tv::Scaling(scale[0], scale[1], scale[2]));
}

TEST(ModelMatrix, MatchesTheFullProduct) {
    struct Row {
        float pos[3], rot[3], scale[3];
    };
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{12.5f, -3.25f, 24.75f}, {0, 0, 0}, {0.3f, 0.3f, 1}},
        {{-400, 8, 25.15f}, {0, 0, 37.5f}, {1.1f, 1.1f, 1}},
        {{7, 1, 24.89f}, {0, 0, -190}, {3.3f, 2, 0.5f}},
        {{1, 2, 3}, {0, 0, 720}, {0, 0, 1}},
        {{1, 2, 3}, {15, 0, 30}, {2, 2, 2}},    // pitched
        {{1, 2, 3}, {0, -40, 10}, {1, 0.5f, 1}},   // turned
        {{5, -2, 24.8f}, {0, 180, -12.5f}, {1.5f, 1.5f, 1.5f}},   // a sprite facing left
        {{-3, 4, 30}, {33, 71, -5}, {0.7f, 1.2f, 2}},             // all three
        {{0, 0, 0}, {-90, 270, 0}, {1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("roll " + std::to_string(r.rot[2]) + ", pitch " + std::to_string(r.rot[0]) +
                     ", yaw " + std::to_string(r.rot[1]));
        const tv::CosSin angles[3] = {tv::CosSinDeg(r.rot[0]), tv::CosSinDeg(r.rot[1]),
                                      tv::CosSinDeg(r.rot[2])};
        const tv::Mat4 got = tv::ModelMatrix(r.pos, angles, r.scale);
        const tv::Mat4 want = FullProduct(r.pos, r.rot, r.scale);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "element " << i;
    }
}

// The spin of a particle turned into 0..360 must be fmod's to the bit, or the
// pictures of busy scenes would change.
TEST(WrapDegrees, IsFmodBitForBit) {
    auto same = [](double deg) {
        const double want = std::fmod(deg, 360.0), got = tv::WrapDegrees(deg);
        if (std::isnan(want)) return std::isnan(got);
        return std::bit_cast<uint64_t>(want) == std::bit_cast<uint64_t>(got);
    };
    std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 359.99999999999994, 360.0, -360.0,
                                  720.0, -720.0, 0x1p52, -0x1p52, 1e300, -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Just either side of whole turns, where the quotient rounds to the next
    // turn, and the game's own angles: ticks in milliseconds times 0.1 times
    // a spin of up to 10.
    for (double turns = 1; turns < 1e12; turns *= 3.7) {
        const double at = std::round(turns) * 360.0;
        double below = at, above = at;
        for (int k = 0; k < 4; ++k) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e308);
            values.insert(values.end(), {below, above, -below, -above});
        }
    }
    std::mt19937_64 g(7);
    std::uniform_real_distribution<float> spin(-10, 10);
    for (int k = 0; k < 200000; ++k) {
        const double tick = static_cast<double>(g() % 100000000);
        values.push_back(tick * 0.1 * spin(g));
        const double mantissa = static_cast<double>(g() >> 11) * (k % 2 != 0 ? -1 : 1);
        values.push_back(std::ldexp(mantissa, static_cast<int>(g() % 80) - 60));
    }
    int wrong = 0;
    for (const double v : values)
        if (!same(v) && ++wrong <= 5) ADD_FAILURE() << "at " << v;
    EXPECT_EQ(wrong, 0);
}

}  // namespace
