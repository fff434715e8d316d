// A tiny level folder written into a temporary game folder, and a headless
// game object to load it with.
#pragma once

#include "engine/Image.h"
#include "base/LevelTypes.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace levels_test {

namespace fs = std::filesystem;

// Creates the parent folders first. Binary mode keeps CR LF line ends exactly as given, which the
// texture list test depends on.
inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Works like WriteText for raw bytes; an existing file is replaced.
inline void WriteBytes(const fs::path& path, const void* data, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
}

// A small opaque picture (PNG bytes; the engine recognises pictures by content).
inline void WritePicture(const fs::path& path, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    fs::create_directories(path.parent_path());
    // A 4 by 4 picture at four bytes per pixel, in r, g, b, a order, with every pixel the same
    // colour.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    // A failing ASSERT_TRUE ends only this helper; the calling test keeps running.
    ASSERT_TRUE(tv::WritePng(path.string(), 4, 4, px.data()));
}

// Flat terrain of the given height over x -20..1044, z 0..120.
inline void WriteFlatTerrain(const fs::path& path, float height) {
    const uint32_t cols = 3, rows = 3;
    // A 28-byte header (the tag, the column and row counts and four floats) is followed by one
    // float height per grid point.
    std::vector<uint8_t> bytes(28 + 4 * cols * rows);
    std::memcpy(bytes.data(), "RDL1", 4);
    std::memcpy(&bytes[4], &cols, 4);
    std::memcpy(&bytes[8], &rows, 4);
    // The origin is x -20, z 0, followed by the spacing. Three points span two cells, so x reaches
    // -20 + 2 × 532 = 1044 and z reaches 0 + 2 × 60 = 120.
    const float hdr[4] = {-20, 0, 532, 60};
    std::memcpy(&bytes[12], hdr, 16);
    for (uint32_t i = 0; i < cols * rows; ++i) std::memcpy(&bytes[28 + 4 * i], &height, 4);
    WriteBytes(path, bytes.data(), bytes.size());
}

// Builds a zeroed record with the given place, slot, name and kind. Colour -1 sets all 32 bits.
// strncpy leaves Name without a terminator when the name fills the whole field.
inline grumlet::TLevelObject Object(float x, float y, float z, uint8_t slot, const char* name = "",
                                    int32_t kind = 0, float scale = 2) {
    grumlet::TLevelObject o{};
    o.X = x;
    o.Y = y;
    o.Z = z;
    o.Scale = scale;
    o.Slot = slot;
    std::strncpy(o.Name, name, sizeof o.Name);
    o.Colour = -1;
    o.Kind = kind;
    return o;
}

// A zeroed box, one unit high and one unit wide to each side.
inline grumlet::TCollisionBox Box(float x, float y) {
    grumlet::TCollisionBox b{};
    b.X = x;
    b.Y = y;
    b.Height = 1;
    b.Left = b.Right = 1;
    return b;
}

// A game folder with level 0: two listed object pictures (slot 2 empty),
// flat terrain at height 12, water, and the given objects and boxes.
class TinyLevel {
public:
    TinyLevel() {
        // mkdtemp replaces the XXXXXX and creates the folder, so each fixture gets a folder of its
        // own.
        char tmpl[] = "/tmp/grumlet_levels_XXXXXX";
        root_ = mkdtemp(tmpl);
        info = "[main]\nwater_enabled=1\nwater_height=3.5\nstart_x=10\nstart_y=0\n"
               "fog_r=0.5\nfog_g=0.75\nfog_b=1\nmove_sky=1\nstartac=7\nmusic=music_level0\n";
        // Slot 1 is a downward-shifted block, slot 2 is empty and slot 3 is krzak.dds.
        textures = "blok_sciana_dol.dds\n+\nkrzak.dds\n";
        // Four objects in slots 1 and 3. These fields are public, so a test can change them before
        // calling Write.
        objects = {Object(0, 0, 20, 1), Object(5, 1, 24, 1), Object(8, 1, 26, 3), Object(9, 1, 40, 3)};
        boxes = {Box(5, 1)};
    }
    ~TinyLevel() {
        // The error_code keeps remove_all from throwing inside the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }
    fs::path level(int n = 0) const { return fs::path(root_) / "lvl" / ("level" + std::to_string(n)); }

    // Writes every file; objects[0] becomes record 1.
    void Write(int n = 0) const {
        const fs::path dir = level(n);
        WriteText(dir / "info.rdi", info);
        WriteText(dir / "textures", textures);
        WriteMerged(dir / "merged.obj", objects, static_cast<int16_t>(objects.size()));
        WriteCollision(dir / "collision.obj", boxes, static_cast<int16_t>(boxes.size()));
        WriteFlatTerrain(dir / "land.rdl", 12);
        WritePicture(dir / "tex.bmp", 60, 140, 40);
        WritePicture(dir / "detail_land.dds", 128, 128, 128);
        WritePicture(dir / "sky.jpg", 90, 150, 230);
        WritePicture(dir / "water.dds", 40, 80, 200, 160);
        const fs::path gfx = fs::path(root_) / "gfx";
        WritePicture(gfx / "blok_sciana_dol.dds", 150, 100, 60);
        WritePicture(gfx / "krzak.dds", 30, 120, 30);
        // Nine pictures named by numbered stem; the load tests expect them among the object
        // textures from slot 151 onward.
        for (const char* stem : {"drzewo_", "trawa_", "other_"})
            for (int k = 1; k <= 3; ++k)
                WritePicture(gfx / (stem + std::to_string(k) + ".dds"), 20, 100, 20);
        WritePicture(gfx / "drzwi_o.dds", 120, 80, 40);
        // One section per picture name. krzak.dds sets only x, so its height keeps the default.
        WriteText(gfx / "ratio.rdi", "[krzak.dds]\nx=2\n[blok_sciana_dol.dds]\nx=1.5\ny=3\n");
    }

    static void WriteMerged(const fs::path& path, const std::vector<grumlet::TLevelObject>& objs,
                            int16_t count) {
        std::vector<grumlet::TLevelObject> image(grumlet::kMaxLevelObjects + 1);
        // Record 0 stays zero, and objs fill from record 1, as many as fit.
        for (size_t i = 0; i < objs.size() && i + 1 < image.size(); ++i) image[i + 1] = objs[i];
        // The count goes into record 1's Count field and replaces whatever objs[0] held there.
        // This lets a test store a count that differs from the number of objects.
        image[1].Count = count;
        WriteBytes(path, image.data(), image.size() * sizeof(grumlet::TLevelObject));
    }
    static void WriteCollision(const fs::path& path, const std::vector<grumlet::TCollisionBox>& bx,
                               int16_t count) {
        std::vector<grumlet::TCollisionBox> image(grumlet::kMaxCollisionBoxes + 1);
        for (size_t i = 0; i < bx.size() && i + 1 < image.size(); ++i) image[i + 1] = bx[i];
        image[1].Count = count;
        WriteBytes(path, image.data(), image.size() * sizeof(grumlet::TCollisionBox));
    }

    // A headless game on this folder, started up.
    std::unique_ptr<grumlet::TMainForm> MakeGame(double frameMs = 16.0) const {
        grumlet::GameOptions o;
        // The game runs headless, with a fixed clock of frameMs per frame and a fixed random seed
        // so runs repeat, and no dialog waits for input.
        o.backend = tv::BackendKind::Headless;
        o.gameDir = root_;
        o.fixedClock = true;
        o.fixedFrameMs = frameMs;
        o.fixedSeed = true;
        o.interactiveDialogs = false;
        auto game = std::make_unique<grumlet::TMainForm>(o);
        // EXPECT is used rather than ASSERT, because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(game->FormCreate());
        return game;
    }

    std::string info, textures;
    std::vector<grumlet::TLevelObject> objects;
    std::vector<grumlet::TCollisionBox> boxes;

private:
    std::string root_;
};

inline bool LogHas(const grumlet::TMainForm& game, const std::string& needle) {
    // Looks for the needle anywhere inside each line of the engine's log history.
    const auto& log = game.Run.Engine->LogHistory();
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

}  // namespace levels_test
