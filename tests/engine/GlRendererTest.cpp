// The OpenGL backend drawing known frames offscreen; pixels are read back
// and probed.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace enginetest;

namespace {

// Channels are kept as int so that ExpectNear can compare them with a tolerance without byte
// arithmetic.
struct Pixel {
    int r, g, b;
};

// Each test gets a fresh 320 x 240 GL engine and a camera at z = -10 looking along +z. The probes
// below rest on this: a point at depth z lies z + 10 from the eye.
class GlFrame : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<tv::Engine>(tv::BackendKind::Gl);
        // ASSERT_TRUE in SetUp ends only this function, so a failed open still leaves the test
        // body to run against a closed display.
        ASSERT_TRUE(engine->InitWindowed(320, 240, true)) << "offscreen GL could not open";
        globals = std::make_unique<tv::Globals>(*engine);
        scene = std::make_unique<tv::Scene>(*engine);
        textures = std::make_unique<tv::TextureFactory>(*engine);
        screen = std::make_unique<tv::Screen2D>(*engine);
        camera = std::make_unique<tv::Camera>(*engine);
        atmosphere = std::make_unique<tv::Atmosphere>(*engine);
        camera->SetViewFrustum(25, 120, 5);
        camera->SetCamera(0, 0, -10, 0, 0, 100);
    }

    // Each picture is written as a PNG in the temporary folder and loaded from that file, so the
    // full decode path is exercised.
    int LoadPicture(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        const std::string path = dir.file(name + ".png");
        tv::WritePng(path, w, h, rgba.data());
        // kColourKeyOwnAlpha equals RGBA255(250, 255, 172, 255), as the Globals test checks; it is
        // passed so that the picture's own alpha is used.
        return textures->LoadTexture(path, name, -1, -1, tv::kColourKeyOwnAlpha);
    }

    // ReadPixels runs after RenderToScreen, so it reads the frame that was shown. It also sets
    // width and height, which At relies on for its indexing.
    void Finish() {
        engine->RenderToScreen();
        ASSERT_TRUE(engine->renderer().ReadPixels(pixels, width, height));
    }

    Pixel At(int x, int y) const {
        // The rows are tightly packed RGBA, four bytes a pixel, with row 0 at the top, so pixel
        // (x, y) starts at (y * width + x) * 4.
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The world point is projected to window pixels and truncated to an integer pixel. Each probe
    // below is therefore placed well inside a region, not on an edge.
    Pixel AtWorld(float x, float y, float z) {
        float sx = 0, sy = 0;
        screen->ProjectPoint(tv::Vec3{x, y, z}, sx, sy, true);
        return At(static_cast<int>(sx), static_cast<int>(sy));
    }

    TempDir dir;
    std::unique_ptr<tv::Engine> engine;
    std::unique_ptr<tv::Globals> globals;
    std::unique_ptr<tv::Scene> scene;
    std::unique_ptr<tv::TextureFactory> textures;
    std::unique_ptr<tv::Screen2D> screen;
    std::unique_ptr<tv::Camera> camera;
    std::unique_ptr<tv::Atmosphere> atmosphere;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// A tolerance of 6 in each channel absorbs rounding in blending, fog and filtering. With it, 128
// and 127 both pass as half.
void ExpectNear(const Pixel& p, int r, int g, int b, const char* what) {
    EXPECT_NEAR(p.r, r, 6) << what;
    EXPECT_NEAR(p.g, g, 6) << what;
    EXPECT_NEAR(p.b, b, 6) << what;
}

TEST_F(GlFrame, ReportsTheOpenedSizeAndClearsToBlack) {
    int w = 0, h = 0, d = 0;
    engine->GetVideoMode(w, h, d);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    engine->Clear();
    Finish();
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    ExpectNear(At(0, 0), 0, 0, 0, "top left");
    ExpectNear(At(319, 239), 0, 0, 0, "bottom right");
}

TEST_F(GlFrame, DrawsBoxesInWindowPixelsWithBlending) {
    engine->Clear();
    screen->BeginDraw();
    // The pixel checks below fit blending by source alpha: half white over red gives red 0.5 * 255
    // + 0.5 * 255 = 255 and green 0.5 * 255 + 0.5 * 0 = 128.
    screen->SetBlending(6, 5, true);
    const int32_t red = tv::Globals::RGBA(1, 0, 0, 1);
    const int32_t halfWhite = tv::Globals::RGBA(1, 1, 1, 0.5f);
    screen->DrawFilledBox(10, 20, 60, 40, red, red, red, red);
    screen->DrawFilledBox(40, 20, 100, 40, halfWhite, halfWhite, halfWhite, halfWhite);
    // Id 0 draws nothing in 2D.
    screen->DrawTexture(0, 200, 200, 300, 230, red, red, red, red);
    screen->EndDraw();
    Finish();
    ExpectNear(At(20, 30), 255, 0, 0, "box, origin top left, y down");
    ExpectNear(At(20, 45), 0, 0, 0, "below the box");
    ExpectNear(At(50, 30), 255, 128, 128, "half white over red");
    ExpectNear(At(80, 30), 128, 128, 128, "half white over black");
    ExpectNear(At(250, 215), 0, 0, 0, "no texture draws nothing");
}

TEST_F(GlFrame, BillboardShowsItsPictureUprightAndYawMirrors) {
    // 2 x 2 picture: red top left, green top right, blue bottom left, white bottom right.
    const auto rgba = MakePicture(2, 2, [](int x, int y) {
        if (y == 0) return x == 0 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
        return x == 0 ? Rgba8{0, 0, 255, 255} : Rgba8{255, 255, 255, 255};
    });
    const int tex = LoadPicture("quads", 2, 2, rgba);
    ASSERT_NE(tex, 0);
    // The quad is 4 x 4 and centred on its position, so it spans -2 to 2. The probes at ±1 each
    // land in the middle of one texel's quarter.
    tv::Mesh* mesh = scene->CreateBillboard(tex, "q", 0, 0, 0, 4, 4, 0, 1, 1, 0, true);
    mesh->SetBlendingMode(2);
    mesh->SetPosition(0, 0, 20);

    engine->Clear();
    mesh->Render();
    Finish();
    ExpectNear(AtWorld(-1, 1, 20), 255, 0, 0, "top left");
    ExpectNear(AtWorld(1, 1, 20), 0, 255, 0, "top right");
    ExpectNear(AtWorld(-1, -1, 20), 0, 0, 255, "bottom left");
    ExpectNear(AtWorld(3, 0, 20), 0, 0, 0, "outside");

    // A yaw of 180 degrees swaps left and right: green moves to the top left and white to the
    // bottom left, while the rows keep their order.
    mesh->SetRotation(0, 180, 0);
    engine->Clear();
    mesh->Render();
    Finish();
    ExpectNear(AtWorld(-1, 1, 20), 0, 255, 0, "mirrored top left");
    ExpectNear(AtWorld(-1, -1, 20), 255, 255, 255, "mirrored bottom left");

    // A bottom-edge billboard stands on its position.
    tv::Mesh* standing = scene->CreateBillboard(tex, "s", 0, 0, 0, 4, 4, 0, 1, 1, 0, false);
    standing->SetPosition(0, 0, 20);
    engine->Clear();
    standing->Render();
    Finish();
    ExpectNear(AtWorld(-1, 3, 20), 255, 0, 0, "upper half above the position");
    ExpectNear(AtWorld(-1, -1, 20), 0, 0, 0, "nothing below the position");
    scene->DestroyMesh(mesh);
    scene->DestroyMesh(standing);
}

TEST_F(GlFrame, RollTiltsTheSpriteAlongTheGroundWhicheverWayItFaces) {
    // A wide white bar; rolled by +30 degrees its right end rises.
    const auto rgba = MakePicture(4, 4, [](int, int) { return Rgba8{255, 255, 255, 255}; });
    const int tex = LoadPicture("bar", 4, 4, rgba);
    tv::Mesh* bar = scene->CreateBillboard(tex, "bar", 0, 0, 0, 8, 0.5f, 0, 1, 1, 0, true);
    bar->SetPosition(0, 0, 20);
    // On a line through the centre rising at 30 degrees, the point at x = 3 has y = 3 * tan 30 ≈
    // 1.73. The bar is 0.25 thick on each side, about 0.29 measured upright, so the probes at ±up
    // land inside it.
    const float up = 3 * std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);

    bar->SetRotation(0, 0, 30);   // facing right on a slope rising by 30 degrees
    engine->Clear();
    bar->Render();
    Finish();
    ExpectNear(AtWorld(3, up, 20), 255, 255, 255, "right end raised");
    ExpectNear(AtWorld(-3, -up, 20), 255, 255, 255, "left end lowered");
    ExpectNear(AtWorld(3, -up, 20), 0, 0, 0, "not the other way");

    // Facing left the game passes the slope measured the other way.
    bar->SetRotation(0, 180, -30);
    engine->Clear();
    bar->Render();
    Finish();
    ExpectNear(AtWorld(3, up, 20), 255, 255, 255, "mirrored: right end still raised");
    ExpectNear(AtWorld(3, -up, 20), 0, 0, 0, "mirrored: not the other way");
    scene->DestroyMesh(bar);
}

TEST_F(GlFrame, FogColoursFarGeometryButNotTheSky) {
    const auto rgba = MakePicture(4, 4, [](int, int) { return Rgba8{255, 255, 255, 255}; });
    const int tex = LoadPicture("white", 4, 4, rgba);
    // Fog runs from 10 to 20 from the eye. The mid quad at z = 5 is 15 away, half way, so green
    // drops to 0.5 * 255 ≈ 128 while red and blue stay at 255, because the fog colour has them at
    // 1.
    atmosphere->SetFogRange(10, 20, 0);
    atmosphere->SetFogColor(1, 0, 1, 1);
    atmosphere->EnableFog(true);
    tv::Mesh* nearQuad = scene->CreateBillboard(tex, "n", 0, 0, 0, 1, 1, 0, 1, 1, 0, true);
    nearQuad->SetPosition(-0.6f, 0, 0);   // 10 from the eye: no fog yet
    tv::Mesh* farQuad = scene->CreateBillboard(tex, "f", 0, 0, 0, 4, 4, 0, 1, 1, 0, true);
    farQuad->SetPosition(4, 0, 40);       // 50 from the eye: all fog
    tv::Mesh* midQuad = scene->CreateBillboard(tex, "m", 0, 0, 0, 1, 1, 0, 1, 1, 0, true);
    midQuad->SetPosition(0.6f, 0, 5);     // 15: half way
    tv::Mesh* sky = scene->CreateMesh("sky");
    sky->CreateSkyShape(tex, true, -100, 100, 1124, 100, 40, 2, 21.3f, 1, 0);

    engine->Clear();
    // The sky is drawn first and the quads over it. The corner pixel (5, 5) lies outside every
    // quad, so only the sky shows there.
    sky->Render();
    farQuad->Render();
    nearQuad->Render();
    midQuad->Render();
    Finish();
    ExpectNear(AtWorld(-0.6f, 0, 0), 255, 255, 255, "near: unfogged");
    ExpectNear(AtWorld(0.6f, 0, 5), 255, 128, 255, "half way");
    ExpectNear(AtWorld(4, 0, 40), 255, 0, 255, "far: fog colour");
    ExpectNear(At(5, 5), 255, 255, 255, "sky is not fogged");
}

TEST_F(GlFrame, AlphaTestDiscardsTexelsWithoutWritingDepth) {
    // Left half transparent, right half opaque green.
    const auto front = MakePicture(4, 4, [](int x, int) {
        return x < 2 ? Rgba8{0, 0, 0, 0} : Rgba8{0, 255, 0, 255};
    });
    const auto solid = MakePicture(4, 4, [](int, int) { return Rgba8{255, 0, 0, 255}; });
    const int frontTex = LoadPicture("front", 4, 4, front);
    const int redTex = LoadPicture("red", 4, 4, solid);
    tv::Mesh* near = scene->CreateBillboard(frontTex, "a", 0, 0, 0, 4, 4, 0, 1, 1, 0, true);
    // A reference of 1 stands for 1/255, as the Facade test records, so the fully transparent
    // texels fall below it and are discarded.
    near->SetAlphaTest(true, 1, true);
    near->SetPosition(0, 0, 10);
    tv::Mesh* behind = scene->CreateBillboard(redTex, "b", 0, 0, 0, 6, 6, 0, 1, 1, 0, true);
    behind->SetPosition(0, 0, 20);

    engine->Clear();
    near->Render();     // drawn first: a written depth would hide the red behind it
    behind->Render();
    Finish();
    // At depth 10, x = -1.2 is in the transparent left half (-2 to 0). Seen from the eye it lines
    // up with x = -1.8 at depth 20, inside the red quad's -3 to 3.
    ExpectNear(AtWorld(-1.2f, 0, 10), 255, 0, 0, "red shows through the discarded half");
    ExpectNear(AtWorld(1.2f, 0, 10), 0, 255, 0, "opaque half in front");
}

TEST_F(GlFrame, AdditiveBlendingAndTint) {
    const auto grey = MakePicture(4, 4, [](int, int) { return Rgba8{128, 128, 128, 255}; });
    const int tex = LoadPicture("grey", 4, 4, grey);
    tv::Mesh* base = scene->CreateBillboard(tex, "base", 0, 0, 0, 6, 6, 0, 1, 1, 0, true);
    base->SetPosition(0, 0, 20);
    tv::Mesh* glow = scene->CreateBillboard(tex, "glow", 0, 0, 0, 2, 2, 0, 1, 1, 0, true);
    glow->SetPosition(0, 0, 19);
    glow->SetColor(tv::Globals::RGBA(1, 0, 0, 1));
    // The tint times grey is (128, 0, 0). Added onto the grey 128 below, this gives 256, clamped
    // to 255, then 128 and 128.
    glow->SetBlending(true, 5, 2);   // additive glow

    engine->Clear();
    base->Render();
    glow->Render();
    Finish();
    ExpectNear(AtWorld(0, 0, 19), 255, 128, 128, "red tint added onto grey");
    // At depth 20, x = 2.5 is past the glow, whose edge at ±1 on z = 19 projects to about ±1.03
    // there, yet inside the 6-wide base.
    ExpectNear(AtWorld(2.5f, 0, 20), 128, 128, 128, "grey around it");
}

// A screen picture is made without its mipmap chain, which it gets when a
// draw would read it: drawn smaller in 2D or in 3D, it shows the same pixels
// as the same picture loaded with the chain from the start.
TEST_F(GlFrame, ScreenPictureShowsTheSamePixelsAsAMipmappedOneAtEverySize) {
    // One-texel checks with a coloured corner: any level read by mistake shows.
    const auto rgba = MakePicture(64, 64, [](int x, int y) {
        // A 16 x 16 coloured corner sits on checks one texel wide. A smaller level averages the
        // checks to grey and smears the corner, so reading the wrong level changes pixels.
        if (x < 16 && y < 16) return Rgba8{255, 40, 0, 255};
        return (x + y) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
    });
    const std::string path = dir.file("checks.png");
    tv::WritePng(path, 64, 64, rgba.data());
    const int withChain = textures->LoadTexture(path, "withChain");
    const int screenOnly = textures->LoadScreenTexture(path, "screenOnly");
    ASSERT_NE(withChain, 0);
    ASSERT_NE(screenOnly, 0);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);

    // Each call returns its own copy of the whole frame, so the two draws compare byte for byte.
    auto draw2D = [&](int tex, float side) {
        engine->Clear();
        screen->BeginDraw();
        screen->DrawTexture(tex, 10, 10, 10 + side, 10 + side, white, white, white, white);
        screen->EndDraw();
        Finish();
        return pixels;
    };
    // At its size and larger, then smaller and smaller: the chain is made on
    // the way down, and the sizes before still match.
    for (float side : {64.0f, 100.0f, 50.0f, 40.0f, 21.0f, 9.0f, 64.0f})
        EXPECT_EQ(draw2D(screenOnly, side), draw2D(withChain, side)) << "2D side " << side;

    // A separate screen picture that nothing has drawn yet, so the 3D draw is the first to need
    // its chain.
    const int freshScreen = textures->LoadScreenTexture(path, "freshScreen");
    auto draw3D = [&](int tex) {
        tv::Mesh* mesh = scene->CreateBillboard(tex, "far", 0, 0, 0, 4, 4, 0, 1, 1, 0, true);
        // At z = 60 the 4-unit quad is 70 from the eye and appears small on screen, so minified
        // levels are read.
        mesh->SetPosition(0, 0, 60);
        engine->Clear();
        mesh->Render();
        Finish();
        scene->DestroyMesh(mesh);
        return pixels;
    };
    EXPECT_EQ(draw3D(freshScreen), draw3D(withChain)) << "far billboard";
}

TEST_F(GlFrame, ScreenshotIsWrittenAsPng) {
    engine->Clear();
    // A colour of -1 packs to all ones, opaque white. The box covers rows 0 to 119, so comparing
    // the top and bottom rows shows whether the file is upside down.
    screen->DrawFilledBox(0, 0, 320, 120, -1, -1, -1, -1);
    engine->RenderToScreen();
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(engine->SaveScreenshot(path));
    tv::Image image;
    std::string error;
    ASSERT_TRUE(tv::LoadImageFile(path, image, error)) << error;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 240);
    EXPECT_EQ(image.rgba[0], 255);                                  // top row white
    // Offset (239 * 320) * 4 is the red byte of the first pixel on the last row; offset 0 is that
    // of the top-left pixel.
    EXPECT_EQ(image.rgba[(size_t(239) * 320) * 4], 0);              // bottom row black
}

}  // namespace

namespace {
TEST_F(GlFrame, GammaBrightensTheShownFrame) {
    engine->SetGamma(2.0f);
    engine->Clear();
    const int32_t grey = tv::Globals::RGBA255(64, 64, 64, 255);
    screen->DrawFilledBox(0, 0, 320, 240, grey, grey, grey, grey);
    Finish();
    ExpectNear(At(100, 100), 128, 128, 128, "pow(0.25, 1 / 2) = 0.5");

    // Back at gamma 1 the frame is drawn straight into the window.
    engine->SetGamma(1.0f);
    engine->Clear();
    screen->DrawFilledBox(0, 0, 320, 240, grey, grey, grey, grey);
    Finish();
    ExpectNear(At(100, 100), 64, 64, 64, "unchanged, read after it was shown");
}
}  // namespace
