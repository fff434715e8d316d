// land.rdl as the engine's landscape reads it, then the height and slope
// lookups the hero and the camera make.
#include "FuzzSupport.h"

#include "engine/Engine.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::Engine engine(tv::BackendKind::Headless);
    static const bool opened = engine.InitWindowed(800, 600, true);
    (void)opened;
    const std::string path = fuzz::WriteScratch("land.rdl", data, size);
    tv::Landscape land(engine);
    if (!land.LoadTerrain(path, false)) return 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float probes[][2] = {{0, 0}, {-20, 24.8f}, {400, 24.8f}, {1e30f, -1e30f}, {nan, nan}};
    for (const auto& p : probes) {
        if (!std::isfinite(land.GetHeight(p[0], p[1]))) __builtin_trap();
        (void)land.GetSlopeAngle(p[0], p[1], p[0] + 1, p[1]);
    }
    land.Render(0, 0);
    return 0;
}
