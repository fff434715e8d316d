/*
 * Compiles small parsed levels with levelc's TextureList, MergedImage, CollisionImage and
 * TerrainImage, then reads the byte images back through leveltest's ObjectRecord and BoxRecord.
 * The tests cover the order and slots of object records and the pairing of door and lift objects
 * with collision boxes. They also cover ground heights, the terrain file header, block tiling and
 * platform tops, error messages with file and line, and repeatable scattering.
 */
#include "TestLevel.h"

#include <cmath>

using leveltest::BoxRecord;
using leveltest::ObjectRecord;
using leveltest::Parse;

TEST(LevelCompiler, ObjectsAreWrittenNearToFarWithTheCountInRecordOne) {
    const auto level = Parse(R"(
obj skala1.dds 10 g 30 2
obj krzak1.dds 12 g 10 1.5
tree 2 14 g 24.97 8
obj skala1.dds 16 g 20 2
)");
    const auto textures = levelc::TextureList(level);
    // Only named object pictures are listed, in order of first use; the tree takes a fixed slot
    // and is absent.
    ASSERT_EQ(textures, (std::vector<std::string>{"skala1.dds", "krzak1.dds"}));
    const auto image = levelc::MergedImage(level, textures);
    ASSERT_EQ(image.size(), grumlet::kMergedObjSize);
    // Record 1 carries the count of object records as well as being the first of them.
    EXPECT_EQ(ObjectRecord(image, 1).Count, 4);
    // Fields of the packed records are compared as values (float{...}): a
    // reference to one would be misaligned.
    EXPECT_EQ(float{ObjectRecord(image, 0).Z}, 0.0f);   // in front of everything
    float z = 0;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(float{ObjectRecord(image, i).Z}, z) << "record " << i;
        z = ObjectRecord(image, i).Z;
    }
    // Sorted by Z the objects come out krzak1 (10), skala1 (20), the tree (24.97), skala1 (30), so
    // record 1 holds krzak1 in slot 2, its place in the texture list counted from 1, and record 4
    // holds skala1 in slot 1.
    EXPECT_EQ(ObjectRecord(image, 1).Slot, 2);   // krzak1, z 10
    EXPECT_EQ(grumlet::ObjectName(ObjectRecord(image, 1)), "krzak1");
    EXPECT_EQ(ObjectRecord(image, 3).Slot, 151 + 1);   // fixed tree slot, variant 2
    EXPECT_EQ(grumlet::ObjectName(ObjectRecord(image, 3)), "tree");
    EXPECT_EQ(ObjectRecord(image, 4).Slot, 1);
    EXPECT_EQ(ObjectRecord(image, 5).Slot, 0);   // the rest of the image stays empty
}

TEST(LevelCompiler, DoorsAndLiftsCarryBoxesTheGameCanPairWithThem) {
    const auto level = Parse(R"(
door yellow 20 g
lift 30 g-1.1 4 150
lift 40 9 4 230
)");
    const auto image = levelc::MergedImage(level, levelc::TextureList(level));
    const auto boxes = levelc::CollisionImage(level);
    ASSERT_EQ(boxes.size(), grumlet::kCollisionObjSize);
    ASSERT_EQ(BoxRecord(boxes, 1).Count, 3);
    // Each object must match exactly one box by X; two boxes at one X would be counted twice and
    // fail.
    for (int i = 1; i <= 3; ++i) {
        const auto o = ObjectRecord(image, i);
        int matches = 0;
        for (int j = 1; j <= 3; ++j) {
            const auto b = BoxRecord(boxes, j);
            if (b.X != o.X) continue;
            ++matches;
            // The branch with the jump-over message handles the door; any other kind here is one
            // of the two lifts.
            if (o.Kind == 12) {
                EXPECT_EQ(b.Y, float{o.Y});
                EXPECT_GT(b.Height - b.Thickness, 4.1f) << "a door the hero could jump over";
            } else {
                // The hero stands on a lift at its collision top and is carried at Y + Thickness.
                EXPECT_FLOAT_EQ(b.Y + b.Height - b.Thickness, b.Y + b.Thickness);
            }
        }
        EXPECT_EQ(matches, 1) << "object kind " << o.Kind;
    }
}

TEST(LevelCompiler, GroundHeightsComeFromTheTerrainTheEngineWillSee) {
    const auto level = Parse("obj skala1.dds 51 g+1 25 2\nobj skala1.dds 51 g 60 2\n");
    // "g+1" resolves to the terrain height at the object's own x and z plus 1, not to the walking
    // line: the two objects sit at z 25 and 60.
    EXPECT_FLOAT_EQ(level.objects[0].y, level.terrain.Height(51, 25) + 1);
    EXPECT_FLOAT_EQ(level.objects[1].y, level.terrain.Height(51, 60));
    // The walking line is the terrain at the hero's depth, sample for sample.
    for (float x = -40; x <= 140; x += 2) EXPECT_NEAR(level.terrain.Height(x, 24.8f), level.terrain.Walk(x), 1e-4f);
    // Outside the grid the nearest edge sample is used.
    EXPECT_FLOAT_EQ(level.terrain.Height(-500, 24.8f), level.terrain.Height(-40, 24.8f));

    const auto land = levelc::TerrainImage(level.terrain);
    ASSERT_EQ(std::string(land.begin(), land.begin() + 4), "RDL1");
    uint32_t cols = 0, rows = 0;
    std::memcpy(&cols, land.data() + 4, 4);
    std::memcpy(&rows, land.data() + 8, 4);
    EXPECT_EQ(cols, 91u);
    EXPECT_EQ(rows, 33u);
    // A 28-byte header and 4 bytes per sample: 28 + 4 × 91 × 33 = 12040 bytes.
    EXPECT_EQ(land.size(), 28 + 4 * cols * rows);
}

TEST(LevelCompiler, BlocksTileAndPlatformsAreStoodOnAtTheirTop) {
    const auto level = Parse("block blok1.dds 10 2 4 4\nplatform platforma1.dds 20 7 4\n");
    ASSERT_EQ(level.boxes.size(), 2u);
    // The block at y 2 with height 4 tops out at 6, while the platform's top is its own y of 7.
    EXPECT_FLOAT_EQ(level.boxes[0].Top(), 6);
    EXPECT_EQ(level.boxes[0].platform, 0);
    EXPECT_FLOAT_EQ(level.boxes[1].Top(), 7);
    EXPECT_NE(level.boxes[1].platform, 0);
    int tops = 0, unders = 0;
    for (const auto& o : level.objects) {
        if (o.texture == "blok1.dds") ++tops;
        if (o.texture == "blok_dol.dds") ++unders;
    }
    // Only the block supplies these pictures; the platform uses platforma1.dds.
    EXPECT_EQ(tops, 2);
    EXPECT_EQ(unders, 2);
}

TEST(LevelCompiler, MistakesAreReportedWithFileAndLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"obj nosuch.dds 1 2 3 4", "unknown object picture"},
        {"obj skala1.dds x 2 3 4", "not a number"},
        {"block blok1.dds 0 0 3 2", "whole number of tiles"},
        {"enemy 7 5 0", "species"},
        {"goodie 9 5 0", "goodie kind"},
        {"lift 10 2 4 100", "lift kind"},
        {"door blue 10 2", "door colour"},
        {"frobnicate 1 2", "unknown command"},
        {"obj skala1.dds 1 g*2 3 4", "bad ground offset"},
    };
    const int baseLines = 10;   // lines of kBase, the extra line follows
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        Parse(c.line, &errors);
        // Each bad line must give exactly one error, so a mistake that also trips another check
        // fails the case.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // rfind from position 0 is a prefix test: the message must begin with the file name and
        // the extra line's number 10.
        EXPECT_EQ(errors[0].rfind("test.lvl:" + std::to_string(baseLines) + ":", 0), 0u) << errors[0];
    }
}

TEST(LevelCompiler, ScatteredSceneryIsTheSameEveryBuild) {
    const char* text = "scatter krzak1.dds|krzak2.dds 0 100 5 26 30 1 2 avoid=40:60\n";
    // Two separate parses of the same text must place the same pictures at the same x.
    const auto a = Parse(text), b = Parse(text);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    ASSERT_GT(a.objects.size(), 10u);
    for (size_t i = 0; i < a.objects.size(); ++i) {
        EXPECT_EQ(a.objects[i].x, b.objects[i].x);
        EXPECT_EQ(a.objects[i].texture, b.objects[i].texture);
        // Every object must also stay out of the closed range 40..60 and keep z within 26..30.
        EXPECT_FALSE(a.objects[i].x >= 40 && a.objects[i].x <= 60);
        EXPECT_GE(a.objects[i].z, 26);
        EXPECT_LE(a.objects[i].z, 30);
    }
}
