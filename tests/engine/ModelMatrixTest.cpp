// The model matrix is worked out without multiplying whole matrices: it must
// give the same matrix as the full product of translation, rotations and
// scale.
#include "engine/Math3D.h"

#include <gtest/gtest.h>

#include <string>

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
        const tv::Mat4 got = tv::ModelMatrix(r.pos, r.rot, r.scale);
        const tv::Mat4 want = FullProduct(r.pos, r.rot, r.scale);
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "element " << i;
    }
}

}  // namespace
