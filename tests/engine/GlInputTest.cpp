// Window events through the GL backend: keys, pointer, the warp that
// re-centres the pointer (which must not count as movement), closing.
#include "TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

TEST(GlInput, KeysPointerWarpAndClose) {
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(320, 240, true));
    tv::Input input(engine);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;   // the pointer is the game's
    Push(focus);
    engine.PumpEvents();
    int dx, dy, wheel, x, y;
    int16_t b1, b2, b3;
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);   // whatever came before

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_Z;
    Push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 100;
    button.button.y = 80;
    Push(button);
    Push(Motion(110, 85));
    ASSERT_TRUE(engine.PumpEvents());
    EXPECT_TRUE(input.IsKeyPressed(tv::Key::Z));
    EXPECT_FALSE(input.IsKeyPressed(tv::Key::X));
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 85);
    EXPECT_EQ(b1, 1);

    // Re-centring the pointer adds no movement; moving after it does.
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);
    input.CentreCursor();
    engine.PumpEvents();
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    // Movement adds up over several pumps until it is asked for.
    Push(Motion(167, 118));
    engine.PumpEvents();
    Push(Motion(170, 118));
    engine.PumpEvents();
    input.GetMouseMove(dx, dy, b1, b2, b3, wheel);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -2);

    engine.RenderToScreen();   // the frame that saw the key ends
    key.type = SDL_KEYUP;
    Push(key);
    engine.PumpEvents();
    EXPECT_FALSE(input.IsKeyPressed(tv::Key::Z));

    SDL_Event close{};
    close.type = SDL_QUIT;
    Push(close);
    EXPECT_FALSE(engine.PumpEvents());
    EXPECT_TRUE(engine.QuitRequested());
}

// What belongs to the window stays out of the game's input: F11 and
// Alt+Enter switch full screen, focus and minimising are notices for the
// shell, and a window of another shape than the frame shows it scaled with
// bars, the pointer mapped back to frame pixels.
TEST(GlInput, WindowKeysNoticesAndAScaledPicture) {
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(320, 240, true));
    tv::Input input(engine);
    engine.PumpEvents();
    engine.TakePlayerAway();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    Push(key);
    ASSERT_TRUE(engine.PumpEvents());
    EXPECT_FALSE(engine.inputSnapshot().keys[SDL_SCANCODE_F11]);
    const bool switched = engine.TakeFullScreenChange();
    EXPECT_EQ(engine.Window().fullScreen, switched);
    EXPECT_FALSE(engine.TakeFullScreenChange()) << "once";
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    Push(key);
    engine.PumpEvents();
    EXPECT_FALSE(engine.inputSnapshot().keys[SDL_SCANCODE_RETURN]) << "Alt+Enter is no Enter";
    if (switched) {
        EXPECT_TRUE(engine.TakeFullScreenChange());
        EXPECT_FALSE(engine.Window().fullScreen);
    }
    key.key.keysym.mod = KMOD_NONE;
    Push(key);
    engine.PumpEvents();
    EXPECT_TRUE(engine.inputSnapshot().keys[SDL_SCANCODE_RETURN]) << "a plain Enter is the game's";

    // The player turns away: focus lost or minimised. Focus coming back
    // before anyone asked takes the notice back.
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        window.window.event = away;
        Push(window);
        engine.PumpEvents();
        EXPECT_TRUE(engine.TakePlayerAway()) << int(away);
        EXPECT_FALSE(engine.TakePlayerAway()) << "once";
    }
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(window);
    window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(window);
    engine.PumpEvents();
    EXPECT_FALSE(engine.TakePlayerAway());
    engine.MarkPlayerAway();   // a game controller went away
    EXPECT_TRUE(engine.TakePlayerAway());

    // The 320 x 240 frame in a 640 x 120 window: 160 x 120 from x = 240.
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowSize(sdlWindow, 640, 120);
    engine.PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    if (w != 640 || h != 120) GTEST_SKIP() << "this video driver keeps the window's size";
    Push(Motion(240 + 80, 60));
    engine.PumpEvents();
    int x = 0, y = 0;
    int16_t b1 = 0;
    input.GetMouseState(x, y, b1);
    EXPECT_NEAR(x, 160, 1);
    EXPECT_NEAR(y, 120, 1);
    Push(Motion(100, 10));   // on the bar at the left: left of the frame
    engine.PumpEvents();
    input.GetMouseState(x, y, b1);
    EXPECT_LT(x, 0);
    engine.Clear();
    engine.RenderToScreen();   // drawn scaled, without a complaint from GL
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(engine.renderer().ReadPixels(pixels, w, h));
    EXPECT_EQ(w, 320) << "the frame keeps its size";
    EXPECT_EQ(h, 240);
}

// A click or a key tap that begins and ends between two frames (a slow frame,
// a quick finger) is seen by the next frame, then released.
TEST(GlInput, TapsShorterThanAFrameAreNotLost) {
    tv::Engine engine(tv::BackendKind::Gl);
    ASSERT_TRUE(engine.InitWindowed(320, 240, true));
    tv::Input input(engine);
    engine.PumpEvents();
    engine.RenderToScreen();

    SDL_Event button{};
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 50;
    button.button.y = 60;
    SDL_Event key{};
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        button.type = type;
        Push(button);
    }
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        key.type = type;
        Push(key);
    }
    ASSERT_TRUE(engine.PumpEvents());
    int x, y;
    int16_t b1;
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(b1, 1) << "the frame after the click sees it";
    EXPECT_TRUE(input.IsKeyPressed(tv::Key::Escape));
    engine.RenderToScreen();
    engine.PumpEvents();
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(b1, 0) << "and the next one sees it released";
    EXPECT_FALSE(input.IsKeyPressed(tv::Key::Escape));

    // A press seen after a frame read its input and released before the next
    // frame reads it also counts once.
    button.type = SDL_MOUSEBUTTONDOWN;
    Push(button);
    engine.RenderToScreen();   // pumps the press after the frame is shown
    button.type = SDL_MOUSEBUTTONUP;
    Push(button);
    engine.PumpEvents();
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(b1, 1);
    engine.RenderToScreen();
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(b1, 0);

    // A press that frames have seen is released at once.
    Push(button = [] {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        return e;
    }());
    engine.PumpEvents();
    engine.RenderToScreen();
    button.type = SDL_MOUSEBUTTONUP;
    Push(button);
    engine.PumpEvents();
    input.GetMouseState(x, y, b1);
    EXPECT_EQ(b1, 0);
}

TEST(GlInput, OpenFailsCleanlyWithoutAVideoDriver) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    {
        tv::Engine engine(tv::BackendKind::Gl);
        EXPECT_FALSE(engine.InitWindowed(320, 240, true));
        EXPECT_FALSE(engine.IsDisplayOpen());
        engine.Clear();            // harmless on a closed display
        engine.RenderToScreen();
        enginetest::TempDir dir;
        EXPECT_FALSE(engine.SaveScreenshot(dir.file("never.png")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
    }
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
