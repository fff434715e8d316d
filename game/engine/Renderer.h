// The drawing and platform backend behind the engine facade.
//
// The facade (Engine.h) keeps every piece of game-visible state: texture and
// material registries, meshes with their transforms, camera, fog, terrain
// heights, sheets, input mapping. A backend only turns finished geometry into
// pixels and reports raw window/input events. Two backends exist side by side:
// gl/ (SDL2 + OpenGL 3.3 core through libepoxy) and headless/ (draws nothing,
// counts calls). Tests and the simulation tool choose; the game uses gl.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// One vertex of 3D geometry: position, two texture coordinate sets
// (colour map and detail map) and a per-vertex colour multiplier.
struct Vertex3D {
    float x, y, z;
    float u0, v0;
    float u1, v1;
    float r, g, b, a;
};

// One vertex of 2D geometry in window pixels (origin top left, y down).
struct Vertex2D {
    float x, y;
    float u, v;
    float r, g, b, a;
};

// Blend factors use the Direct3D numbering the game code passes around:
// 1 zero, 2 one, 3 src colour, 4 inv src colour, 5 src alpha,
// 6 inv src alpha, 7 dest alpha, 8 inv dest alpha, 9 dest colour,
// 10 inv dest colour.
struct BlendState {
    bool enabled = true;
    int src = 5;
    int dst = 6;
};

// Frame pixels a draw is sure to cover: for each band of `bandWidth` frame
// columns (band 0 at the left), the pixel rows [top, bottom), counted from
// the top of the frame, are covered in every column of the band (top >=
// bottom: none are).
struct CoverSpans {
    int bandWidth = 0;
    std::vector<std::array<int, 2>> rows;
};

// Everything a backend needs to draw one batch of 3D triangles.
struct DrawState3D {
    DrawState3D() = default;
    // With its model matrix, which is then not cleared first.
    explicit DrawState3D(const std::array<float, 16>& m) : model(m) {}

    std::array<float, 16> model{};   // column-major model matrix
    std::array<float, 4> tint{1, 1, 1, 1};
    uint32_t texture0 = 0;           // backend texture handle, 0 = untextured
    uint32_t texture1 = 0;           // detail texture multiplied in, 0 = none
    float uvOffsetU = 0, uvOffsetV = 0;       // texture shift of layer 0
    float uv1ScaleU = 1, uv1ScaleV = 1;       // tiling of layer 1
    // Layer 0 stops at the picture's edges instead of repeating (sprites:
    // keeps the opposite edge from bleeding into a billboard's border).
    bool clampUv = false;
    BlendState blend;
    bool alphaTest = false;
    float alphaRef = 0;              // 0..1; texels with alpha below are discarded
    bool depthWrite = true;
    bool depthTest = true;
    bool fog = false;
    // A background layer (sky) drawn before the scene without depth: the
    // backend may draw it later, under the first opaque layer that follows,
    // where that layer leaves pixels uncovered, as long as the frame ends up
    // the same.
    bool background = false;
    // With an opaque draw that follows a held background: pixels where this
    // draw is sure to be drawn (it passes the depth test there). The
    // background, which it hides, need not be filled there.
    const CoverSpans* covers = nullptr;
    // When clipRectCount > 0, only pixels inside these rectangles of the
    // frame (x, y from the bottom left, width, height) are drawn; the
    // rectangles do not overlap, so no pixel is drawn twice.
    static constexpr int kMaxClipRects = 4;
    std::array<std::array<int, 4>, kMaxClipRects> clipRects{};
    int clipRectCount = 0;
    // The same with any number of rectangles (used instead when set).
    const std::vector<std::array<int, 4>>* clipList = nullptr;
};

struct FogParams {
    bool enabled = false;
    float start = 60, end = 100;
    float r = 1, g = 1, b = 1;
};

struct WindowRequest {
    std::string title;
    int width = 800, height = 600;   // client area / display mode
    bool fullScreen = false;
    int colourDepth = 32;
    float gamma = 1.0f;
    bool vsync = true;
};

// Which device the player touched last: menus show the pointer's highlight
// or the one the keys and the controller move.
enum class InputDevice { Mouse, Keyboard, Controller };

// Buttons of the game controller, in SDL's game-controller order, followed by
// the left stick as four buttons (see InputSnapshot::SetPadAxis).
namespace Pad {
constexpr int A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6, DpadUp = 11,
              DpadDown = 12, DpadLeft = 13, DpadRight = 14;
constexpr int ControllerButtons = 21;   // SDL_CONTROLLER_BUTTON_MAX of SDL 2.26
constexpr int StickLeft = 21, StickRight = 22, StickUp = 23, StickDown = 24;
constexpr int Count = 25;
// The stick counts as pushed past half its travel and as let go again only
// below 30 %: a worn stick that drifts does not walk the hero, and one held
// near the threshold does not flicker.
constexpr int StickOn = 16384, StickOff = 9830;
}  // namespace Pad

// Raw input as the backend last saw it. Keys are indexed by SDL scancode.
struct InputSnapshot {
    std::array<bool, 512> keys{};
    int mouseX = 0, mouseY = 0;      // pointer in window pixels
    int relX = 0, relY = 0;          // motion added up by the pumps until consumed
    bool button[3] = {false, false, false};
    int wheel = 0;                   // wheel steps (120 a notch) until consumed
    bool quitRequested = false;      // window closed
    // A key or button that goes down is "fresh" until the end of the next
    // frame, which is the first to read it; released while fresh it stays
    // down until then, so a tap shorter than a slow frame is not lost.
    std::array<bool, 512> keyFresh{}, keyReleaseLater{};
    bool buttonFresh[3] = {false, false, false};
    bool buttonReleaseLater[3] = {false, false, false};
    // The game controller that drives (the last one used): its buttons and
    // stick directions, with the same fresh and release-later rules as keys.
    std::array<bool, Pad::Count> pad{}, padFresh{}, padReleaseLater{};
    int padsConnected = 0;
    // The driving controller was unplugged; the game takes the flag.
    bool padLost = false;
    // The player turned away from the game: the window lost the focus or was
    // minimised or hidden, and has not got the focus back since; the game
    // takes the flag. With it, whether the window can be seen at all. Both
    // are input like a key, so that a replay pauses and sleeps where the
    // recorded run did, whatever the replaying window is doing.
    bool playerAway = false;
    bool windowHidden = false;
    InputDevice lastDevice = InputDevice::Mouse;

    void PressKey(int scancode) { Press(keys, keyFresh, keyReleaseLater, scancode); }
    void ReleaseKey(int scancode) { Release(keys, keyFresh, keyReleaseLater, scancode); }
    void PressPad(int b) { Press(pad, padFresh, padReleaseLater, b); }
    void ReleasePad(int b) { Release(pad, padFresh, padReleaseLater, b); }
    // A left-stick axis (0 x, 1 y; SDL's -32768..32767, y down) turned into
    // the four stick buttons with the thresholds of Pad.
    void SetPadAxis(int axis, int value) {
        if (axis != 0 && axis != 1) return;
        const int negative = axis == 0 ? Pad::StickLeft : Pad::StickUp;
        const int positive = axis == 0 ? Pad::StickRight : Pad::StickDown;
        for (int dir : {negative, positive}) {
            const int v = dir == negative ? -value : value;
            const bool held = pad[static_cast<size_t>(dir)];
            if (!held && v > Pad::StickOn) PressPad(dir);
            if (held && v < Pad::StickOff) ReleasePad(dir);
        }
    }
    // Lets go of every controller button at once (the controller went away
    // or another one takes over); nothing of it counts as a press.
    void ClearPad() {
        pad.fill(false);
        padFresh.fill(false);
        padReleaseLater.fill(false);
    }

    // Called when a frame has read its input: fresh presses become ordinary
    // ones, and taps that ended meanwhile are released now.
    void EndFrame() {
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keyReleaseLater[k]) keys[k] = false;
            keyFresh[k] = keyReleaseLater[k] = false;
        }
        for (int b = 0; b < 3; ++b) {
            if (buttonReleaseLater[b]) button[b] = false;
            buttonFresh[b] = buttonReleaseLater[b] = false;
        }
        for (size_t b = 0; b < pad.size(); ++b) {
            if (padReleaseLater[b]) pad[b] = false;
            padFresh[b] = padReleaseLater[b] = false;
        }
    }

private:
    template <size_t N>
    static void Press(std::array<bool, N>& held, std::array<bool, N>& fresh,
                      std::array<bool, N>& later, int i) {
        if (i < 0 || static_cast<size_t>(i) >= N) return;
        const auto k = static_cast<size_t>(i);
        if (!held[k]) fresh[k] = true;   // not a repeat
        held[k] = true;
        later[k] = false;
    }
    template <size_t N>
    static void Release(std::array<bool, N>& held, std::array<bool, N>& fresh,
                        std::array<bool, N>& later, int i) {
        if (i < 0 || static_cast<size_t>(i) >= N) return;
        const auto k = static_cast<size_t>(i);
        if (fresh[k])
            later[k] = true;   // no frame has seen it yet
        else
            held[k] = false;
    }
};

// The window as the desktop treats it.
struct WindowStatus {
    bool focused = true;      // has the keyboard focus
    bool shown = true;        // neither minimised nor hidden
    bool fullScreen = false;  // covers the desktop
    int width = 0, height = 0;   // drawable size in pixels
};

enum class CompressedFormat { DXT1, DXT3, DXT5 };

// What the frame since the last Clear cost the backend (Present included).
struct FrameCounters {
    int draws = 0;          // draw requests of the facade, 3D and 2D
    int glDraws = 0;        // draw calls that reached the driver
    int stateChanges = 0;   // GL calls that change what the next draw sees:
                            // bindings, switches, functions, uniforms
    // The frame went through an off-screen target copied to the window at
    // Present (a gamma other than 1, a window without depth and stencil, or
    // a drawable of another size): one more full-screen layer to fill.
    bool copiedToWindow = false;
    // The 3D scene was drawn at a render scale below 1 and scaled up.
    bool sceneScaled = false;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Window / display.
    virtual bool Open(const WindowRequest& request) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void GetDisplaySize(int& width, int& height, int& depth) const = 0;
    // Screen position and size of the window's client area (for centring and
    // for the cursor warp); full screen reports 0, 0.
    virtual void GetWindowRect(int& x, int& y, int& w, int& h) const = 0;
    virtual void GetDesktopSize(int& w, int& h) const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The window's icon, RGBA8 rows top to bottom; kept for a window opened
    // later. Backends without a window ignore it.
    virtual void SetIcon(int /*width*/, int /*height*/, const std::vector<uint8_t>& /*rgba*/) {}
    virtual void SetGamma(float gamma) = 0;
    // The 3D scene of later frames is drawn at this fraction of the window's
    // size (0.5 .. 1) and scaled up to it with linear filtering before the
    // first 2D draw, which stays at full size. Backends without pixels ignore it.
    virtual void SetRenderScale(float) {}
    // The size in pixels the 3D draws of the frame land in now: the window's,
    // or the smaller scene target's while a scaled scene is being drawn.
    virtual void GetSceneSize(int& width, int& height) const {
        int depth = 0;
        GetDisplaySize(width, height, depth);
    }

    // Textures. Pixels are RGBA8, rows top to bottom.
    virtual uint32_t CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    // The same for a picture drawn on the screen at about its own size
    // (menus, HUD, fonts, banners): a backend may leave out the mipmap chain
    // until a draw would read it (drawn smaller or in 3D), which saves a
    // quarter of the picture's memory and gives the same pixels.
    virtual uint32_t CreateScreenTexture(int width, int height, const uint8_t* rgba) {
        return CreateTexture(width, height, rgba);
    }
    // Block-compressed levels, largest first, each tightly packed.
    virtual uint32_t CreateCompressedTexture(CompressedFormat format, int width, int height,
                                             const std::vector<std::vector<uint8_t>>& levels) = 0;
    virtual void DestroyTexture(uint32_t handle) = 0;

    // Static or rarely changed geometry (billboard quads, terrain, water, sky).
    virtual uint32_t CreateGeometry(const std::vector<Vertex3D>& vertices,
                                    const std::vector<uint32_t>& indices) = 0;
    virtual void UpdateGeometry(uint32_t handle, const std::vector<Vertex3D>& vertices) = 0;
    // Replaces the triangles drawn of a geometry (indices into its vertices).
    virtual void UpdateIndices(uint32_t, const std::vector<uint32_t>&) {}
    virtual void DestroyGeometry(uint32_t handle) = 0;

    // Frame.
    virtual void Clear(float r, float g, float b, float a) = 0;
    virtual void Present() = 0;

    // 3D. Matrices are column-major, OpenGL clip conventions.
    virtual void SetViewProjection(const std::array<float, 16>& view,
                                   const std::array<float, 16>& projection) = 0;
    virtual void SetFog(const FogParams& fog) = 0;
    // Whether background layers may be drawn late (see DrawState3D::background);
    // on by default, off only to compare.
    virtual void SetDeferBackground(bool) {}
    virtual void DrawGeometry(uint32_t geometry, const DrawState3D& state) = 0;

    // 2D, in window pixels. Triangles, three vertices each.
    virtual void Draw2D(const Vertex2D* vertices, int count, uint32_t texture,
                        const BlendState& blend) = 0;

    // Events and input. Pointer positions are frame pixels: the frame is
    // drawn at its own size and shown scaled into the window with its shape
    // kept, and the pointer is mapped back.
    virtual void PumpEvents(InputSnapshot& input) = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void ShowCursor(bool show) = 0;
    // Adds game-controller mappings from a file in SDL's format; the number
    // added, or -1 when the file could not be read. Backends without
    // controllers add none.
    virtual int AddControllerMappings(const std::string&) { return 0; }

    // The window as the desktop treats it. Kept apart from the input
    // snapshot: what the player pressed, not where the window is.
    virtual WindowStatus Status() const { return {}; }
    // Switches between a window and desktop full screen; false when the
    // system refused.
    virtual bool SetFullScreen(bool) { return false; }
    // F11 or Alt+Enter since the last call.
    virtual bool TakeFullScreenRequest() { return false; }
    // Sleeps until an event arrives or `milliseconds` pass.
    virtual void WaitForEvent(int milliseconds) { (void)milliseconds; }
    // The shortest time between two presented frames that the display can
    // show: its refresh period when the driver syncs to it, else a 60 Hz
    // frame; 0 when presenting is free (nothing is shown).
    virtual double FramePeriodMs() const { return 0; }

    // Pixels of the last finished frame (RGBA8, rows top to bottom); false
    // when the backend has no pixels (headless).
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    // Counters for tests and the debug overlay.
    virtual int DrawCallCount() const = 0;   // since the last Clear
    virtual FrameCounters Counters() const { return {DrawCallCount(), 0, 0, false, false}; }
    virtual int LiveTextureCount() const = 0;
    virtual int LiveGeometryCount() const = 0;
};

// Factories; each lives in its own backend folder.
std::unique_ptr<Renderer> CreateGlRenderer();
std::unique_ptr<Renderer> CreateHeadlessRenderer();

}  // namespace tv
