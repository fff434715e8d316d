// The OpenGL backend: an SDL2 window (or full screen) with an OpenGL 3.3 core
// context through libepoxy.
//
// With the display gamma at 1 a frame is drawn straight into the window's
// back buffer: a copy of the whole frame at Present would cost a software
// rasteriser as much as one more layer over the screen. For another gamma
// (or a drawable whose size differs from the frame's) the frame is drawn
// into an off-screen framebuffer and copied to the window at Present through
// the gamma shader. Either way the finished frame stays readable until the
// next Clear (screenshots).
//
// Speed: one 3D program and one 2D program with their uniform locations looked
// up once; GL state (program, textures, blending, depth switches, uniforms) is
// only touched when it changes; consecutive 2D triangles with the same texture
// and blending go out as one draw from one streaming buffer. Nothing is
// allocated per draw once the buffers have grown to the frame's needs.
#include "engine/Math3D.h"
#include "engine/Mipmaps.h"
#include "engine/Renderer.h"
#include "engine/TerrainCulling.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRUMLET_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRUMLET_LEAK_CHECKED 1
#endif
#ifdef GRUMLET_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace tv {
namespace {

#ifdef GRUMLET_LEAK_CHECKED
// The system's GL driver keeps some memory for the whole process that it
// never frees. Once the last context is gone the driver is unloaded, and the
// leak check at exit can no longer tell whose that memory was, so no
// suppression (tests/lsan.supp) can match it. In a leak-checked build the
// driver is kept loaded until the process ends.
void KeepGlDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string name = path.substr(path.rfind('/') + 1);
            const bool dri = name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0;
            const bool driver = dri || name.rfind("libgallium", 0) == 0;
            if (driver) static_cast<std::vector<std::string>*>(out)->push_back(path);
            return 0;
        },
        &drivers);
    // Opened once more, never to be closed, and marked never to be unloaded.
    for (const std::string& path : drivers)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGlDriverLoaded() {}
#endif

// Fog is worked out per vertex (linear in eye depth, so exact across a
// triangle until it saturates) and the tint joins the vertex colour, which
// keeps the per-pixel work to the texture fetches, the alpha test and blending.
constexpr const char* kVertex3D = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv0;
layout(location = 2) in vec2 aUv1;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec2 uUvOffset;
uniform vec2 uUv1Scale;
uniform vec4 uTint;
uniform vec2 uFogRange;   // start, 1 / (end - start)
out vec2 vUv0;
out vec2 vUv1;
out vec4 vColour;
out float vFog;
void main() {
    vec4 eye = uView * (uModel * vec4(aPos, 1.0));
    gl_Position = uProj * eye;
    vUv0 = aUv0 + uUvOffset;
    vUv1 = aUv1 * uUv1Scale;
    vColour = aColour * uTint;
    vFog = clamp((-eye.z - uFogRange.x) * uFogRange.y, 0.0, 1.0);
}
)";

// Compiled in variants (DETAIL, FOG, ALPHA_TEST defined 0 or 1) rather than
// branching on uniforms: a software rasteriser runs both sides of a branch,
// so a sprite would pay for the terrain's second texture and for fog it does
// not use.
constexpr const char* kFragment3D = R"(
in vec2 vUv0;
in vec2 vUv1;
in vec4 vColour;
in float vFog;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform float uAlphaRef;
uniform vec3 uFogColour;
out vec4 outColour;
void main() {
    vec4 c = texture(uTex0, vUv0) * vColour;
#if DETAIL
    c.rgb *= texture(uTex1, vUv1).rgb * 2.0;
#endif
#if ALPHA_TEST
    if (c.a < uAlphaRef) discard;
#endif
#if FOG
    c.rgb = mix(c.rgb, uFogColour, vFog);
#endif
    outColour = c;
}
)";

constexpr const char* kVertex2D = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

constexpr const char* kFragment2D = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 outColour;
void main() { outColour = texture(uTex, vUv) * vColour; }
)";

// Copies the finished frame to the window with the display gamma.
constexpr const char* kVertexPost = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The frame is sampled where this window pixel falls in it (uPicture: the
// rectangle of the window the frame is shown in, x, y, width, height).
constexpr const char* kFragmentPost = R"(#version 330 core
uniform sampler2D uFrame;
uniform float uInvGamma;
uniform vec4 uPicture;
out vec4 outColour;
void main() {
    vec3 c = texture(uFrame, (gl_FragCoord.xy - uPicture.xy) / uPicture.zw).rgb;
    outColour = vec4(pow(c, vec3(uInvGamma)), 1.0);
}
)";

// Scales the 3D scene, drawn smaller, up to the frame with linear filtering.
constexpr const char* kVertexUpscale = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentUpscale = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColour;
void main() { outColour = texture(uScene, vUv); }
)";

GLenum BlendFactor(int d3d) {
    switch (d3d) {
        case 1: return GL_ZERO;
        case 2: return GL_ONE;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_SRC_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_ALPHA;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

GLuint Compile(GLenum type, const char* source, const std::string& prefix = {}) {
    const GLuint shader = glCreateShader(type);
    const char* parts[2] = {prefix.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "GL shader error: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vs, const char* fs, const std::string& fsPrefix = {}) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, fsPrefix);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "GL program error: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// One variant of the 3D program with its uniform locations and the values
// last sent to it (uniforms belong to the program).
struct Program3D {
    GLuint id = 0;
    GLint model = -1, view = -1, proj = -1, uvOffset = -1, uv1Scale = -1, tint = -1,
          alphaRef = -1, fogColour = -1, fogRange = -1;
    uint32_t viewSerial = 0, fogSerial = 0;   // 0: never sent
    std::array<float, 16> model_{};
    bool modelValid = false;
    std::array<float, 4> tint_{-1, -1, -1, -1};
    float uvOffset_[2] = {-1e9f, -1e9f}, uv1Scale_[2] = {-1e9f, -1e9f};
    float alphaRef_ = -2;
    bool failed = false;   // did not build: not tried again
};

struct Geometry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizeiptr indexCapacity = 0;   // bytes of the element buffer
    size_t vertexCount = 0;
    // Four vertices forming a parallelogram, drawn as the triangles 0 1 2
    // and 0 2 3 (a billboard): its corners, so that parts of it can be drawn
    // (see DrawQuadParts).
    bool parallelogram = false, quadIndices = false;
    std::array<Vertex3D, 4> corners{};
    bool IsQuad() const { return parallelogram && quadIndices; }
};

// True when four vertices form a parallelogram in position and in every
// attribute: then each attribute is an affine function on the quad's plane.
bool IsParallelogram(const std::array<Vertex3D, 4>& c) {
    const auto fields = [](const Vertex3D& v) {
        return std::array<float, 11>{v.x, v.y, v.z, v.u0, v.v0, v.u1, v.v1, v.r, v.g, v.b, v.a};
    };
    const auto a = fields(c[0]), b = fields(c[1]), m = fields(c[2]), d = fields(c[3]);
    for (size_t i = 0; i < a.size(); ++i) {
        const float scale = std::max({1.0f, std::fabs(a[i]), std::fabs(b[i]), std::fabs(m[i])});
        if (!(std::fabs(a[i] + m[i] - b[i] - d[i]) <= 1e-5f * scale)) return false;
    }
    return true;
}

void KeepQuad(Geometry& g, const std::vector<Vertex3D>& vertices) {
    g.parallelogram = false;
    if (vertices.size() != 4) return;
    std::copy(vertices.begin(), vertices.end(), g.corners.begin());
    g.parallelogram = IsParallelogram(g.corners);
}

// The 3D program's inputs read from the bound array buffer of Vertex3D, for
// the vertex array bound.
void PointAttributesAt3DVertices() {
    const auto attrib = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                              reinterpret_cast<void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex3D, x));
    attrib(1, 2, offsetof(Vertex3D, u0));
    attrib(2, 2, offsetof(Vertex3D, u1));
    attrib(3, 4, offsetof(Vertex3D, r));
}

bool QuadIndices(const std::vector<uint32_t>& indices) {
    return indices == std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
}

class GlRenderer final : public Renderer {
public:
    ~GlRenderer() override {
        Close();
        CloseControllers();
    }

    bool Open(const WindowRequest& request) override;
    void Close() override;
    bool IsOpen() const override { return context_ != nullptr; }
    void GetDisplaySize(int& w, int& h, int& d) const override {
        w = width_;
        h = height_;
        d = depth_;
    }
    void GetWindowRect(int& x, int& y, int& w, int& h) const override;
    void GetDesktopSize(int& w, int& h) const override;
    void SetTitle(const std::string& title) override {
        title_ = title;
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }
    void SetGamma(float gamma) override { gamma_ = gamma > 0.01f ? gamma : 1.0f; }
    void SetRenderScale(float scale) override {
        renderScale_ = scale >= 0.999f ? 1.0f : std::clamp(scale, 0.25f, 1.0f);
    }
    void GetSceneSize(int& w, int& h) const override {
        w = sceneOpen_ ? sceneWidth_ : width_;
        h = sceneOpen_ ? sceneHeight_ : height_;
    }
    void SetIcon(int width, int height, const std::vector<uint8_t>& rgba) override {
        iconWidth_ = width;
        iconHeight_ = height;
        icon_ = rgba;
        ApplyIcon();
    }

    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override;
    uint32_t CreateScreenTexture(int width, int height, const uint8_t* rgba) override;
    uint32_t CreateCompressedTexture(CompressedFormat format, int width, int height,
                                     const std::vector<std::vector<uint8_t>>& levels) override;
    void DestroyTexture(uint32_t handle) override;

    uint32_t CreateGeometry(const std::vector<Vertex3D>& vertices,
                            const std::vector<uint32_t>& indices) override;
    void UpdateGeometry(uint32_t handle, const std::vector<Vertex3D>& vertices) override;
    void UpdateIndices(uint32_t handle, const std::vector<uint32_t>& indices) override;
    void DestroyGeometry(uint32_t handle) override;

    void Clear(float r, float g, float b, float a) override;
    void Present() override;

    void SetViewProjection(const std::array<float, 16>& view,
                           const std::array<float, 16>& projection) override {
        view_ = view;
        projection_ = projection;
        ++viewSerial_;
    }
    void SetFog(const FogParams& fog) override {
        fog_ = fog;
        ++fogSerial_;
    }
    void DrawGeometry(uint32_t geometry, const DrawState3D& state) override;
    void SetDeferBackground(bool on) override {
        deferBackground_ = on;
        if (!on) ReleaseHeld();
    }
    void Draw2D(const Vertex2D* vertices, int count, uint32_t texture,
                const BlendState& blend) override;

    void PumpEvents(InputSnapshot& input) override;
    void WarpMouse(int x, int y) override;
    void ShowCursor(bool show) override {
        if (videoInit_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    int AddControllerMappings(const std::string& path) override;
    WindowStatus Status() const override;
    bool SetFullScreen(bool on) override;
    bool TakeFullScreenRequest() override {
        const bool asked = fullScreenRequest_;
        fullScreenRequest_ = false;
        return asked;
    }
    void WaitForEvent(int milliseconds) override {
        if (videoInit_) SDL_WaitEventTimeout(nullptr, milliseconds);
    }
    double FramePeriodMs() const override { return window_ ? framePeriodMs_ : 0; }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    int DrawCallCount() const override { return drawCalls_; }
    FrameCounters Counters() const override {
        return {drawCalls_, glDraws_, stateChanges_, drawTarget_ != 0, sceneScaledThisFrame_};
    }
    int LiveTextureCount() const override { return liveTextures_; }
    int LiveGeometryCount() const override { return liveGeometry_; }

private:
    bool InitVideo();
    bool CreateGlObjects();
    // An off-screen colour texture with a depth-stencil buffer as one
    // framebuffer (left bound); false when the driver cannot complete it.
    bool MakeTarget(int width, int height, GLuint& buffer, GLuint& colour, GLuint& depth);
    void DestroyTarget(GLuint& buffer, GLuint& colour, GLuint& depth);
    bool MakeFrameTarget();
    void DestroyFrameTarget();
    bool MakeSceneTarget(int width, int height);
    void DestroySceneTarget();
    void ResolveScene();
    // Where this frame is drawn: the window (0) or the off-screen target.
    GLuint ChooseDrawTarget();
    void SwapAndThrottle();
    Program3D* Variant(int index);
    void Flush2D();
    void UseProgram(GLuint program);
    void BindTexture(int unit, GLuint texture);
    void ApplyBlend(const BlendState& blend);
    void SetDepth(bool test, bool write);
    void SetScissor(const std::array<int, 4>& rect);
    void AccumulateMotion(int x, int y);
    // Game controllers: opened as they come, closed as they go.
    bool InitControllers();
    void CloseControllers();
    void OpenController(int deviceIndex);
    void ControllerEvent(const SDL_Event& e, InputSnapshot& input);
    // Where the frame is shown in the window's drawable (x, y from the
    // bottom left, width, height): as large as fits, its shape kept, centred.
    std::array<int, 4> PictureRect(int drawableW, int drawableH) const;
    // A window position (in the window system's units) in frame pixels, and back.
    // Window and drawable sizes and where the frame's picture lies in the
    // drawable (its top edge counted from the top); nothing when the window
    // shows the frame one to one.
    struct WindowMapping {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        std::array<int, 4> picture{};
        double top = 0;
    };
    std::optional<WindowMapping> MappingToWindow() const;
    void WindowToFrame(int wx, int wy, int& fx, int& fy) const;
    void FrameToWindow(int fx, int fy, int& wx, int& wy) const;
    void DrawNow(uint32_t geometry, const DrawState3D& state);
    bool DrawQuadParts(const Geometry& g, const DrawState3D& state);
    uint32_t MakeTexture(int width, int height, const uint8_t* rgba, bool mipmaps);
    void AddMipmaps(GLuint texture);
    bool Minifies(const Vertex2D* vertices, int count, GLuint texture) const;
    void Hold(uint32_t geometry, const DrawState3D& state);
    void DrawHeld(bool foregroundDepthOnly);
    void ReleaseHeld();
    void DrawOverBackground(uint32_t geometry, const DrawState3D& state);

    // Game controllers by instance id, and the one that drives (-1: none yet).
    bool controllersInit_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    SDL_JoystickID drivingController_ = -1;

    // Window.
    bool videoInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string title_ = "Tamblewick";
    std::vector<uint8_t> icon_;   // RGBA8
    int iconWidth_ = 0, iconHeight_ = 0;
    void ApplyIcon();
    int width_ = 0, height_ = 0, depth_ = 32;   // the frame, as configured
    bool fullScreen_ = false;
    float gamma_ = 1.0f;
    bool focused_ = false;             // the window has the keyboard focus
    bool fullScreenRequest_ = false;   // F11 or Alt+Enter
    double framePeriodMs_ = 1000.0 / 60;

    // Programs and their uniform locations.
    Program3D programs3D_[8];   // index: detail | fog << 1 | alpha test << 2
    GLuint program2D_ = 0, programPost_ = 0;
    GLint locScreen_ = -1, locInvGamma_ = -1, locPicture_ = -1;

    // Off-screen frame target, made when first needed (gamma other than 1).
    GLuint frameBuffer_ = 0, frameColour_ = 0, frameDepth_ = 0;
    GLuint drawTarget_ = 0;          // framebuffer of the frame being drawn
    // The smaller target the 3D scene is drawn into at a render scale below
    // 1; open from Clear until the first 2D draw or Present scales it up.
    float renderScale_ = 1.0f;
    GLuint sceneBuffer_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    bool sceneOpen_ = false, sceneScaledThisFrame_ = false, sceneDrawn_ = false;
    std::array<float, 4> clearColour_{0, 0, 0, 1};
    GLuint programUpscale_ = 0;
    bool windowHasDepthStencil_ = false;
    GLsync frameFence_ = nullptr;
    GLuint emptyVao_ = 0;
    // Triangles made per draw: the parts of a quad inside its clip rectangles.
    GLuint partsVao_ = 0, partsVbo_ = 0;
    std::vector<Vertex3D> parts_;
    GLuint whiteTexture_ = 0;
    GLuint sampler2D_ = 0;   // clamped sampling for 2D pictures and sprites

    // 2D batch.
    GLuint vao2D_ = 0, vbo2D_ = 0;
    std::vector<Vertex2D> batch_;
    GLuint batchTexture_ = 0;
    BlendState batchBlend_;

    // Geometry, indexed by handle - 1.
    std::vector<Geometry> geometry_;
    std::vector<uint32_t> freeGeometry_;

    // Cached GL state.
    GLuint currentProgram_ = 0;
    GLuint boundTexture_[2] = {0, 0};
    GLuint boundVao_ = 0;
    int activeUnit_ = 0;
    bool blendOn_ = false;
    int blendSrc_ = -1, blendDst_ = -1;
    bool depthTest_ = false, depthWrite_ = true;
    bool sampler2DBound_ = false;
    bool scissorOn_ = false;
    std::array<int, 4> scissorRect_{0, 0, -1, -1};

    // The background held back after Clear (see DrawGeometry), each draw with
    // the camera and fog it was given with.
    struct HeldDraw {
        uint32_t geometry;
        DrawState3D state;
        FogParams fog;
        std::array<float, 16> view, projection;
    };
    enum class BackgroundPhase { Open, Holding, Closed };
    bool deferBackground_ = true;
    BackgroundPhase phase_ = BackgroundPhase::Closed;
    std::vector<HeldDraw> held_;
    bool heldForeground_ = false;
    // Where the held background still shows once the opaque draw is in
    // (empty: everywhere).
    std::vector<std::array<int, 4>> backgroundRects_;
    bool backgroundClipped_ = false;

    std::array<float, 16> view_{}, projection_{};
    uint32_t viewSerial_ = 1;
    FogParams fog_;
    uint32_t fogSerial_ = 1;

    // Input.
    int lastMouseX_ = 0, lastMouseY_ = 0;
    int pendingRelX_ = 0, pendingRelY_ = 0;

    int drawCalls_ = 0;
    int glDraws_ = 0, stateChanges_ = 0;
    int liveTextures_ = 0, liveGeometry_ = 0;
    bool textureStorage_ = false;   // glTexStorage2D is there
    // Screen pictures still without their mipmap chain, with their size.
    std::unordered_map<GLuint, std::pair<int, int>> withoutMipmaps_;
};

bool GlRenderer::InitVideo() {
    if (videoInit_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return false;
    }
    videoInit_ = true;
    InitControllers();
    return true;
}

void GlRenderer::ApplyIcon() {
    if (!window_ || icon_.empty() ||
        icon_.size() != static_cast<size_t>(iconWidth_) * static_cast<size_t>(iconHeight_) * 4)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon_.data(), iconWidth_, iconHeight_, 32, iconWidth_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);   // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

bool GlRenderer::InitControllers() {
    if (controllersInit_) return true;
    // Without controller support the game still plays by keyboard and mouse.
    // SDL reads SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE itself.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "SDL game controllers are not available: %s\n", SDL_GetError());
        return false;
    }
    controllersInit_ = true;
    return true;
}

void GlRenderer::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || controllers_.count(id)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_[id] = c;
}

void GlRenderer::CloseControllers() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    drivingController_ = -1;
    if (controllersInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersInit_ = false;
}

int GlRenderer::AddControllerMappings(const std::string& path) {
    if (!InitControllers()) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    // A joystick that only now has a mapping becomes a controller.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    return added;
}

void GlRenderer::ControllerEvent(const SDL_Event& e, InputSnapshot& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = controllers_.find(e.cdevice.which);
            if (it == controllers_.end()) break;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            if (e.cdevice.which == drivingController_) {
                drivingController_ = -1;
                input.ClearPad();
                input.padLost = true;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: {
            const SDL_JoystickID id =
                e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which;
            if (!controllers_.count(id)) break;
            // A controller takes over when a button goes down or its left
            // stick is pushed well past its dead zone; until then the others
            // are ignored.
            const bool use =
                e.type == SDL_CONTROLLERBUTTONDOWN ||
                (e.type == SDL_CONTROLLERAXISMOTION && e.caxis.axis <= SDL_CONTROLLER_AXIS_LEFTY &&
                 std::abs(static_cast<int>(e.caxis.value)) > Pad::StickOn);
            if (id != drivingController_) {
                if (!use) break;
                input.ClearPad();
                drivingController_ = id;
            }
            if (use) input.lastDevice = InputDevice::Controller;
            if (e.type == SDL_CONTROLLERAXISMOTION)
                input.SetPadAxis(e.caxis.axis, e.caxis.value);
            else if (e.cbutton.button < Pad::ControllerButtons && e.type == SDL_CONTROLLERBUTTONDOWN)
                input.PressPad(e.cbutton.button);
            else if (e.cbutton.button < Pad::ControllerButtons)
                input.ReleasePad(e.cbutton.button);
            break;
        }
        default: break;
    }
    input.padsConnected = static_cast<int>(controllers_.size());
}

bool GlRenderer::Open(const WindowRequest& request) {
    Close();
    if (!InitVideo()) return false;
    title_ = request.title.empty() ? title_ : request.title;
    SetGamma(request.gamma);
    fullScreen_ = request.fullScreen;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);   // the frame is drawn into the window
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With an alpha channel the window's pixels take the same blending
    // arithmetic as the off-screen target's (the same picture either way).
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // The frame is always drawn at the requested size and shown scaled into
    // whatever the window is: resized, maximised or covering the desktop.
    // Full screen is the desktop's own mode, so nothing else on the screen
    // is disturbed and switching back and forth is instant.
    const int w = std::max(1, request.width), h = std::max(1, request.height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A full-screen game that stays on screen when the player looks at
    // another window; it pauses instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags);
    if (!window_) {
        std::fprintf(stderr, "The game window could not be created: %s\n", SDL_GetError());
        Close();
        return false;
    }
    ApplyIcon();
    SDL_SetWindowMinimumSize(window_, 160, 120);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::fprintf(stderr, "OpenGL 3.3 is not available: %s\n", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    KeepGlDriverLoaded();
    if (epoxy_gl_version() < 33) {
        std::fprintf(stderr, "OpenGL 3.3 is not available (found %d.%d)\n",
                     epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        Close();
        return false;
    }
    // Vsync; adaptive or none where the driver refuses it. Without it the
    // engine paces the frames itself at 60 a second.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0 || SDL_GL_SetSwapInterval(-1) == 0;
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const bool knownRate = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
    framePeriodMs_ = 1000.0 / (vsync && knownRate ? mode.refresh_rate : 60);

    SDL_ShowWindow(window_);
    // The game draws its own pointer in the menus and keeps the system one
    // on the window centre during play: the system pointer stays hidden
    // over the window.
    SDL_ShowCursor(SDL_DISABLE);
    width_ = w;
    height_ = h;
    depth_ = request.colourDepth == 16 ? 16 : 32;
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;

    if (!CreateGlObjects()) {
        std::fprintf(stderr, "OpenGL objects could not be created\n");
        Close();
        return false;
    }
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    WindowToFrame(mx, my, lastMouseX_, lastMouseY_);
    return true;
}

bool GlRenderer::CreateGlObjects() {
    textureStorage_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    program2D_ = Link(kVertex2D, kFragment2D);
    programPost_ = Link(kVertexPost, kFragmentPost);
    if (!program2D_ || !programPost_) return false;
    if (!Variant(0)) return false;   // the others are built when first needed
    locScreen_ = glGetUniformLocation(program2D_, "uScreen");
    glUseProgram(program2D_);
    glUniform1i(glGetUniformLocation(program2D_, "uTex"), 0);
    locInvGamma_ = glGetUniformLocation(programPost_, "uInvGamma");
    locPicture_ = glGetUniformLocation(programPost_, "uPicture");
    glUseProgram(programPost_);
    glUniform1i(glGetUniformLocation(programPost_, "uFrame"), 0);
    programUpscale_ = Link(kVertexUpscale, kFragmentUpscale);
    if (!programUpscale_) return false;
    glUseProgram(programUpscale_);
    glUniform1i(glGetUniformLocation(programUpscale_, "uScene"), 0);
    glUseProgram(0);
    currentProgram_ = 0;

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenSamplers(1, &sampler2D_);
    glSamplerParameteri(sampler2D_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler2D_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler2D_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(sampler2D_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &vao2D_);
    glGenBuffers(1, &vbo2D_);
    glBindVertexArray(vao2D_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2D_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(4096 * sizeof(Vertex2D)),
                 nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glBindVertexArray(0);
    boundVao_ = 0;
    batch_.reserve(4096);

    // The window's own depth and stencil, if the driver gave them.
    GLint depthBits = 0, stencilBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    glGetError();   // a window without depth may report the query as an error
    windowHasDepthStencil_ = depthBits >= 16 && stencilBits >= 8;
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | (windowHasDepthStencil_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));

    glDisable(GL_CULL_FACE);   // mirrored billboards turn their back to the camera
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    depthTest_ = false;
    glDepthMask(GL_TRUE);
    depthWrite_ = true;
    glDisable(GL_BLEND);
    blendOn_ = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return glGetError() == GL_NO_ERROR;
}

Program3D* GlRenderer::Variant(int index) {
    Program3D& p = programs3D_[index];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    const std::string defines = std::string("#version 330 core\n") + "#define DETAIL " +
                                std::to_string(index & 1) + "\n#define FOG " +
                                std::to_string((index >> 1) & 1) + "\n#define ALPHA_TEST " +
                                std::to_string((index >> 2) & 1) + "\n";
    p.id = Link(kVertex3D, kFragment3D, defines);
    if (!p.id) {
        p.failed = true;
        return nullptr;
    }
    p.model = glGetUniformLocation(p.id, "uModel");
    p.view = glGetUniformLocation(p.id, "uView");
    p.proj = glGetUniformLocation(p.id, "uProj");
    p.uvOffset = glGetUniformLocation(p.id, "uUvOffset");
    p.uv1Scale = glGetUniformLocation(p.id, "uUv1Scale");
    p.tint = glGetUniformLocation(p.id, "uTint");
    p.alphaRef = glGetUniformLocation(p.id, "uAlphaRef");
    p.fogColour = glGetUniformLocation(p.id, "uFogColour");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uTex1"), 1);
    currentProgram_ = p.id;
    return &p;
}

bool GlRenderer::MakeTarget(int width, int height, GLuint& buffer, GLuint& colour, GLuint& depth) {
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Shown scaled to another size: smooth, not blocky. At the target's own
    // size every pixel falls on a texel centre.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture_[activeUnit_] = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlRenderer::DestroyTarget(GLuint& buffer, GLuint& colour, GLuint& depth) {
    if (buffer) glDeleteFramebuffers(1, &buffer);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (colour) {
        for (GLuint& b : boundTexture_)
            if (b == colour) b = 0;
        glDeleteTextures(1, &colour);
    }
    buffer = colour = depth = 0;
}

bool GlRenderer::MakeFrameTarget() {
    if (frameBuffer_) return true;
    if (!MakeTarget(width_, height_, frameBuffer_, frameColour_, frameDepth_)) {
        DestroyFrameTarget();
        return false;
    }
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GlRenderer::DestroyFrameTarget() { DestroyTarget(frameBuffer_, frameColour_, frameDepth_); }

bool GlRenderer::MakeSceneTarget(int width, int height) {
    if (sceneBuffer_ && sceneWidth_ == width && sceneHeight_ == height) return true;
    DestroySceneTarget();
    if (!MakeTarget(width, height, sceneBuffer_, sceneColour_, sceneDepth_)) {
        DestroySceneTarget();
        return false;
    }
    sceneWidth_ = width;
    sceneHeight_ = height;
    return true;
}

void GlRenderer::DestroySceneTarget() {
    DestroyTarget(sceneBuffer_, sceneColour_, sceneDepth_);
    sceneWidth_ = sceneHeight_ = 0;
    sceneOpen_ = false;
}

// The scaled scene is finished: it goes up to the frame's own size, where the
// 2D draws that follow (HUD, menus, text) stay sharp. A 3D draw after this
// lands in the frame at full size, over the scaled scene.
void GlRenderer::ResolveScene() {
    if (!sceneOpen_) return;
    sceneOpen_ = false;
    SetScissor({0, 0, -1, -1});
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    ++stateChanges_;
    glViewport(0, 0, width_, height_);
    const GLbitfield depthStencil =
        drawTarget_ != 0 || windowHasDepthStencil_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0;
    if (!sceneDrawn_) {
        // Nothing 3D in this frame (a menu): the frame is only cleared, at
        // no more cost than without a scale.
        glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
        glClear(GL_COLOR_BUFFER_BIT | depthStencil);
        return;
    }
    sceneScaledThisFrame_ = true;
    if (depthStencil) glClear(depthStencil);
    SetDepth(false, depthWrite_);
    ApplyBlend(BlendState{false, 5, 6});
    UseProgram(programUpscale_);
    if (sampler2DBound_) {
        glBindSampler(0, 0);
        ++stateChanges_;
        sampler2DBound_ = false;
    }
    BindTexture(0, sceneColour_);
    glBindVertexArray(emptyVao_);
    ++stateChanges_;
    boundVao_ = emptyVao_;
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++glDraws_;
    BindTexture(0, 0);
}

GLuint GlRenderer::ChooseDrawTarget() {
    int dw = width_, dh = height_;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const bool direct = std::fabs(gamma_ - 1.0f) < 1e-3f && dw == width_ && dh == height_ &&
                        windowHasDepthStencil_;
    if (direct) {
        // The off-screen target is not kept for a gamma that may not come back.
        DestroyFrameTarget();
        return 0;
    }
    if (MakeFrameTarget()) return frameBuffer_;
    return 0;   // no off-screen target: draw into the window after all
}

void GlRenderer::Close() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        if (frameFence_) glDeleteSync(frameFence_);
        frameFence_ = nullptr;
        for (const Geometry& g : geometry_) {
            if (g.vao) glDeleteVertexArrays(1, &g.vao);
            if (g.vbo) glDeleteBuffers(1, &g.vbo);
            if (g.ibo) glDeleteBuffers(1, &g.ibo);
        }
        if (partsVao_) glDeleteVertexArrays(1, &partsVao_);
        if (partsVbo_) glDeleteBuffers(1, &partsVbo_);
        // Textures still registered go with the context.
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    geometry_.clear();
    freeGeometry_.clear();
    batch_.clear();
    liveGeometry_ = 0;
    liveTextures_ = 0;
    withoutMipmaps_.clear();
    for (Program3D& p : programs3D_) p = Program3D{};
    program2D_ = programPost_ = 0;
    frameBuffer_ = frameColour_ = frameDepth_ = 0;
    drawTarget_ = 0;
    sceneBuffer_ = sceneColour_ = sceneDepth_ = 0;
    sceneWidth_ = sceneHeight_ = 0;
    sceneOpen_ = sceneScaledThisFrame_ = false;
    programUpscale_ = 0;
    whiteTexture_ = sampler2D_ = emptyVao_ = vao2D_ = vbo2D_ = partsVao_ = partsVbo_ = 0;
    currentProgram_ = 0;
    boundTexture_[0] = boundTexture_[1] = 0;
    boundVao_ = 0;
    activeUnit_ = 0;
    blendSrc_ = blendDst_ = -1;
    sampler2DBound_ = false;
    held_.clear();
    phase_ = BackgroundPhase::Closed;
    scissorOn_ = false;
    scissorRect_ = {0, 0, -1, -1};
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInit_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
    }
}

WindowStatus GlRenderer::Status() const {
    WindowStatus status;
    if (!window_) return status;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    status.focused = focused_;
    status.shown = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    status.fullScreen = fullScreen_;
    SDL_GL_GetDrawableSize(window_, &status.width, &status.height);
    return status;
}

bool GlRenderer::SetFullScreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "The window could not %s full screen: %s\n",
                     on ? "go" : "leave", SDL_GetError());
        return false;
    }
    fullScreen_ = on;
    return true;
}

std::array<int, 4> GlRenderer::PictureRect(int dw, int dh) const {
    if (width_ <= 0 || height_ <= 0 || dw <= 0 || dh <= 0) return {0, 0, std::max(dw, 1), std::max(dh, 1)};
    // The exact fit when the window keeps the frame's shape; otherwise the
    // side that limits the picture is filled and the other gets even bars.
    int pw = dw, ph = dh;
    if (int64_t(dw) * height_ > int64_t(dh) * width_)
        pw = static_cast<int>((int64_t(dh) * width_ + height_ / 2) / height_);
    else
        ph = static_cast<int>((int64_t(dw) * height_ + width_ / 2) / width_);
    pw = std::max(pw, 1);
    ph = std::max(ph, 1);
    return {(dw - pw) / 2, (dh - ph) / 2, pw, ph};
}

std::optional<GlRenderer::WindowMapping> GlRenderer::MappingToWindow() const {
    if (!window_) return std::nullopt;
    WindowMapping m;
    SDL_GetWindowSize(window_, &m.ww, &m.wh);
    SDL_GL_GetDrawableSize(window_, &m.dw, &m.dh);
    if (m.ww <= 0 || m.wh <= 0 || m.dw <= 0 || m.dh <= 0) return std::nullopt;
    if (m.dw == width_ && m.dh == height_ && m.ww == m.dw && m.wh == m.dh) return std::nullopt;
    m.picture = PictureRect(m.dw, m.dh);
    m.top = m.dh - m.picture[1] - m.picture[3];
    return m;
}

void GlRenderer::WindowToFrame(int wx, int wy, int& fx, int& fy) const {
    fx = wx;
    fy = wy;
    const auto m = MappingToWindow();
    if (!m) return;
    const std::array<int, 4>& r = m->picture;
    // Drawable pixels; the picture's top edge counted from the top.
    const double px = (wx + 0.5) * m->dw / m->ww, py = (wy + 0.5) * m->dh / m->wh;
    fx = static_cast<int>(std::floor((px - r[0]) * width_ / r[2]));
    fy = static_cast<int>(std::floor((py - m->top) * height_ / r[3]));
}

void GlRenderer::FrameToWindow(int fx, int fy, int& wx, int& wy) const {
    wx = fx;
    wy = fy;
    const auto m = MappingToWindow();
    if (!m) return;
    const std::array<int, 4>& r = m->picture;
    const double px = r[0] + (fx + 0.5) * r[2] / width_, py = m->top + (fy + 0.5) * r[3] / height_;
    wx = static_cast<int>(std::floor(px * m->ww / m->dw));
    wy = static_cast<int>(std::floor(py * m->wh / m->dh));
}

void GlRenderer::GetWindowRect(int& x, int& y, int& w, int& h) const {
    x = y = 0;
    w = width_;
    h = height_;
    if (window_ && !fullScreen_) SDL_GetWindowPosition(window_, &x, &y);
}

void GlRenderer::GetDesktopSize(int& w, int& h) const {
    w = h = 0;
    const bool started = videoInit_ || SDL_WasInit(SDL_INIT_VIDEO);
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        w = mode.w;
        h = mode.h;
    }
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------------------
// Textures and geometry

void GlRenderer::BindTexture(int unit, GLuint texture) {
    if (boundTexture_[unit] == texture) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        activeUnit_ = unit;
        ++stateChanges_;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    ++stateChanges_;
    boundTexture_[unit] = texture;
}


uint32_t GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    return MakeTexture(width, height, rgba, true);
}

uint32_t GlRenderer::CreateScreenTexture(int width, int height, const uint8_t* rgba) {
    return MakeTexture(width, height, rgba, false);
}

namespace {
// Uploads the mipmap chain below a level already in the bound texture, into
// storage made for it (glTexStorage2D) or level by level. The chain is
// filtered here rather than by glGenerateMipmap: on a software driver that
// call costs ten times the whole upload and made level loading slow.
void UploadMipmaps(const uint8_t* rgba, int width, int height, bool intoStorage) {
    std::vector<uint8_t> level, next;
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        HalvePicture(rgba, width, height, next);
        level.swap(next);
        rgba = level.data();
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        if (intoStorage)
            glTexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        else
            glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
}

int ChainLength(int width, int height) {
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}
}  // namespace

uint32_t GlRenderer::MakeTexture(int width, int height, const uint8_t* rgba, bool mipmaps) {
    if (!context_ || width <= 0 || height <= 0 || !rgba) return 0;
    Flush2D();
    // A picture larger than the driver takes is halved until it fits.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    std::vector<uint8_t> level, next;
    while (maxSize > 0 && (width > maxSize || height > maxSize)) {
        HalvePicture(rgba, width, height, next);
        level.swap(next);
        rgba = level.data();
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    BindTexture(0, tex);
    if (mipmaps && textureStorage_) {
        // Storage for the whole chain at once: level by level, the driver
        // keeps each level apart until the first draw and then copies them
        // all into one allocation.
        glTexStorage2D(GL_TEXTURE_2D, ChainLength(width, height), GL_RGBA8, width, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        UploadMipmaps(rgba, width, height, true);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else if (mipmaps) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        UploadMipmaps(rgba, width, height, false);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // One level, said before the upload so that the driver makes room
        // for that level only; AddMipmaps gives it the rest when needed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        withoutMipmaps_[tex] = {width, height};
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ++liveTextures_;
    return tex;
}

// Gives a screen picture the mipmap chain it was made without, from its own
// first level, so that it is the chain CreateTexture would have made.
void GlRenderer::AddMipmaps(GLuint texture) {
    const auto it = withoutMipmaps_.find(texture);
    if (it == withoutMipmaps_.end()) return;
    const auto [width, height] = it->second;
    withoutMipmaps_.erase(it);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    BindTexture(0, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    UploadMipmaps(rgba.data(), width, height, false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
}

// True when a 2D draw of a picture without mipmaps would read a smaller
// level: some triangle shrinks the picture enough for the sampler (nearest
// level, chosen at a scale of 1.41) to leave the first, with a margin.
bool GlRenderer::Minifies(const Vertex2D* v, int count, GLuint texture) const {
    const auto it = withoutMipmaps_.find(texture);
    if (it == withoutMipmaps_.end()) return false;
    const float tw = static_cast<float>(it->second.first), th = static_cast<float>(it->second.second);
    constexpr float kLimit = 1.25f * 1.25f;   // texels per pixel, squared
    for (int i = 0; i + 2 < count; i += 3) {
        const Vertex2D &a = v[i], &b = v[i + 1], &c = v[i + 2];
        const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
        const float det = x1 * y2 - x2 * y1;
        if (std::fabs(det) < 1e-6f) continue;   // covers no pixel
        const float u1 = (b.u - a.u) * tw, u2 = (c.u - a.u) * tw;
        const float v1 = (b.v - a.v) * th, v2 = (c.v - a.v) * th;
        const float dudx = (u1 * y2 - u2 * y1) / det, dvdx = (v1 * y2 - v2 * y1) / det;
        const float dudy = (u2 * x1 - u1 * x2) / det, dvdy = (v2 * x1 - v1 * x2) / det;
        if (std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy) > kLimit) return true;
    }
    return false;
}

uint32_t GlRenderer::CreateCompressedTexture(CompressedFormat format, int width, int height,
                                             const std::vector<std::vector<uint8_t>>& levels) {
    if (!context_ || levels.empty() || width <= 0 || height <= 0) return 0;
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) return 0;
    Flush2D();
    const GLenum internal = format == CompressedFormat::DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                            : format == CompressedFormat::DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                               : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    BindTexture(0, tex);
    int w = width, h = height;
    for (size_t i = 0; i < levels.size(); ++i) {
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), internal, w, h, 0,
                               static_cast<GLsizei>(levels[i].size()), levels[i].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    levels.size() > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &tex);
        boundTexture_[0] = 0;
        return 0;
    }
    ++liveTextures_;
    return tex;
}

void GlRenderer::DestroyTexture(uint32_t handle) {
    if (!context_ || !handle) return;
    ReleaseHeld();
    Flush2D();
    const GLuint tex = handle;
    withoutMipmaps_.erase(tex);
    for (GLuint& b : boundTexture_)
        if (b == tex) b = 0;
    glDeleteTextures(1, &tex);
    --liveTextures_;
}

uint32_t GlRenderer::CreateGeometry(const std::vector<Vertex3D>& vertices,
                                    const std::vector<uint32_t>& indices) {
    if (!context_) return 0;
    Flush2D();
    Geometry g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    boundVao_ = g.vao;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex3D)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    PointAttributesAt3DVertices();
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.indexCapacity = static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t));
    g.vertexCount = vertices.size();
    g.quadIndices = QuadIndices(indices);
    KeepQuad(g, vertices);
    uint32_t handle;
    if (!freeGeometry_.empty()) {
        handle = freeGeometry_.back();
        freeGeometry_.pop_back();
        geometry_[handle - 1] = g;
    } else {
        geometry_.push_back(g);
        handle = static_cast<uint32_t>(geometry_.size());
    }
    ++liveGeometry_;
    return handle;
}

void GlRenderer::UpdateGeometry(uint32_t handle, const std::vector<Vertex3D>& vertices) {
    if (!context_ || handle == 0 || handle > geometry_.size()) return;
    Geometry& g = geometry_[handle - 1];
    if (!g.vao) return;
    ReleaseHeld();
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex3D));
    if (vertices.size() == g.vertexCount)
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    else
        glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STATIC_DRAW);
    g.vertexCount = vertices.size();
    KeepQuad(g, vertices);
}

void GlRenderer::UpdateIndices(uint32_t handle, const std::vector<uint32_t>& indices) {
    if (!context_ || handle == 0 || handle > geometry_.size()) return;
    Geometry& g = geometry_[handle - 1];
    if (!g.vao) return;
    // A held draw of this geometry must go out as it was given.
    if (std::any_of(held_.begin(), held_.end(), [&](const HeldDraw& d) { return d.geometry == handle; }))
        ReleaseHeld();
    if (boundVao_ != g.vao) {
        glBindVertexArray(g.vao);
        ++stateChanges_;
        boundVao_ = g.vao;
    }
    // The element buffer belongs to the vertex array bound above.
    const auto bytes = static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t));
    if (bytes <= g.indexCapacity) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, indices.data(), GL_DYNAMIC_DRAW);
        g.indexCapacity = bytes;
    }
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.quadIndices = QuadIndices(indices);
}

void GlRenderer::DestroyGeometry(uint32_t handle) {
    if (!context_ || handle == 0 || handle > geometry_.size()) return;
    Geometry& g = geometry_[handle - 1];
    if (!g.vao) return;
    ReleaseHeld();
    if (boundVao_ == g.vao) {
        glBindVertexArray(0);
        boundVao_ = 0;
    }
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = Geometry{};
    freeGeometry_.push_back(handle);
    --liveGeometry_;
}

// ---------------------------------------------------------------------------
// Frame

void GlRenderer::UseProgram(GLuint program) {
    if (currentProgram_ == program) return;
    glUseProgram(program);
    ++stateChanges_;
    currentProgram_ = program;
}

void GlRenderer::ApplyBlend(const BlendState& blend) {
    if (!blend.enabled) {
        if (blendOn_) {
            glDisable(GL_BLEND);
            ++stateChanges_;
            blendOn_ = false;
        }
        return;
    }
    if (!blendOn_) {
        glEnable(GL_BLEND);
        ++stateChanges_;
        blendOn_ = true;
    }
    if (blend.src != blendSrc_ || blend.dst != blendDst_) {
        // The frame's own alpha stays opaque whatever the colour blending does.
        glBlendFuncSeparate(BlendFactor(blend.src), BlendFactor(blend.dst), GL_ZERO, GL_ONE);
        ++stateChanges_;
        blendSrc_ = blend.src;
        blendDst_ = blend.dst;
    }
}

void GlRenderer::SetDepth(bool test, bool write) {
    if (test != depthTest_) {
        if (test)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        ++stateChanges_;
        depthTest_ = test;
    }
    if (write != depthWrite_) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        ++stateChanges_;
        depthWrite_ = write;
    }
}

// Sprites are clipped to the part of the frame where their picture can show;
// everything else draws unclipped.
void GlRenderer::SetScissor(const std::array<int, 4>& rect) {
    const bool on = rect[2] >= 0;
    if (on != scissorOn_) {
        if (on)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        ++stateChanges_;
        scissorOn_ = on;
    }
    if (on && rect != scissorRect_) {
        glScissor(rect[0], rect[1], rect[2], std::max(0, rect[3]));
        ++stateChanges_;
        scissorRect_ = rect;
    }
}

void GlRenderer::Clear(float r, float g, float b, float a) {
    drawCalls_ = glDraws_ = stateChanges_ = 0;
    if (!context_) return;
    batch_.clear();
    drawTarget_ = ChooseDrawTarget();
    sceneOpen_ = false;
    if (renderScale_ < 1.0f) {
        const int sw = std::max(1, static_cast<int>(std::lround(width_ * renderScale_)));
        const int sh = std::max(1, static_cast<int>(std::lround(height_ * renderScale_)));
        sceneOpen_ = MakeSceneTarget(sw, sh);
    }   // a scene target no longer used is kept for a scale that may come back
    sceneScaledThisFrame_ = false;
    sceneDrawn_ = false;
    clearColour_ = {r, g, b, a};
    glBindFramebuffer(GL_FRAMEBUFFER, sceneOpen_ ? sceneBuffer_ : drawTarget_);
    ++stateChanges_;
    if (sceneOpen_)
        glViewport(0, 0, sceneWidth_, sceneHeight_);
    else
        glViewport(0, 0, width_, height_);
    SetScissor({0, 0, -1, -1});
    SetDepth(depthTest_, true);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    held_.clear();
    heldForeground_ = false;
    phase_ = deferBackground_ ? BackgroundPhase::Open : BackgroundPhase::Closed;
}

void GlRenderer::Present() {
    if (!context_) return;
    ReleaseHeld();
    ResolveScene();
    Flush2D();
    if (drawTarget_ == 0) {
        // Drawn straight into the window.
        SwapAndThrottle();
        return;
    }
    SetScissor({0, 0, -1, -1});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++stateChanges_;
    int dw = width_, dh = height_;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const std::array<int, 4> pic = PictureRect(dw, dh);
    if (pic[2] != dw || pic[3] != dh) {
        // Black bars beside or above and below the picture.
        glViewport(0, 0, dw, dh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(pic[0], pic[1], pic[2], pic[3]);
    const bool sameSize = pic[2] == width_ && pic[3] == height_;
    if (std::fabs(gamma_ - 1.0f) < 1e-3f) {   // only the size differs: scale
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
        ++stateChanges_;
        glBlitFramebuffer(0, 0, width_, height_, pic[0], pic[1], pic[0] + pic[2], pic[1] + pic[3],
                          GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        ++glDraws_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        ++stateChanges_;
    } else {
        SetDepth(false, depthWrite_);
        ApplyBlend(BlendState{false, 5, 6});
        UseProgram(programPost_);
        glUniform1f(locInvGamma_, 1.0f / gamma_);
        glUniform4f(locPicture_, static_cast<float>(pic[0]), static_cast<float>(pic[1]),
                    static_cast<float>(pic[2]), static_cast<float>(pic[3]));
        stateChanges_ += 2;
        if (sampler2DBound_) {
            glBindSampler(0, 0);
            ++stateChanges_;
            sampler2DBound_ = false;
        }
        BindTexture(0, frameColour_);
        glBindVertexArray(emptyVao_);
        ++stateChanges_;
        boundVao_ = emptyVao_;
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++glDraws_;
        BindTexture(0, 0);
    }
    SwapAndThrottle();
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    ++stateChanges_;
    glViewport(0, 0, width_, height_);
}

// A swap of a window that is not on screen (an off-screen surface) may do
// nothing at all, and a driver may run frames ahead until its memory for
// them runs out (a software one grew by megabytes a frame). So the frame is
// flushed, and before the next one starts the one before it must be done:
// at most one frame in flight.
void GlRenderer::SwapAndThrottle() {
    glFlush();
    SDL_GL_SwapWindow(window_);
    if (frameFence_) {
        glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000) * 1000 * 1000);
        glDeleteSync(frameFence_);
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// The sky is drawn first and covers the whole frame, yet most of it ends up
// under the terrain drawn next: on a software rasteriser that hidden half
// costs as much as a whole layer. So a background draw right after Clear is
// held back, together with at most one draw over it (the sun), until the
// first opaque draw (the terrain). That one is drawn first and marks its
// pixels in the stencil buffer; the held draws follow where it left pixels
// unmarked. The depth of the held draw over the background is laid down
// first, so the opaque draw is hidden behind it exactly where it was. Any
// other sequence draws the held draws in their order, unchanged.
void GlRenderer::DrawGeometry(uint32_t handle, const DrawState3D& s) {
    ++drawCalls_;
    if (!context_ || handle == 0 || handle > geometry_.size()) return;
    const Geometry& g = geometry_[handle - 1];
    if (!g.vao || g.indexCount == 0) return;
    if (sceneOpen_) sceneDrawn_ = true;
    if (phase_ == BackgroundPhase::Open) {
        if (s.background) {
            phase_ = BackgroundPhase::Holding;
            Hold(handle, s);
            return;
        }
        phase_ = BackgroundPhase::Closed;
    } else if (phase_ == BackgroundPhase::Holding) {
        if (!s.blend.enabled) {
            DrawOverBackground(handle, s);
            return;
        }
        if (!heldForeground_) {
            // More background, or the one draw over it.
            heldForeground_ = !s.background;
            Hold(handle, s);
            return;
        }
        ReleaseHeld();
    }
    DrawNow(handle, s);
}

void GlRenderer::Hold(uint32_t handle, const DrawState3D& s) {
    held_.push_back({handle, s, fog_, view_, projection_});
}

void GlRenderer::DrawHeld(bool foregroundDepthOnly) {
    const FogParams fog = fog_;
    const std::array<float, 16> view = view_, projection = projection_;
    for (const HeldDraw& d : held_) {
        if (foregroundDepthOnly && (d.state.background || !d.state.depthWrite)) continue;
        fog_ = d.fog;
        view_ = d.view;
        projection_ = d.projection;
        ++fogSerial_;
        ++viewSerial_;
        if (!d.state.background || !backgroundClipped_ || d.state.clipRectCount > 0) {
            DrawNow(d.geometry, d.state);
            continue;
        }
        // The background only where the opaque draw may leave it showing.
        DrawState3D part = d.state;
        part.clipList = &backgroundRects_;
        DrawNow(d.geometry, part);
    }
    fog_ = fog;
    view_ = view;
    projection_ = projection;
    ++fogSerial_;
    ++viewSerial_;
}

void GlRenderer::ReleaseHeld() {
    if (phase_ == BackgroundPhase::Open) phase_ = BackgroundPhase::Closed;
    if (phase_ != BackgroundPhase::Holding) return;
    phase_ = BackgroundPhase::Closed;
    DrawHeld(false);
    held_.clear();
}

void GlRenderer::DrawOverBackground(uint32_t handle, const DrawState3D& s) {
    phase_ = BackgroundPhase::Closed;
    if (heldForeground_) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        ++stateChanges_;
        DrawHeld(true);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ++stateChanges_;
    }
    glEnable(GL_STENCIL_TEST);
    ++stateChanges_;
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    ++stateChanges_;
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    ++stateChanges_;
    DrawNow(handle, s);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    ++stateChanges_;
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ++stateChanges_;
    // Each extra draw call costs about as much as filling this many pixels.
    constexpr int kPixelsPerDraw = 4096;
    backgroundClipped_ = s.covers != nullptr;
    if (backgroundClipped_) backgroundRects_ = UncoveredRects(*s.covers, sceneOpen_ ? sceneWidth_ : width_,
                                                           sceneOpen_ ? sceneHeight_ : height_, kPixelsPerDraw);
    DrawHeld(false);
    backgroundClipped_ = false;
    glDisable(GL_STENCIL_TEST);
    ++stateChanges_;
    held_.clear();
}

void GlRenderer::DrawNow(uint32_t handle, const DrawState3D& s) {
    const Geometry& g = geometry_[handle - 1];
    Flush2D();
    const int detail = s.texture1 ? 1 : 0;
    const int fog = s.fog && fog_.enabled ? 1 : 0;
    const int alphaTest = s.alphaTest ? 1 : 0;
    Program3D* variant = Variant(detail | fog << 1 | alphaTest << 2);
    if (!variant) return;
    Program3D& p = *variant;
    UseProgram(p.id);
    if (p.viewSerial != viewSerial_) {
        glUniformMatrix4fv(p.view, 1, GL_FALSE, view_.data());
        ++stateChanges_;
        glUniformMatrix4fv(p.proj, 1, GL_FALSE, projection_.data());
        ++stateChanges_;
        p.viewSerial = viewSerial_;
    }
    if (fog && p.fogSerial != fogSerial_) {
        glUniform3f(p.fogColour, fog_.r, fog_.g, fog_.b);
        ++stateChanges_;
        const float span = fog_.end - fog_.start;
        glUniform2f(p.fogRange, fog_.start, std::fabs(span) > 1e-4f ? 1.0f / span : 1e4f);
        ++stateChanges_;
        p.fogSerial = fogSerial_;
    }
    if (!p.modelValid || s.model != p.model_) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, s.model.data());
        ++stateChanges_;
        p.model_ = s.model;
        p.modelValid = true;
    }
    if (s.tint != p.tint_) {
        glUniform4fv(p.tint, 1, s.tint.data());
        ++stateChanges_;
        p.tint_ = s.tint;
    }
    if (s.uvOffsetU != p.uvOffset_[0] || s.uvOffsetV != p.uvOffset_[1]) {
        glUniform2f(p.uvOffset, s.uvOffsetU, s.uvOffsetV);
        ++stateChanges_;
        p.uvOffset_[0] = s.uvOffsetU;
        p.uvOffset_[1] = s.uvOffsetV;
    }
    if (detail && (s.uv1ScaleU != p.uv1Scale_[0] || s.uv1ScaleV != p.uv1Scale_[1])) {
        glUniform2f(p.uv1Scale, s.uv1ScaleU, s.uv1ScaleV);
        ++stateChanges_;
        p.uv1Scale_[0] = s.uv1ScaleU;
        p.uv1Scale_[1] = s.uv1ScaleV;
    }
    if (alphaTest && s.alphaRef != p.alphaRef_) {
        glUniform1f(p.alphaRef, s.alphaRef);
        ++stateChanges_;
        p.alphaRef_ = s.alphaRef;
    }
    if (sampler2DBound_ != s.clampUv) {
        glBindSampler(0, s.clampUv ? sampler2D_ : 0);
        ++stateChanges_;
        sampler2DBound_ = s.clampUv;
    }
    // A screen picture drawn in 3D needs its whole chain.
    if (!withoutMipmaps_.empty()) {
        AddMipmaps(s.texture0);
        AddMipmaps(s.texture1);
    }
    BindTexture(0, s.texture0 ? s.texture0 : whiteTexture_);
    if (detail) BindTexture(1, s.texture1);
    ApplyBlend(s.blend);
    SetDepth(s.depthTest, s.depthWrite);
    if (boundVao_ != g.vao) {
        glBindVertexArray(g.vao);
        ++stateChanges_;
        boundVao_ = g.vao;
    }
    if (s.clipList) {
        for (const auto& r : *s.clipList) {
            if (r[2] <= 0 || r[3] <= 0) continue;
            SetScissor(r);
            glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            ++glDraws_;
        }
        return;
    }
    if (s.clipRectCount <= 0) {
        SetScissor({0, 0, -1, -1});
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++glDraws_;
        return;
    }
    if (g.IsQuad() && DrawQuadParts(g, s)) return;
    for (int i = 0; i < std::min(s.clipRectCount, DrawState3D::kMaxClipRects); ++i) {
        const auto& r = s.clipRects[static_cast<size_t>(i)];
        if (r[2] <= 0 || r[3] <= 0) continue;
        SetScissor(r);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++glDraws_;
    }
}

// Draws the parts of a quad inside its clip rectangles as triangles of their
// own, in one draw: each rectangle's corners are taken back onto the quad's
// plane, so the triangles cover the rectangle's pixels with the values the
// whole quad has there. A software rasteriser keeps a copy of its whole state
// for every change of the scissor, which made the bands of the sprites cost
// tens of megabytes a frame. False (nothing drawn) when a corner does not lie
// on the quad in front of the camera: the caller then uses the scissor.
bool GlRenderer::DrawQuadParts(const Geometry& g, const DrawState3D& s) {
    const Mat4 mvp = Multiply(projection_, Multiply(view_, s.model));
    const auto clip = [&](float x, float y, float z, float w) {
        std::array<double, 4> c{};
        for (int r = 0; r < 4; ++r)
            c[static_cast<size_t>(r)] = double(mvp[static_cast<size_t>(r)]) * x +
                                        double(mvp[static_cast<size_t>(4 + r)]) * y +
                                        double(mvp[static_cast<size_t>(8 + r)]) * z +
                                        double(mvp[static_cast<size_t>(12 + r)]) * w;
        return c;
    };
    const Vertex3D &v0 = g.corners[0], &v1 = g.corners[1], &v3 = g.corners[3];
    // The quad is v0 + a (v1 - v0) + b (v3 - v0); in clip space the same.
    const auto cA = clip(v0.x, v0.y, v0.z, 1);
    const auto c1 = clip(v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, 0);
    const auto c2 = clip(v3.x - v0.x, v3.y - v0.y, v3.z - v0.z, 0);
    const auto lerp = [&](double a, double b) {
        const auto f = [&](float p0, float p1, float p3) {
            return static_cast<float>(p0 + a * (double(p1) - p0) + b * (double(p3) - p0));
        };
        return Vertex3D{f(v0.x, v1.x, v3.x),   f(v0.y, v1.y, v3.y),   f(v0.z, v1.z, v3.z),
                        f(v0.u0, v1.u0, v3.u0), f(v0.v0, v1.v0, v3.v0), f(v0.u1, v1.u1, v3.u1),
                        f(v0.v1, v1.v1, v3.v1), f(v0.r, v1.r, v3.r),   f(v0.g, v1.g, v3.g),
                        f(v0.b, v1.b, v3.b),    f(v0.a, v1.a, v3.a)};
    };
    // Where on the quad's plane (a, b) window pixel (px, py) lands.
    const auto onPlane = [&](int px, int py, double& a, double& b) {
        const double nx = double(px) / (sceneOpen_ ? sceneWidth_ : width_) * 2 - 1,
                     ny = double(py) / (sceneOpen_ ? sceneHeight_ : height_) * 2 - 1;
        const double m00 = c1[0] - nx * c1[3], m01 = c2[0] - nx * c2[3], r0 = nx * cA[3] - cA[0];
        const double m10 = c1[1] - ny * c1[3], m11 = c2[1] - ny * c2[3], r1 = ny * cA[3] - cA[1];
        const double det = m00 * m11 - m01 * m10;
        if (!(std::fabs(det) > 1e-12)) return false;
        a = (r0 * m11 - m01 * r1) / det;
        b = (m00 * r1 - r0 * m10) / det;
        return cA[3] + a * c1[3] + b * c2[3] > 1e-6;   // in front of the camera
    };
    parts_.clear();
    for (int i = 0; i < std::min(s.clipRectCount, DrawState3D::kMaxClipRects); ++i) {
        const auto& r = s.clipRects[static_cast<size_t>(i)];
        if (r[2] <= 0 || r[3] <= 0) continue;
        // The rectangle on the quad's plane (a straight-sided four-corner
        // shape: lines stay lines), cut to the quad itself, so that pixels
        // beside the quad stay empty.
        std::array<double, 2> poly[8];
        int n = 4;
        const int px[4] = {r[0], r[0] + r[2], r[0] + r[2], r[0]};
        const int py[4] = {r[1], r[1], r[1] + r[3], r[1] + r[3]};
        for (int k = 0; k < 4; ++k)
            if (!onPlane(px[k], py[k], poly[k][0], poly[k][1])) return false;
        for (int edge = 0; edge < 4 && n > 0; ++edge) {
            const size_t axis = static_cast<size_t>(edge / 2);
            const bool low = edge % 2 == 0;   // keep >= 0, else keep <= 1
            const auto inside = [&](const std::array<double, 2>& p) { return low ? p[axis] >= 0 : p[axis] <= 1; };
            std::array<double, 2> out[8];
            int m = 0;
            for (int k = 0; k < n; ++k) {
                const auto& p = poly[k];
                const auto& q = poly[(k + 1) % n];
                if (inside(p)) out[m++] = p;
                if (inside(p) != inside(q)) {
                    const double bound = low ? 0.0 : 1.0;
                    const double t = (bound - p[axis]) / (q[axis] - p[axis]);
                    std::array<double, 2> x{p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])};
                    x[axis] = bound;
                    if (m < 8) out[m++] = x;
                }
            }
            n = m;
            std::copy(out, out + m, poly);
        }
        for (int k = 1; k + 1 < n; ++k)
            for (const int at : {0, k, k + 1})
                parts_.push_back(lerp(poly[at][0], poly[at][1]));
    }
    if (parts_.empty()) return true;   // no rectangle with pixels: nothing to draw
    if (!partsVao_) {
        glGenVertexArrays(1, &partsVao_);
        glGenBuffers(1, &partsVbo_);
        glBindVertexArray(partsVao_);
        glBindBuffer(GL_ARRAY_BUFFER, partsVbo_);
        PointAttributesAt3DVertices();
        boundVao_ = partsVao_;
    }
    if (boundVao_ != partsVao_) {
        glBindVertexArray(partsVao_);
        ++stateChanges_;
        boundVao_ = partsVao_;
    }
    glBindBuffer(GL_ARRAY_BUFFER, partsVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(parts_.size() * sizeof(Vertex3D)),
                 parts_.data(), GL_STREAM_DRAW);
    SetScissor({0, 0, -1, -1});
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(parts_.size()));
    ++glDraws_;
    return true;
}

void GlRenderer::Draw2D(const Vertex2D* vertices, int count, uint32_t texture,
                        const BlendState& blend) {
    ++drawCalls_;
    if (!context_ || count <= 0 || !vertices) return;
    ReleaseHeld();
    ResolveScene();
    const GLuint tex = texture ? texture : whiteTexture_;
    if (Minifies(vertices, count, tex)) AddMipmaps(tex);
    if (!batch_.empty() &&
        (tex != batchTexture_ || blend.enabled != batchBlend_.enabled ||
         blend.src != batchBlend_.src || blend.dst != batchBlend_.dst))
        Flush2D();
    batchTexture_ = tex;
    batchBlend_ = blend;
    batch_.insert(batch_.end(), vertices, vertices + count);
}

void GlRenderer::Flush2D() {
    if (batch_.empty() || !context_) return;
    UseProgram(program2D_);
    glUniform2f(locScreen_, static_cast<float>(width_), static_cast<float>(height_));
    ++stateChanges_;
    if (boundVao_ != vao2D_) {
        glBindVertexArray(vao2D_);
        ++stateChanges_;
        boundVao_ = vao2D_;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo2D_);
    // New storage of the batch's own size, so the driver need not wait for
    // the last draw. Storage the size of the largest batch so far (near a
    // megabyte once a full-screen text has been drawn) was allocated afresh
    // for every small batch of the HUD: a software driver allocates what it
    // is asked for, in every play frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex2D)),
                 batch_.data(), GL_STREAM_DRAW);
    BindTexture(0, batchTexture_);
    if (!sampler2DBound_) {
        glBindSampler(0, sampler2D_);
        ++stateChanges_;
        sampler2DBound_ = true;
    }
    ApplyBlend(batchBlend_);
    SetDepth(false, depthWrite_);
    SetScissor({0, 0, -1, -1});
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++glDraws_;
    batch_.clear();
}

// ---------------------------------------------------------------------------
// Events

void GlRenderer::AccumulateMotion(int x, int y) {
    pendingRelX_ += x - lastMouseX_;
    pendingRelY_ += y - lastMouseY_;
    lastMouseX_ = x;
    lastMouseY_ = y;
}

void GlRenderer::PumpEvents(InputSnapshot& input) {
    if (!videoInit_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: input.quitRequested = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: input.quitRequested = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.keys.fill(false);
                        input.ClearPad();
                        input.playerAway = true;
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: input.playerAway = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        input.playerAway = false;
                        focused_ = true;
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int sc = e.key.keysym.scancode;
                // F11 and Alt+Enter belong to the window, not to the game.
                const bool altEnter = (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) &&
                                      (e.key.keysym.mod & KMOD_ALT) != 0;
                if (sc == SDL_SCANCODE_F11 || altEnter) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) fullScreenRequest_ = true;
                    break;
                }
                if (e.type == SDL_KEYUP) {
                    input.ReleaseKey(sc);
                } else {
                    input.PressKey(sc);
                    input.lastDevice = InputDevice::Keyboard;
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                // Relative motion comes from positions, so a warp (which
                // moves the last position too) adds nothing, and does not
                // count as the player using the mouse.
                int fx = 0, fy = 0;
                WindowToFrame(e.motion.x, e.motion.y, fx, fy);
                if (fx != lastMouseX_ || fy != lastMouseY_) input.lastDevice = InputDevice::Mouse;
                AccumulateMotion(fx, fy);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                              : e.button.button == SDL_BUTTON_RIGHT ? 1
                              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                     : -1;
                if (b >= 0) {
                    if (down) {
                        input.buttonFresh[b] = !input.button[b] || input.buttonFresh[b];
                        input.button[b] = true;
                        input.buttonReleaseLater[b] = false;
                        input.lastDevice = InputDevice::Mouse;
                    } else if (input.buttonFresh[b]) {
                        input.buttonReleaseLater[b] = true;   // no frame has seen it yet
                    } else {
                        input.button[b] = false;
                    }
                }
                int fx = 0, fy = 0;
                WindowToFrame(e.button.x, e.button.y, fx, fy);
                AccumulateMotion(fx, fy);
                break;
            }
            case SDL_MOUSEWHEEL: input.wheel += e.wheel.y * 120; break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: ControllerEvent(e, input); break;
            default: break;
        }
    }
    // Movement adds up until the game asks for it (Input::GetMouseMove), so
    // that a second pump in the same pass loses nothing.
    input.relX += pendingRelX_;
    input.relY += pendingRelY_;
    pendingRelX_ = pendingRelY_ = 0;
    input.mouseX = lastMouseX_;
    input.mouseY = lastMouseY_;
    // Whether the window can be seen, as the game reads it from its input.
    if (window_) input.windowHidden = !Status().shown;
}

void GlRenderer::WarpMouse(int x, int y) {
    if (!window_) return;
    // Motion that happened before the warp still counts; take it out of the
    // queue first so that it is measured from the old position.
    SDL_PumpEvents();
    SDL_Event events[64];
    int n;
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION)) > 0)
        for (int i = 0; i < n; ++i) {
            int fx = 0, fy = 0;
            WindowToFrame(events[i].motion.x, events[i].motion.y, fx, fy);
            AccumulateMotion(fx, fy);
        }
    int wx = x, wy = y;
    FrameToWindow(x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    lastMouseX_ = x;
    lastMouseY_ = y;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!context_) return false;
    ReleaseHeld();
    Flush2D();
    width = width_;
    height = height_;
    std::vector<uint8_t> raw(size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawTarget_);
    ++stateChanges_;
    // A frame drawn into the window is read from its back buffer, also after
    // the swap: software drivers and off-screen surfaces keep it (a driver
    // that does not gives what its back buffer holds).
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height_ - 1 - y) * row], row);
    // What the player sees: gamma applied, opaque.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(
            std::lround(std::pow(i / 255.0, 1.0 / gamma_) * 255.0));
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = table[rgba[i]];
        rgba[i + 1] = table[rgba[i + 1]];
        rgba[i + 2] = table[rgba[i + 2]];
        rgba[i + 3] = 255;
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<Renderer> CreateGlRenderer() { return std::make_unique<GlRenderer>(); }

}  // namespace tv
