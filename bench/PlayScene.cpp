/*
 * Builds the play scene from nothing. It paints pictures in memory from value noise and simple
 * shapes, writes them as DDS, PNG, JPG and BMP files along with a binary terrain grid, and loads
 * those files back through the engine. The constructor places 400 objects, kept sorted nearest
 * first, on three shared billboards. DrawFrame walks them far to near, setting each billboard's
 * state before every Render, so that the clouds and the hero fall between the objects at their
 * depths.
 */
#include "PlayScene.h"

#include "engine/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <stb_image_write.h>

namespace playscene {

namespace {

struct Px {
    uint8_t r, g, b, a;
};

template <typename Fn>
std::vector<uint8_t> Paint(int w, int h, Fn fn) {
    // The buffer is row-major RGBA with four bytes a pixel, so pixel (x, y) starts at (y * w + x)
    // * 4; (3, 1) in a 256-wide picture starts at byte 1036.
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px c = fn(x, y);
            std::memcpy(&p[(size_t(y) * w + x) * 4], &c, 4);
        }
    return p;
}

// Clamping before the cast keeps out-of-range colours from wrapping: 300 gives 255 and -5 gives 0.
uint8_t Clamp255(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Cheap deterministic value noise.
float Hash(int x, int y) {
    // Mixes both coordinates into one integer. Its low 16 bits, divided by 65535, give a value in
    // 0..1 that is the same for the same cell on every run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y) {
    // A bilinear blend of the hashed values at the four corners of the unit cell holding (x, y).
    // At whole coordinates it equals Hash there, and at the cell's middle it is the mean of the
    // four corners.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float tx = x - xi, ty = y - yi;
    const float a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

void WriteDds32(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // A 128-byte header (the 4-byte tag and a 124-byte block) comes first, then the pixels
    // uncompressed at four bytes each.
    std::vector<uint8_t> out(128 + size_t(w) * h * 4, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    std::memcpy(out.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000);
    put(12, static_cast<uint32_t>(h));
    put(16, static_cast<uint32_t>(w));
    put(76, 32);
    put(80, 0x41);   // RGB with alpha
    put(88, 32);
    // Read as little-endian words, the colour masks put blue in the first byte of each pixel,
    // green in the second, red in the third and alpha in the fourth; the loop below reorders the
    // RGBA input to match.
    put(92, 0x00FF0000u);
    put(96, 0x0000FF00u);
    put(100, 0x000000FFu);
    put(104, 0xFF000000u);
    put(108, 0x1000);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t* s = &rgba[i * 4];
        uint8_t* d = &out[128 + i * 4];
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                static_cast<std::streamsize>(out.size()));
}

// The grid has 300 columns one unit apart from x = -20, so x runs -20 to 279, and 30 rows four
// units apart, so z runs 0 to 116.
constexpr int kCols = 300, kRows = 30;
constexpr float kOriginX = -20, kCellX = 1, kCellZ = 4;

float TerrainHeight(float x, float z) {
    // Two sine waves give ground between -0.9 and 0.9. Beyond z = 28 a hill rises: at z = 68 it
    // adds 4.8 times a factor between 0.2 and 2.2, so between 0.96 and 10.56.
    float h = 0.6f * std::sin(x * 0.15f) + 0.3f * std::sin(x * 0.41f + 1.0f);
    if (z > 28) h += (z - 28) * 0.12f * (1.2f + std::sin(x * 0.05f + z * 0.03f));
    return h;
}

void WriteTerrain(const std::string& path) {
    // A 28-byte header (the tag, the column and row counts, and four floats) is followed by one
    // float height per cell, row by row: 28 + 4 * 9000 = 36028 bytes.
    std::vector<uint8_t> out(28 + size_t(4) * kCols * kRows);
    std::memcpy(out.data(), "RDL1", 4);
    const uint32_t cols = kCols, rows = kRows;
    const float hdr[4] = {kOriginX, 0, kCellX, kCellZ};
    std::memcpy(&out[4], &cols, 4);
    std::memcpy(&out[8], &rows, 4);
    std::memcpy(&out[12], hdr, 16);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const float h = TerrainHeight(kOriginX + c * kCellX, r * kCellZ);
            std::memcpy(&out[28 + (size_t(r) * kCols + c) * 4], &h, 4);
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                static_cast<std::streamsize>(out.size()));
}

}  // namespace

std::vector<std::string> PlayScene::WritePictures(const std::string& dir) {
    std::vector<std::string> paths;
    // Each writer records its path first, so the returned list follows the order in which the
    // pictures are written below.
    auto png = [&](const std::string& name, int w, int h, const std::vector<uint8_t>& p) {
        paths.push_back(dir + "/" + name + ".png");
        stbi_write_png(paths.back().c_str(), w, h, 4, p.data(), w * 4);
    };
    auto dds = [&](const std::string& name, int w, int h, const std::vector<uint8_t>& p) {
        paths.push_back(dir + "/" + name + ".dds");
        WriteDds32(paths.back(), w, h, p);
    };
    auto jpg = [&](const std::string& name, int w, int h, const std::vector<uint8_t>& p) {
        paths.push_back(dir + "/" + name + ".jpg");
        stbi_write_jpg(paths.back().c_str(), w, h, 4, p.data(), 90);
    };
    auto bmp = [&](const std::string& name, int w, int h, const std::vector<uint8_t>& p) {
        paths.push_back(dir + "/" + name + ".bmp");
        stbi_write_bmp(paths.back().c_str(), w, h, 4, p.data());
    };

    // Sky: deep blue at the top to a pale horizon.
    dds("skybox", 256, 256, Paint(256, 256, [](int x, int y) {
            const float t = y / 255.0f;
            const float n = Noise(x / 32.0f, y / 16.0f) * 12;
            return Px{Clamp255(70 + 130 * t + n), Clamp255(120 + 100 * t + n), Clamp255(210 + 40 * t), 255};
        }));
    // Clouds: soft white blobs with alpha in the upper half of the band,
    // fully transparent rows above and below them.
    dds("clouds", 256, 128, Paint(256, 128, [](int x, int y) {
            // Alpha is zero outside rows 16 to 79. Inside them, a half sine rises from 0 at row 16
            // to 1 near row 47 and falls back to 0 at row 79.
            const float band = y < 16 || y > 79 ? 0.0f : std::sin(static_cast<float>(M_PI) * (y - 16) / 63.0f);
            const float n = Noise(x / 24.0f, y / 12.0f) * 0.7f + Noise(x / 8.0f, y / 5.0f) * 0.3f;
            // Only noise above 0.45 shows, reaching full opacity near 0.78, which leaves gaps
            // between the blobs.
            const float a = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f) * band;
            return Px{250, 250, 255, Clamp255(a * 255)};
        }));
    // Terrain colour: grass near, rock on the hills.
    jpg("land", 512, 256, Paint(512, 256, [](int x, int y) {
            const float n = Noise(x / 16.0f, y / 16.0f);
            // The rock share is 0 down to row 80 and grows to 1 at row 200, raising red and blue
            // and lowering green.
            const float rock = std::clamp((y - 80) / 120.0f, 0.0f, 1.0f);
            return Px{Clamp255(70 + 70 * rock + 30 * n), Clamp255(140 - 30 * rock + 30 * n),
                      Clamp255(50 + 50 * rock), 255};
        }));
    // Detail: grey around the middle so that x2 keeps the brightness.
    png("detail", 128, 128, Paint(128, 128, [](int x, int y) {
            const uint8_t v = Clamp255(110 + 36 * Noise(x / 4.0f, y / 4.0f));
            return Px{v, v, v, 255};
        }));
    png("water", 128, 128, Paint(128, 128, [](int x, int y) {
            const float n = Noise(x / 10.0f, y / 6.0f);
            return Px{Clamp255(40 + 60 * n), Clamp255(110 + 60 * n), Clamp255(190 + 50 * n), 255};
        }));
    // Tree: trunk and a round crown on transparent black.
    dds("tree", 128, 256, Paint(128, 256, [](int x, int y) {
            // The crown is an ellipse with half-widths 56 and 86 around (64, 90). Below row 150
            // and outside the crown, a trunk 17 pixels wide (x 56 to 72) shows; everything else is
            // fully transparent.
            const float dx = (x - 64) / 56.0f, dy = (y - 90) / 86.0f;
            if (dx * dx + dy * dy < 1) {
                const float n = Noise(x / 6.0f, y / 6.0f);
                return Px{Clamp255(40 + 50 * n), Clamp255(110 + 80 * n), Clamp255(40 + 20 * n), 255};
            }
            if (std::abs(x - 64) < 9 && y > 150) return Px{110, 75, 40, 255};
            return Px{0, 0, 0, 0};
        }));
    // Bush: a low mound.
    dds("bush", 128, 64, Paint(128, 64, [](int x, int y) {
            // The ellipse is centred on the bottom edge, so only its upper half fits in the
            // picture, which makes the mound.
            const float dx = (x - 64) / 62.0f, dy = (y - 64) / 60.0f;
            if (dx * dx + dy * dy < 1) return Px{60, Clamp255(130 + 60 * Noise(x / 5.0f, y / 5.0f)), 50, 255};
            return Px{0, 0, 0, 0};
        }));
    // Rock block with a slope marker: brighter top edge.
    dds("rock", 64, 64, Paint(64, 64, [](int x, int y) {
            const float n = Noise(x / 5.0f, y / 5.0f);
            // Each row down is one step darker, so row 63 is 63 below the top row.
            return Px{Clamp255(120 + 50 * n - y), Clamp255(110 + 50 * n - y), Clamp255(100 + 50 * n - y), 255};
        }));
    // Hero: a red figure with a white visor on the right (facing right).
    dds("hero", 64, 64, Paint(64, 64, [](int x, int y) {
            const float dx = (x - 32) / 20.0f, dy = (y - 34) / 28.0f;
            if (dx * dx + dy * dy >= 1) return Px{0, 0, 0, 0};
            if (y > 18 && y < 28 && x > 34 && x < 50) return Px{240, 240, 255, 255};
            return Px{210, 40, 40, 255};
        }));
    // Sun: a soft disc.
    png("sun", 64, 64, Paint(64, 64, [](int x, int y) {
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            // Alpha is (1 - d) * 510, clamped. The disc is fully opaque out to half its radius and
            // fades to zero at the edge, 32 pixels out.
            return Px{255, 240, 170, Clamp255((1 - d) * 2 * 255)};
        }));
    // HUD pictures.
    png("hudshield", 128, 32, Paint(128, 32, [](int x, int y) {
            return Px{Clamp255(60 + x), 90, 160, Clamp255(200 - y * 2)};
        }));
    bmp("cube", 32, 32, Paint(32, 32, [](int x, int y) {
            if (x < 2 || y < 2 || x > 29 || y > 29) return Px{0, 0, 0, 255};
            return Px{80, 220, 90, 255};
        }));
    return paths;
}

PlayScene::PlayScene(tv::Engine& engine, const std::string& dir)
    : engine_(engine),
      globals_(engine),
      scene_(engine),
      textures_(engine),
      screen_(engine),
      text_(engine),
      camera_(engine),
      atmosphere_(engine),
      land_(engine) {
    for (const std::string& path : WritePictures(dir)) {
        const auto slash = path.find_last_of('/'), dot = path.find_last_of('.');
        // The texture name is the file name without folder and extension: .../skybox.dds becomes
        // skybox, the name GetTex looks up below.
        const std::string name = path.substr(slash + 1, dot - slash - 1);
        textures_.LoadTexture(path, name, -1, -1,
                              name == "cube" ? tv::kColourKeyOpaque : tv::kColourKeyOwnAlpha);
    }
    // The terrain file must be written before LoadTerrain reads it, and the textures it uses are
    // loaded above before GetTex asks for them.
    WriteTerrain(dir + "/land.rdl");
    land_.LoadTerrain(dir + "/land.rdl", true);
    land_.SetTexture(globals_.GetTex("land"), 0, 0, 4, 1, 0);
    land_.SetDetailTexture(globals_.GetTex("detail"));
    land_.SetDetailScale(true, 48, 16);
    land_.SetWaterTexture(globals_.GetTex("water"));
    land_.SetWaterSize(128);
    land_.EnableWater(true);
    // The ground dips to -0.9 at its lowest, so water at -0.6 shows only in the deepest hollows.
    land_.SetWaterHeight(-0.6f);

    sky_ = scene_.CreateMesh("skyboxmesh");
    sky_->CreateSkyShape(globals_.GetTex("skybox"), true, -100, 100, 1124, 100, 40, 2, 21.3f, 1, 0);
    sky_->EnableTextureShift(true, true);
    clouds_ = scene_.CreateMesh("cloudsmesh");
    clouds_->CreateSkyShape(globals_.GetTex("clouds"), true, -100, 30, 1124, 30, 19, 8, 37.46667f, 1, 0);
    clouds_->SetColor(tv::Globals::RGBA(1, 1, 1, 0.9f));
    clouds_->SetAlphaTest(true, 1, true);
    clouds_->EnableTextureShift(true, true);

    const char* slotTextures[] = {"tree", "bush", "rock"};
    for (const char* name : slotTextures) {
        // There are three billboards, shared by all objects, in slotTextures order: slot 0 is the
        // tree, 1 the bush (twice as wide), 2 the rock.
        tv::Mesh* m = scene_.CreateBillboard(globals_.GetTex(name), "obj", 0, 0, 0,
                                             name == std::string("bush") ? 2.0f : 1.0f, 1, 0, 1, 1,
                                             0, false);
        m->SetBlendingMode(2);
        m->SetAlphaTest(true, 1, true);
        // Scenery pictures are nudged down a little, as the levels do.
        m->EnableTextureShift(true, true);
        m->SetTextureShift(-1, 0, name == std::string("bush") ? 0.04f : 0.0025f, 0, 0);
        slots_.push_back(m);
    }
    hero_ = scene_.CreateBillboard(globals_.GetTex("hero"), "head", 0, 0, 0, 3.5f, 3.5f, 0, 1, 1, 0, true);
    hero_->SetBlendingMode(2);
    hero_->SetAlphaTest(true, 1, true);
    sun_ = scene_.CreateBillboard(globals_.GetTex("sun"), "sun", 0, 0, 0, 30, 30, 0, 1, 1, 0, true);
    sun_->SetAlphaTest(true, 1, true);

    // 400 objects spread over the view, nearest first.
    for (int i = 0; i < 400; ++i) {
        Object o{};
        // Each property uses Hash with its own second argument, so one object's values are
        // unrelated to each other yet the same on every run.
        o.z = 34 + 76 * Hash(i, 7);
        o.slot = i % 3;
        // Every fifth object (80 of the 400) goes to z 19 to 24, as a bush for even i or a rock
        // for odd i. The rest lie at z 34 to 110 with slot i % 3.
        if (i % 5 == 0) {   // bushes and stones in front of the hero
            o.z = 19 + 5 * Hash(i, 9);
            o.slot = 1 + i % 2;
        }
        // The spread in x widens with distance: at z = 34 objects fall between x 6.8 and 33.2, and
        // at z = 110 between -16 and 56.
        const float half = 0.3f * (o.z + 10);
        o.x = 20 + (Hash(i, 3) * 2 - 1) * half;
        o.scale = o.slot == 0 ? 3 + 4 * Hash(i, 11) : o.slot == 1 ? 1.2f + Hash(i, 13) : 1.2f;
        o.y = TerrainHeight(o.x, o.z) - (o.slot == 2 ? 0.3f : 0.1f);
        o.roll = o.slot == 2 ? land_.GetSlopeAngle(o.x - 1, o.z, o.x + 1, o.z) : 0;
        const float shade = 1 - 0.3f * Hash(i, 17);
        o.colour = tv::Globals::RGBA(shade, shade, shade, 1);
        objects_.push_back(o);
    }
    // Objects are sorted nearest first; DrawFrame walks the list backwards to draw far to near.
    std::sort(objects_.begin(), objects_.end(), [](const Object& a, const Object& b) { return a.z < b.z; });

    atmosphere_.SetFogRange(45, 115, 0);
    atmosphere_.SetFogColor(0.72f, 0.8f, 0.9f, 1);
    atmosphere_.EnableFog(true);
    camera_.SetCamera(20, 2, 0, 20, 0, 100);
    camera_.SetViewFrustum(25, 120, 5);
    text_.CreateFont("f_console", "dupa", 10, false, false, false, true);
}

// The Mesh pointers held here are not released one by one; the scene's meshes are all destroyed
// together.
PlayScene::~PlayScene() { scene_.DestroyAllMeshes(); }

void PlayScene::DrawEmptyFrame() {
    engine_.Clear(0);
    engine_.RenderToScreen();
}

void PlayScene::DrawFrame(float t, float camX, float camY) {
    camera_.SetPosition(camX, camY, -10);
    // The sky scrolls by t * 0.000005, reaching 0.08 after 16 seconds. The clouds scroll four
    // times as fast and sway sideways by up to 0.05.
    sky_->SetTextureShift(-1, t * 0.000005f, 0);
    clouds_->SetTextureShift(-1, t * 0.00002f, 0.05f * std::sin(t * 0.0001f));
    land_.AnimateWater(t * 0.00002f, t * 0.00001f, 0);

    engine_.Clear(0);
    if (parts_ & kSky) {
        sky_->Render();
        sun_->SetPosition(camX / 3 + 10, 35, 98);
        sun_->Render();
    }
    if (parts_ & kTerrain) land_.Render(0, 0);

    // Objects far to near, with the clouds and the hero layer at their depths.
    bool cloudsDrawn = false, heroDrawn = false;
    const float heroX = camX - 5, heroZ = 24.8f;
    // i counts down from size - 1 to 0. When objects are switched off, i starts at 0 and the body
    // never runs, so neither the clouds nor the hero is drawn.
    for (size_t i = (parts_ & kObjects) ? objects_.size() : 0; i-- > 0;) {
        const Object& o = objects_[i];
        // zp is the z of the next nearer object, or 0 for the nearest, so each test below fires
        // once, at the step where the walk crosses that depth.
        const float zp = i > 0 ? objects_[i - 1].z : 0;
        // The near objects lie at z 19 to 24 and the rest from 34, so the crossing is at index 80,
        // the nearest far object; the clouds are drawn just before it.
        if (!cloudsDrawn && o.z > 29.9f && zp < 30.1f) {
            clouds_->Render();
            cloudsDrawn = true;
        }
        // The hero's depth of 24.8 falls in the same gap, so it is drawn at that same step, after
        // the clouds and before object 80.
        if (!heroDrawn && o.z > heroZ - 0.1f && zp < heroZ + 0.1f) {
            const float slope = land_.GetSlopeAngle(heroX - 1.5f, heroZ, heroX + 1.5f, heroZ);
            // The hero stands 1.7 above the ground, five units left of the camera, tilted to the
            // slope measured over three units.
            hero_->SetPosition(heroX, land_.GetHeight(heroX, heroZ) + 1.7f, heroZ);
            hero_->SetRotation(0, 0, slope);
            hero_->Render();
            heroDrawn = true;
        }
        tv::Mesh* m = slots_[static_cast<size_t>(o.slot)];
        // The shared billboard keeps the previous object's state, so all four properties are set
        // before every Render.
        m->SetColor(o.colour);
        m->SetScale(o.scale, o.scale, o.scale);
        m->SetPosition(o.x, o.y, o.z);
        m->SetRotation(0, 0, o.roll);
        m->Render();
    }
    if (parts_ & kWater) land_.RenderWater(true);
    if (!hud_) {
        engine_.RenderToScreen();
        return;
    }

    // HUD: haze, shade, shield, cubes, balls, hearts, progress bar, text.
    int w = 0, h = 0, d = 0;
    // HUD sizes follow the current video mode. At 1280 x 1024 the cubes are about 46 pixels wide
    // and the 20 suns sit about 36 pixels apart, counted from the right edge.
    engine_.GetVideoMode(w, h, d);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    screen_.BeginDraw();
    screen_.SetBlending(2, 5, true);
    const int32_t haze = tv::Globals::RGBA(0.72f, 0.8f, 0.9f, 0.3f), clear = tv::Globals::RGBA(0.72f, 0.8f, 0.9f, 0);
    screen_.DrawFilledBox(0, 0, W, H / 4, haze, haze, clear, clear);
    screen_.SetBlending(6, 5, true);
    const int32_t none = tv::Globals::RGBA(0, 0, 0, 0), half = tv::Globals::RGBA(0, 0, 0, 0.5f);
    screen_.DrawFilledBox(0, H - H / 8, W, H, none, none, half, half);
    const int shield = globals_.GetTex("hudshield"), cube = globals_.GetTex("cube");
    screen_.DrawTexture(shield, W / 6.25f - W / 6, H / 14 - W / 24, W / 6.25f + W / 6, H / 14 + W / 24,
                        white, white, white, white);
    for (int k = 1; k <= 5; ++k) {
        const float cx = W / 13 + k * (W / 35), cy = H / 21, s = W / 56;
        screen_.DrawTexture(cube, cx - s, cy - s, cx + s, cy + s, white, white, white, white);
    }
    for (int k = 1; k <= 20; ++k) {
        const float cx = W - k * (W / 36), cy = H / 11, s = W / 58;
        screen_.DrawTexture(globals_.GetTex("sun"), cx - s, cy - s, cx + s, cy + s, white, white,
                            white, white);
    }
    const int32_t bar0 = tv::Globals::RGBA(0, 0, 0, 0.2f);
    screen_.DrawFilledBox(W / 6, H - H / 14, W - W / 6, H - H / 12, bar0, bar0, half, half);
    screen_.EndDraw();
    text_.BeginText();
    // The f_console font is made in the constructor; the text is fixed and does not show the
    // frame's real figures.
    text_.DrawText("FPS: 60  Trójkątów: 17964  Obiektów: 400", W - 420, 100,
                   tv::Globals::RGBA(0, 0, 0, 1), "f_console");
    text_.DrawText("p.x: 15.25  c.fov: 25", W - 420, 114, tv::Globals::RGBA(1, 0, 0, 1), "f_console");
    text_.EndText();
    engine_.RenderToScreen();
}

}  // namespace playscene
