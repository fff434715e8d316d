/*
 * Implements the engine facade that owns a Renderer and forwards window, display and cursor calls
 * to it. It keeps a log history in memory and, when logging is on, also writes it to a file. It
 * runs one of three clocks: the wall clock, a fixed step per presented frame, or a frame clock
 * counted in whole microseconds that a Tape can record or replace. RenderToScreen ends each frame
 * in this order: it closes the input frame, draws the FPS counter, paces, presents, steps the
 * clock, keeps one second of present times for GetFPS, and pumps events. PumpInput decides whether
 * the game's input snapshot comes from the renderer, from a scripted caller or from tapes, and
 * Globals and Input read the engine's name tables and that snapshot.
 */
#include "engine/Engine.h"
#include "engine/Names.h"

#include "engine/Image.h"
#include "engine/LogFile.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tv {

// The delegated constructor always records Headless, so the body stores the requested kind
// afterwards and turns the per-sprite and terrain savings on only for the GL backend.
Engine::Engine(BackendKind backend)
    : Engine(backend == BackendKind::Gl ? CreateGlRenderer() : CreateHeadlessRenderer()) {
    backend_ = backend;
    // Clipping sprites to their visible rows only saves pixels; a backend that
    // draws none would pay for it on every sprite.
    trimBillboards = backend == BackendKind::Gl;
    cullHidden = backend == BackendKind::Gl;
}

Engine::Engine(std::unique_ptr<Renderer> renderer)
    : renderer_(std::move(renderer)), backend_(BackendKind::Headless) {
    // The wall clock's TickCount and TimeElapsed count from this moment.
    clock_.startMs = NowMs();
    clock_.lastElapsedAtMs = 0;
}

Engine::~Engine() {
    // The frame counter's font is dropped first, while the renderer and texture table it was made
    // against still stand.
    fpsText_.reset();
    // Meshes the game did not destroy go with the engine.
    for (Mesh* mesh : std::vector<Mesh*>(liveMeshes)) delete mesh;
    liveMeshes.clear();
    // Only entries with a non-zero handle hold a renderer texture, and they are freed before the
    // renderer closes.
    for (auto& [id, tex] : textures)
        if (tex.handle) renderer_->DestroyTexture(tex.handle);
    textures.clear();
    if (renderer_) renderer_->Close();
    if (logFd_ >= 0) ::close(logFd_);
}

double Engine::NowMs() {
    using namespace std::chrono;
    // steady_clock's epoch is arbitrary, so only differences between these values mean anything;
    // the fraction keeps sub-millisecond precision.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Engine::SetSearchDirectory(const std::string& dir) { searchDir_ = dir; }

// The verbose flag and the level are ignored. Turning logging off leaves an open file open, but
// AddToLog stops writing to it.
void Engine::SetDebugMode(bool enabled, bool, int) {
    logEnabled_ = enabled;
    OpenLog();
}

void Engine::SetDebugFile(const std::string& path) {
    // Setting the same path again is a no-op, so an open log is not reopened and started empty
    // again.
    if (path == logPath_) return;
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    logPath_ = path;
    OpenLog();
}

void Engine::OpenLog() {
    // These guards let SetDebugMode and SetDebugFile come in either order and still end with a
    // single open file, with the header as its first line.
    if (!logEnabled_ || logPath_.empty() || logFd_ >= 0) return;
    std::string notice;
    logFd_ = OpenLogFile(logPath_, notice);
    if (logFd_ >= 0) WriteLogLine(logHeader_);
    if (notice.empty()) return;
    std::fprintf(stderr, "grumlet: %s\n", LogLineText(notice).c_str());
    // When no file could be opened, the notice is the only problem report, and TellLogProblem
    // stays silent afterwards.
    if (logFd_ < 0) logProblemTold_ = true;   // said once is enough
    AddToLog(notice);
}

void Engine::WriteLogLine(const std::string& text) {
    if (logFd_ < 0) return;
    const std::string line = text + '\n';
    size_t done = 0;
    while (done < line.size()) {
        // A partial write continues from `done`, and a write interrupted by a signal is retried.
        const ssize_t n = ::write(logFd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {   // a full disk loses the line, never the game
            // Error 0 stands for a write that returned 0, so the message then carries no strerror
            // text.
            TellLogProblem(n < 0 ? errno : 0);
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void Engine::TellLogProblem(int error) {
    if (logProblemTold_) return;
    logProblemTold_ = true;
    std::fprintf(stderr, "grumlet: cannot write the log %s%s%s; going on without it\n",
                 logPath_.c_str(), error ? ": " : "", error ? std::strerror(error) : "");
}

bool Engine::SetWindowIcon(const std::string& picturePath) {
    Image icon;
    std::string error;
    // The decoder's error text is discarded; the caller only learns false.
    if (!LoadImageFile(picturePath, icon, error)) return false;
    renderer_->SetIcon(icon.width, icon.height, icon.rgba);
    return true;
}

void Engine::DisplayFPS(bool on) { showFps_ = on; }

void Engine::SetWindowTitle(const std::string& title) { renderer_->SetTitle(title); }

namespace {
// A display size from the settings that no screen has (0, negative or
// absurdly large) opens the usual 800 x 600 instead of a one-pixel or an
// impossible window.
void UseUsableSize(Engine& engine, int& width, int& height) {
    constexpr int kMinWidth = 320, kMinHeight = 200, kMaxSide = 16384;
    // For example, 0 x 0 or 20000 x 1000 (wider than 16384) falls back to 800 x 600, while 1920 x
    // 1080 passes unchanged.
    if (width >= kMinWidth && height >= kMinHeight && width <= kMaxSide && height <= kMaxSide)
        return;
    engine.AddToLog("display size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is not usable, opening 800 x 600");
    width = 800;
    height = 600;
}
}  // namespace

// The unnamed flags and the int are ignored; the title is fixed, and depth and gamma go to the
// renderer.
bool Engine::InitFullScreen(int width, int height, int depth, bool, bool, int, float gamma) {
    UseUsableSize(*this, width, height);
    WindowRequest req;
    req.title = "Tamblewick";
    req.width = width;
    req.height = height;
    req.fullScreen = true;
    req.colourDepth = depth;
    req.gamma = gamma;
    return renderer_->Open(req);
}

bool Engine::InitWindowed(int clientWidth, int clientHeight, bool) {
    UseUsableSize(*this, clientWidth, clientHeight);
    WindowRequest req;
    req.title = "Tamblewick";
    req.width = clientWidth;
    req.height = clientHeight;
    req.fullScreen = false;
    return renderer_->Open(req);
}

void Engine::SetGamma(float gamma) { renderer_->SetGamma(gamma); }

bool Engine::IsDisplayOpen() const { return renderer_->IsOpen(); }

void Engine::GetSceneSize(int& width, int& height) const { renderer_->GetSceneSize(width, height); }

void Engine::SetRenderScale(float scale) { renderer_->SetRenderScale(scale); }

void Engine::GetVideoMode(int& width, int& height, int& depth) const {
    renderer_->GetDisplaySize(width, height, depth);
}

void Engine::GetWindowRect(int& x, int& y, int& w, int& h) const {
    renderer_->GetWindowRect(x, y, w, h);
}

void Engine::ShowCursor(bool show) { renderer_->ShowCursor(show); }

void Engine::GetDesktopSize(int& w, int& h) const { renderer_->GetDesktopSize(w, h); }

void Engine::Clear(int) {
    // A new serial tells anything that stored the previous frame's number that it is stale. A
    // depthFloor of 1e30 means nothing has been drawn yet, and the clear is always opaque black
    // whatever the argument.
    ++frameSerial;
    depthFloor = 1e30f;
    terrainCover = nullptr;
    trianglesThisFrame = 0;
    meshesRenderedThisFrame = 0;
    renderer_->Clear(0, 0, 0, 1);
}

void Engine::RenderToScreen() {
    // The frame being shown has read its input.
    input_.EndFrame();
    // The frame clock has `fixed` false, so it can take this path too. The FPS text and Present
    // are both skipped here.
    if (framePacing && !clock_.fixed && !renderer_->Status().shown) {
        // Nobody can see it (minimised, hidden): a splash or loading screen
        // that draws frames of its own waits for the window instead. The
        // frame still takes its step of the clock, as a shown one would, so
        // that a recording of it replays the same.
        renderer_->WaitForEvent(100);
    } else {
        if (showFps_ && renderer_->IsOpen()) {
            // The font atlas is built once and then reused for every frame.
            if (!fpsText_) {
                fpsText_ = std::make_unique<Text2D>(*this);
                fpsText_->CreateFont("fps", "DejaVuSansMono", 10, true, false, false, true);
            }
            char line[32];
            std::snprintf(line, sizeof line, "FPS %.0f", GetFPS());
            fpsText_->DrawText(line, 4, 4, Globals::RGBA(1, 1, 0, 1), "fps");
        }
        // Pacing sleeps before Present, so the frame goes out at its due time.
        if (framePacing && !clock_.fixed) Pace();
        renderer_->Present();
    }
    double now;
    // A presented frame takes one step and marks it, so the next TimeElapsed does not add a second
    // step for the same frame.
    if (clock_.frame) {
        FrameStep(clock_.stepUs);
        clock_.presentedSinceElapsed = true;
        now = static_cast<double>(clock_.nowUs) / 1000.0;
    } else {
        if (clock_.fixed) {
            clock_.nowMs += clock_.fixedStepMs;
            clock_.presentedSinceElapsed = true;
        }
        // Real-clock stamps are absolute NowMs values; only their differences matter here.
        now = clock_.fixed ? clock_.nowMs : NowMs();
    }
    presentTimes_.push_back(now);
    // Keeps only the last second of stamps. At now = 5000, any stamp before 4000 is dropped, and
    // 60 stamps left means GetFPS reports 60.
    while (!presentTimes_.empty() && presentTimes_.front() < now - 1000.0)
        presentTimes_.erase(presentTimes_.begin());
    // Events are pumped after presenting, so the next frame reads fresh input.
    PumpEvents();
}

void Engine::PresentLoadingFrame() {
    // Without the frame clock, a loading frame is an ordinary full frame.
    if (!clock_.frame) {
        RenderToScreen();
        return;
    }
    renderer_->Present();
}

// Sleeps until the next frame is due. The schedule keeps its beat through
// small delays; a frame more than a period late starts it anew instead of
// letting the next ones hurry to catch up.
void Engine::Pace() {
    const double period = renderer_->FramePeriodMs();
    // A period of zero or less means the renderer gives none, and frames go unpaced.
    if (period <= 0) return;
    double now = NowMs();
    if (now < nextPresentMs_) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(nextPresentMs_ - now));
        now = NowMs();
    }
    // With a period of 16.7 and a due time of 1000, a call at 990 sleeps 10 and makes 1016.7 due.
    // A call at 1005 keeps the beat at 1016.7. A call at 1020 is more than a period late and makes
    // 1036.7 due. A due time of 0 marks the first paced frame.
    nextPresentMs_ = nextPresentMs_ == 0 || now - nextPresentMs_ > period ? now + period
                                                                          : nextPresentMs_ + period;
}

bool Engine::TakePlayerAway() {
    // Reads the flag and clears it, so each turn away is reported once.
    const bool away = input_.playerAway;
    input_.playerAway = false;
    return away;
}

bool Engine::SetFullScreen(bool on) {
    if (!renderer_->SetFullScreen(on)) return false;
    // Only a switch the renderer accepted is logged.
    AddToLog(on ? "full screen" : "window");
    return true;
}

bool Engine::TakeFullScreenChange() {
    const bool changed = fullScreenChanged_;
    fullScreenChanged_ = false;
    return changed;
}

void Engine::UseFixedClock(double frameMs) {
    // Engine time restarts at 0, and the first TimeElapsed then takes one step.
    clock_.fixed = true;
    clock_.fixedStepMs = frameMs;
    clock_.nowMs = 0;
    clock_.lastElapsedAtMs = 0;
    clock_.presentedSinceElapsed = false;
}

void Engine::UseFrameClock(double stepMs) {
    clock_.fixed = false;
    clock_.frame = true;
    // The step is rounded to whole microseconds: 16.6667 ms becomes 16667. A step of zero or less
    // means steps measured on the wall clock.
    clock_.stepUs = stepMs > 0 ? std::llround(stepMs * 1000.0) : 0;
    clock_.nowUs = 0;
    clock_.lastElapsedAtUs = 0;
    clock_.presentedSinceElapsed = false;
    clock_.lastWallMs = NowMs();
}

void Engine::SetClockUs(int64_t us) {
    // Both the elapsed mark and the pace anchor move to the new time, so neither the next
    // TimeElapsed nor pacing counts the jump.
    clock_.nowUs = us;
    clock_.lastElapsedAtUs = us;
    clock_.presentedSinceElapsed = false;
    clock_.lastWallMs = NowMs();
    clock_.paceStartWallMs = clock_.lastWallMs;
    clock_.paceStartUs = us;
    presentTimes_.clear();
}

void Engine::SetPaced(bool on) {
    clock_.paced = on;
    // Re-anchoring makes pacing measure from now, not from an older start.
    clock_.paceStartWallMs = NowMs();
    clock_.paceStartUs = clock_.nowUs;
}

void Engine::FrameStep(int64_t fixedStepUs) {
    int64_t us = fixedStepUs;
    // In measured mode, fixedStepUs is ignored and the wall time since the last step is taken
    // instead.
    if (clock_.stepUs == 0) {
        // Whole microseconds, so that what the game uses is what a tape keeps.
        const double wall = NowMs();
        us = std::max<int64_t>(0, std::llround((wall - clock_.lastWallMs) * 1000.0));
        // lastWallMs advances by the rounded step rather than jumping to `wall`, so the rounding
        // remainder carries into the next step. From 100.0 to 116.6674 gives 16667 µs and leaves
        // 0.0004 ms pending.
        clock_.lastWallMs += static_cast<double>(us) / 1000.0;
    }
    // The first tape records or overwrites the step, and the overlay then sees, and may overwrite,
    // what the first tape left.
    if (tape_) tape_->Step(us);
    if (overlay_) overlay_->Step(us);
    clock_.nowUs += us;
    if (clock_.paced) {
        // The due time is the wall time of the anchor plus the engine time gone by since it. Being
        // up to 250 ms early is slept off, and being up to 250 ms late is let go.
        const double due = clock_.paceStartWallMs +
                           static_cast<double>(clock_.nowUs - clock_.paceStartUs) / 1000.0;
        const double ahead = due - NowMs();
        if (ahead > 250 || ahead < -250) {
            // A long step (a load) or a display that cannot keep up: start
            // the pace anew instead of rushing or stalling.
            clock_.paceStartWallMs = NowMs();
            clock_.paceStartUs = clock_.nowUs;
        } else if (ahead > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::llround(ahead * 1000.0)));
        }
    }
}

int Engine::TickCount() {
    // Microseconds are truncated to whole milliseconds, so 16999 µs counts as 16.
    if (clock_.frame) return static_cast<int>(clock_.nowUs / 1000);
    if (clock_.fixed) return static_cast<int>(clock_.nowMs);
    return static_cast<int>(NowMs() - clock_.startMs);
}

float Engine::TimeElapsed() {
    if (clock_.frame) {
        // A pass that presented nothing still takes one step of time.
        FrameStep(clock_.presentedSinceElapsed ? 0 : clock_.stepUs);
        clock_.presentedSinceElapsed = false;
        const int64_t elapsed = clock_.nowUs - clock_.lastElapsedAtUs;
        clock_.lastElapsedAtUs = clock_.nowUs;
        return static_cast<float>(static_cast<double>(elapsed) / 1000.0);
    }
    double now;
    if (clock_.fixed) {
        // A pass that presented nothing still takes one step of time.
        if (!clock_.presentedSinceElapsed) clock_.nowMs += clock_.fixedStepMs;
        clock_.presentedSinceElapsed = false;
        now = clock_.nowMs;
    } else {
        now = NowMs() - clock_.startMs;
    }
    const double elapsed = now - clock_.lastElapsedAtMs;
    clock_.lastElapsedAtMs = now;
    // The fixed and wall-clock paths never return a negative time.
    return static_cast<float>(std::max(0.0, elapsed));
}

void Engine::ResetTimeElapsed() {
    if (clock_.frame) {
        // In measured mode, this step moves the wall time spent so far into nowUs, and the next
        // line then leaves it outside every frame.
        FrameStep(0);
        clock_.lastElapsedAtUs = clock_.nowUs;
        clock_.presentedSinceElapsed = false;
    } else if (clock_.fixed) {
        clock_.lastElapsedAtMs = clock_.nowMs;
        clock_.presentedSinceElapsed = false;
    } else {
        clock_.lastElapsedAtMs = NowMs() - clock_.startMs;
    }
}

float Engine::GetFPS() {
    // A fixed step of 16 ms reports 62.5 whatever the real rate is.
    if (clock_.fixed) return static_cast<float>(1000.0 / clock_.fixedStepMs);
    return static_cast<float>(presentTimes_.size());
}

void Engine::Wait(int milliseconds) {
    if (milliseconds <= 0) return;
    if (clock_.frame) {
        // A replay takes the recorded length (and waits it out only when paced).
        const bool replayed = (tape_ && tape_->Replaying()) || (overlay_ && overlay_->Replaying());
        // In measured mode the real sleep is what FrameStep then measures. With a fixed step or a
        // replaying tape there is no sleep, and the step is the wait's length or the tape's.
        if (clock_.stepUs == 0 && !replayed)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        FrameStep(int64_t{milliseconds} * 1000);
        return;
    }
    if (clock_.fixed) {
        // The fixed clock takes the wait's length without sleeping.
        clock_.nowMs += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t Engine::TextureHandle(int id) const {
    auto it = textures.find(id);
    // Id 0 and unknown ids both give handle 0.
    return it == textures.end() ? 0 : it->second.handle;
}

int64_t Engine::TextureFacts::Bytes() const {
    int64_t bytes = 0;
    // Each mip level halves each side, stopping at 1. A 256 x 64 mipmapped texture sums 65536 +
    // 16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 4 = 87388 bytes; without mipmaps it is 65536.
    for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        bytes += int64_t(w) * h * 4;
        if (!mipmapped || (w == 1 && h == 1)) break;
    }
    return bytes;
}

std::vector<Engine::TextureFacts> Engine::TextureList() const {
    std::vector<TextureFacts> list;
    list.reserve(textures.size());
    // std::map iteration gives the list in ascending id order.
    for (const auto& [id, t] : textures) list.push_back({t.name, t.width, t.height, t.mipmapped});
    return list;
}

void Engine::AddToLog(const std::string& line) {
    // Dropped in halves, so that keeping the history costs little per line.
    if (logHistory_.size() >= 2 * kLogHistoryLines)
        logHistory_.erase(logHistory_.begin(), logHistory_.begin() + kLogHistoryLines);
    // The file receives the same normalised text that the history keeps.
    logHistory_.push_back(LogLineText(line));
    if (logEnabled_) WriteLogLine(logHistory_.back());
}

bool Engine::PumpEvents() {
    const bool going = PumpInput();
    // F11 and Alt+Enter work whoever drives the game: the player, a script,
    // a replay or the demo.
    if (renderer_->TakeFullScreenRequest() && SetFullScreen(!renderer_->Status().fullScreen))
        fullScreenChanged_ = true;
    return going;
}

bool Engine::PumpInput() {
    if (overlay_) {
        // The player's input is kept apart, recorded or replayed by the
        // first tape; the overlay decides what the game sees.
        if (!(tape_ && tape_->Replaying())) renderer_->PumpEvents(liveInput_);
        if (tape_) tape_->Input(liveInput_);
        overlay_->Input(input_);
        return !QuitRequested();
    }
    if (scriptedInput_) {
        // What the player does meanwhile is kept apart; only a closed
        // window reaches the game by itself.
        liveInput_.relX = liveInput_.relY = liveInput_.wheel = 0;
        renderer_->PumpEvents(liveInput_);
        if (liveInput_.quitRequested) input_.quitRequested = true;
    } else {
        renderer_->PumpEvents(input_);
    }
    // The tape sees, or replaces, the snapshot the game will read.
    if (tape_) tape_->Input(input_);
    return !input_.quitRequested;
}

void Engine::SetOverlayTape(Tape* tape) {
    if (tape && !overlay_) {
        // The player's input goes on from where it was.
        liveInput_ = input_;
        input_ = InputSnapshot{};
    } else if (!tape && overlay_) {
        input_ = liveInput_;
    }
    overlay_ = tape;
}

void Engine::RestoreClock(const ClockState& saved) {
    // The wall clock goes on: the next measured step is the next frame's.
    const double wall = clock_.lastWallMs;
    clock_ = saved;
    clock_.lastWallMs = wall;
    clock_.paceStartWallMs = NowMs();
    clock_.paceStartUs = clock_.nowUs;
    presentTimes_.clear();
}

bool Engine::SaveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Fails when the renderer cannot read the frame; otherwise the PNG writer's result is
    // returned.
    if (!renderer_->ReadPixels(rgba, w, h)) return false;
    return WritePng(pngPath, w, h, rgba.data());
}

// ---------------------------------------------------------------------------

int Globals::GetTex(const std::string& name) const {
    // Names go through NameKey, so letter case does not matter. A missing name gives 0, the id
    // that means no texture.
    auto it = engine_.textureIdsByName.find(NameKey(name));
    return it == engine_.textureIdsByName.end() ? 0 : it->second;
}

int Globals::GetMat(const std::string& name) const {
    auto it = engine_.materialIdsByName.find(NameKey(name));
    return it == engine_.materialIdsByName.end() ? 0 : it->second;
}

int32_t Globals::RGBA255(int r, int g, int b, int a) {
    // Each channel is clamped to 0..255. (300, -5, 128, 255) packs alpha 255, red 255, green 0 and
    // blue 128.
    auto byte = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return static_cast<int32_t>(byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b));
}

float Globals::Distance2D(float x1, float y1, float x2, float y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

float Globals::CosDeg(float degrees) {
    // Converts degrees to radians in double precision and rounds the result to float.
    return static_cast<float>(std::cos(degrees * M_PI / 180.0));
}

float Globals::SinDeg(float degrees) {
    return static_cast<float>(std::sin(degrees * M_PI / 180.0));
}

// ---------------------------------------------------------------------------

int SdlScancodeFor(int code) {
    // Any code not listed maps to -1, which IsKeyPressed turns into false.
    switch (code) {
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::Z: return SDL_SCANCODE_Z;
        case Key::X: return SDL_SCANCODE_X;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case 28: return SDL_SCANCODE_RETURN;
        default: return -1;
    }
}

bool Input::IsKeyPressed(int scanCode) const {
    const int sdl = SdlScancodeFor(scanCode);
    // An unmapped code, or a scancode beyond the key table, reads as not held.
    if (sdl < 0 || sdl >= static_cast<int>(engine_.input_.keys.size())) return false;
    return engine_.input_.keys[static_cast<size_t>(sdl)];
}

void Input::GetMouseMove(int& dx, int& dy, int16_t& b1, int16_t& b2, int16_t& b3, int& wheel) {
    InputSnapshot& in = engine_.input_;
    dx = in.relX;
    dy = in.relY;
    // Motion and wheel are cleared once read, so each movement is reported once; button states are
    // not cleared.
    in.relX = 0;
    in.relY = 0;
    b1 = in.button[0] ? 1 : 0;
    b2 = in.button[1] ? 1 : 0;
    b3 = in.button[2] ? 1 : 0;
    wheel = in.wheel;
    in.wheel = 0;
}

void Input::GetMouseState(int& x, int& y, int16_t& b1) {
    // The 2D origin is rounded before it is subtracted: with an origin of 80.4 and a pointer at
    // 100, x is 20.
    x = engine_.input_.mouseX - static_cast<int>(std::lround(engine_.origin2DX_));
    y = engine_.input_.mouseY - static_cast<int>(std::lround(engine_.origin2DY_));
    b1 = engine_.input_.button[0] ? 1 : 0;
}

bool Input::IsScancodePressed(int sdl) const {
    if (sdl < 0 || sdl >= static_cast<int>(engine_.input_.keys.size())) return false;
    return engine_.input_.keys[static_cast<size_t>(sdl)];
}

bool Input::WasScancodeHit(int sdl) const {
    if (sdl < 0 || sdl >= static_cast<int>(engine_.input_.keys.size())) return false;
    // keyFresh marks the keys that went down in this frame.
    return engine_.input_.keyFresh[static_cast<size_t>(sdl)];
}

bool Input::IsPadPressed(int b) const {
    if (b < 0 || b >= Pad::Count) return false;
    return engine_.input_.pad[static_cast<size_t>(b)];
}

bool Input::WasPadHit(int b) const {
    if (b < 0 || b >= Pad::Count) return false;
    return engine_.input_.padFresh[static_cast<size_t>(b)];
}

bool Input::AnyHeld() const {
    const InputSnapshot& in = engine_.input_;
    const auto held = [](const auto& a) {
        return std::any_of(a.begin(), a.end(), [](bool b) { return b; });
    };
    // Only the first three mouse buttons count.
    return held(in.keys) || held(in.pad) || in.button[0] || in.button[1] || in.button[2];
}

InputDevice Input::LastDevice() const { return engine_.input_.lastDevice; }

bool Input::TakeControllerLost() {
    // Reads the flag and clears it, so each unplugging is reported once.
    const bool lost = engine_.input_.padLost;
    engine_.input_.padLost = false;
    return lost;
}

void Input::CentreCursor() {
    // A window without focus leaves the pointer where the player put it.
    if (!engine_.renderer().Status().focused) return;
    int x = 0, y = 0, w = 0, h = 0;
    engine_.renderer().GetWindowRect(x, y, w, h);
    // Only the client size is used, and integer halving puts a width of 801 at x 400.
    engine_.renderer().WarpMouse(w / 2, h / 2);
}

}  // namespace tv
