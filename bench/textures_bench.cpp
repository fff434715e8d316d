// Level-load style texture work: decoding the pictures a level names and
// handing them to GL (with mipmaps), then releasing them.
#include "PlayScene.h"

#include "engine/Image.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// State made once per process and kept by every benchmark: the engine whose GL context the uploads
// go to, and the paths of the pictures the scene writes out.
struct Fixture {
    std::unique_ptr<tv::Engine> engine;
    std::vector<std::string> pictures;
};

// Built on first use: the pictures are written to a folder in the temp directory, then a 320x240
// GL window is opened; without a GL display the whole run exits with status 1.
Fixture& Shared() {
    static Fixture f = [] {
        Fixture fx;
        const auto dir = std::filesystem::temp_directory_path() / "grumlet-bench-textures";
        std::filesystem::create_directories(dir);
        fx.pictures = playscene::PlayScene::WritePictures(dir.string());
        fx.engine = std::make_unique<tv::Engine>(tv::BackendKind::Gl);
        if (!fx.engine->InitWindowed(320, 240, true)) {
            std::fprintf(stderr, "bench_textures: no GL display\n");
            std::exit(1);
        }
        return fx;
    }();
    return f;
}

// Every picture of the scene loaded under its own name, then all deleted.
void BM_LoadLevelTextures(benchmark::State& state) {
    Fixture& f = Shared();
    tv::TextureFactory factory(*f.engine);
    for (auto _ : state) {
        std::vector<int> ids;
        for (size_t i = 0; i < f.pictures.size(); ++i)
            ids.push_back(factory.LoadTexture(f.pictures[i], "t" + std::to_string(i)));
        // glFinish waits until GL has done the uploads and mipmaps, so the time counts the
        // driver's work and not only the queuing of calls.
        glFinish();
        // Deleting inside the timed loop makes each iteration start with none of these textures
        // loaded.
        for (int id : ids) factory.DeleteTexture(id);
    }
    state.counters["pictures"] = static_cast<double>(f.pictures.size());
}
BENCHMARK(BM_LoadLevelTextures)->Unit(benchmark::kMillisecond);

// Decoding alone.
void BM_DecodePictures(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        for (const std::string& path : f.pictures) {
            tv::Image image;
            std::string error;
            benchmark::DoNotOptimize(tv::LoadImageFile(path, image, error));
        }
}
BENCHMARK(BM_DecodePictures)->Unit(benchmark::kMillisecond);

// GL upload of one square RGBA picture with its mipmaps.
void BM_UploadTexture(benchmark::State& state) {
    Fixture& f = Shared();
    const int size = static_cast<int>(state.range(0));
    // Every byte is 200: the content does not matter to an upload.
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 200);
    for (auto _ : state) {
        const uint32_t handle = f.engine->renderer().CreateTexture(size, size, rgba.data());
        glFinish();
        f.engine->renderer().DestroyTexture(handle);
    }
    // Counts only the base level, so mipmaps are left out: at 1024 an iteration counts 1024 x 1024
    // x 4 = 4,194,304 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * size * 4);
}
BENCHMARK(BM_UploadTexture)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
