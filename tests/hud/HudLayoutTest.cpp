// Where the HUD puts its pieces, read from the headless engine's record of one
// frame's 2D draws, at the layout's own 1280 x 1024 and at 800 x 600, where it
// keeps its shape in the middle of the frame.
#include "HudFixture.h"

#include "presentation/DebugOverlay.h"
#include "presentation/Presentation.h"

#include <algorithm>
#include <cmath>

using namespace grumlet;
using namespace grumlet::hudtest;

namespace {

const std::vector<std::string> kPictures = {
    "HUDShield", "HUDCubeGREEN", "HUDHeart", "PosTex",   "CursorArrowTex", "KulaTex",
    "Goodie2",   "Goodie5",      "Goodie6",  "Goodie7",  "scorefont",      "m0_info"};

// Reference places in frame pixels, worked out by hand from the size of the
// 2D screen: the frame's largest 5:4 rectangle, centred (at 800 x 600 it is
// 750 x 600 from x = 25).
struct Layout {
    int W, H;      // the frame
    float right;   // the 2D screen's right edge
    float shieldX, shieldY, shieldW, shieldH;
    float cubeX1, cubeStep, cubeY, cube;
    float columnStep, ballY, ball;   // columns at right - k * columnStep
    float heartY, heart;             // heart size without the pulse
    float giftX, giftY, gift;
    float keyX, keyY[3], key;
    float barX1, barX2, barTop, barBottom;
    float markerY, marker;           // marker size without the pulse
    float scoreX, scoreY, giftCountX;
};

const Layout kLayouts[] = {
    {1280, 1024, 1280, 224.8f, 73, 426, 106, 154, 36, 48.76f, 45, 35, 93, 44, 48, 45, 75, 930.91f, 106,
     1174, {930.91f, 853.33f, 775.76f}, 91, 213, 1067, 938.67f, 950.86f, 945.23f, 42, 752.94f,
     26.26f, 91},
    {800, 600, 775, 156.72f, 42, 250, 62, 115.23f, 21, 28.57f, 26, 20, 54, 25, 28, 26, 69, 545.45f, 62, 713,
     {545.45f, 500, 454.55f}, 53, 150, 650, 550, 557.14f, 553.85f, 25, 466.18f, 15.38f, 78},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.W << "x" << l.H; }

constexpr float kTol = 0.6f;

class HudLayout : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        const Layout& l = GetParam();
        if (!folder_.LinkShippedData({{"log", "0"}})) GTEST_SKIP() << "no built game folder";
        game_ = std::make_unique<TMainForm>(HeadlessOptions(folder_.dir(), l.W, l.H, 16));
        ASSERT_TRUE(game_->FormCreate());
        RunContext& run = game_->Run;
        // The ball and goodie pictures come with their managers; a stand-in
        // serves where a manager has not registered them.
        for (const char* name : {"KulaTex", "Goodie2", "Goodie5", "Goodie6", "Goodie7"}) {
            if (run.Globals->GetTex(name)) continue;
            folder_.Picture(std::string("stand-in/") + name + ".png");
            run.TextureFactory->LoadTexture(folder_.dir() + "/stand-in/" + name + ".png", name);
        }
        game_->World = std::make_unique<LevelWorld>(run);
        LevelWorld& w = *game_->World;
        w.LevelIntroTime = 5;   // past the level's fade-in and title
        w.LevelInfo.MinX = -20;
        w.LevelInfo.MaxX = 180;
        w.GiftsLeft = 7;
        w.Hero.PlayerX = 30;   // a quarter of the way
        w.Hero.PlayerHealth = 3;
        w.Hero.PlayerAmmo = 12;
        w.Hero.HasRedKey = true;
        game_->Progress.PlayerLives = 3;
        game_->Progress.ProfileData.Score = 12345;
    }

    std::vector<Draw> Frame() {
        RunContext& run = game_->Run;
        run.FrameTime = 16;
        run.Engine->Clear(0);
        DrawHud(*game_->World, run, game_->Progress);
        return Draws(run, kPictures);
    }

    GameFolder folder_;
    std::unique_ptr<TMainForm> game_;
};

void ExpectAt(const Draw& d, float cx, float cy, float w, float h) {
    EXPECT_NEAR(d.cx(), cx, kTol) << d.picture;
    EXPECT_NEAR(d.cy(), cy, kTol) << d.picture;
    EXPECT_NEAR(d.w(), w, kTol) << d.picture;
    EXPECT_NEAR(d.h(), h, kTol) << d.picture;
}

TEST_P(HudLayout, EveryPieceSitsAtItsPlaceForTheScreenSize) {
    const Layout& l = GetParam();
    const std::vector<Draw> draws = Frame();

    const auto shield = Only(draws, "HUDShield");
    ASSERT_EQ(shield.size(), 1u);
    ExpectAt(shield[0], l.shieldX, l.shieldY, l.shieldW, l.shieldH);

    // Five dark cubes, then the three of the hero's health in white over the first three.
    const auto cubes = Only(draws, "HUDCubeGREEN");
    ASSERT_EQ(cubes.size(), 8u);
    for (size_t i = 0; i < cubes.size(); ++i) {
        const int k = static_cast<int>(i < 5 ? i : i - 5);
        ExpectAt(cubes[i], l.cubeX1 + static_cast<float>(k) * l.cubeStep, l.cubeY, l.cube, l.cube);
        EXPECT_NEAR(cubes[i].first.a, i < 5 ? 0.2f : 1.0f, 0.01f);
        EXPECT_NEAR(cubes[i].first.r, i < 5 ? 0.0f : 1.0f, 0.01f);
    }

    // Twelve balls growing leftward from the right edge, drawn from the far one.
    const auto balls = Only(draws, "KulaTex");
    ASSERT_EQ(balls.size(), 12u);
    for (size_t i = 0; i < balls.size(); ++i)
        ExpectAt(balls[i], l.right - static_cast<float>(12 - i) * l.columnStep,
                 l.ballY, l.ball, l.ball);

    // Three hearts in the same columns, pulsing together with the level marker.
    const auto hearts = Only(draws, "HUDHeart");
    const auto marker = Only(draws, "PosTex");
    ASSERT_EQ(hearts.size(), 3u);
    ASSERT_EQ(marker.size(), 1u);
    const float pulse = hearts[0].w() - l.heart;
    EXPECT_LE(std::fabs(pulse), 8.01f);
    for (size_t i = 0; i < hearts.size(); ++i)
        ExpectAt(hearts[i], l.right - static_cast<float>(3 - i) * l.columnStep,
                 l.heartY, l.heart + pulse, l.heart + pulse);
    ExpectAt(marker[0], l.barX1 + 0.25f * (l.barX2 - l.barX1), l.markerY, l.marker + pulse,
             l.marker + pulse);

    const auto gift = Only(draws, "Goodie2");
    ASSERT_EQ(gift.size(), 1u);
    ExpectAt(gift[0], l.giftX, l.giftY, l.gift, l.gift);

    // Red key held: bright; the others a dark silhouette.
    const char* keyNames[] = {"Goodie5", "Goodie6", "Goodie7"};
    for (int k = 0; k < 3; ++k) {
        const auto key = Only(draws, keyNames[k]);
        ASSERT_EQ(key.size(), 1u) << keyNames[k];
        ExpectAt(key[0], l.keyX, l.keyY[k], l.key, l.key);
        EXPECT_NEAR(key[0].first.a, k == 0 ? 1.0f : 0.35f, 0.01f);
        EXPECT_NEAR(key[0].first.r, k == 0 ? 1.0f : 0.0f, 0.01f);
    }

    // The progress bar: the one untextured box starting at a sixth of the width.
    const auto bar = std::find_if(draws.begin(), draws.end(), [&](const Draw& d) {
        return d.picture.empty() && std::fabs(d.x1 - l.barX1) < kTol;
    });
    ASSERT_NE(bar, draws.end());
    EXPECT_NEAR(bar->x2, l.barX2, kTol);
    EXPECT_NEAR(bar->y1, l.barTop, kTol);
    EXPECT_NEAR(bar->y2, l.barBottom, kTol);

    // Score digits from the left edge at the top, the gift count beside the gift.
    const auto glyphs = Only(draws, "scorefont");
    std::vector<Draw> score, count;
    for (const Draw& g : glyphs) (g.cy() < static_cast<float>(l.H) / 2 ? score : count).push_back(g);
    ASSERT_EQ(score.size(), 5u);
    ASSERT_EQ(count.size(), 1u);
    EXPECT_NEAR(score[0].x1, l.scoreX, 0.1f * static_cast<float>(l.W) / 1280 * 40);
    EXPECT_GE(score[0].y1, l.scoreY - 1);
    EXPECT_LT(score[0].y1, l.scoreY + 0.05f * static_cast<float>(l.H));
    EXPECT_LT(score[4].x1 - score[0].x1, l.shieldW);   // tightly spaced
    EXPECT_NEAR(count[0].x1, l.giftCountX, 0.1f * static_cast<float>(l.W) / 1280 * 60);
    EXPECT_NEAR(score[0].first.a, 0.9f, 0.01f);
}

TEST_P(HudLayout, HealthCubesAndLevelMarkerFollowTheirValues) {
    const Layout& l = GetParam();
    LevelWorld& w = *game_->World;
    struct Case {
        int health;
        float playerX;
        int whiteCubes;
        float markerX;
    };
    const Case cases[] = {
        {0, -20, 0, l.barX1},                            // no health, at min_x
        {5, 180, 5, l.barX2},                            // full health, at max_x
        {2, 230, 2, l.barX2 + 0.25f * (l.barX2 - l.barX1)},   // past max_x: off the bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        w.Hero.PlayerHealth = c.health;
        w.Hero.PlayerX = c.playerX;
        const auto draws = Frame();
        const auto cubes = Only(draws, "HUDCubeGREEN");
        ASSERT_EQ(cubes.size(), static_cast<size_t>(5 + c.whiteCubes));
        const auto marker = Only(draws, "PosTex");
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_NEAR(marker[0].cx(), c.markerX, kTol);
    }
}

TEST_P(HudLayout, LevelFadesInFromBlackWhileItsTitleComesAndGoes) {
    const Layout& l = GetParam();
    LevelWorld& w = *game_->World;
    w.LevelIntroTime = 0;
    auto fullScreenBox = [&](const std::vector<Draw>& draws) -> const Draw* {
        for (auto it = draws.rbegin(); it != draws.rend(); ++it)
            if (it->picture.empty() && it->x1 == 0 && it->y1 == 0 &&
                it->x2 == static_cast<float>(l.W) && it->y2 == static_cast<float>(l.H))
                return &*it;
        return nullptr;
    };
    int firstFullTitle = -1, lastTitle = -1, lastBlack = -1;
    for (int frame = 1; frame <= 500; ++frame) {
        const auto draws = Frame();
        const auto title = Only(draws, "m0_info");
        if (const Draw* black = fullScreenBox(draws)) {
            lastBlack = frame;
            if (frame == 1) {
                EXPECT_NEAR(black->first.a, 1 - 0.008f, 0.005f);
            }
        }
        if (!title.empty()) {
            lastTitle = frame;
            if (firstFullTitle < 0 && title[0].first.a == 1) firstFullTitle = frame;
            // The caption strip of 512 x 32 at W / 940, centred a quarter down.
            EXPECT_NEAR(title[0].cy(), static_cast<float>(l.H / 4), 1);
        }
    }
    // 16 ms frames: black for 2 s, the title full at about 2.8 s and gone at about 6.5 s.
    EXPECT_NEAR(lastBlack, 125, 1);
    EXPECT_NEAR(firstFullTitle * 0.016, 2.77, 0.02);
    EXPECT_NEAR(lastTitle * 0.016, 6.52, 0.02);
    EXPECT_FLOAT_EQ(w.LevelIntroTime, 5);

    // A hurt flash fades linearly to nothing.
    w.Hero.Flash(0.5f, 0.8f);
    const Draw* flash = nullptr;
    auto draws = Frame();
    ASSERT_NE(flash = fullScreenBox(draws), nullptr);
    EXPECT_NEAR(flash->first.a, 0.8f * (0.5f - 0.016f) / 0.5f, 0.005f);
    for (int frame = 0; frame < 31; ++frame) Frame();
    EXPECT_FLOAT_EQ(w.Hero.FlashTime, 0);
    draws = Frame();
    EXPECT_EQ(fullScreenBox(draws), nullptr);
}

TEST_P(HudLayout, HazeAndShadeFrameTheScreen) {
    const Layout& l = GetParam();
    LevelWorld& w = *game_->World;
    w.LevelInfo.FogR = 0.2f;
    w.LevelInfo.FogG = 0.4f;
    w.LevelInfo.FogB = 0.8f;
    w.CameraY = 10;   // alpha 10^3 / 8000
    const auto draws = Frame();
    ASSERT_GE(draws.size(), 2u);
    const Draw& haze = draws[0];
    EXPECT_TRUE(haze.picture.empty());
    EXPECT_NEAR(haze.y2, static_cast<float>(l.H / 4), kTol);
    EXPECT_NEAR(haze.x2, static_cast<float>(l.W), kTol);
    EXPECT_NEAR(haze.first.a, 0.125f, 0.01f);
    EXPECT_NEAR(haze.first.b, 0.8f, 0.01f);
    EXPECT_NEAR(haze.last.a, 0.0f, 0.01f);
    const Draw& shade = draws[1];
    EXPECT_NEAR(shade.y1, static_cast<float>(l.H - l.H / 8), kTol);
    EXPECT_NEAR(shade.y2, static_cast<float>(l.H), kTol);
    EXPECT_NEAR(shade.first.a, 0.0f, 0.01f);
    EXPECT_NEAR(shade.last.a, 0.5f, 0.01f);
}

TEST_P(HudLayout, DebugOverlayOnlyWithTheSettingMarkersUnderTheHudTextOverIt) {
    RunContext& run = game_->Run;
    LevelWorld& w = *game_->World;
    w.Camera = std::make_unique<tv::Camera>(*run.Engine);
    w.Camera->SetCamera(30, 3, -10, 30, 3, 25);
    w.Hero.PlayerY = 2.7f;

    auto indexOf = [](const std::vector<Draw>& draws, const std::string& picture) {
        for (size_t i = 0; i < draws.size(); ++i)
            if (draws[i].picture == picture) return i;
        return draws.size();
    };
    const auto plain = Frame();
    run.Settings.Debug = 1;
    const auto debug = Frame();

    // The hero's body ring (12 segments of two triangles) before the shield;
    // unknown-texture draws (the console font) after the level marker.
    const size_t shield = indexOf(debug, "HUDShield"), marker = indexOf(debug, "PosTex");
    ASSERT_LT(shield, debug.size());
    ASSERT_LT(marker, debug.size());
    size_t rings = 0, text = 0;
    for (size_t i = 0; i < debug.size(); ++i) {
        if (debug[i].picture.empty() && debug[i].vertices == 72) {
            EXPECT_LT(i, shield);
            ++rings;
        }
        if (debug[i].picture == "?") {
            EXPECT_GT(i, marker);
            ++text;
        }
    }
    EXPECT_EQ(rings, 1u);
    EXPECT_GE(text, 30u);   // one draw per text line
    for (const Draw& d : plain) EXPECT_NE(d.picture, "?");
    // Besides the text: the ring and the dots at the hero's feet and head.
    const auto pictures = std::count_if(debug.begin(), debug.end(),
                                        [](const Draw& d) { return d.picture != "?"; });
    EXPECT_EQ(static_cast<size_t>(pictures), plain.size() + 3);
}

// The value lines include the enemy's collision result ("cpu.kol:"), read
// from what the enemy update kept rather than run again.
TEST_P(HudLayout, DebugLinesIncludeTheEnemyCollision) {
    RunContext& run = game_->Run;
    const auto lines = DebugTextLines(*game_->World, run);
    const auto kol = std::find_if(lines.begin(), lines.end(),
                                  [](const TDebugLine& l) { return l.label == "cpu.kol:"; });
    ASSERT_NE(kol, lines.end());
    EXPECT_EQ(kol->value, "0");
    // Like every line of the overlay, 200 pixels in from the 2D screen's width.
    EXPECT_FLOAT_EQ(kol->x, static_cast<float>(run.ScreenWidth - 200));
    EXPECT_FLOAT_EQ(kol->y, 360);
    EXPECT_EQ(kol->colour, tv::Globals::RGBA(1, 0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::to_string(info.param.W) + "x" +
                                    std::to_string(info.param.H);
                         });

}  // namespace
