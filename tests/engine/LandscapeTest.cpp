// Terrain heights and slopes from a small land.rdl written here.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace enginetest;

namespace {

// Builds an RDL file: "RDL1", the column and row counts, the origin x and z and cell sizes x and z
// as floats, then the heights row by row. Everything is in host byte order, so the file is 28 + 4
// * samples bytes long.
std::vector<uint8_t> Rdl(uint32_t cols, uint32_t rows, float ox, float oz, float cx, float cz,
                         const std::vector<float>& heights) {
    std::vector<uint8_t> out(28 + heights.size() * 4);
    std::memcpy(out.data(), "RDL1", 4);
    std::memcpy(&out[4], &cols, 4);
    std::memcpy(&out[8], &rows, 4);
    const float hdr[4] = {ox, oz, cx, cz};
    std::memcpy(&out[12], hdr, 16);
    std::memcpy(&out[28], heights.data(), heights.size() * 4);
    return out;
}

class Terrain : public ::testing::Test {
protected:
    // The headless backend needs no window. dir and engine are declared before land, so both are
    // built before it.
    Terrain() : engine(tv::BackendKind::Headless), land(engine) { engine.InitWindowed(800, 600, true); }
    TempDir dir;
    tv::Engine engine;
    tv::Landscape land;
};

TEST_F(Terrain, HeightsInterpolateBetweenSamplesAndClampOutside) {
    // 3 columns from x = 10, cell 2; 2 rows from z = 20, cell 5.
    //   row z=20: 0 2 4     row z=25: 1 3 9
    WriteFile(dir.file("Land.RDL"), Rdl(3, 2, 10, 20, 2, 5, {0, 2, 4, 1, 3, 9}));
    // The file was written as "Land.RDL", so this load passes only if the name is matched ignoring
    // case.
    ASSERT_TRUE(land.LoadTerrain(dir.file("land.rdl"), true));   // found ignoring case
    // As a worked case, (13, 22.5) lies halfway between columns, giving 3 on row z=20 and 6 on row
    // z=25, then halfway between those rows, giving 4.5.
    const struct {
        float x, z, h;
    } cases[] = {
        {10, 20, 0}, {12, 20, 2}, {14, 25, 9},      // samples
        {11, 20, 1}, {13, 25, 6},                   // between columns
        {10, 22.5f, 0.5f}, {13, 22.5f, 4.5f},       // between rows, bilinear
        {0, 20, 0}, {100, 25, 9}, {12, -50, 2},     // outside: nearest edge
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(land.GetHeight(c.x, c.z), c.h) << c.x << ", " << c.z;
}

TEST_F(Terrain, SlopeIsPositiveRisingTowardTheSecondPoint) {
    // A ramp rising one unit per unit of x.
    WriteFile(dir.file("land.rdl"), Rdl(2, 2, 0, 0, 10, 10, {0, 10, 0, 10}));
    ASSERT_TRUE(land.LoadTerrain(dir.file("land.rdl"), true));
    // The height climbs from 0 to 10 over 10 units of x, so going from x=2 to x=4 rises 2 over 2,
    // which is 45 degrees; going back gives -45.
    EXPECT_NEAR(land.GetSlopeAngle(2, 5, 4, 5), 45, 1e-4);
    EXPECT_NEAR(land.GetSlopeAngle(4, 5, 2, 5), -45, 1e-4);
    EXPECT_FLOAT_EQ(land.GetSlopeAngle(3, 5, 3, 5), 0);   // same point
    EXPECT_NEAR(land.GetSlopeAngle(5, 0, 5, 8), 0, 1e-4); // across the ramp
}

TEST_F(Terrain, DamagedFilesAreRefusedWithALogLine) {
    // Wrong magic, one byte short, a single column, a huge grid, too many samples, a zero cell
    // size, and two bytes only.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", [] { auto b = Rdl(2, 2, 0, 0, 1, 1, {0, 0, 0, 0}); b[0] = 'X'; return b; }()},
        {"size", [] { auto b = Rdl(2, 2, 0, 0, 1, 1, {0, 0, 0, 0}); b.pop_back(); return b; }()},
        {"grid", Rdl(1, 2, 0, 0, 1, 1, {0, 0})},
        {"huge", Rdl(100000, 100000, 0, 0, 1, 1, {0, 0, 0, 0})},
        {"too many samples", Rdl(4096, 4096, 0, 0, 1, 1, std::vector<float>(4096 * 4096))},
        {"cell", Rdl(2, 2, 0, 0, 0, 1, {0, 0, 0, 0})},
        {"short", {'R', 'D'}},
    };
    for (const auto& c : cases) {
        WriteFile(dir.file("land.rdl"), c.bytes);
        // Counting log lines around each load checks that each refusal logs exactly one line and
        // leaves heights at 0.
        const size_t logLines = engine.LogHistory().size();
        EXPECT_FALSE(land.LoadTerrain(dir.file("land.rdl"), true)) << c.what;
        EXPECT_FALSE(land.loaded()) << c.what;
        EXPECT_EQ(engine.LogHistory().size(), logLines + 1) << c.what;
        EXPECT_FLOAT_EQ(land.GetHeight(0, 0), 0) << c.what;
    }
    EXPECT_FALSE(land.LoadTerrain(dir.file("missing.rdl"), true));
}

TEST_F(Terrain, WaterIsDrawnOnlyWhenEnabled) {
    WriteFile(dir.file("land.rdl"), Rdl(2, 2, 0, 0, 10, 10, {0, 0, 0, 0}));
    ASSERT_TRUE(land.LoadTerrain(dir.file("land.rdl"), true));
    // After Clear, the terrain gives one draw call and RenderWater adds none while water is off.
    // Once water is enabled it adds exactly one.
    engine.Clear();
    land.Render(0, 0);
    land.RenderWater(true);
    EXPECT_EQ(engine.renderer().DrawCallCount(), 1);
    land.EnableWater(true);
    land.SetWaterHeight(1.5f);
    land.RenderWater(true);
    EXPECT_EQ(engine.renderer().DrawCallCount(), 2);
    EXPECT_FLOAT_EQ(land.waterHeight(), 1.5f);
}

}  // namespace
