// The rectangles the GL backend is given to fill only part of the frame:
// whatever the cover, they hold every pixel that must be drawn and share
// none (a pixel drawn twice would blend twice).
#include "engine/TerrainCulling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kW = 40, kH = 32;

// How often each pixel (y from the top) lies in one of the rectangles, which
// are given from the bottom left; -1 marks a rectangle reaching outside.
std::vector<int> Coverage(const std::vector<std::array<int, 4>>& rects) {
    std::vector<int> count(kW * kH, 0);
    for (const auto& r : rects) {
        if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > kW || r[1] + r[3] > kH) return {-1};
        for (int y = r[1]; y < r[1] + r[3]; ++y)
            for (int x = r[0]; x < r[0] + r[2]; ++x) ++count[size_t(kH - 1 - y) * kW + x];
    }
    return count;
}

tv::CoverSpans Spans(std::vector<std::array<int, 2>> rows) {
    tv::CoverSpans s;
    s.bandWidth = 4;
    s.rows = std::move(rows);
    return s;
}

struct Case {
    const char* name;
    std::vector<std::array<int, 2>> rows;   // per band of 4 columns, [from, to) from the top
};

std::vector<Case> Cases() {
    std::vector<std::array<int, 2>> jagged, flat(10, {0, 0}), full(10, {0, kH}), band(10, {9, 21});
    for (int b = 0; b < 10; ++b) jagged.push_back({(b * 7) % 13, 13 + (b * 5) % 19});
    jagged[3] = {20, 20};   // a band with nothing
    return {{"nothing", flat}, {"everything", full}, {"one band of rows", band},
            {"jagged", jagged}, {"too few bands", {{0, kH}, {3, 9}}}};
}

}  // namespace

TEST(TerrainCulling, UncoveredRectanglesHoldEveryUncoveredPixelOnce) {
    for (const Case& c : Cases())
        for (const int perRectangle : {0, 64, 100000}) {
            const tv::CoverSpans cover = Spans(c.rows);
            const std::vector<int> count = Coverage(tv::UncoveredRects(cover, kW, kH, perRectangle));
            ASSERT_NE(count, std::vector<int>{-1}) << c.name << ": outside the frame";
            const bool bandsKnown = c.rows.size() * 4 >= size_t(kW);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const auto& r = c.rows[std::min(size_t(x / 4), c.rows.size() - 1)];
                    const bool covered = bandsKnown && y >= r[0] && y < r[1];
                    const int n = count[size_t(y) * kW + x];
                    EXPECT_LE(n, 1) << c.name << " x " << x << " y " << y;
                    if (!covered) { EXPECT_EQ(n, 1) << c.name << " x " << x << " y " << y; }
                }
        }
}

TEST(TerrainCulling, SpanRectanglesHoldEveryRowOfTheSpansOnce) {
    for (const Case& c : Cases())
        for (const int perRectangle : {0, 64, 100000}) {
            const std::vector<int> count = Coverage(tv::SpanRects(Spans(c.rows), kW, kH, perRectangle));
            ASSERT_NE(count, std::vector<int>{-1}) << c.name << ": outside the frame";
            const bool bandsKnown = c.rows.size() * 4 >= size_t(kW);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const auto& r = c.rows[std::min(size_t(x / 4), c.rows.size() - 1)];
                    const bool inside = !bandsKnown || (y >= r[0] && y < r[1]);
                    const int n = count[size_t(y) * kW + x];
                    EXPECT_LE(n, 1) << c.name << " x " << x << " y " << y;
                    if (inside) { EXPECT_EQ(n, 1) << c.name << " x " << x << " y " << y; }
                }
        }
}
