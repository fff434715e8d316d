// Facade logic on a recording backend: registries, ids, meshes, the clock,
// colours and input mapping.
#include "TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>

using namespace enginetest;

namespace {

class Facade : public ::testing::Test {
protected:
    Facade() {
        auto r = std::make_unique<RecordingRenderer>();
        rec = r.get();
        engine = std::make_unique<tv::Engine>(std::move(r));
        engine->InitWindowed(800, 600, true);
    }
    std::string Picture(const std::string& name, Rgba8 colour = {10, 20, 30, 255}) {
        const std::string path = dir.file(name);
        const auto p = MakePicture(4, 2, [&](int, int) { return colour; });
        tv::WritePng(path, 4, 2, p.data());
        return path;
    }

    TempDir dir;
    RecordingRenderer* rec = nullptr;
    std::unique_ptr<tv::Engine> engine;
};

TEST_F(Facade, TexturesAreRegisteredByNameIgnoringCase) {
    tv::TextureFactory textures(*engine);
    tv::Globals globals(*engine);
    const int id = textures.LoadTexture(Picture("sky.png"), "Skybox");
    ASSERT_NE(id, 0);
    EXPECT_EQ(globals.GetTex("skybox"), id);
    EXPECT_EQ(globals.GetTex("SKYBOX"), id);
    EXPECT_EQ(globals.GetTex("clouds"), 0);
    EXPECT_EQ(textures.TextureWidth(id), 4);
    EXPECT_EQ(textures.TextureHeight(id), 2);

    // A second load under the same name replaces the first.
    const int again = textures.LoadTexture(Picture("sky2.png"), "SKYBOX");
    EXPECT_NE(again, id);
    EXPECT_EQ(globals.GetTex("Skybox"), again);
    EXPECT_EQ(rec->liveTextures, 1);

    // Missing and undecodable files leave the name unregistered, with a log line.
    WriteFile(dir.file("bad.png"), {1, 2, 3});
    EXPECT_EQ(textures.LoadTexture(dir.file("bad.png"), "bad"), 0);
    EXPECT_EQ(textures.LoadTexture(dir.file("none.png"), "none"), 0);
    EXPECT_EQ(globals.GetTex("bad"), 0);
    EXPECT_EQ(globals.GetTex("none"), 0);
    EXPECT_GE(engine->LogHistory().size(), 2u);

    textures.DeleteTexture(again);
    EXPECT_EQ(globals.GetTex("skybox"), 0);
    EXPECT_EQ(rec->liveTextures, 0);
    textures.DeleteTexture(again);   // twice, or an id never given: nothing happens
    textures.DeleteTexture(12345);
    EXPECT_EQ(rec->liveTextures, 0);

    tv::MaterialFactory materials(*engine);
    const int mat = materials.CreateMaterial("ObjMat");
    EXPECT_EQ(globals.GetMat("objmat"), mat);
    EXPECT_EQ(globals.GetMat("treemat"), 0);
}

TEST_F(Facade, TextureIdZeroDrawsNothingIn2DAndAnUntexturedMesh) {
    tv::TextureFactory textures(*engine);
    tv::Screen2D screen(*engine);
    tv::Scene scene(*engine);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    screen.DrawTexture(0, 0, 0, 10, 10, white, white, white, white);
    const int id = textures.LoadTexture(Picture("a.png"), "a");
    textures.DeleteTexture(id);
    screen.DrawTexture(id, 0, 0, 10, 10, white, white, white, white);   // deleted id
    EXPECT_TRUE(rec->draws2D.empty());
    screen.DrawFilledBox(0, 0, 10, 10, white, white, white, white);     // boxes need none
    EXPECT_EQ(rec->draws2D.size(), 1u);

    tv::Mesh* mesh = scene.CreateBillboard(0, "cursor", 0, 0, 0, 2, 2, 0, 1, 1, 0, false);
    mesh->Render();
    ASSERT_EQ(rec->draws3D.size(), 1u);
    EXPECT_EQ(rec->draws3D[0].texture0, 0u);
    scene.DestroyMesh(mesh);
}

TEST_F(Facade, MeshesLiveFromCreationToDestruction) {
    tv::Scene scene(*engine);
    tv::Mesh* a = scene.CreateBillboard(0, "a", 0, 0, 0, 1, 1, 0, 1, 1, 0, true);
    tv::Mesh* b = scene.CreateMesh("sky");
    b->CreateSkyShape(0, true, -100, 100, 1124, 100, 40, 2, 21.3f, 1, 0);
    EXPECT_EQ(scene.LiveMeshCount(), 2);
    EXPECT_EQ(rec->liveGeometry, 2);
    scene.DestroyMesh(a);
    EXPECT_EQ(scene.LiveMeshCount(), 1);
    EXPECT_EQ(rec->liveGeometry, 1);
    scene.DestroyAllMeshes();
    EXPECT_EQ(scene.LiveMeshCount(), 0);
    EXPECT_EQ(rec->liveGeometry, 0);
}

TEST_F(Facade, BillboardOriginIsTheCentreOrTheBottomEdge) {
    tv::Scene scene(*engine);
    auto yRange = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : rec->lastGeometry) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        return std::pair{lo, hi};
    };
    scene.CreateBillboard(0, "hero", 0, 0, 0, 3.5f, 3.5f, 0, 1, 1, 0, true);
    EXPECT_EQ(yRange(), (std::pair{-1.75f, 1.75f}));
    scene.CreateBillboard(0, "obj", 0, 0, 0, 2, 4, 0, 1, 1, 0, false);
    EXPECT_EQ(yRange(), (std::pair{0.0f, 4.0f}));
}

TEST_F(Facade, MeshStateReachesTheBackend) {
    tv::TextureFactory textures(*engine);
    tv::Scene scene(*engine);
    tv::Atmosphere atmosphere(*engine);
    atmosphere.EnableFog(true);
    const int opaque = textures.LoadTexture(Picture("o.png"), "o");
    const int seeThrough = textures.LoadTexture(Picture("t.png", {1, 2, 3, 100}), "t");
    tv::Mesh* m = scene.CreateBillboard(seeThrough, "m", 0, 0, 0, 1, 1, 0, 1, 1, 0, true);
    m->SetBlendingMode(2);
    m->SetAlphaTest(true, 1, false);
    m->SetColor(tv::Globals::RGBA(1, 0, 0, 0.5f));
    m->EnableTextureShift(true);
    m->SetTextureShift(-1, 0.25f, 0.0025f);
    m->Render();
    m->SetBlending(true, 5, 2);
    m->Render();
    m->SetBlending(false, 5, 2);   // back to ordinary alpha
    m->SetTexture(opaque);
    m->SetColor(-1);
    m->Render();
    ASSERT_EQ(rec->draws3D.size(), 3u);
    const tv::DrawState3D& s = rec->draws3D[0];
    EXPECT_TRUE(s.alphaTest);
    EXPECT_FLOAT_EQ(s.alphaRef, 1 / 255.0f);
    EXPECT_FALSE(s.depthWrite);
    EXPECT_TRUE(s.fog);
    EXPECT_TRUE(s.blend.enabled);
    EXPECT_EQ(s.blend.src, 5);
    EXPECT_EQ(s.blend.dst, 6);
    EXPECT_FLOAT_EQ(s.tint[0], 1);
    EXPECT_NEAR(s.tint[3], 0.5f, 0.003f);
    EXPECT_FLOAT_EQ(s.uvOffsetU, 0.25f);
    EXPECT_FLOAT_EQ(s.uvOffsetV, 0.0025f);
    EXPECT_EQ(rec->draws3D[1].blend.dst, 2);
    // Ordinary blending of an opaque picture at full alpha is plain drawing.
    EXPECT_FALSE(rec->draws3D[2].blend.enabled);

    tv::Mesh* sky = scene.CreateMesh("sky");
    sky->CreateSkyShape(opaque, true, -100, 100, 1124, 100, 40, 2, 21.3f, 1, 0);
    sky->Render();
    EXPECT_FALSE(rec->draws3D.back().fog);
    EXPECT_FALSE(rec->draws3D.back().clampUv);   // the sky repeats its picture
}

// A billboard that cannot reach the view is not sent to the backend; one that
// can is, however little of it shows. Without a camera everything is sent.
TEST_F(Facade, BillboardsOutsideTheViewAreLeftOut) {
    tv::Scene scene(*engine);
    tv::Mesh* m = scene.CreateBillboard(0, "b", 0, 0, 25, 1, 2, 0, 1, 1, 0, false);
    m->SetPosition(500, 0, 25);
    m->Render();
    EXPECT_EQ(rec->draws3D.size(), 1u);

    // The game's camera: 10 units in front of the level, looking a little
    // down; at 800 x 600 and depth 25 the view reaches about 10.3 units to
    // either side.
    tv::Camera camera(*engine);
    camera.SetViewFrustum(25, 120, 5);
    camera.SetCamera(0, 2, -10, 0, 0, 100);
    struct Case {
        const char* what;
        float x, y, z, scale, roll;
        bool drawn;
    };
    const Case cases[] = {
        {"in the middle", 0, 0, 25, 1, 0, true},
        {"far to the left", -40, 0, 25, 1, 0, false},
        {"far to the right", 40, 0, 25, 1, 0, false},
        {"its centre outside, its corners inside", 11, 0, 25, 3, 0, true},
        {"the same picture smaller", 11, 0, 25, 0.2f, 0, false},
        {"turned on its side toward the view", 11.5f, 0, 25, 1.5f, 90, true},
        {"high above", 0, 40, 25, 1, 0, false},
        {"behind the camera", 0, 0, -30, 1, 0, false},
        {"past the far plane", 0, 0, 200, 1, 0, false},
        {"a mirrored scale still reaches", -11, 0, 25, -3, 0, true},
        {"a size that is not a number", 40, 0, 25, NAN, 0, true},
        {"at an infinite x", INFINITY, 0, 25, 1, 0, true},
    };
    for (const Case& c : cases) {
        const size_t before = rec->draws3D.size();
        m->SetPosition(c.x, c.y, c.z);
        m->SetScale(c.scale, c.scale, 1);
        m->SetRotation(0, 0, c.roll);
        m->Render();
        EXPECT_EQ(rec->draws3D.size() - before, c.drawn ? 1u : 0u) << c.what;
    }
}

// Every billboard left out lies wholly outside one side of the clip volume
// the backend draws into, so leaving it out changes no pixel.
TEST_F(Facade, LeftOutBillboardsHaveNoCornerInTheView) {
    tv::Scene scene(*engine);
    tv::Camera camera(*engine);
    camera.SetViewFrustum(25, 120, 5);
    camera.SetCamera(3, 2, -10, 3, 0, 100);
    // The camera's own matrices, as it gives them to the backend.
    const float eye[3] = {3, 2, -10}, along[3] = {0, -2, 110};
    const tv::Mat4 vp = tv::Multiply(tv::Perspective(25, 800.0f / 600.0f, 5, 120),
                                     tv::LookAlong(eye, along));
    tv::Mesh* m = scene.CreateBillboard(0, "b", 0, 0, 0, 1.5f, 2, 0, 1, 1, 0, false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-60, 60), y(-30, 30), z(-20, 150), scale(0.1f, 8),
        angle(-180, 180);
    int leftOut = 0;
    for (int n = 0; n < 20000; ++n) {
        const float pos[3] = {x(rng), y(rng), z(rng)};
        const float rot[3] = {angle(rng), angle(rng), angle(rng)};
        const float size[3] = {scale(rng), scale(rng), 1};
        m->SetPosition(pos[0], pos[1], pos[2]);
        m->SetRotation(rot[0], rot[1], rot[2]);
        m->SetScale(size[0], size[1], size[2]);
        const size_t before = rec->draws3D.size();
        m->Render();
        if (rec->draws3D.size() != before) continue;
        ++leftOut;
        const tv::CosSin cs[3] = {tv::CosSinDeg(rot[0]), tv::CosSinDeg(rot[1]),
                                  tv::CosSinDeg(rot[2])};
        const tv::Mat4 mvp = tv::Multiply(vp, tv::ModelMatrix(pos, cs, size));
        // For each side of the clip volume: are all four corners beyond it?
        bool beyond[6] = {true, true, true, true, true, true};
        for (const auto& [cx, cy] : {std::pair{-0.75f, 0.0f}, {0.75f, 0.0f}, {0.75f, 2.0f},
                                    {-0.75f, 2.0f}}) {
            float clip[4];
            for (int r = 0; r < 4; ++r) clip[r] = mvp[r] * cx + mvp[4 + r] * cy + mvp[12 + r];
            for (int axis = 0; axis < 3; ++axis) {
                beyond[axis * 2] = beyond[axis * 2] && clip[axis] < -clip[3];
                beyond[axis * 2 + 1] = beyond[axis * 2 + 1] && clip[axis] > clip[3];
            }
        }
        EXPECT_TRUE(std::find(std::begin(beyond), std::end(beyond), true) != std::end(beyond))
            << "left out at " << pos[0] << ", " << pos[1] << ", " << pos[2];
    }
    EXPECT_GT(leftOut, 10000);   // most of this space lies outside the view
}

TEST_F(Facade, FixedClockAdvancesPerPresentedFrame) {
    engine->UseFixedClock(16);
    EXPECT_EQ(engine->TickCount(), 0);
    engine->RenderToScreen();
    EXPECT_EQ(engine->TickCount(), 16);
    EXPECT_FLOAT_EQ(engine->TimeElapsed(), 16);
    // A pass without a present still takes one step.
    EXPECT_FLOAT_EQ(engine->TimeElapsed(), 16);
    EXPECT_EQ(engine->TickCount(), 32);
    engine->Wait(5);
    EXPECT_EQ(engine->TickCount(), 37);
    EXPECT_FLOAT_EQ(engine->GetFPS(), 62.5f);
}

TEST(Globals, PacksColoursAndMeasuresDistances) {
    EXPECT_EQ(static_cast<uint32_t>(tv::Globals::RGBA(1, 1, 1, 1)), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(tv::Globals::RGBA(1, 0.5f, 0, 1)), 0xFFFF8000u);
    EXPECT_EQ(static_cast<uint32_t>(tv::Globals::RGBA(0, 0, 0, 0.5f)), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(tv::Globals::RGBA(2, -1, 0, 1.5f)), 0xFFFF0000u);   // clamped
    EXPECT_EQ(static_cast<uint32_t>(tv::Globals::RGBA255(250, 255, 172, 255)), 0xFFFAFFACu);
    EXPECT_EQ(tv::Globals::RGBA255(250, 255, 172, 255), tv::kColourKeyOwnAlpha);
    // Every byte rounds half away from zero, as lround does, also for the
    // floats on either side of each half step.
    for (int k = 0; k < 255; ++k) {
        const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (const float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) {
            const auto want = static_cast<uint32_t>(std::lround(v * 255.0f));
            ASSERT_EQ(static_cast<uint32_t>(tv::Globals::RGBA(0, 0, v, 0)), want) << "value " << v;
        }
    }
    EXPECT_FLOAT_EQ(tv::Globals::Distance2D(1, 1, 4, 5), 5);
    EXPECT_FLOAT_EQ(tv::Globals::Distance2D(2, 2, 2, 2), 0);
}

TEST_F(Facade, InputMapsScanCodesAndConsumesMouseMotion) {
    tv::Input input(*engine);
    tv::InputSnapshot& in = engine->inputSnapshot();
    const struct {
        int directInput;
        SDL_Scancode sdl;
    } keys[] = {{1, SDL_SCANCODE_ESCAPE}, {44, SDL_SCANCODE_Z},    {45, SDL_SCANCODE_X},
                {57, SDL_SCANCODE_SPACE}, {200, SDL_SCANCODE_UP},  {203, SDL_SCANCODE_LEFT},
                {205, SDL_SCANCODE_RIGHT}, {208, SDL_SCANCODE_DOWN}};
    for (const auto& k : keys) {
        EXPECT_FALSE(input.IsKeyPressed(k.directInput));
        in.keys[k.sdl] = true;
        EXPECT_TRUE(input.IsKeyPressed(k.directInput)) << k.directInput;
        in.keys[k.sdl] = false;
    }
    EXPECT_FALSE(input.IsKeyPressed(999));

    in.relX = 7;
    in.relY = -3;
    in.button[0] = true;
    int dx, dy, wheel;
    int16_t b1, b2, b3;
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, -3);
    EXPECT_EQ(b1, 1);
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);
    EXPECT_EQ(dx, 0);   // consumed
    // The pointer of a player busy in another window is left alone.
    rec->status.focused = false;
    input.CentreCursor();
    EXPECT_EQ(rec->warpX, -1);
    rec->status.focused = true;
    input.CentreCursor();
    EXPECT_EQ(rec->warpX, 400);
    EXPECT_EQ(rec->warpY, 300);
}

// With pacing on, frames on the real clock are kept the display's frame
// period apart, and a window nobody can see waits instead of presenting; the
// fixed clock of scripted runs is never held back.
TEST_F(Facade, FramePacingAndHiddenWindows) {
    rec->framePeriodMs = 25;
    engine->framePacing = true;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) engine->RenderToScreen();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 4 * 25 - 2) << "five frames take at least four periods";
    EXPECT_EQ(rec->presents, 5);

    rec->status.shown = false;   // minimised
    engine->RenderToScreen();
    EXPECT_EQ(rec->presents, 5);
    EXPECT_EQ(rec->waits, 1);

    engine->UseFixedClock(16);
    engine->RenderToScreen();
    EXPECT_EQ(rec->presents, 6);
    EXPECT_EQ(rec->waits, 1);
}

}  // namespace
