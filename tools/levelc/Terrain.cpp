/*
 * Builds a sampled height field from a TerrainPlan and answers height queries from it. Build
 * stores the plan and evaluates Shape at every grid point from x0 to x1 by dx and from z0 to z1 by
 * dz. Height then interpolates between those samples, so Build must run first; until a 2 × 2 grid
 * exists Height returns 0. Shape starts from the walk profile along X, bends it down in front of
 * the flat band and toward the back profile behind it, then sinks lakes into it.
 */
#include "LevelModel.h"

#include <algorithm>
#include <cmath>

namespace levelc {
namespace {

constexpr float kPi = 3.14159265358979f;

// Smooth (cosine) interpolation through control points; flat beyond the ends.
float Profile(const std::vector<std::pair<float, float>>& pts, float x) {
    if (pts.empty()) return 0;
    if (x <= pts.front().first) return pts.front().second;
    if (x >= pts.back().first) return pts.back().second;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (x <= pts[i].first) {
            const auto& a = pts[i - 1];
            const auto& b = pts[i];
            const float span = b.first - a.first;
            // Points sharing an X give a step rather than a division by zero.
            if (span <= 0) return b.second;
            const float t = (x - a.first) / span;
            const float s = (1 - std::cos(t * kPi)) / 2;
            return a.second + (b.second - a.second) * s;
        }
    }
    return pts.back().second;
}

// Smoothstep: 0 at 0, 0.5 at 0.5, 1 at 1, with zero slope at both ends.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float Terrain::Walk(float x) const { return Profile(plan_.walk, x); }

float Terrain::Shape(float x, float z) const {
    const float w = Walk(x);
    float h = w;
    if (z < plan_.flatZ0) {
        // t is 0 at flatZ0 and rises to 1 at z0; the divisor is at least 1.
        const float t = (plan_.flatZ0 - z) / std::max(1.0f, plan_.flatZ0 - plan_.z0);
        const float bumps = plan_.roughness * 0.6f * std::sin(x * 0.11f + 1.3f) * std::sin(z * 0.37f);
        h = w - plan_.frontDrop * Smooth(t) + bumps * Smooth(t);
    } else if (z > plan_.flatZ1) {
        const float t = (z - plan_.flatZ1) / std::max(1.0f, plan_.z1 - plan_.flatZ1);
        const float far = plan_.back.empty() ? w : Profile(plan_.back, x);
        const float bumps = plan_.roughness *
                            (1.2f * std::sin(x * 0.09f + z * 0.05f) + 0.8f * std::sin(x * 0.23f - z * 0.17f));
        // The bumps reach full strength a third of the way into the back band.
        h = w + (far - w) * Smooth(t) + bumps * Smooth(t * 3);
    }
    for (const Lake& lake : plan_.lakes) {
        // An oval basin filling the rectangle, with a wavy shore.
        const float cx = (lake.x0 + lake.x1) / 2, cz = (lake.z0 + lake.z1) / 2;
        const float rx = std::max(1.0f, (lake.x1 - lake.x0) / 2), rz = std::max(1.0f, (lake.z1 - lake.z0) / 2);
        const float dx = (x - cx) / rx, dz = (z - cz) / rz;
        const float wobble = 0.08f * std::sin(x * 0.31f + z * 0.17f) + 0.05f * std::sin(z * 0.53f - x * 0.11f);
        const float d = std::sqrt(dx * dx + dz * dz) + wobble;
        // out is 0 inside the oval and grows with distance beyond it. f falls from 1 at the shore
        // to 0 at rim units out, and a lake only lowers ground that lies above its bottom.
        const float out = std::max(0.0f, d - 1) * std::min(rx, rz);
        const float f = 1 - Smooth(out / lake.rim);
        if (f > 0 && lake.bottom < h) h += (lake.bottom - h) * f;
    }
    return h;
}

void Terrain::Build(const TerrainPlan& plan) {
    plan_ = plan;
    // Example: x0 0, x1 100 and dx 0.5 give 201 columns.
    cols_ = static_cast<uint32_t>(std::lround((plan.x1 - plan.x0) / plan.dx)) + 1;
    rows_ = static_cast<uint32_t>(std::lround((plan.z1 - plan.z0) / plan.dz)) + 1;
    samples_.assign(static_cast<size_t>(cols_) * rows_, 0.0f);
    for (uint32_t r = 0; r < rows_; ++r)
        for (uint32_t c = 0; c < cols_; ++c)
            samples_[r * cols_ + c] = Shape(plan.x0 + c * plan.dx, plan.z0 + r * plan.dz);
}

float Terrain::Height(float x, float z) const {
    if (cols_ < 2 || rows_ < 2) return 0;
    float fc = (x - plan_.x0) / plan_.dx;
    float fr = (z - plan_.z0) / plan_.dz;
    fc = std::clamp(fc, 0.0f, static_cast<float>(cols_ - 1));
    fr = std::clamp(fr, 0.0f, static_cast<float>(rows_ - 1));
    // Capped so that c0 + 1 stays inside the grid; at the right edge tx becomes 1.
    const uint32_t c0 = std::min(static_cast<uint32_t>(fc), cols_ - 2);
    const uint32_t r0 = std::min(static_cast<uint32_t>(fr), rows_ - 2);
    const float tx = fc - c0, tz = fr - r0;
    auto at = [&](uint32_t r, uint32_t c) { return samples_[r * cols_ + c]; };
    const float a = at(r0, c0) + (at(r0, c0 + 1) - at(r0, c0)) * tx;
    const float b = at(r0 + 1, c0) + (at(r0 + 1, c0 + 1) - at(r0 + 1, c0)) * tx;
    return a + (b - a) * tz;
}

}  // namespace levelc
