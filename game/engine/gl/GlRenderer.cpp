// Placeholder until the OpenGL backend lands: a GL engine cannot open a display.
#include "engine/Renderer.h"

namespace tv {

std::unique_ptr<Renderer> CreateGlRenderer() {
    auto renderer = CreateHeadlessRenderer();
    return renderer;
}

}  // namespace tv
