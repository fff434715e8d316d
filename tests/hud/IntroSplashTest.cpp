// The start-up intro and the splash player at a fixed frame time.
#include "HudFixture.h"

#include "frontend/SplashScreen.h"

#include <algorithm>

using namespace grumlet;
using namespace grumlet::hudtest;

namespace {

// ---------------------------------------------------------------------------
// Intro
// ---------------------------------------------------------------------------

class Intro : public ::testing::Test {
protected:
    // Asks for the intro in the config so that FormCreate starts in IntroLogos. It skips the whole
    // fixture when LinkShippedData finds no built game folder.
    void SetUp() override {
        if (!folder_.LinkShippedData({{"intro", "1"}, {"log", "0"}}))
            GTEST_SKIP() << "no built game folder";
    }
    // A fresh start of the game, at 20 ms a frame.
    void Boot() {
        // Each call builds a new game over the same folder, and assigning game_ destroys the
        // previous game first. That lets one test boot once per case.
        game_ = std::make_unique<TMainForm>(HeadlessOptions(folder_.dir(), 800, 600, 20));
        ASSERT_TRUE(game_->FormCreate());
        ASSERT_EQ(game_->Run.GameState, State::IntroLogos);
    }

    // One AppIdle pass. At 20 ms a frame, pass n sits at about n × 20 ms, so pass 400 is 8 s in.
    void Pass() {
        bool done = false;
        game_->AppIdle(done);
    }
    // Writes button 0 straight into the engine's input snapshot. The value stays for every later
    // pass until it is set again, so "held" means left true across passes.
    void Button(bool down) { game_->Run.Engine->inputSnapshot().button[0] = down; }
    float Seconds() { return static_cast<float>(game_->Run.Engine->TickCount()) / 1000; }

    GameFolder folder_;
    std::unique_ptr<TMainForm> game_;
};

// `start` is taken as Seconds() minus IntroTime on the first pass showing logo 1. Logo starts are
// therefore measured from logo 1's own clock, not from boot.
TEST_F(Intro, ThreeLogosFadeOnTheirTimesThenTheMenuFollows) {
    Boot();
    const TMenuUnit& m = game_->Run.Menu;
    float logo1Full = -1, logo1Gone = -1, logo2Start = -1, logo3Start = -1, start = -1;
    float previousAlpha = 0;
    int previousLogo = 0;
    Pass();
    EXPECT_TRUE(game_->Run.SoundManager->IsSoundPlaying("intro"));
    // The 60 s cap on the engine clock ends the loop for an intro that never finishes. The
    // expectations below then fail instead of the test hanging.
    while (game_->Run.GameState == State::IntroLogos && Seconds() < 60) {
        Pass();
        if (m.IntroLogo == 1 && start < 0) start = Seconds() - m.IntroTime;
        if (m.IntroLogo == 1 && m.IntroAlpha == 1 && logo1Full < 0) logo1Full = m.IntroTime;
        // Records the first pass where logo 1's alpha falls to 0 after being above it, on logo 1's
        // own IntroTime.
        if (m.IntroLogo == 1 && previousAlpha > 0 && m.IntroAlpha == 0) logo1Gone = m.IntroTime;
        if (m.IntroLogo == 2 && previousLogo == 1) logo2Start = Seconds() - start;
        if (m.IntroLogo == 3 && previousLogo == 2) logo3Start = Seconds() - start;
        previousAlpha = m.IntroAlpha;
        previousLogo = m.IntroLogo;
    }
    // The tolerances grow with how many frame steps each mark spans: about one 20 ms frame for
    // logo 1, two for logo 2's start and four for logo 3's start.
    EXPECT_NEAR(logo1Full, 0.5f, 0.021f);
    EXPECT_NEAR(logo1Gone, 7.0f, 0.021f);
    EXPECT_NEAR(logo2Start, 7.8f, 0.041f);
    EXPECT_NEAR(logo3Start, 15.6f, 0.081f);
    // Logo 3 lasts 16 s; then the profile is read and the menu follows.
    EXPECT_NEAR(Seconds() - start, 31.6f, 0.1f);
    EXPECT_EQ(game_->Run.GameState, State::IntroDone);
}

// holdFromPass 0 puts the button down before the very first pass and never releases it. The second
// case presses at pass 400 and releases at 402.
TEST_F(Intro, EscapeOrClickSkipsOnceReleased) {
    struct Case {
        const char* what;
        int holdFromPass;   // -1: never
        int releaseAtPass;  // -1: never
        int skippedAtPass;
    };
    // Held from start-up: the latch starts open, so the first pass skips.
    // Pressed during logo 2 (pass 400 is 8 s in): the same pass skips.
    const Case cases[] = {{"held from start-up", 0, -1, 0}, {"click in logo 2", 400, 402, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        int pass = 0;
        // `pass` is incremented after the pass that left IntroLogos, so `pass - 1` is that pass's
        // index. The 1000-pass cap is 20 s of intro.
        for (; pass < 1000 && game_->Run.GameState == State::IntroLogos; ++pass) {
            if (pass == c.holdFromPass) Button(true);
            if (pass == c.releaseAtPass) Button(false);
            Pass();
            // Confirms the click case really lands during logo 2. The held-from-start-up case
            // leaves the loop at pass 0 and never reaches this check.
            if (pass == 400) {
                EXPECT_EQ(game_->Run.Menu.IntroLogo, 2);
            }
        }
        EXPECT_EQ(pass - 1, c.skippedAtPass);
        EXPECT_EQ(game_->Run.GameState, State::IntroDone);
        EXPECT_TRUE(game_->Run.Menu.ClickLatch);
        EXPECT_FALSE(game_->Run.SoundManager->IsSoundPlaying("intro"));
        // Releases the button and drops the game so the next case boots with nothing held.
        Button(false);
        game_.reset();
    }
}

// ---------------------------------------------------------------------------
// Splash player
// ---------------------------------------------------------------------------

class Splash : public ::testing::Test {
protected:
    // Needs no shipped data, so the splash tests never skip. The bare game has only the one 16 ×
    // 16 picture written here.
    void Start(int w = 800, int h = 600) {
        folder_.Picture("gfx/splash/pic.png", 16, 16);
        game_ = BareGame(folder_.dir(), w, h, 20);
        // One frame first, so the engine clock is past 0 as in a running game.
        game_->Run.Engine->RenderToScreen();
    }
    // Must run before LoadSplash. The keys follow the [splash] header and the tex line that points
    // at Start's picture.
    void Script(const std::string& keys) {
        folder_.Write("splash/test.rds", "[splash]\ntex=gfx/splash/pic.png\n" + keys);
    }
    Tsplashscreen& Player() { return *game_->Splash; }
    void Button(bool down) { game_->Run.Engine->inputSnapshot().button[0] = down; }
    // The textured draws of the last frame: the picture (the background box is untextured).
    std::vector<Draw> Textured() {
        std::vector<Draw> out;
        // With no names given, every textured draw is reported as "?". Keeping "?" therefore keeps
        // the picture and drops the untextured background box.
        for (const Draw& d : Draws(game_->Run, {})) if (d.picture == "?") out.push_back(d);
        return out;
    }

    GameFolder folder_;
    std::unique_ptr<TMainForm> game_;
};

// Fade-in 0.5 s, show 2 s, fade-out 0.5 s. At 0.3 s alpha is 0.3 / 0.5 = 0.6, and it is 1 in the
// middle. At 2.7 s, 0.2 s into the fade-out, it is 1 − 0.2 / 0.5 = 0.6. The splash ends after 3 s.
TEST_F(Splash, FadesInShowsFadesOutAndEndsAfterItsTime) {
    Start();
    Script("fadeintime=0.5\nshowtime=2\nfadeouttime=0.5\n");
    Player().LoadSplash("splash/test.rds");
    ASSERT_NE(Player().TextureId, -1);
    const int startTick = game_->Run.Engine->TickCount();
    int frames = 0, endTick = 0;
    float alphaEarly = -1, alphaAtMiddle = -1, alphaLate = -1;
    for (; frames < 1000; ++frames) {
        // The tick is read before SplashFrame, so `t` is the time of the frame about to be drawn.
        const int tick = game_->Run.Engine->TickCount();
        const bool ended = Player().SplashFrame();
        const auto pictures = Textured();
        const float t = static_cast<float>(tick - startTick) / 1000;
        if (!pictures.empty()) {
            // Frames are 20 ms apart, so 0.3, 1.5 and 2.7 s are exactly frames 15, 75 and 135. A
            // 0.001 window picks out one frame each.
            if (std::fabs(t - 0.3f) < 0.001f) alphaEarly = pictures[0].first.a;
            if (std::fabs(t - 1.5f) < 0.001f) alphaAtMiddle = pictures[0].first.a;
            if (std::fabs(t - 2.7f) < 0.001f) alphaLate = pictures[0].first.a;
        }
        if (ended) {
            endTick = tick;
            break;
        }
    }
    EXPECT_NEAR(alphaEarly, 0.6f, 0.01f);
    EXPECT_NEAR(alphaAtMiddle, 1.0f, 0.01f);
    EXPECT_NEAR(alphaLate, 0.6f, 0.01f);
    // The first frame whose time is past 3 s ends it.
    const float endTime = static_cast<float>(endTick - startTick) / 1000;
    EXPECT_GT(endTime, 3.0f);
    // The upper bound allows one 20 ms frame past the 3 s end.
    EXPECT_LE(endTime, 3.021f);
    EXPECT_EQ(Player().TextureId, -1);
    // Ending unloads the picture: TextureId is back to −1 and "splashtex" no longer resolves.
    EXPECT_EQ(game_->Run.Globals->GetTex("splashtex"), 0);
}

TEST_F(Splash, AClickEndsItOnlyWhenAllowedAndAfterARelease) {
    struct Case {
        int endByClick;
        bool endsEarly;
    };
    // The button is already down when the splash loads. Ten frames then pass without an end even
    // with endbyclick=1, so a press carried over from the screen before never counts. Only a fresh
    // press after a release may end the splash.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE("endbyclick=" + std::to_string(c.endByClick));
        Start();
        Script("endbyclick=" + std::to_string(c.endByClick) + "\nshowtime=5\n");
        Button(true);   // still held from the screen before
        Player().LoadSplash("splash/test.rds");
        for (int i = 0; i < 10; ++i) ASSERT_FALSE(Player().SplashFrame());
        Button(false);
        ASSERT_FALSE(Player().SplashFrame());
        Button(true);
        const bool ended = Player().SplashFrame();
        EXPECT_EQ(ended, c.endsEarly);
        EXPECT_TRUE(game_->Run.Menu.SkipLatch || !c.endsEarly);
        Button(false);
        // When the click was refused, the splash runs out its own time, capped at 1000 frames.
        if (!ended) {
            int frames = 0;
            while (!Player().SplashFrame()) ASSERT_LT(++frames, 1000);
        }
        game_.reset();
    }
}

// At 1024 × 768 the 2D scale is 1280/1024 across and 1024/768 down. size_x=512 gives 512 / 1.25 =
// 409.6 wide and 512 / (4/3) = 384 tall, so size_y=100 leaves no mark. The picture is centred at
// 512, 384.
TEST_F(Splash, SizeXGivesBothSidesInLayoutUnits) {
    Start(1024, 768);
    Script("size_x=512\nsize_y=100\nfadeintime=0\n");
    Player().LoadSplash("splash/test.rds");
    Player().SplashFrame();
    Player().SplashFrame();
    const auto pictures = Textured();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].w(), 409.6f, 0.01f);
    EXPECT_NEAR(pictures[0].h(), 384.0f, 0.01f);
    EXPECT_NEAR(pictures[0].cx(), 512.0f, 0.01f);
    EXPECT_NEAR(pictures[0].cy(), 384.0f, 0.01f);
}

// A missing script is logged with its path. It draws nothing and ends on the second frame, not the
// first.
TEST_F(Splash, MissingScriptShowsNothingAndEndsOnTheSecondFrame) {
    Start();
    Player().LoadSplash("splash/missing.rds");
    const auto& log = game_->Run.Engine->LogHistory();
    EXPECT_NE(std::find(log.begin(), log.end(), "laduje splash z splash/missing.rds"), log.end());
    EXPECT_FALSE(Player().SplashFrame());
    EXPECT_TRUE(Textured().empty());
    EXPECT_TRUE(Player().SplashFrame());
    EXPECT_TRUE(Textured().empty());
}

// A tex path that climbs out of the game folder leaves TextureId at −1 and is logged by name.
TEST_F(Splash, PictureOutsideTheGameFolderIsNotLoaded) {
    Start();
    folder_.Write("splash/test.rds", "[splash]\ntex=../../etc/passwd\n");
    Player().LoadSplash("splash/test.rds");
    EXPECT_EQ(Player().TextureId, -1);
    const auto& log = game_->Run.Engine->LogHistory();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "texture outside the game folder, not loaded: ../../etc/passwd"),
              log.end());
}

// Each phase is held to 0…60 s. 1e38 becomes 60 and −5 becomes 0; 60 is in range, so it is kept
// without a log line. The result is 60 + 60 s at 20 ms, about 6000 frames, hence the 5900–6100
// window.
TEST_F(Splash, PhasesAreHeldToAMinuteAndAnUnreadScriptIsNamed) {
    Start();
    const auto logged = [this](const std::string& part) {
        const auto& log = game_->Run.Engine->LogHistory();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // A picture for ever that no click could end.
    Script("showtime=1e38\nfadeintime=-5\nfadeouttime=60\nendbyclick=0\n");
    Player().LoadSplash("splash/test.rds");
    EXPECT_FLOAT_EQ(Player().ShowTime, kMaxSplashPhaseSeconds);
    EXPECT_FLOAT_EQ(Player().FadeInTime, 0.0f);
    EXPECT_FLOAT_EQ(Player().FadeOutTime, 60.0f);
    EXPECT_TRUE(logged("splash/test.rds: showtime=1e+38 is not between 0 and 60 seconds, 60 used"));
    EXPECT_TRUE(logged("splash/test.rds: fadeintime=-5 is not between 0 and 60 seconds, 0 used"));
    EXPECT_FALSE(logged("fadeouttime="));
    // 20 ms frames: the two minutes end it, a little over 6000 frames.
    int frames = 0;
    while (!Player().SplashFrame()) ASSERT_LT(++frames, 6100);
    EXPECT_GT(frames, 5900);

    // A script too large to be one is named, and shows nothing.
    folder_.Write("splash/test.rds", "[splash]\nshowtime=5\n" + std::string(5 << 20, ';'));
    Player().LoadSplash("splash/test.rds");
    EXPECT_TRUE(logged("splash/test.rds is larger than 4194304 bytes, not read"));
    EXPECT_FLOAT_EQ(Player().ShowTime, 1.0f);
}

}  // namespace
