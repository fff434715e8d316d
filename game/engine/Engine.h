// The 3D engine facade the game is written against.
//
// The game talks to one set of engine objects (Engine, Scene, TextureFactory,
// MaterialFactory, Mesh, Camera, Atmosphere, Screen2D, Text2D, Globals, Input,
// Landscape, BitmapParts) with the operation names and argument lists its code
// uses. Options that only tuned the original engine (SetOptionA..., Finalize...,
// SetRenderOption, quality settings) are accepted and ignored.
//
// Conventions:
// - World: x along the level, y up, z depth away from the camera (left-handed,
//   camera at z -10 looking toward +z). The backends flip z for OpenGL.
// - Angles in degrees. Mesh rotation applies roll (z) first, then pitch (x),
//   then yaw (y); yaw 180 mirrors a billboard.
// - Colours are packed int32: alpha bits 24-31, red 16-23, green 8-15, blue 0-7.
// - 2D coordinates are window pixels, origin top left, y down.
// - Texture and material names are looked up ignoring letter case. Id 0 means
//   "no texture": 2D draws with it draw nothing, a mesh with it is untextured.
#pragma once

#include "engine/BillboardTrim.h"
#include "engine/Image.h"
#include "engine/Math3D.h"
#include "engine/Renderer.h"
#include "engine/TerrainCulling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

class Engine;
class Mesh;
class Text2D;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Colour keys understood by TextureFactory::LoadTexture.
constexpr int32_t kColourKeyOwnAlpha = -327764;                      // 0xFFFAFFAC
constexpr int32_t kColourKeyOpaque = 0;
constexpr int32_t kColourKeyBlack = static_cast<int32_t>(0xFF000000u);

// DirectInput scan codes used by the game.
namespace Key {
constexpr int Escape = 1, Z = 44, X = 45, Space = 57, Up = 200, Left = 203, Right = 205,
              Down = 208;
}

enum class BackendKind { Gl, Headless };

// A source of time for the engine. The fixed clock advances by a fixed step
// per presented frame so that scripted runs are reproducible (see
// Engine::UseFixedClock). The frame clock (Engine::UseFrameClock) is the
// game's own: it moves only at the moments a frame takes its time (a pass
// asking for its time, a presented frame, a wait, a reset), each time by a
// step measured on the wall clock, a fixed step, or a step from a tape, so
// that a run can be recorded and played again exactly.
struct ClockState {
    bool fixed = false;
    double fixedStepMs = 16.0;
    double nowMs = 0;              // fixed: current engine time
    bool presentedSinceElapsed = false;
    double lastElapsedAtMs = 0;
    double startMs = 0;            // real: wall time at start
    // Frame clock.
    bool frame = false;
    int64_t stepUs = 0;            // 0: steps measured on the wall clock
    int64_t nowUs = 0;             // engine time in microseconds
    int64_t lastElapsedAtUs = 0;
    double lastWallMs = 0;         // wall time of the previous step
    bool paced = false;            // steps from a tape are waited out on the wall clock
    double paceStartWallMs = 0;
    int64_t paceStartUs = 0;
};

// What decides a run besides the program and its data: every step of the
// frame clock and every state of the input after a pump. A tape attached to
// the engine hears of each in order (recording) or replaces them (replay).
class Tape {
public:
    virtual ~Tape() = default;
    // A step of the frame clock in microseconds, as measured; a replaying
    // tape writes the recorded step over it.
    virtual void Step(int64_t& us) = 0;
    // The input after a pump; a replaying tape writes the recorded state over it.
    virtual void Input(InputSnapshot& input) = 0;
    virtual bool Replaying() const = 0;
};

class Engine {
public:
    explicit Engine(BackendKind backend);
    explicit Engine(std::unique_ptr<Renderer> renderer);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Display.
    void SetOptionA(bool) {}
    void SetOptionB(bool) {}
    void SetOptionC(int) {}
    void SetOptionD(int, int) {}
    void SetOptionE(bool) {}
    void SetSearchDirectory(const std::string& dir);
    void SetDebugMode(bool enabled, bool verbose, int level);
    // The first line of the log file (by default "Engine log started"); set
    // before SetDebugFile.
    void SetLogHeader(const std::string& line) { logHeader_ = line; }
    // The log file's full path; it is opened, empty, while logging is on (see
    // OpenLogFile). What stands in its way is said on stderr; a log that
    // cannot be written is said once, and the game goes on without it.
    void SetDebugFile(const std::string& path);
    void DisplayFPS(bool on);
    void SetWindowTitle(const std::string& title);
    // The window's icon from a picture file, kept for a window opened later;
    // false when the picture could not be read.
    bool SetWindowIcon(const std::string& picturePath);
    // Full screen at the given mode; gamma reaches the display.
    bool InitFullScreen(int width, int height, int depth, bool, bool, int, float gamma);
    // A window with the given client size centred on the desktop.
    bool InitWindowed(int clientWidth, int clientHeight, bool);
    bool IsDisplayOpen() const;
    // Display gamma (1 = unchanged); full screen takes it from InitFullScreen.
    void SetGamma(float gamma);
    void GetVideoMode(int& width, int& height, int& depth) const;
    // The size the frame's 3D draws land in now: the window's, or the smaller
    // one of a render scale below 1 (see SetRenderScale).
    void GetSceneSize(int& width, int& height) const;
    // The 3D scene of later frames drawn at this fraction of the window's
    // size and scaled up; HUD, menus and text stay at full size. Changes only
    // the picture, never what the game does.
    void SetRenderScale(float scale);
    // Screen position and size of the window's client area.
    void GetWindowRect(int& x, int& y, int& w, int& h) const;
    // The system pointer over the window (hidden once the display is open:
    // the game draws its own).
    void ShowCursor(bool show);
    // Size of the desktop (the primary display's current mode).
    void GetDesktopSize(int& w, int& h) const;

    // Where the game's 2D screen starts in the frame: Screen2D draws and the
    // pointer of Input::GetMouseState are counted from here, so that a 2D
    // layout keeps its shape in a frame of another shape.
    void Set2DOrigin(float x, float y) {
        origin2DX_ = x;
        origin2DY_ = y;
    }

    // Frame.
    void Clear(int = 0);
    void RenderToScreen();
    // A frame of a loading screen: shown, but with the frame clock it takes
    // no time and reads no input (the number of such frames follows the
    // wall clock, so they must not decide anything).
    void PresentLoadingFrame();

    // Time.
    int TickCount();
    // Milliseconds since the previous frame of the main loop: since the
    // previous call, or since ResetTimeElapsed when that came later.
    float TimeElapsed();
    // The next TimeElapsed measures from here: the time spent before (loading
    // a level, playing a splash sequence, starting up) belongs to no frame.
    void ResetTimeElapsed();
    float GetFPS();
    void Wait(int milliseconds);
    // Replace the wall clock by one that advances frameMs per frame.
    void UseFixedClock(double frameMs);
    // The frame clock: steps measured on the wall clock (stepMs 0) or of
    // stepMs each (a pass that presented nothing and a presented frame take
    // one step, a wait its own length). A loading frame takes no step.
    void UseFrameClock(double stepMs = 0);
    bool FrameClock() const { return clock_.frame; }
    // Engine time of the frame clock in microseconds (a recording starts from it).
    int64_t ClockUs() const { return clock_.nowUs; }
    void SetClockUs(int64_t us);
    // Steps of a replaying tape are waited out, so a replay shown to a player
    // runs at the speed it was played.
    void SetPaced(bool on);
    // The tape that hears of (or replaces) every clock step and input state;
    // null: none. Only with the frame clock.
    void SetTape(Tape* tape) { tape_ = tape; }
    Tape* CurrentTape() const { return tape_; }
    // A second tape that replays over the first one (a demo shown while the
    // run is recorded or replayed): the first still hears of, or replaces,
    // the measured steps and the player's input, which is kept apart in
    // liveInput() meanwhile; this one decides what the game sees.
    void SetOverlayTape(Tape* tape);
    Tape* OverlayTape() const { return overlay_; }
    // The frame clock as it stands, to go back to it after a demo.
    ClockState SaveClock() const { return clock_; }
    void RestoreClock(const ClockState& saved);

    // Log.
    void AddToLog(const std::string& line);
    // The lines passed to AddToLog in this run, also when the log file is off
    // (tests read it). Only the latest lines are kept, so that a long run does
    // not grow with its log.
    const std::vector<std::string>& LogHistory() const { return logHistory_; }
    static constexpr size_t kLogHistoryLines = 50000;

    // Events: processes window events; false once the window has been closed.
    // F11 and Alt+Enter switch between window and full screen here, at once,
    // whatever the game is doing.
    bool PumpEvents();

    // The window as the desktop treats it: focus, minimised, full screen.
    WindowStatus Window() const { return renderer_->Status(); }
    // True once after the player turned away from the game: the window lost
    // the focus or was minimised and has not got the focus back since (the
    // input snapshot's playerAway, so a replay takes it from its tape), or
    // MarkPlayerAway was called.
    bool TakePlayerAway();
    // As if the window had lost the focus (tests).
    void MarkPlayerAway() { input_.playerAway = true; }
    // Between window and desktop full screen; false when the system refused.
    bool SetFullScreen(bool on);
    // True once after F11 or Alt+Enter changed the full-screen state.
    bool TakeFullScreenChange();
    // Sleeps until a window event arrives or `milliseconds` pass.
    void WaitForEvent(int milliseconds) { renderer_->WaitForEvent(milliseconds); }
    // With the real clock, RenderToScreen keeps frames at least the display's
    // frame period apart (vsync alone does not where the driver lacks it).
    // Off by default: a benchmark measures the frame, not the display.
    bool framePacing = false;
    // With scripted input on, events only report window closing; the input
    // snapshot is written by the caller (simulation tool, tests).
    void SetScriptedInput(bool on) { scriptedInput_ = on; }
    InputSnapshot& inputSnapshot() { return input_; }
    // With scripted input or an overlay tape: what the player does meanwhile
    // (a replay or demo shown in a window stops on a key).
    InputSnapshot& liveInput() { return liveInput_; }
    bool QuitRequested() const {
        return input_.quitRequested || (overlay_ && liveInput_.quitRequested);
    }
    // Game-controller mappings from a file in SDL's format (see Renderer).
    int AddControllerMappings(const std::string& path) {
        return renderer_->AddControllerMappings(path);
    }

    // Screenshot of the last presented frame as a PNG file.
    bool SaveScreenshot(const std::string& pngPath);

    Renderer& renderer() { return *renderer_; }
    BackendKind backend() const { return backend_; }

    // Billboards whose transparent texels cannot change the frame are
    // clipped to the screen bands where their picture can show (same pixels,
    // fewer of them to fill; see BillboardTrim.h). Off only to compare.
    bool trimBillboards = true;
    // Terrain cells, water and sky that nearer terrain is sure to hide are
    // not drawn (same pixels; see TerrainCulling.h). Off only to compare.
    bool cullHidden = true;
    // Triangles sent to the renderer since the last Clear.
    int TrianglesThisFrame() const { return trianglesThisFrame; }

    // The fog as the level set it.
    const FogParams& Fog() const { return fog; }
    // Materials registered and not deleted.
    int MaterialCount() const { return static_cast<int>(materials.size()); }
    // Textures loaded and not deleted.
    int TextureCount() const { return static_cast<int>(textures.size()); }
    // Changes whenever a texture is registered or deleted: a look-up kept
    // from before is then stale.
    uint64_t TexturesChanged() const { return texturesChanged; }
    // Picture files decoded into textures since the engine started (the
    // hitch benchmark looks for them inside play frames).
    uint64_t PicturesDecoded() const { return picturesDecoded; }
    // The renderer's handle of a texture id, 0 when there is none (tests match
    // recorded draws to pictures).
    uint32_t RendererTexture(int id) const { return TextureHandle(id); }
    // One registered texture as the renderer stores it (memory reports).
    struct TextureFacts {
        std::string name;
        int width = 0, height = 0;
        bool mipmapped = true;
        // RGBA8 bytes of the picture and its mipmap chain, if it has one.
        int64_t Bytes() const;
    };
    std::vector<TextureFacts> TextureList() const;

private:
    // Shared state of the facade objects, kept by the engine and worked on by
    // the facade classes only; the game reaches it through their operations.
    friend class Globals;
    friend class TextureFactory;
    friend class MaterialFactory;
    friend class Mesh;
    friend class Scene;
    friend class Camera;
    friend class Atmosphere;
    friend class Landscape;
    friend class Screen2D;
    friend class Text2D;
    friend class Input;

    struct TextureEntry {
        std::string name;
        int width = 0, height = 0;
        uint32_t handle = 0;
        bool mipmapped = true;
        bool opaque = false;   // every texel has alpha 255
        TexelBox visible;      // texels with alpha above zero
        RowSpans visibleRows;  // the same, row by row (empty when opaque)
    };
    struct MaterialEntry {
        std::string name;
        float ambient[4] = {0, 0, 0, 0}, diffuse[4] = {1, 1, 1, 1};
        float specular[4] = {0, 0, 0, 0}, emissive[4] = {0, 0, 0, 0};
        float power = 0;
    };
    // The renderer's handle of a registered texture, 0 when there is none.
    uint32_t TextureHandle(int id) const;

    std::map<int, TextureEntry> textures;          // id -> texture
    uint64_t texturesChanged = 0;   // counts every change to textures (meshes keep a look-up)
    uint64_t picturesDecoded = 0;
    std::unordered_map<std::string, int> textureIdsByName;   // lower-cased name -> id
    int nextTextureId = 1;
    std::map<int, MaterialEntry> materials;
    std::map<std::string, int> materialIdsByName;
    int nextMaterialId = 1;
    // Every mesh the scene created and nobody destroyed yet: the engine is
    // their one owner and frees what is left when it goes.
    std::vector<Mesh*> liveMeshes;
    InputSnapshot input_;
    InputSnapshot previousInput_;
    InputSnapshot liveInput_;
    FogParams fog;
    std::array<float, 16> view{}, projection{};
    // The bounds of what view and projection show, once a camera has set them.
    ViewPlanes viewPlanes{};
    bool viewPlanesKnown = false;
    float cameraPos[3] = {0, 0, 0};
    int trianglesThisFrame = 0;
    int meshesRenderedThisFrame = 0;
    // The frame since the last Clear: its number, the nearest world depth
    // drawn into it with depth writes so far, and what the terrain drawn
    // into it covers (null until the terrain is drawn).
    uint32_t frameSerial = 0;
    float depthFloor = 1e30f;
    const TerrainView* terrainCover = nullptr;

    double NowMs();
    // One step of the frame clock; wallStepUs is the fixed-step mode's length.
    void FrameStep(int64_t fixedStepUs);
    void PumpRenderer();
    void Pace();
    bool PumpInput();

    std::unique_ptr<Renderer> renderer_;
    BackendKind backend_;
    ClockState clock_;
    // Opens the log file when it is wanted and not open yet.
    void OpenLog();
    void WriteLogLine(const std::string& text);
    bool logEnabled_ = false;
    std::string logPath_;
    std::string logHeader_ = "Engine log started";
    bool logProblemTold_ = false;
    void TellLogProblem(int error);
    int logFd_ = -1;   // the open log file, -1 none
    std::vector<std::string> logHistory_;
    bool showFps_ = false;
    std::unique_ptr<Text2D> fpsText_;   // the frame counter's font, made on first use
    bool scriptedInput_ = false;
    Tape* tape_ = nullptr;
    Tape* overlay_ = nullptr;
    float origin2DX_ = 0, origin2DY_ = 0;
    bool fullScreenChanged_ = false;
    double nextPresentMs_ = 0;   // frame pacing: the earliest time of the next frame
    std::string searchDir_;
    std::vector<double> presentTimes_;
};

class Globals {
public:
    explicit Globals(Engine& engine) : engine_(engine) {}
    int GetTex(const std::string& name) const;   // 0 when not registered
    int GetMat(const std::string& name) const;   // 0 when not registered
    // Packs a colour of 0..1 channels, each rounded to the nearest byte.
    // Inline: the object and particle passes pack a colour per drawn mesh.
    static int32_t RGBA(float r, float g, float b, float a) {
        auto byte = [](float v) {
            v = std::clamp(v, 0.0f, 1.0f);
            // Rounds half away from zero like lround, without its call: v * 255
            // is a float, so adding the half in double is exact. (A value that
            // is not a number stays one through the clamp: it keeps lround.)
            const float scaled = v * 255.0f;
            if (!(scaled >= 0)) return static_cast<uint32_t>(std::lround(scaled));
            return static_cast<uint32_t>(static_cast<double>(scaled) + 0.5);
        };
        return static_cast<int32_t>(byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b));
    }
    static int32_t RGBA255(int r, int g, int b, int a);
    static float Distance2D(float x1, float y1, float x2, float y2);
    static float CosDeg(float degrees);
    static float SinDeg(float degrees);
    static Vec3 Vector(float x, float y, float z) { return {x, y, z}; }

private:
    Engine& engine_;
};

class TextureFactory {
public:
    explicit TextureFactory(Engine& engine) : engine_(engine) {}
    // Loads a DDS/BMP/JPG/PNG picture and registers it under name. Returns the
    // id, or 0 when the file is missing or cannot be decoded (the name stays
    // unregistered). Loading a name that exists replaces it.
    int LoadTexture(const std::string& path, const std::string& name, int = -1, int = -1,
                    int32_t colourKey = kColourKeyOwnAlpha, int = -1, int = -1);
    // The same for a picture drawn on the screen at about its own size (menu,
    // HUD, font sheet, banner): its mipmap chain is left out until a draw
    // needs it (see Renderer::CreateScreenTexture).
    int LoadScreenTexture(const std::string& path, const std::string& name,
                          int32_t colourKey = kColourKeyOwnAlpha);
    void DeleteTexture(int id);
    void DeleteAll();
    int GetAvailableMemory() const;   // bytes
    int GetUsedMemory() const;        // bytes
    void SetTextureMode(int) {}
    int TextureWidth(int id) const;
    int TextureHeight(int id) const;
    // Gives back the file and pixel buffers the loads share (after a level
    // has loaded its pictures).
    void ReleaseScratch() { scratch_ = {}; }

private:
    int Load(const std::string& path, const std::string& name, int32_t colourKey, bool mipmaps);

    Engine& engine_;
    ImageScratch scratch_;
};

class MaterialFactory {
public:
    explicit MaterialFactory(Engine& engine) : engine_(engine) {}
    int CreateMaterial(const std::string& name);
    int CreateMaterialWithValues(const std::string& name, float, float, float, float, float);
    void SetAmbient(int id, float r, float g, float b, float a);
    void SetDiffuse(int id, float r, float g, float b, float a);
    void SetSpecular(int id, float r, float g, float b, float a);
    void SetEmissive(int id, float r, float g, float b, float a);
    void SetPower(int id, float power);
    void DeleteAll();

private:
    Engine& engine_;
};

// A drawable object: a billboard quad or a shape (sky and cloud shells).
class Mesh {
public:
    Mesh(Engine& engine, std::string name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }

    // The setters every drawn object, sprite and particle calls are inline.
    void SetPosition(float x, float y, float z) {
        pos[0] = x;
        pos[1] = y;
        pos[2] = z;
    }
    void GetPosition(float& x, float& y, float& z) const {
        x = pos[0];
        y = pos[1];
        z = pos[2];
    }
    void SetRotation(float pitchX, float yawY, float rollZ) {
        rot[0] = pitchX;
        rot[1] = yawY;
        rot[2] = rollZ;
    }
    // Adds angle degrees of roll (about the view axis).
    void RotateRelative(bool, float angle) { rot[2] += angle; }
    void SetScale(float x, float y, float z) {
        scale[0] = x;
        scale[1] = y;
        scale[2] = z;
    }
    void SetColor(int32_t c, bool = false) { colour = c; }
    void SetTexture(int textureId, int = -1) { texture = textureId; }
    void SetMaterial(int materialId, bool = true);
    // 2 = ordinary alpha blending.
    void SetBlendingMode(int mode);
    // on=false returns to the mesh's ordinary alpha blending.
    void SetBlending(bool on, int srcFactor, int dstFactor, int = 0, bool = true) {
        customBlend = on;
        blendSrc = srcFactor;
        blendDst = dstFactor;
    }
    // Discards texels with alpha below ref/255; depthWrite=false for particles.
    void SetAlphaTest(bool on, int ref, bool depthWrite, bool = true);
    void SetOffset(float, float, float) {}
    void EnableTextureShift(bool on, bool = true);
    void SetTextureShift(int layer, float u, float v, float = 0, float = 0);
    void SetSetupFlag(bool) {}
    void FinalizeA() {}
    void FinalizeB() {}
    void FinalizeC() {}
    void SetDrawOption(int, bool) {}
    void SetRenderOption(bool, int) {}
    void BeginShape() {}
    // A shell behind the scene: a band from x1 to x2 at depth z (z1 == z2 in
    // the game's calls), height and base as given, texture repeated uRepeat
    // times along x and vRepeat times along y.
    void CreateSkyShape(int textureId, bool, float x1, float z1, float x2, float z2,
                        float height, float base, float uRepeat, float vRepeat, float);
    void Render();
    // True when this billboard, where and as large as it stands now, cannot
    // reach the camera's view: its draw would change no pixel and is left out.
    bool OutsideView() const;

    // Used by Scene.
    void MakeBillboard(int textureId, float width, float height, bool centred);

    // State (read by the implementation and by tests).
    float pos[3] = {0, 0, 0};
    float rot[3] = {0, 0, 0};   // pitch x, yaw y, roll z
    float scale[3] = {1, 1, 1};
    int32_t colour = -1;        // white
    int texture = 0;
    int material = 0;
    bool alphaTest = false;
    int alphaRef = 0;
    bool depthWrite = true;
    int blendingMode = 2;
    bool customBlend = false;
    int blendSrc = 5, blendDst = 6;
    bool textureShift = false;
    float shiftU = 0, shiftV = 0;
    bool isSky = false;
    bool isBackground = false;   // a sky shell behind everything (depth >= 60)
    int renderCount = 0;

private:
    // The entry of `texture`, nullptr when there is none; looked up again
    // only when the id or the engine's textures have changed.
    const Engine::TextureEntry* TextureEntryOf() {
        if (texture == lookedUpTexture_ && engine_.texturesChanged == lookedUpWhen_)
            return lookedUp_;
        return LookUpTexture();
    }
    const Engine::TextureEntry* LookUpTexture();
    // Clips a billboard to the screen bands where its picture can show when
    // the rest cannot change the frame; false when it must be drawn whole.
    bool Trim(const Engine::TextureEntry& tex, DrawState3D& state) const;
    // The same for a band in front of the sky (the clouds): only the pixel
    // rows where the picture's visible rows can land are drawn.
    bool TrimBand(const Engine::TextureEntry& tex, DrawState3D& state) const;

    Engine& engine_;
    std::string name_;
    uint32_t geometry_ = 0;
    float anglesOf_[3] = {0, 0, 0};   // the rot that angles_ belong to
    CosSin angles_[3];
    int32_t tintOf_ = -1;                       // the colour that tint_ unpacks
    std::array<float, 4> tint_{1, 1, 1, 1};
    int lookedUpTexture_ = 0;
    uint64_t lookedUpWhen_ = ~uint64_t{0};   // the engine's texturesChanged at the look-up
    const Engine::TextureEntry* lookedUp_ = nullptr;
    int triangles_ = 0;
    bool isBillboard_ = false;
    float quad_[4] = {0, 0, 0, 0};   // billboard corners x0, y0, x1, y1
    float cornerReach_ = 0;          // the farthest corner's distance from the position
    // A sky band's plane and mapping (CreateSkyShape).
    struct Band {
        float left = 0, right = 0, base = 0, top = 0, z = 0;
        float vTop = 0, vBottom = 1, vRepeat = 1, repeatWidth = 1;
        bool flat = false;   // at one depth along its whole width
    } band_;
};

inline bool Mesh::OutsideView() const {
    if (!isBillboard_ || !engine_.viewPlanesKnown) return false;
    // The quad lies in the model's z = 0 plane, so whatever the rotation its
    // corners stay within this sphere round the position.
    const float reach = cornerReach_ * std::max(std::fabs(scale[0]), std::fabs(scale[1]));
    return SphereOutside(engine_.viewPlanes, pos[0], pos[1], pos[2], reach);
}

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    // A camera-facing quad in the x-y plane; centred=false puts its bottom edge
    // on the mesh position.
    Mesh* CreateBillboard(int textureId, const std::string& name, float x, float y, float z,
                          float width, float height, float, float, float, float,
                          bool centred);
    Mesh* CreateMesh(const std::string& name);
    void DestroyMesh(Mesh* mesh);
    void DestroyAllMeshes();
    int LiveMeshCount() const;
    void SetOptionA(int) {}
    void SetOptionB(int) {}
    void SetQualityA(int) {}
    void SetQualityB(int) {}
    int GetTriangleCount() const;

private:
    Engine& engine_;
};

class Camera {
public:
    explicit Camera(Engine& engine);
    // Position and look-at point.
    void SetCamera(float x, float y, float z, float lookX, float lookY, float lookZ);
    void SetViewFrustum(float fovDegrees, float farPlane, float nearPlane);
    void SetPosition(float x, float y, float z);
    void GetPosition(float& x, float& y, float& z) const;

private:
    void Apply();
    Engine& engine_;
    float pos_[3] = {0, 0, 0};
    float look_[3] = {0, 0, 1};   // direction, kept when the position moves
    float fov_ = 25, near_ = 5, far_ = 120;
};

class Atmosphere {
public:
    explicit Atmosphere(Engine& engine) : engine_(engine) {}
    void SetFogRange(float start, float end, float density);
    void SetFogMode(int, int) {}
    void EnableFog(bool on);
    void SetFogColor(float r, float g, float b, float a);
    void SetOptionA(int, int) {}
    void SetOptionB(bool) {}
    void SetOptionC(bool) {}
    void Render() {}
    void Unload();

private:
    Engine& engine_;
};

// Height field loaded from a land.rdl file (format in docs/formats.md), drawn
// with a stretched colour texture and a tiled detail texture, plus an
// optional animated translucent water plane.
class Landscape {
public:
    explicit Landscape(Engine& engine);
    ~Landscape();
    void SetOptionA(bool) {}
    bool LoadTerrain(const std::string& path, bool);
    void SetOptionB(float) {}
    void SetTexture(int textureId, int, int, int, int, int);
    void SetColourOption(bool, float, float, float) {}
    void SetDetailTexture(int textureId);
    void SetDetailScale(bool, float repeatX, float repeatZ);
    void SetOptionC(int) {}
    void SetMaterial(int, bool) {}
    void SetWaterTexture(int textureId);
    void SetWaterSize(float size);
    void EnableWater(bool on);
    void SetWaterHeight(float height);
    void SetWaterOptions(bool, bool, float, float, float, float, float) {}
    void AnimateWater(float du, float dv, float);
    void Render(int, int);
    void RenderWater(bool);
    float GetHeight(float x, float z) const;
    // Degrees; rising from the first point toward the second is positive.
    float GetSlopeAngle(float x1, float z1, float x2, float z2) const;
    void Unload();
    bool loaded() const { return cols_ > 0; }
    bool waterEnabled() const { return waterOn_; }
    float waterHeight() const { return waterHeight_; }

private:
    bool UpdateView();
    bool ViewIsCurrent() const;

    Engine& engine_;
    int cols_ = 0, rows_ = 0;
    float originX_ = 0, originZ_ = 0, cellX_ = 1, cellZ_ = 1;
    std::vector<float> heights_;
    uint32_t terrainGeometry_ = 0, waterGeometry_ = 0;
    // What of the terrain this frame can show (see TerrainCulling.h).
    TerrainView view_;
    uint32_t viewFrame_ = 0;
    std::array<float, 16> viewMatrix_{}, projectionMatrix_{};
    CoverSpans skyCover_, waterRows_;
    std::vector<std::array<int, 4>> waterRects_;
    std::vector<uint32_t> indices_, allIndices_;
    bool culled_ = false;
    int colourTex_ = 0, detailTex_ = 0, waterTex_ = 0;
    float detailRepeatX_ = 48, detailRepeatZ_ = 16;
    bool waterOn_ = false;
    float waterHeight_ = 0, waterSize_ = 128, waterU_ = 0, waterV_ = 0;
};

// A texture sheet: named rectangles on a texture, and for font sheets the
// glyph of each character (format in docs/formats.md).
class BitmapParts {
public:
    struct Part {
        std::string name;
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;
        float advance = 0, offsetX = 0, offsetY = 0;
    };
    bool LoadXml(const std::string& path);
    void SetTexture(int textureId) { texture_ = textureId; }
    int texture() const { return texture_; }
    // Index of the part, or -1.
    int FindPart(const std::string& name) const;
    const std::vector<Part>& parts() const { return parts_; }
    const Glyph* FindGlyph(uint32_t codepoint) const;
    float lineHeight() const { return lineHeight_; }

private:
    int texture_ = 0;
    std::vector<Part> parts_;
    std::map<uint32_t, Glyph> glyphs_;
    float lineHeight_ = 0;
};

class Screen2D {
public:
    explicit Screen2D(Engine& engine) : engine_(engine) {}
    void BeginDraw();
    void EndDraw();
    void SetMode(int mode);
    // The game passes (2, 5, true) for the haze and (6, 5, true) for ordinary
    // translucent layers; both blend by the source alpha (the haze fades into
    // its colour as its alpha rises).
    void SetBlending(int a, int b, bool);
    void DrawFilledBox(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2,
                       int32_t c3, int32_t c4);
    void DrawTexture(int textureId, float x1, float y1, float x2, float y2, int32_t c1,
                     int32_t c2, int32_t c3, int32_t c4, float u1 = 0, float v1 = 0,
                     float u2 = 1, float v2 = 1);
    // Draws texOver while the pointer is inside the rectangle, else texNormal;
    // non-zero while the pointer is inside.
    int DrawButton(int texOver, int texNormal, float x1, float y1, float x2, float y2);
    void DrawSheetPart(const BitmapParts& sheet, int index, float x, float y, float scaleX,
                       float scaleY, int32_t c1, int32_t c2, int32_t c3, int32_t c4);
    void DrawSheetText(float x, float y, const BitmapParts& sheet, const std::string& text,
                       float scaleX, float scaleY, float alpha, float spacing, int, int);
    void DrawCircle(float x, float y, float radius, int segments, int32_t colour);
    void DrawFilledCircle(float x, float y, float radius, int segments, int32_t colour);
    bool ProjectPoint(const Vec3& point, float& sx, float& sy, bool);

private:
    // Hands a draw to the renderer, moved to the 2D origin.
    void Emit(Vertex2D* vertices, int count, uint32_t texture, const BlendState& blend);
    Engine& engine_;
    int mode_ = 5;
    BlendState blend_;
    std::vector<Vertex2D> scratch_;   // circle triangles, reused
};

class Text2D {
public:
    explicit Text2D(Engine& engine);
    ~Text2D();
    // Builds a font atlas from a TrueType font of the system; face names that
    // are not installed fall back to DejaVu Sans.
    int CreateFont(const std::string& name, const std::string& face, int size, bool bold,
                   bool underline, bool italic, bool);
    void BeginText() {}
    void DrawText(const std::string& text, float x, float y, int32_t colour,
                  const std::string& fontName);
    void EndText() {}

    struct FontAtlas;

private:
    Engine& engine_;
    std::map<std::string, std::unique_ptr<FontAtlas>> fonts_;
};

class Input {
public:
    explicit Input(Engine& engine) : engine_(engine) {}
    bool IsKeyPressed(int scanCode) const;
    // Movement since the previous query, then buttons 1..3 and the wheel
    // (also since the previous query).
    void GetMouseMove(int& dx, int& dy, int16_t& b1, int16_t& b2, int16_t& b3, int& wheel);
    // Pointer in the pixels of the 2D screen (see Engine::Set2DOrigin) and
    // button 1.
    void GetMouseState(int& x, int& y, int16_t& b1);
    void SetSensitivity(float) {}
    // Puts the pointer back on the window centre, only while the window has
    // the keyboard focus: the pointer of a player busy elsewhere is his.
    void CentreCursor();

    // Keys by SDL scancode (the keys the player chose in config.ini): held,
    // and gone down since the previous frame.
    bool IsScancodePressed(int sdlScancode) const;
    bool WasScancodeHit(int sdlScancode) const;
    // Buttons of the driving game controller (Pad::), the same two ways.
    bool IsPadPressed(int padButton) const;
    bool WasPadHit(int padButton) const;
    // Any key, mouse button or controller button held.
    bool AnyHeld() const;
    // The device the player touched last.
    InputDevice LastDevice() const;
    // True once after the controller that drove was unplugged.
    bool TakeControllerLost();

private:
    Engine& engine_;
    int consumedRelX_ = 0, consumedRelY_ = 0;
};

// SDL scancode for a DirectInput scan code, or -1.
int SdlScancodeFor(int directInputScanCode);

}  // namespace tv
