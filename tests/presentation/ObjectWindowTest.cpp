// The object pass's index may only leave out objects the pass would not
// draw and pairs with no layer between them: checked against looking at
// every object, for levels with odd coordinates and for every way the view
// changes between frames.
#include "stage/ObjectWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace grumlet {
namespace {

bool Layer(double z, double zp, const ObjectWindow::View& v) {
    return (z >= 25.05 && zp <= 25.15) || (z > v.heroNear && zp < v.heroFar);
}

// What the pass would act on, looking at every object far to near.
std::vector<int32_t> EveryObject(const std::vector<TLevelObject>& objects, int32_t count,
                                 const ObjectWindow::View& v) {
    std::vector<int32_t> want;
    for (int32_t i = count; i >= 1; --i) {
        const double z = objects[i].Z, zp = objects[i - 1].Z, x = objects[i].X;
        const double w = ObjectWindow::HalfWidth(z, v);
        if ((x > v.camX - w && x < v.camX + w) || Layer(z, zp, v)) want.push_back(i);
    }
    return want;
}

void ExpectCovers(ObjectWindow& index, const std::vector<TLevelObject>& objects, int32_t count,
                  const ObjectWindow::View& v) {
    const std::vector<int32_t>& got = index.Look(v, Layer);
    EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend())) << "not far to near";
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "an object twice";
    for (const int32_t i : EveryObject(objects, count, v))
        ASSERT_TRUE(std::binary_search(got.rbegin(), got.rend(), i))
            << "object " << i << " left out at camera x " << v.camX;
}

TEST(ObjectWindow, LeavesOutOnlyWhatThePassWouldSkip) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xs(-60, 700), zs(5, 120);
    std::vector<TLevelObject> objects(3001);
    for (auto& o : objects) {
        o.X = xs(rng);
        o.Z = zs(rng);
    }
    std::sort(objects.begin() + 1, objects.end(),
              [](const TLevelObject& a, const TLevelObject& b) { return a.Z < b.Z; });
    // Neighbours around the layer depths, one pair out of depth order, and
    // coordinates a damaged file may hold.
    objects[1500].Z = 25.1f;
    objects[1501].Z = 25.12f;
    objects[1502].Z = 24.8f;
    objects[10].X = std::numeric_limits<float>::quiet_NaN();
    objects[11].Z = std::numeric_limits<float>::quiet_NaN();
    objects[12].X = std::numeric_limits<float>::infinity();
    objects[13].Z = std::numeric_limits<float>::infinity();
    objects[14].X = -1e30f;
    const int32_t count = 3000;

    ObjectWindow index;
    index.Index(objects.data(), count);
    ASSERT_EQ(index.Count(), count);
    for (const bool wide : {false, true, false})
        for (const float heroZ : {24.8f, 40.0f})
            for (double camX = -200; camX < 900; camX += 7.3) {
                SCOPED_TRACE(std::string(wide ? "wide" : "narrow") + ", hero at " +
                             std::to_string(heroZ));
                const ObjectWindow::View v{camX, wide ? 14.0 : 12.0, wide ? 60.0 : 50.0,
                                           heroZ - 0.1, heroZ + 0.1};
                ExpectCovers(index, objects, count, v);
            }
    // Few objects more than the pass draws come out in a frame.
    const ObjectWindow::View v{300, 12, 50, 24.7, 24.9};
    EXPECT_LT(index.Look(v, Layer).size(), 2 * EveryObject(objects, count, v).size());

    // A changed object counts once it is indexed again.
    objects[2000].X = 5000;
    index.Index(objects.data(), count);
    ExpectCovers(index, objects, count, {5000, 12, 50, 24.7, 24.9});
}

TEST(ObjectWindow, EmptyAndSingleObjectLevels) {
    std::vector<TLevelObject> objects(2);
    ObjectWindow index;
    index.Index(objects.data(), 0);
    EXPECT_TRUE(index.Look({0, 12, 50, 24.7, 24.9}, Layer).empty());
    objects[0].Z = 29;   // no layer between the header and the object
    objects[1].X = 3;
    objects[1].Z = 30;
    index.Index(objects.data(), 1);
    EXPECT_EQ(index.Look({3, 12, 50, 24.7, 24.9}, Layer), std::vector<int32_t>{1});
    EXPECT_TRUE(index.Look({1000, 12, 50, 24.7, 24.9}, Layer).empty());
    EXPECT_TRUE(index.Look({std::nan(""), 12, 50, 24.7, 24.9}, Layer).empty());
}

}  // namespace
}  // namespace grumlet
