// Test helpers: a headless renderer that keeps every 2D quad it is asked to
// draw, and a game object wired to it.
#pragma once

#include "engine/Image.h"
#include "shell/MainForm.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace grumlet::testing {

struct Quad {
    float x1, y1, x2, y2;   // screen rectangle
    float alpha;            // vertex alpha
};

// Wraps a headless renderer and forwards every call to it unchanged, while also recording each 2D
// quad drawn into the caller's vector and the alpha of the first pixel of each uncompressed
// texture created.
class RecordingRenderer final : public tv::Renderer {
public:
    // The quads vector is held by reference, so the caller must keep it alive for as long as the
    // renderer (and any engine that owns it) exists.
    explicit RecordingRenderer(std::vector<Quad>& quads)
        : inner_(tv::CreateHeadlessRenderer()), quads_(quads) {}
    bool Open(const tv::WindowRequest& r) override { return inner_->Open(r); }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void GetDisplaySize(int& w, int& h, int& d) const override { inner_->GetDisplaySize(w, h, d); }
    void GetWindowRect(int& x, int& y, int& w, int& h) const override {
        inner_->GetWindowRect(x, y, w, h);
    }
    void GetDesktopSize(int& w, int& h) const override { inner_->GetDesktopSize(w, h); }
    void SetTitle(const std::string& t) override { inner_->SetTitle(t); }
    void SetGamma(float g) override { inner_->SetGamma(g); }
    uint32_t CreateTexture(int w, int h, const uint8_t* p) override {
        // Assumes four bytes per pixel, so p[3] is the alpha of the first pixel; a zero-width or
        // zero-height texture records 0 without reading p. There is exactly one entry per call, in
        // the order of the calls.
        firstAlpha.push_back(w > 0 && h > 0 ? p[3] : 0);
        return inner_->CreateTexture(w, h, p);
    }
    uint32_t CreateCompressedTexture(tv::CompressedFormat f, int w, int h,
                                     const std::vector<std::vector<uint8_t>>& l) override {
        return inner_->CreateCompressedTexture(f, w, h, l);
    }
    void DestroyTexture(uint32_t h) override { inner_->DestroyTexture(h); }
    uint32_t CreateGeometry(const std::vector<tv::Vertex3D>& v,
                            const std::vector<uint32_t>& i) override {
        return inner_->CreateGeometry(v, i);
    }
    void UpdateGeometry(uint32_t h, const std::vector<tv::Vertex3D>& v) override {
        inner_->UpdateGeometry(h, v);
    }
    void DestroyGeometry(uint32_t h) override { inner_->DestroyGeometry(h); }
    void Clear(float r, float g, float b, float a) override { inner_->Clear(r, g, b, a); }
    void Present() override { inner_->Present(); }
    void SetViewProjection(const std::array<float, 16>& v,
                           const std::array<float, 16>& p) override {
        inner_->SetViewProjection(v, p);
    }
    void SetFog(const tv::FogParams& f) override { inner_->SetFog(f); }
    void DrawGeometry(uint32_t g, const tv::DrawState3D& s) override { inner_->DrawGeometry(g, s); }
    // Takes each full group of six vertices as one quad, using vertex 0 as one corner and vertex 2
    // as the other; with count 12 that gives two quads (i = 0 and 6), and with count 8 one quad,
    // so the two leftover vertices are ignored.
    void Draw2D(const tv::Vertex2D* v, int count, uint32_t texture,
                const tv::BlendState& blend) override {
        // Quads arrive as two triangles: (x1,y1) first, (x2,y2) third.
        for (int i = 0; i + 5 < count; i += 6)
            quads_.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y, v[i].a});
        // Recording happens first, then the draw is still passed on, so the headless renderer's
        // draw-call count and state match an unwrapped run.
        inner_->Draw2D(v, count, texture, blend);
    }
    void PumpEvents(tv::InputSnapshot& in) override { inner_->PumpEvents(in); }
    void WarpMouse(int x, int y) override { inner_->WarpMouse(x, y); }
    void ShowCursor(bool s) override { inner_->ShowCursor(s); }
    tv::WindowStatus Status() const override { return inner_->Status(); }
    bool SetFullScreen(bool on) override { return inner_->SetFullScreen(on); }
    bool TakeFullScreenRequest() override { return inner_->TakeFullScreenRequest(); }
    void WaitForEvent(int ms) override { inner_->WaitForEvent(ms); }
    double FramePeriodMs() const override { return inner_->FramePeriodMs(); }
    bool ReadPixels(std::vector<uint8_t>& p, int& w, int& h) override {
        return inner_->ReadPixels(p, w, h);
    }
    int DrawCallCount() const override { return inner_->DrawCallCount(); }
    int LiveTextureCount() const override { return inner_->LiveTextureCount(); }
    int LiveGeometryCount() const override { return inner_->LiveGeometryCount(); }

    // Compressed textures add nothing here, so the indices line up only with CreateTexture calls.
    std::vector<uint8_t> firstAlpha;   // alpha of the first pixel of each texture

private:
    std::unique_ptr<tv::Renderer> inner_;
    std::vector<Quad>& quads_;
};

// mkdtemp overwrites the trailing XXXXXX in the string's own buffer, so the returned pattern is
// the path of the new, empty folder. Nothing here removes it afterwards.
inline std::string MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "grumlet-fonts-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

// A small picture under dir/relative (any extension; the loader reads the
// content, not the name).
inline void WritePicture(const std::string& dir, const std::string& relative, int w = 8,
                         int h = 8, uint8_t alpha = 255) {
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Every byte starts at 255, giving white, opaque pixels; an 8 x 8 picture is 256 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
    // Steps through bytes 3, 7, 11, … so only the alpha channel takes the requested value: 64
    // bytes for 8 x 8.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = alpha;
    tv::WritePng(path.string(), w, h, rgba.data());
}

inline void WriteText(const std::string& dir, const std::string& relative,
                      const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path) << text;
}

// A game object on the recording renderer: engine objects only, no display
// set-up beyond an 800 x 600 window.
inline std::unique_ptr<TMainForm> MakeRecordingGame(const std::string& dir,
                                                    std::vector<Quad>& quads) {
    GameOptions options;
    options.backend = tv::BackendKind::Headless;
    options.gameDir = dir;
    options.interactiveDialogs = false;
    // The game's objects are installed on Run directly instead of by the form's own start-up, so
    // only the renderer chosen here is used.
    auto game = std::make_unique<TMainForm>(options);
    // Unlike options.gameDir, this copy carries a trailing slash.
    game->Run.GameDir = dir + "/";
    // The engine takes ownership of the recording renderer, but the quads it fills remain the
    // caller's.
    game->Run.Engine = std::make_unique<tv::Engine>(std::make_unique<RecordingRenderer>(quads));
    game->Run.Engine->InitWindowed(800, 600, true);
    // Each object from here on is built on the engine, so the engine has to be created and its
    // window opened before any of them.
    game->Run.Globals = std::make_unique<tv::Globals>(*game->Run.Engine);
    game->Run.TextureFactory = std::make_unique<tv::TextureFactory>(*game->Run.Engine);
    game->Run.Screen2D = std::make_unique<tv::Screen2D>(*game->Run.Engine);
    game->Run.InputDevice = std::make_unique<tv::Input>(*game->Run.Engine);
    game->Run.Scene = std::make_unique<tv::Scene>(*game->Run.Engine);
    return game;
}

}  // namespace grumlet::testing
