// What the headless backend keeps of the 2D drawing since the last Clear, so
// that tests can check what a frame drew where without a display.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace tv {

struct Recorded2D {
    uint32_t texture = 0;   // the backend's texture handle, 0 = untextured
    std::vector<Vertex2D> vertices;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // bounds of the vertices
};

// The 2D draws of a headless renderer since its last Clear, in drawing order;
// null for any other backend.
const std::vector<Recorded2D>* Headless2DRecord(const Renderer& renderer);

}  // namespace tv
