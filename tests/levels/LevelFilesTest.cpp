/*
 * Tests the level file layer: packed records read from disk, count clamping, level settings read
 * from ini text, the range check for enemy and goodie places, the texture list, name rules for
 * blocks and vegetation, and the lift, door and vegetation lists built from a set of objects and
 * boxes. Most tests write their own input, either byte by byte through Put or as ini text, and
 * then compare each field the reader gives back.
 */
#include "LevelFixture.h"

#include "levels/LevelFiles.h"
#include "base/IniFile.h"

using namespace grumlet;
using namespace levels_test;

namespace {

// Copies the bytes of value into bytes at offset in host byte order, which is the order ReadBlock
// reads the packed records back in. The caller sizes the vector so that offset plus sizeof value
// fits.
template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

}  // namespace

// The records are read straight from bytes laid out by the level editor:
// check every field at its byte offset against a file written byte by byte.
TEST(LevelFiles, RecordsMatchTheFileLayout) {
    TinyLevel folder;
    // Everything starts at zero, so only the fields set below differ from zero.
    std::vector<uint8_t> merged(kMergedObjSize, 0);
    // Record 0 fills bytes 0 to 123, so object records are 124 bytes long. The offsets below put
    // Count at 0, X, Y and Z at 2, 6 and 10, and the rotations at 14 to 25. Scale is at 28, Slot
    // at 32, 26 name bytes start at 33, Colour is at 60, RenderFlag at 64, MinDetail at 80 and
    // Kind at 92.
    const size_t r = 124;   // record 1
    Put<int16_t>(merged, r + 0, 3);
    Put<float>(merged, r + 2, 1.5f);
    Put<float>(merged, r + 6, 2.5f);
    Put<float>(merged, r + 10, 24.0f);
    Put<float>(merged, r + 14, 10.0f);
    Put<float>(merged, r + 18, 180.0f);
    Put<float>(merged, r + 22, -3.0f);
    Put<float>(merged, r + 28, 4.0f);
    Put<uint8_t>(merged, r + 32, 7);
    std::memcpy(&merged[r + 33], "abcdefghijklmnopqrstuvwxyz", 26);   // no zero byte
    // The byte right after the name is set to a letter. ObjectName must still return exactly the
    // 26 letters, so it stops at the end of the field even with no zero byte in it.
    Put<uint8_t>(merged, r + 59, 'X');
    // The value has its top bit set and four different bytes, so a field read at the wrong offset,
    // or with its sign lost, would show.
    Put<int32_t>(merged, r + 60, static_cast<int32_t>(0x80FF2010u));
    Put<uint8_t>(merged, r + 64, 1);
    Put<uint8_t>(merged, r + 80, 3);
    Put<int32_t>(merged, r + 92, 150);
    Put<float>(merged, 10, 19.5f);   // record 0's depth
    WriteBytes(folder.level() / "merged.obj", merged.data(), merged.size());

    std::vector<uint8_t> coll(kCollisionObjSize, 0);
    // Box records are 36 bytes, so record 1 starts here. Count is at 0, X, Y and Z at 4, 8 and 12,
    // and Height at 16. Left, Right and Thickness are at 20 to 28, then Surface and Platform are
    // single bytes at 32 and 33.
    const size_t b = 36;
    Put<int16_t>(coll, b + 0, 1);
    Put<float>(coll, b + 4, 1.5f);
    Put<float>(coll, b + 8, 2.0f);
    Put<float>(coll, b + 12, 24.0f);
    Put<float>(coll, b + 16, 3.0f);
    Put<float>(coll, b + 20, 0.5f);
    Put<float>(coll, b + 24, 0.75f);
    Put<float>(coll, b + 28, 0.25f);
    Put<uint8_t>(coll, b + 32, 4);
    Put<uint8_t>(coll, b + 33, 1);
    WriteBytes(folder.level() / "collision.obj", coll.data(), coll.size());

    // Each array has one element more than the maximum, because record 0 comes before the first
    // used record at index 1. The byte count asked for covers the whole array.
    std::vector<TLevelObject> objects(kMaxLevelObjects + 1);
    std::vector<TCollisionBox> boxes(kMaxCollisionBoxes + 1);
    ASSERT_EQ(ReadBlock(folder.root() + "/", "lvl/level0/merged.obj", objects.data(),
                        objects.size() * sizeof(TLevelObject)),
              BlockRead::Ok);
    // The path is given in a different letter case than the file was written with, and the read
    // must still find collision.obj.
    ASSERT_EQ(ReadBlock(folder.root() + "/", "LVL/Level0/COLLISION.OBJ", boxes.data(),
                        boxes.size() * sizeof(TCollisionBox)),
              BlockRead::Ok);

    // Record 1 is the first record in use, and its Count field carries the object count.
    const TLevelObject& o = objects[1];
    EXPECT_EQ(o.Count, 3);
    // Fields of the packed records are compared as values (float{...}): a
    // reference to one would be misaligned.
    EXPECT_EQ(float{objects[0].Z}, 19.5f);
    EXPECT_EQ(float{o.X}, 1.5f);
    EXPECT_EQ(float{o.Y}, 2.5f);
    EXPECT_EQ(float{o.Z}, 24.0f);
    EXPECT_EQ(float{o.RotX}, 10.0f);
    EXPECT_EQ(float{o.RotY}, 180.0f);
    EXPECT_EQ(float{o.RotZ}, -3.0f);
    EXPECT_EQ(o.Scale, 4.0f);
    EXPECT_EQ(o.Slot, 7);
    EXPECT_EQ(ObjectName(o), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(static_cast<uint32_t>(o.Colour), 0x80FF2010u);
    EXPECT_EQ(o.RenderFlag, 1);
    EXPECT_EQ(o.MinDetail, 3);
    EXPECT_EQ(o.Kind, 150);

    const TCollisionBox& c = boxes[1];
    EXPECT_EQ(c.Count, 1);
    EXPECT_EQ(c.X, 1.5f);
    EXPECT_EQ(c.Y, 2.0f);
    EXPECT_EQ(c.Z, 24.0f);
    EXPECT_EQ(c.Height, 3.0f);
    EXPECT_EQ(c.Left, 0.5f);
    EXPECT_EQ(c.Right, 0.75f);
    EXPECT_EQ(c.Thickness, 0.25f);
    EXPECT_EQ(c.Surface, 4);
    EXPECT_EQ(c.Platform, 1);

    // Missing and short files are told apart.
    EXPECT_EQ(ReadBlock(folder.root() + "/", "lvl/level0/nothing.obj", objects.data(), 10),
              BlockRead::Missing);
    // The file holds 100 bytes and the request is for 101. The file exists but is too short, which
    // ReadBlock reports as Short, not as Missing.
    WriteBytes(folder.level() / "short.obj", coll.data(), 100);
    EXPECT_EQ(ReadBlock(folder.root() + "/", "lvl/level0/short.obj", boxes.data(), 101),
              BlockRead::Short);
}

// Negative counts become 0, and counts above the limit become the limit. The cases show that
// kMaxLevelObjects is 20000 (20000 is kept, 30000 is cut to it) and that kMaxCollisionBoxes is
// 1000.
TEST(LevelFiles, CountsAreClampedToTheArrays) {
    EXPECT_EQ(ClampedCount(-5, kMaxLevelObjects), 0);
    EXPECT_EQ(ClampedCount(0, kMaxLevelObjects), 0);
    EXPECT_EQ(ClampedCount(3, kMaxLevelObjects), 3);
    EXPECT_EQ(ClampedCount(20000, kMaxLevelObjects), 20000);
    EXPECT_EQ(ClampedCount(30000, kMaxLevelObjects), 20000);
    EXPECT_EQ(ClampedCount(1001, kMaxCollisionBoxes), 1000);
}

TEST(LevelFiles, InfoDefaultsAndValues) {
    TLevelInfo info;
    // Music is emptied first, so the check below shows that an empty ini writes the default music
    // name back, rather than leaving the value set at construction.
    info.Music.clear();
    ReadLevelSettings(IniFile(), info);
    ReadLevelTextureSettings(IniFile(), info);
    EXPECT_EQ(info.HasWater, 0);
    EXPECT_EQ(info.TreeTexNo, 1);
    EXPECT_EQ(info.MaxX, 1024);
    EXPECT_EQ(info.Music, "music_level0");
    EXPECT_EQ(info.Ambient, "ambient1");
    EXPECT_EQ(info.FogStart, 60);
    EXPECT_EQ(info.FogEnd, 100);
    EXPECT_EQ(info.FogR, 1);

    const IniFile ini = IniFile::FromString(
        "[main]\nwater_enabled=256\nwater_height=2.5\ntree_tex_no=4\nstart_x=3.25\nstart_y=x\n"
        "max_x=500\nstartac=9\nmusic=m1\nambient=\nmove_sky=1\nfog_g=0.5\nfog_end=80\nsnowing=1\n");
    ReadLevelSettings(ini, info);
    ReadLevelTextureSettings(ini, info);
    EXPECT_EQ(info.HasWater, 0);   // only the low byte of 256
    EXPECT_EQ(info.WaterHeight, 2.5f);
    EXPECT_EQ(info.TreeTexNo, 4);
    EXPECT_EQ(info.StartX, 3.25f);
    EXPECT_EQ(info.StartY, 0);     // unparsable: default
    EXPECT_EQ(info.MaxX, 500);
    EXPECT_EQ(info.StartAmmo, 9);
    EXPECT_EQ(info.Music, "m1");
    // An ambient key that is present but empty stays empty; only a missing key gives the default
    // ambient1.
    EXPECT_EQ(info.Ambient, "");
    EXPECT_EQ(info.MoveSky, 1);
    EXPECT_EQ(info.FogG, 0.5f);
    EXPECT_EQ(info.FogEnd, 80);
    EXPECT_EQ(info.Snowing, 1);
    // 257 is 0x101, so its low byte is 1. Only ReadLevelTextureSettings sees this ini, so that
    // call alone sets HasWater.
    ReadLevelTextureSettings(IniFile::FromString("[main]\nwater_enabled=257\n"), info);
    EXPECT_EQ(info.HasWater, 1);
}

// Enemies, goodies and banner triggers stand inside the level or not at all.
TEST(LevelFiles, PlacesMustBeNumbersInsideTheLevel) {
    TLevelInfo info;
    // With min_x -10 and max_x 400, the cases accept x from -12 to 402, which is two units past
    // each edge, and y from -1000 to 1000.
    info.MinX = -10;
    info.MaxX = 400;
    // Each case is the body of section [3]. A refused place gives no value and exactly one log
    // line: file, section, key, value and the kind not placed. Values that are not finite are
    // logged as written (x=, x=1e39), while out-of-range values are logged as parsed (1e38 shows
    // as 1e+38).
    const struct {
        const char* keys;
        bool placed;
        float x, y;
        const char* line;   // the log line of a refusal
    } cases[] = {
        {"x=12.5\ny=-3", true, 12.5f, -3, nullptr},
        {"", true, 0, 0, nullptr},                        // both default to 0
        {"x=-12\ny=1000", true, -12, 1000, nullptr},      // the reach past min_x, the top
        {"x=402\ny=-1000", true, 402, -1000, nullptr},
        {"x=nan", false, 0, 0, "f: [3] x=nan is not a finite number, enemy not placed"},
        {"x=5\ny=inf", false, 0, 0, "f: [3] y=inf is not a finite number, enemy not placed"},
        {"x=1e39", false, 0, 0, "f: [3] x=1e39 is not a finite number, enemy not placed"},
        {"x=", false, 0, 0, "f: [3] x= is not a finite number, enemy not placed"},
        {"x=1e38", false, 0, 0, "f: [3] x=1e+38 lies outside the level (-12 to 402), enemy not placed"},
        {"x=-12.5", false, 0, 0, "f: [3] x=-12.5 lies outside the level (-12 to 402), enemy not placed"},
        {"y=1000.5", false, 0, 0,
         "f: [3] y=1000.5 lies outside the level (-1000 to 1000), enemy not placed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case builds a fresh ini whose section name matches the "3" passed to ReadPlace.
        const IniFile ini = IniFile::FromString(std::string("[3]\n") + c.keys + "\n");
        std::vector<std::string> log;
        const auto place = ReadPlace(ini, "f", "3", info, "enemy",
                                     [&log](const std::string& l) { log.push_back(l); });
        ASSERT_EQ(place.has_value(), c.placed);
        if (c.placed) {
            EXPECT_EQ(place->X, c.x);
            EXPECT_EQ(place->Y, c.y);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_EQ(log, std::vector<std::string>{c.line});
        }
    }
    // min_x and max_x the wrong way round still make a level.
    std::swap(info.MinX, info.MaxX);
    // The log callback is empty here, since a place that is made writes no line.
    EXPECT_TRUE(ReadPlace(IniFile::FromString("[1]\nx=100\n"), "f", "1", info, "goodie", {}));
}

TEST(LevelFiles, TextureListLinesAndLimits) {
    TinyLevel folder;
    // The first lines end in CR LF and one is blank. The reader strips the line ends and turns the
    // blank line into the empty-slot marker +.
    std::string text = "a.dds\r\n+\r\nb.dds\r\n\r\n";
    // Slots 5 to 260 follow, so there are 260 lines in all. Slots 151 and 210 get a picture name
    // to show that those reserved slots are forced back to +.
    for (int slot = 5; slot <= 260; ++slot) text += slot == 151 || slot == 210 ? "x.dds\n" : "+\n";
    WriteText(folder.level() / "textures", text);
    std::vector<std::string> lines, log;
    ASSERT_TRUE(ReadTextureList(folder.root() + "/", 0, lines,
                                [&](const std::string& l) { log.push_back(l); }));
    // 260 lines go in and 255 slots are kept. The cut adds one log line to the two written for the
    // reserved slots.
    ASSERT_EQ(lines.size(), 255u);
    EXPECT_EQ(lines[0], "a.dds");
    EXPECT_EQ(lines[1], "+");
    EXPECT_EQ(lines[2], "b.dds");
    EXPECT_EQ(lines[3], "+");        // blank line: empty slot
    EXPECT_EQ(lines[150], "+");      // slot 151 belongs to the trees
    EXPECT_EQ(lines[209], "+");      // slot 210 to the open door
    EXPECT_EQ(log.size(), 3u);       // two reserved slots, one overlong list

    // Level 9 has no folder, so the read fails, and lines, still full from the list above, must
    // come back empty. nullptr is accepted as the logger on this path.
    EXPECT_FALSE(ReadTextureList(folder.root() + "/", 9, lines, nullptr));
    EXPECT_TRUE(lines.empty());
}

TEST(LevelFiles, DownwardShiftedBlocks) {
    const struct {
        const char* entry;
        bool down;
    } cases[] = {{"blok_sciana_dol.dds", true}, {"blok3dolbok.dds", true}, {"blokdol.dds", true},
                 {"blok_dol.png", false},       {"murek_dol.dds", false}, {"blok3.dds", false},
                 {"Blok_dol.dds", false}};
    // The cases require a lowercase blok at the start, dol somewhere after it and a .dds ending. A
    // capital B, another prefix or another extension each fail.
    for (const auto& c : cases) EXPECT_EQ(IsDownwardShiftedBlock(c.entry), c.down) << c.entry;
}

TEST(LevelFiles, VegetationFromNames) {
    const struct {
        const char* name;
        int32_t kind;
    } cases[] = {{"grass", 1},   {"grass2", 0},  {"grassy", 0},   {"kwiaty", 1}, {"kwiaty_2", 1},
                 {"krzak_big", 1}, {"Krzak", 0}, {"tree", 2},     {"tree1", 0},  {"drzewo_3", 2},
                 {"psz", 2},     {"pszenica", 2}, {"", 0},        {"skala", 0}};
    // grass and tree count only as whole names (grass2 and tree1 give 0). kwiaty, krzak, drzewo
    // and psz also match longer names that start with them. Letter case matters, and names that
    // match nothing give 0.
    for (const auto& c : cases) EXPECT_EQ(VegetationFromName(c.name), c.kind) << c.name;
}

// Lifts, doors and vegetation derived from a set of objects and boxes.
TEST(LevelFiles, DerivedLists) {
    // A headless TMainForm with a world filled by hand instead of loaded. Objects and boxes are
    // filled from index 1.
    TMainForm game;
    game.World = std::make_unique<LevelWorld>(game.Run);
    auto& o = game.World->LevelObjects;
    o[1] = Object(10, 2, 24, 1, "", 150);     // up by 5, box at x 10
    o[2] = Object(20, 3, 24, 1, "", 230);     // down by 3, no box
    o[3] = Object(30, 0, 24, 1, "", 100);     // not a lift
    o[4] = Object(40, 1, 24, 1, "", 10);      // red door with box (x and y match)
    o[5] = Object(50, 1, 24, 1, "", 10);      // red door, box only matches x
    o[6] = Object(60, 1, 24, 1, "", 12);      // yellow door
    o[7] = Object(70, 1, 24, 1, "grass");
    o[8] = Object(71, 1, 24, 1, "grass2");
    o[9] = Object(72, 1, 24, 1, "drzewo_1");
    o[10] = Object(80, 1, 24, 1, "", 200);    // down by 0
    game.World->ObjectCount = 10;
    auto& b = game.World->CollisionBoxes;
    // Box 1 at x 99 matches nothing, and boxes 2 and 3 both sit at x 10. Boxes 4 to 6 stand at the
    // doors' x, and box 5 sits at a different y from its door.
    b[1] = Box(99, 0);
    b[2] = Box(10, 5);
    b[3] = Box(10, 6);
    b[4] = Box(40, 1);
    b[5] = Box(50, 0);
    b[6] = Box(60, 1);
    game.World->BoxCount = 6;

    BuildLifts(*game.World, [&game](const std::string& l) { game.Log(l); });
    ASSERT_EQ(game.World->LiftCount, 3);
    // Lifts are stored from index 1 in object order. A lift takes a box on x alone: box 2 has y 5
    // against the object's y 2. BaseY is the object's own Y.
    EXPECT_EQ(game.World->Lifts[1].ObjectIndex, 1);
    EXPECT_EQ(game.World->Lifts[1].BoxIndex, 2);   // the first box with that x
    EXPECT_FLOAT_EQ(game.World->Lifts[1].Amplitude, 5);
    EXPECT_EQ(game.World->Lifts[1].Sign, 1);
    EXPECT_EQ(game.World->Lifts[1].BaseY, 2);
    EXPECT_EQ(game.World->Lifts[2].BoxIndex, -1);
    EXPECT_FLOAT_EQ(game.World->Lifts[2].Amplitude, 3);
    EXPECT_EQ(game.World->Lifts[2].Sign, -1);
    // The third lift is object 10, whose travel of 0 still makes it a lift.
    EXPECT_EQ(game.World->Lifts[3].ObjectIndex, 10);
    EXPECT_EQ(game.World->Lifts[3].Amplitude, 0);

    BuildDoors(*game.World, [&game](const std::string& l) { game.Log(l); });
    // Doors are stored from index 0 for each colour. A door takes a box only where both x and y
    // equal its own, so object 5 gets none from box 5.
    ASSERT_EQ(game.World->RedDoorCount, 2);
    EXPECT_EQ(game.World->RedDoors[0].ObjectIndex, 4);
    EXPECT_EQ(game.World->RedDoors[0].BoxIndex, 4);
    EXPECT_EQ(game.World->RedDoors[1].ObjectIndex, 5);
    EXPECT_EQ(game.World->RedDoors[1].BoxIndex, -1);
    EXPECT_EQ(game.World->GreenDoorCount, 0);
    ASSERT_EQ(game.World->YellowDoorCount, 1);
    EXPECT_EQ(game.World->YellowDoors[0].BoxIndex, 6);

    // Grass at scale 2 is raised from Y 1 to 1.15, and grass2 is left as it is. Every object,
    // vegetation or not, gets a sway direction of -1 or 1 and a speed of at least 0 and below 4
    // from the game's random source.
    InitVegetation(*game.World, game.Run.Rng);
    EXPECT_EQ(o[7].Vegetation, 1);
    EXPECT_FLOAT_EQ(float{o[7].Y}, 1.15f);
    EXPECT_EQ(o[8].Vegetation, 0);
    EXPECT_EQ(float{o[8].Y}, 1);
    EXPECT_EQ(o[9].Vegetation, 2);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(o[i].SwayDir == -1 || o[i].SwayDir == 1);
        EXPECT_GE(o[i].SwaySpeed, 0);
        EXPECT_LT(o[i].SwaySpeed, 4);
    }
}

// More lifts or doors of a colour than the lists hold: the extra ones are left
// out instead of writing past the lists.
TEST(LevelFiles, ListsDoNotOverflow) {
    TMainForm game;
    game.World = std::make_unique<LevelWorld>(game.Run);
    // Objects 1 to 110 are lifts of kind 150, and objects 111 to 130 are green doors of kind 11.
    for (int i = 1; i <= 130; ++i)
        game.World->LevelObjects[i] = Object(static_cast<float>(i), 0, 24, 1, "", i <= 110 ? 150 : 11);
    game.World->ObjectCount = 130;
    game.World->BoxCount = 0;
    BuildLifts(*game.World, [&game](const std::string& l) { game.Log(l); });
    BuildDoors(*game.World, [&game](const std::string& l) { game.Log(l); });
    EXPECT_EQ(game.World->LiftCount, kMaxLifts);
    // Lifts start at index 1 in object order, so Lifts[kMaxLifts] being object 100 means kMaxLifts
    // is 100 and objects 101 to 110 are dropped.
    EXPECT_EQ(game.World->Lifts[kMaxLifts].ObjectIndex, 100);
    EXPECT_EQ(game.World->GreenDoorCount, kMaxDoorsPerColour);
    // Green doors start at index 0 with object 111, so GreenDoors[10] is the eleventh door, object
    // 121.
    EXPECT_EQ(game.World->GreenDoors[10].ObjectIndex, 121);
}
