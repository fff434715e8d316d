// Small column-major 4x4 matrix helpers for the facade (OpenGL conventions).
#pragma once

#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {

using Mat4 = std::array<float, 16>;

inline Mat4 Identity() {
    Mat4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

inline Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

inline Mat4 Translation(float x, float y, float z) {
    Mat4 m = Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

inline Mat4 Scaling(float x, float y, float z) {
    Mat4 m{};
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1;
    return m;
}

// Rotations in the game's left-handed world (degrees). A positive roll turns
// x toward y, as seen by the camera looking along +z.
inline Mat4 RotationX(float deg) {
    const float r = deg * static_cast<float>(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
    Mat4 m = Identity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    return m;
}
inline Mat4 RotationY(float deg) {
    const float r = deg * static_cast<float>(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
    Mat4 m = Identity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
    return m;
}
inline Mat4 RotationZ(float deg) {
    const float r = deg * static_cast<float>(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
    Mat4 m = Identity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    return m;
}

// Cosine and sine of an angle in degrees, as the rotations above work them
// out (an angle of zero needs neither).
struct CosSin {
    float c = 1, s = 0;
};
inline CosSin CosSinDeg(float deg) {
    if (deg == 0) return {};
    const float r = deg * static_cast<float>(M_PI) / 180.0f;
    return {std::cos(r), std::sin(r)};
}

// std::fmod(deg, 360.0), bit for bit, without its call (every spinning
// particle turns its angle into 0..360 in every frame). The whole turns are
// exact products and the remainder an exact difference. Were the quotient to
// round up to the next whole turn, the remainder is put back by a turn (also
// exact, as the true remainder is a double).
inline double WrapDegrees(double deg) {
    if (!(std::fabs(deg) < 0x1p52) || deg == 0) return std::fmod(deg, 360.0);
    const double turns = std::trunc(deg / 360.0);
    double rest = deg - turns * 360.0;
    if (deg > 0 && rest < 0) rest += 360.0;
    if (deg < 0 && rest > 0) rest -= 360.0;
    return rest == 0 ? std::copysign(0.0, deg) : rest;   // a whole turn keeps the sign
}

// Model matrix: scale, roll (z), pitch (x), yaw (y), then translate, from the
// cosines and sines of pitch, yaw and roll. The product translate * yaw *
// pitch * roll * scale written out: the same sums of the same products, in
// the same order, as multiplying the five matrices (the terms left out are
// products with zero), at a fraction of the work.
inline Mat4 ModelMatrix(const float pos[3], const CosSin rot[3], const float scale[3]) {
    const float ca = rot[0].c, sa = rot[0].s, cb = rot[1].c, sb = rot[1].s;
    const float cg = rot[2].c, sg = rot[2].s;
    // translate * yaw * pitch, by columns: (cb, 0, -sb), (sbsa, ca, cbsa),
    // (sbca, -sa, cbca); then roll and scale. Written element by element, as
    // a loop over rows kept the compiler from doing so.
    const float sbsa = sb * sa, cbsa = cb * sa;
    const float s0 = scale[0], s1 = scale[1], s2 = scale[2];
    return {(cb * cg + sbsa * sg) * s0,   (0.0f * cg + ca * sg) * s0,
            (-sb * cg + cbsa * sg) * s0,  0,
            (cb * -sg + sbsa * cg) * s1,  (0.0f * -sg + ca * cg) * s1,
            (-sb * -sg + cbsa * cg) * s1, 0,
            sb * ca * s2,                 -sa * s2,
            cb * ca * s2,                 0,
            pos[0],                       pos[1],
            pos[2],                       1};
}

// The six planes that bound what projection * view shows (left, right,
// bottom, top, near, far), worked out in double: plane i is
// a[i] x + b[i] y + c[i] z + d[i] = 0 with a unit normal pointing inwards, so
// the sum is how far a point lies inside it. Kept by coefficient, so that a
// point is tested against four planes at once; the two lanes past the six
// are planes nothing is ever outside, as is a plane the matrices leave
// undefined.
struct ViewPlanes {
    std::array<float, 8> a{}, b{}, c{}, d{1, 1, 1, 1, 1, 1, 1, 1};
};

inline ViewPlanes ViewVolumePlanes(const Mat4& projection, const Mat4& view) {
    // Rows of the product, taken in double.
    double row[4][4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                row[r][c] += static_cast<double>(projection[k * 4 + r]) *
                             static_cast<double>(view[c * 4 + k]);
    ViewPlanes planes;
    for (size_t i = 0; i < 6; ++i) {
        const int axis = static_cast<int>(i / 2);
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        double p[4];
        for (int c = 0; c < 4; ++c) p[c] = row[3][c] + sign * row[axis][c];
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (!(length > 0) || !std::isfinite(length) || !std::isfinite(p[3])) continue;
        planes.a[i] = static_cast<float>(p[0] / length);
        planes.b[i] = static_cast<float>(p[1] / length);
        planes.c[i] = static_cast<float>(p[2] / length);
        planes.d[i] = static_cast<float>(p[3] / length);
    }
    return planes;
}

// True when the sphere at (x, y, z) with radius r lies wholly outside one of
// the planes. The margin covers the rounding of this test in single
// precision and of the vertices the graphics card transforms, both of which
// grow with the size of the coordinates. A sphere with a coordinate or radius
// that is infinite or not a number is never outside. Tested for every
// billboard drawn, so four planes at a time where the processor can.
inline bool SphereOutside(const ViewPlanes& planes, float x, float y, float z, float r) {
    const float reach =
        -(r * 1.001f + 0.05f + 1e-5f * (std::fabs(x) + std::fabs(y) + std::fabs(z)));
#if defined(__SSE2__)
    const __m128 vx = _mm_set1_ps(x), vy = _mm_set1_ps(y), vz = _mm_set1_ps(z);
    auto inside = [&](size_t i) {
        const __m128 ax = _mm_mul_ps(_mm_loadu_ps(&planes.a[i]), vx);
        const __m128 by = _mm_mul_ps(_mm_loadu_ps(&planes.b[i]), vy);
        const __m128 cz = _mm_mul_ps(_mm_loadu_ps(&planes.c[i]), vz);
        return _mm_add_ps(_mm_add_ps(ax, by), _mm_add_ps(cz, _mm_loadu_ps(&planes.d[i])));
    };
    __m128 least = _mm_min_ps(inside(0), inside(4));
    least = _mm_min_ps(least, _mm_movehl_ps(least, least));
    least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
    return _mm_cvtss_f32(least) < reach;
#else
    for (size_t i = 0; i < 6; ++i)
        if ((planes.a[i] * x + planes.b[i] * y) + (planes.c[i] * z + planes.d[i]) < reach)
            return true;
    return false;
#endif
}

// View matrix for a camera at eye looking along dir in the left-handed world;
// the result maps to OpenGL eye space (looking down -z), flipping z.
inline Mat4 LookAlong(const float eye[3], const float dir[3]) {
    float f[3] = {dir[0], dir[1], dir[2]};
    float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (len <= 0) {
        f[0] = 0;
        f[1] = 0;
        f[2] = 1;
        len = 1;
    }
    for (float& v : f) v /= len;
    // right = up x forward (left-handed), up = forward x right.
    float r[3] = {1 * f[2] - 0 * f[1], 0 * f[0] - 0 * f[2], 0 * f[1] - 1 * f[0]};
    const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (float& v : r) v /= (rl > 0 ? rl : 1);
    const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2],
                        f[0] * r[1] - f[1] * r[0]};
    Mat4 m = Identity();
    // Rows: right, up, -forward (GL looks down -z).
    m[0] = r[0];
    m[4] = r[1];
    m[8] = r[2];
    m[1] = u[0];
    m[5] = u[1];
    m[9] = u[2];
    m[2] = -f[0];
    m[6] = -f[1];
    m[10] = -f[2];
    m[12] = -(r[0] * eye[0] + r[1] * eye[1] + r[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = (f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2]);
    return m;
}

inline Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDeg * static_cast<float>(M_PI) / 360.0f);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farZ + nearZ) / (nearZ - farZ);
    m[11] = -1;
    m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    return m;
}

}  // namespace tv
