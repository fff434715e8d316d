// What of the terrain a frame can show, worked out on the CPU so that a
// software rasteriser is not asked to fill pixels that end up hidden.
//
// The terrain is a height field seen from the front (the camera sits before
// its first row and looks along +z). Along every ray the rows come nearer to
// farther, so in each column of the frame the rows 0..r cover one unbroken
// run of pixel rows: from the top of what they show down to the front edge
// (row 0). That run, kept per band of frame columns, tells
//   - which grid cells lie wholly behind the nearer rows (their triangles are
//     left out: every pixel they could give fails the depth test anyway);
//   - which cells of a water plane lie wholly behind nearer terrain;
//   - which pixels the sky and the sprites farther than a given depth need
//     not fill, because nearer terrain is sure to cover them.
// Every test keeps a pixel of margin: what is left out is hidden for sure,
// so the picture does not change.
#pragma once

#include "engine/Math3D.h"
#include "engine/Renderer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tv {

// A height field: cols x rows samples, row 0 nearest the camera.
struct HeightGrid {
    int cols = 0, rows = 0;
    float originX = 0, originZ = 0, cellX = 1, cellZ = 1;
    const float* heights = nullptr;   // rows * cols, row by row
};

class TerrainView {
public:
    // Frame columns per band of the cover.
    static constexpr int kBandWidth = 4;

    // Projects the grid for one frame (mvp: world to clip space).
    void Update(const HeightGrid& grid, const Mat4& mvp, int viewWidth, int viewHeight);
    bool valid() const { return cols_ > 0; }

    // Indices (two triangles a cell, as the grid geometry is indexed) of the
    // cells that can show: in the frame and not wholly behind nearer rows.
    void VisibleCells(std::vector<uint32_t>& indices) const;
    // Pixel rows where a flat plane at `height` over the grid (water, drawn
    // after the terrain) can show, per band of kBandWidth frame columns
    // ([from, to) from the top): outside them nearer terrain hides it.
    void PlaneRows(float height, CoverSpans& out) const;

    // Pixel rows that terrain strictly nearer than world depth z is sure to
    // cover, per band of kBandWidth frame columns (rows counted from the
    // top, [top, bottom); top >= bottom where nothing is sure). False when
    // no row of the terrain is nearer than z.
    bool CoverNearerThan(float z, CoverSpans& out) const;

    // Number of grid rows whose cover is known (for tests).
    int rowsKnown() const { return rowsKnown_; }

private:
    struct Projected {
        float x = 0, y = 0;   // frame pixels, y from the top
        bool ok = false;      // in front of the camera and inside the far plane
    };
    void ProjectRow(const Mat4& mvp, int row, float fixedHeight, bool useFixed,
                    std::vector<Projected>& out) const;
    // Where the columns of a flat plane at `height` cross the far plane
    // between `row` and the next row (not ok where they do not).
    void ProjectFarCut(int row, float height, std::vector<Projected>& out) const;
    // Per band, the lowest and highest pixel row of a projected row of the
    // grid; `across` is false where the row does not run across the band.
    void RowExtent(const std::vector<Projected>& row, std::vector<float>& minY,
                   std::vector<float>& maxY, std::vector<char>& across) const;
    bool CellHidden(const Projected* p, int row) const;

    int cols_ = 0, rows_ = 0, width_ = 0, height_ = 0, bands_ = 0;
    Mat4 mvp_{};
    HeightGrid grid_;
    std::vector<Projected> points_;      // rows * cols
    // tops_[r * bands_ + b]: rows 0..r cover band b from this pixel row
    // (from the top, fractional) down to bottoms_[b]. +inf: not known.
    std::vector<float> tops_;
    std::vector<float> bottoms_;
    std::vector<float> rowDepth_;        // world z of each row
    int rowsKnown_ = 0;
};

// Rectangles of frame pixels (x, y from the bottom left, width, height) that
// hold the rows [from, to) of every band of `spans`: neighbouring bands are
// joined where one rectangle costs less than two, counting `perRectangle`
// pixels for each. They do not overlap.
std::vector<std::array<int, 4>> SpanRects(const CoverSpans& spans, int width, int height,
                                          int perRectangle);

// Rectangles of frame pixels (x, y from the bottom left, width, height) that
// together hold every pixel the cover leaves uncovered: per side (above and
// below the covered rows) neighbouring bands are joined where one rectangle
// costs less than two, counting `perRectangle` pixels for each rectangle.
// Edges are put on multiples of four pixels (the rasteriser's blocks).
std::vector<std::array<int, 4>> UncoveredRects(const CoverSpans& cover, int width, int height,
                                               int perRectangle);

}  // namespace tv
