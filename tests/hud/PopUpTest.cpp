// Tutorial banners opening and closing by the hero's distance, their fades
// across a level change, and the mission-end screen's timing.
#include "HudFixture.h"

#include "presentation/Presentation.h"

using namespace grumlet;
using namespace grumlet::hudtest;

namespace {

constexpr float kFrameMs = 16;

class PopUps : public ::testing::Test {
protected:
    void SetUp() override {
        // Level 0: banner 1 at x 10 (range 3), banner 2 at x 10 with range 0,
        // banner 4 whose picture is missing; a section that is no number.
        folder_.Write("lvl/level0/popup.rdi",
                      "[1]\nx=10\ny=0\nrange=3\ntex=tut_a\n"
                      "[2]\nx=10\ny=0\nrange=0\ntex=tut_a\n"
                      "[4]\nx=40\ny=0\nrange=2.5\ntex=tut_gone\n"
                      "[extra]\nx=1\nrange=100\ntex=tut_a\n");
        // Level 1: banner 1 far away, with its own picture.
        folder_.Write("lvl/level1/popup.rdi", "[1]\nx=100\ny=0\nrange=3\ntex=tut_b\n");
        folder_.Picture("gfx/tut/tut_a_pl.dds");
        folder_.Picture("gfx/tut/tut_b_pl.dds");
        game_ = BareGame(folder_.dir(), 800, 600);
        Load(0);
    }

    void Load(int level) {
        RunContext& run = game_->Run;
        if (game_->World) UnloadPopups(game_->World->PopUp, run);
        game_->World.reset();
        game_->World = std::make_unique<LevelWorld>(run);
        LoadPopups(game_->World->PopUp, game_->World->LevelInfo, run, level);
    }

    // The hero's middle at (x, 0).
    void HeroAt(float x) {
        THero& hero = game_->World->Hero;
        hero.PlayerX = x;
        hero.PlayerY = -hero.BodyOffset;
    }

    // One frame of the banners; the drawn banners.
    std::vector<Draw> Frame() {
        RunContext& run = game_->Run;
        run.FrameTime = kFrameMs;
        run.Engine->Clear(0);
        UpdatePopups(game_->World->PopUp, game_->World->Hero, run);
        return Draws(run, {"tut_a", "tut_b"});
    }

    int32_t State(int n) const { return game_->Run.Play.PopupFades.PopupState[n]; }
    float Alpha(int n) const { return game_->Run.Play.PopupFades.PopupAlpha[n]; }

    GameFolder folder_;
    std::unique_ptr<TMainForm> game_;
};

TEST_F(PopUps, LevelFileGivesTheNumberedTriggers) {
    const TPopUpUnit& unit = game_->World->PopUp;
    EXPECT_EQ(unit.PopupCount, 3);
    EXPECT_TRUE(unit.Popups[1].Active);
    EXPECT_TRUE(unit.Popups[2].Active);
    EXPECT_FALSE(unit.Popups[3].Active);
    EXPECT_TRUE(unit.Popups[4].Active);
    EXPECT_FLOAT_EQ(unit.Popups[4].Range, 2.5f);
    // The pictures come with the level: none is decoded in the middle of play.
    EXPECT_NE(game_->Run.Globals->GetTex("tut_a"), 0);

    // A level without a pop-up file has none.
    Load(5);
    EXPECT_EQ(game_->World->PopUp.PopupCount, 0);
    EXPECT_EQ(game_->Run.Globals->GetTex("tut_a"), 0);
    HeroAt(10);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(State(1), PopupFade::Hidden);
}

TEST_F(PopUps, BannerGrowsInOverAFifthOfASecondAndShrinksOutOverTwo) {
    HeroAt(0);
    EXPECT_TRUE(Frame().empty());

    HeroAt(9);   // within range 3 of banner 1; banner 2 (range 0) never opens
    int frames = 0;
    std::vector<Draw> banner;
    do {
        banner = Only(Frame(), "tut_a");
        ++frames;
        ASSERT_EQ(banner.size(), 1u);
        EXPECT_EQ(State(2), PopupFade::Hidden);
    } while (State(1) == PopupFade::FadingIn);
    EXPECT_EQ(frames, 7);   // 0.01 per ms: full after 100 ms
    EXPECT_EQ(State(1), PopupFade::Shown);
    EXPECT_FLOAT_EQ(Alpha(1), 1);

    // Shown: 800 layout units wide, a quarter as high, at the lower middle.
    banner = Only(Frame(), "tut_a");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_NEAR(banner[0].w(), 500, 0.01f);
    EXPECT_NEAR(banner[0].h(), 125, 0.01f);
    EXPECT_NEAR(banner[0].cx(), 400, 0.01f);
    EXPECT_NEAR(banner[0].cy(), 600 / 1.3f, 0.01f);

    // At exactly the range's distance it closes: 0.005 per ms, gone after 200 ms.
    HeroAt(7);
    frames = 0;
    while (State(1) != PopupFade::Hidden) {
        Frame();
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(Alpha(1), 0);
    EXPECT_NE(game_->Run.Globals->GetTex("tut_a"), 0) << "kept for the next time it opens";
    EXPECT_TRUE(Frame().empty());
}

// Two banners with one picture: registered once with the level, drawn by
// both, and freed when the level goes.
TEST_F(PopUps, SharedPictureIsLoadedOnceAndGoesWithTheLevel) {
    folder_.Write("lvl/level2/popup.rdi",
                  "[1]\nx=10\ny=0\nrange=3\ntex=tut_a\n"
                  "[2]\nx=14\ny=0\nrange=3\ntex=tut_a\n");
    Load(2);
    auto registered = [&] { return game_->Run.Globals->GetTex("tut_a") != 0; };
    const int id = game_->Run.Globals->GetTex("tut_a");
    ASSERT_NE(id, 0);
    HeroAt(12);   // within both ranges
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Only(Frame(), "tut_a").size(), 2u);
    HeroAt(15.5f);   // banner 1 closes, banner 2 stays
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(State(1), PopupFade::Hidden);
    EXPECT_EQ(Only(Frame(), "tut_a").size(), 1u);
    HeroAt(30);
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(State(2), PopupFade::Hidden);
    EXPECT_EQ(game_->Run.Globals->GetTex("tut_a"), id);
    Load(5);
    EXPECT_FALSE(registered());
}

TEST_F(PopUps, LeavingDuringTheFadeInClosesComingBackDuringTheFadeOutWaits) {
    HeroAt(10);
    Frame();
    Frame();
    EXPECT_EQ(State(1), PopupFade::FadingIn);
    HeroAt(20);
    Frame();
    EXPECT_EQ(State(1), PopupFade::FadingOut);
    HeroAt(10);   // back in range: the banner first fades out fully
    int frames = 0;
    while (State(1) == PopupFade::FadingOut) {
        Frame();
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(State(1), PopupFade::Hidden);
    Frame();
    EXPECT_EQ(State(1), PopupFade::FadingIn);
}

// Its missing picture is logged once, as the level loads; the banner draws
// nothing (no blank box) but still opens and closes.
TEST_F(PopUps, TriggerWithoutItsPictureStillOpensAndCloses) {
    auto logged = [&] {
        int n = 0;
        for (const auto& line : game_->Run.Engine->LogHistory())
            n += line.find("texture not found: ") != std::string::npos &&
                 line.find("gfx/tut/tut_gone_pl.dds") != std::string::npos;
        return n;
    };
    EXPECT_EQ(logged(), 1);
    for (int opening = 0; opening < 2; ++opening) {
        HeroAt(40);
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(Frame().empty());
        EXPECT_EQ(State(4), PopupFade::Shown);
        HeroAt(0);
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_EQ(State(4), PopupFade::Hidden);
        EXPECT_EQ(logged(), 1);
    }
}

TEST_F(PopUps, FadesGoOnIntoTheNextLevel) {
    struct Case {
        const char* what;
        float startX;      // the hero's start in level 1, whose banner 1 is at x 100
        bool fadesOut;
    };
    for (const Case& c : {Case{"starting away from it", 0, true}, Case{"starting in its range", 100, false}}) {
        SCOPED_TRACE(c.what);
        Load(0);
        HeroAt(10);
        for (int i = 0; i < 10; ++i) Frame();
        ASSERT_EQ(State(1), PopupFade::Shown);

        // The level ends with banner 1 shown; level 1's banner 1 takes over its fade.
        Load(1);
        HeroAt(c.startX);
        const auto first = Frame();
        ASSERT_EQ(Only(first, "tut_b").size(), 1u);
        EXPECT_EQ(State(1), c.fadesOut ? PopupFade::FadingOut : PopupFade::Shown);
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_EQ(State(1), c.fadesOut ? PopupFade::Hidden : PopupFade::Shown);
    }
}

// ---------------------------------------------------------------------------
// Mission end
// ---------------------------------------------------------------------------

TEST(MissionEnd, PictureFadesGrowsAndLeavesTheLevelAfterSevenSeconds) {
    GameFolder folder;
    folder.Picture("mission.png");
    struct Case {
        bool replay;
        int32_t next;
    };
    for (const Case c : {Case{false, State::LevelCompleted}, Case{true, State::QuitLevel}}) {
        SCOPED_TRACE(c.replay ? "replay" : "campaign");
        auto game = BareGame(folder.dir(), 1280, 1024);
        RunContext& run = game->Run;
        run.TextureFactory->LoadTexture(folder.dir() + "/mission.png", "End_Mission");
        game->World = std::make_unique<LevelWorld>(run);
        LevelWorld& w = *game->World;
        w.MissionComplete = true;
        w.LevelIntroTime = 5;
        game->Progress.ReplayMode = c.replay;
        run.GameState = State::Playing;

        // 0.035 per ms: the timer passes 250 on frame 447 at 16 ms.
        int frame = 0;
        while (run.GameState == State::Playing) {
            ASSERT_LT(++frame, 1000);
            run.FrameTime = kFrameMs;
            run.Engine->Clear(0);
            DrawHud(w, run, game->Progress);
            const auto picture = Only(Draws(run, {"End_Mission"}), "End_Mission");
            ASSERT_EQ(picture.size(), 1u);
            const float t = w.PopUp.MissionTimer;
            const float expectedAlpha = t < 50 ? t / 50 : t < 150 ? 1 : t < 250 ? 1 - (t - 150) / 100 : 0;
            EXPECT_NEAR(picture[0].first.a, expectedAlpha, 0.005f) << "t " << t;
            EXPECT_NEAR(picture[0].w(), 512 * (t / 1000 + 1), 0.01f);
            EXPECT_NEAR(picture[0].cx(), 640, 0.01f);
        }
        EXPECT_EQ(frame, 447);
        EXPECT_EQ(run.GameState, c.next);
    }
}

}  // namespace
