/*
 * Works out, from a height grid projected through a model-view-projection matrix, which screen
 * pixels nearer terrain is sure to cover, taking a lower row index as nearer to the camera. Update
 * projects every grid point once and, for each vertical band of kBandWidth pixels, keeps tops_
 * (per row, the top of the span that rows 0 up to that row surely cover) and bottoms_ (the span's
 * lower edge, from row 0). VisibleCells, PlaneRows and CoverNearerThan read only what Update
 * stored, so it must run first. SpanRects and UncoveredRects turn per-band pixel-row spans into
 * rectangles counted in GL's bottom-up rows.
 */
#include "engine/TerrainCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

namespace {

// A band no row fully spans keeps an infinite top, which the tests below read as no cover.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Pixels of margin kept by every test: the CPU's projection and the
// rasteriser's snapped one differ by far less.
constexpr float kMargin = 1.0f;

}  // namespace

void TerrainView::ProjectRow(const Mat4& m, int row, float fixedHeight, bool useFixed,
                             std::vector<Projected>& out) const {
    const float z = grid_.originZ + static_cast<float>(row) * grid_.cellZ;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (int c = 0; c < cols_; ++c) {
        const float x = grid_.originX + static_cast<float>(c) * grid_.cellX;
        // useFixed projects a flat plane at fixedHeight instead of the terrain; heights are
        // row-major, cols_ per row.
        const float y = useFixed ? fixedHeight : grid_.heights[size_t(row) * cols_ + c];
        // Column-major matrix: m[0], m[4], m[8] and m[12] make clip x. Pixel y below is counted
        // from the top, so a larger y is lower on screen.
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        Projected& p = out[size_t(c)];
        // In front of the camera and between the near and far planes: only
        // then is the point drawn where it projects.
        p.ok = cw > 1e-3f && cz > -cw && cz < cw * 0.9999f;
        // A point failing the test keeps the x and y left from an earlier row; every reader checks
        // ok first.
        if (!p.ok) continue;
        p.x = (cx / cw * 0.5f + 0.5f) * w;
        p.y = (0.5f - cy / cw * 0.5f) * h;
    }
}

void TerrainView::Update(const HeightGrid& grid, const Mat4& mvp, int viewWidth, int viewHeight) {
    // Zeroed first so that a rejected grid leaves no sizes from the previous one behind.
    cols_ = rows_ = 0;
    // !(x > 0) also rejects a NaN cell size.
    if (grid.cols < 2 || grid.rows < 2 || !grid.heights || viewWidth <= 0 || viewHeight <= 0 ||
        !(grid.cellZ > 0) || !(grid.cellX > 0))
        return;
    grid_ = grid;
    mvp_ = mvp;
    cols_ = grid.cols;
    rows_ = grid.rows;
    width_ = viewWidth;
    height_ = viewHeight;
    // Bands round up, so the last may be narrower: were bands 32 pixels wide, a 650-pixel view
    // would get 21, the last 10 pixels wide.
    bands_ = (viewWidth + kBandWidth - 1) / kBandWidth;
    points_.assign(size_t(rows_) * cols_, Projected{});
    tops_.assign(size_t(rows_) * bands_, kInf);
    bottoms_.assign(size_t(bands_), -kInf);
    rowDepth_.resize(size_t(rows_));
    rowsKnown_ = rows_;

    std::vector<Projected> row(static_cast<size_t>(cols_));
    const auto bandCount = static_cast<size_t>(bands_);
    std::vector<float> rowMax(bandCount), rowMin(bandCount);
    std::vector<char> across(bandCount);
    for (int r = 0; r < rows_; ++r) {
        // With cellZ checked positive, depth grows with the row index; CoverNearerThan relies on
        // that order.
        rowDepth_[size_t(r)] = grid_.originZ + static_cast<float>(r) * grid_.cellZ;
        ProjectRow(mvp_, r, 0, false, row);
        std::copy(row.begin(), row.end(), points_.begin() + std::ptrdiff_t(r) * cols_);

        // A band counts only where the row's segments span all of it. The row's lowest point there
        // (largest y) bounds its cover, and the running minimum over rows 0..r gives the top of
        // the cover of all of them: rows whose lowest points are 400, 300 and 320 give tops 400,
        // 300, 300.
        RowExtent(row, rowMin, rowMax, across);
        float* top = &tops_[size_t(r) * bands_];
        const float* before = r > 0 ? &tops_[size_t(r - 1) * bands_] : nullptr;
        for (int band = 0; band < bands_; ++band) {
            const bool spans = across[size_t(band)] != 0;
            const float highest = spans ? rowMax[size_t(band)] : kInf;
            top[band] = before ? std::min(before[band], highest) : highest;
            // bottoms_ comes from row 0 alone: its highest point in the band (smallest y) is the
            // lower edge of the sure cover.
            if (r == 0) bottoms_[size_t(band)] = spans ? rowMin[size_t(band)] : -kInf;
        }
    }
}

// Per band, the smallest and largest y of the row's segments inside it, and whether those segments
// fill it from edge to edge.
void TerrainView::RowExtent(const std::vector<Projected>& row, std::vector<float>& minY,
                            std::vector<float>& maxY, std::vector<char>& across) const {
    const auto bandCount = static_cast<size_t>(bands_);
    minY.assign(bandCount, kInf);
    maxY.assign(bandCount, -kInf);
    across.assign(bandCount, 0);
    std::vector<float> spanned(bandCount, 0.0f);
    const float fw = static_cast<float>(width_);
    for (int c = 0; c + 1 < cols_; ++c) {
        const Projected& a = row[size_t(c)];
        const Projected& b = row[size_t(c) + 1];
        if (!a.ok || !b.ok) continue;
        // Returning here skips the final loop, so across stays all zero and no band counts.
        if (b.x < a.x) return;   // a row folding back: claim nothing from it
        if (b.x < 0 || a.x > fw) continue;
        // The bands a segment touches: from x 40 to 100, with 32-pixel bands, bands 1 to 3.
        const int b0 = std::max(0, static_cast<int>(std::floor(a.x / kBandWidth)));
        const int b1 = std::min(bands_ - 1, static_cast<int>(std::floor(b.x / kBandWidth)));
        const float dx = b.x - a.x;
        for (int band = b0; band <= b1; ++band) {
            const float bx0 = static_cast<float>(band * kBandWidth);
            const float bx1 = std::min(fw, static_cast<float>((band + 1) * kBandWidth));
            const float lo = std::max(a.x, bx0), hi = std::min(b.x, bx1);
            if (hi < lo) continue;
            float ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
            // The segment's y at the ends of its part inside the band, by linear interpolation; a
            // vertical segment keeps both end values.
            if (dx > 1e-6f) {
                ylo = a.y + (b.y - a.y) * (lo - a.x) / dx;
                yhi = a.y + (b.y - a.y) * (hi - a.x) / dx;
            }
            maxY[size_t(band)] = std::max({maxY[size_t(band)], ylo, yhi});
            minY[size_t(band)] = std::min({minY[size_t(band)], ylo, yhi});
            // Summed widths inside the band; the 1e-3 tolerance below absorbs rounding where
            // segments meet.
            spanned[size_t(band)] += hi - lo;
        }
    }
    for (int band = 0; band < bands_; ++band) {
        const float bw = std::min(fw, static_cast<float>((band + 1) * kBandWidth)) -
                         static_cast<float>(band * kBandWidth);
        across[size_t(band)] = spanned[size_t(band)] >= bw - 1e-3f ? 1 : 0;
    }
}

bool TerrainView::CellHidden(const Projected* p, int row) const {
    // p: the corners (c, row), (c + 1, row), (c, row + 1), (c + 1, row + 1).
    for (int i = 0; i < 4; ++i)
        if (!p[i].ok) return false;   // clipped by a plane: leave it to the rasteriser
    // Screen box of the four corners, widened by kMargin and cut to the frame.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
    const float left = std::max(0.0f, x0 - kMargin), right = std::min(fw, x1 + kMargin);
    const float upper = std::max(0.0f, y0 - kMargin), lower = std::min(fh, y1 + kMargin);
    if (right <= left || lower <= upper) return true;   // wholly outside the frame
    // Behind the rows strictly nearer than this cell's own near row.
    if (row < 1) return false;
    const float* top = &tops_[size_t(row - 1) * bands_];
    // left is at least 0, so b0 is too.
    const int b0 = static_cast<int>(left / kBandWidth);
    const int b1 = std::min(bands_ - 1, static_cast<int>(right / kBandWidth));
    for (int band = b0; band <= b1; ++band)
        if (!(top[band] <= upper && bottoms_[size_t(band)] >= lower)) return false;
    return true;
}

void TerrainView::VisibleCells(std::vector<uint32_t>& indices) const {
    indices.clear();
    if (!valid()) return;
    for (int r = 0; r + 1 < rows_; ++r)
        for (int c = 0; c + 1 < cols_; ++c) {
            const size_t a = size_t(r) * cols_ + c;
            const Projected corners[4] = {points_[a], points_[a + 1], points_[a + cols_],
                                          points_[a + cols_ + 1]};
            if (CellHidden(corners, r)) continue;
            // Two triangles per cell, (a, next row's a, a + 1) and (a + 1, next row's a, next
            // row's a + 1), indexing the grid's vertices row-major.
            const auto ia = static_cast<uint32_t>(a), ib = ia + 1,
                       id = ia + static_cast<uint32_t>(cols_), ie = id + 1;
            indices.insert(indices.end(), {ia, id, ib, ib, id, ie});
        }
}

// For each column, where the edge from row to row + 1 at the given height crosses the far plane.
void TerrainView::ProjectFarCut(int row, float height, std::vector<Projected>& out) const {
    const Mat4& m = mvp_;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float z0 = grid_.originZ + static_cast<float>(row) * grid_.cellZ, z1 = z0 + grid_.cellZ;
    for (int c = 0; c < cols_; ++c) {
        const float x = grid_.originX + static_cast<float>(c) * grid_.cellX;
        // Distance to the far plane (clip z - w), linear along the edge.
        const auto beyond = [&](float z) {
            return (m[2] - m[3]) * x + (m[6] - m[7]) * height + (m[10] - m[11]) * z + (m[14] - m[15]);
        };
        const float d0 = beyond(z0), d1 = beyond(z1);
        Projected& p = out[size_t(c)];
        p.ok = false;
        // Only an edge that starts inside the far plane and ends beyond it has a crossing; NaN
        // distances fail too.
        if (!(d0 < 0) || !(d1 > 0)) continue;
        // A little short of the plane, where the edge is still drawn.
        const float z = z0 + (z1 - z0) * (d0 / (d0 - d1)) * 0.999f;
        const float cx = m[0] * x + m[4] * height + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * height + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * height + m[11] * z + m[15];
        if (!(cw > 1e-3f)) continue;
        p.ok = true;
        p.x = (cx / cw * 0.5f + 0.5f) * w;
        p.y = (0.5f - cy / cw * 0.5f) * h;
    }
}

// The union over strips between rows r and r + 1 of the pixel rows each may occupy, less what
// nearer terrain surely covers.
void TerrainView::PlaneRows(float height, CoverSpans& out) const {
    out.bandWidth = kBandWidth;
    const auto bandCount = static_cast<size_t>(bands_);
    out.rows.assign(bandCount, std::array<int, 2>{0, 0});
    if (!valid()) return;
    const float fh = static_cast<float>(height_);
    // Per band the highest and lowest pixel row the plane may show at.
    std::vector<float> lo(bandCount, kInf), hi(bandCount, -kInf);
    std::vector<Projected> nearRow(static_cast<size_t>(cols_)), farRow(static_cast<size_t>(cols_));
    std::vector<float> nearMin, nearMax, farMin, farMax;
    std::vector<char> nearAcross, farAcross;
    ProjectRow(mvp_, 0, height, true, nearRow);
    RowExtent(nearRow, nearMin, nearMax, nearAcross);
    for (int r = 0; r + 1 < rows_; ++r) {
        ProjectRow(mvp_, r + 1, height, true, farRow);
        bool farOk = false;
        // A far row counts if any one of its points projects.
        for (const Projected& p : farRow) farOk = farOk || p.ok;
        if (!farOk) {
            // The far row lies beyond the far plane: the strip ends where it
            // crosses that plane.
            ProjectFarCut(r, height, farRow);
            for (const Projected& p : farRow) farOk = farOk || p.ok;
            if (!farOk) break;
            RowExtent(farRow, farMin, farMax, farAcross);
            farOk = false;   // the last strip
        } else {
            RowExtent(farRow, farMin, farMax, farAcross);
        }
        // Cover comes from rows 0..r - 1 only; the first strip, r = 0, has nothing nearer.
        const float* top = r >= 1 ? &tops_[size_t(r - 1) * bandCount] : nullptr;
        for (size_t b = 0; b < bandCount; ++b) {
            // Where either edge of the strip leaves part of the band unknown, the whole height is
            // allowed.
            if (!nearAcross[b] || !farAcross[b]) {
                lo[b] = 0;   // not known: anywhere
                hi[b] = fh;
                continue;
            }
            const float a = std::min(nearMin[b], farMin[b]), z = std::max(nearMax[b], farMax[b]);
            // What of the strip nearer terrain (rows 0..r-1) leaves showing.
            float coverTop = kInf, coverBottom = -kInf;
            if (top && std::isfinite(top[b]) && std::isfinite(bottoms_[b])) {
                // The cover is shrunk by kMargin on both sides, so rows near its edges stay in the
                // result.
                coverTop = top[b] + kMargin;
                coverBottom = bottoms_[b] - kMargin;
            }
            // A cover of no height: the whole strip extent is kept.
            if (coverBottom <= coverTop) {
                lo[b] = std::min(lo[b], a);
                hi[b] = std::max(hi[b], z);
                continue;
            }
            // The parts above and below the cover are kept, merged into one span per band, so a
            // strip showing on both sides also keeps the covered rows between.
            if (a < coverTop) {
                lo[b] = std::min(lo[b], a);
                hi[b] = std::max(hi[b], std::min(z, coverTop));
            }
            if (z > coverBottom) {
                lo[b] = std::min(lo[b], std::max(a, coverBottom));
                hi[b] = std::max(hi[b], z);
            }
        }
        // A strip cut at the far plane ends the walk after it is counted.
        if (!farOk) break;
        // The far row becomes the next strip's near row without being projected again.
        nearRow.swap(farRow);
        nearMin.swap(farMin);
        nearMax.swap(farMax);
        nearAcross.swap(farAcross);
    }
    for (size_t b = 0; b < bandCount; ++b) {
        if (!(hi[b] > lo[b])) continue;
        // Widened by kMargin, rounded outward and clamped to the view: lo 10.4 and hi 55.2 give
        // rows 9 up to 57.
        const int from = static_cast<int>(std::clamp(std::floor(lo[b] - kMargin), 0.0f, fh));
        const int to = static_cast<int>(std::clamp(std::ceil(hi[b] + kMargin), 0.0f, fh));
        if (to > from) out.rows[b] = {from, to};
    }
}

bool TerrainView::CoverNearerThan(float z, CoverSpans& out) const {
    out.bandWidth = kBandWidth;
    out.rows.assign(size_t(bands_), std::array<int, 2>{0, 0});
    if (!valid()) return false;
    int last = -1;
    // Rows from 0 while their depth is below z; the first row at or beyond z ends the walk.
    for (int r = 0; r < rows_ && rowDepth_[size_t(r)] < z; ++r) last = r;
    // No row nearer than z: no cover, and every band's span stays empty.
    if (last < 0) return false;
    const float* top = &tops_[size_t(last) * bands_];
    for (int band = 0; band < bands_; ++band) {
        const float t = top[band], b = bottoms_[size_t(band)];
        if (!std::isfinite(t) || !std::isfinite(b)) continue;
        // Pixel rows whose centres lie inside, a margin away from the edges.
        const float first = std::ceil(t + kMargin - 0.5f);
        // t 10.2 and b 50.7 give rows 11 to 49: centres 11.5 and 49.5 lie within 11.2 and 49.7.
        const float end = std::floor(b - kMargin - 0.5f) + 1;
        const int from = static_cast<int>(std::clamp(first, 0.0f, static_cast<float>(height_)));
        const int to = static_cast<int>(std::clamp(end, 0.0f, static_cast<float>(height_)));
        if (to > from) out.rows[size_t(band)] = {from, to};
    }
    return true;
}

namespace {

// Row bounds rounded to multiples of 4: 13 gives 12 down and 16 up.
int RoundDown4(int v) { return v & ~3; }
int RoundUp4(int v) { return (v + 3) & ~3; }

// Rectangles for the rows [from, to) of each band (from >= to: none): runs
// of neighbouring bands share one rectangle, from the run's smallest `from`
// to its largest `to`, where that costs less than separate ones (each
// rectangle counting `perRectangle` pixels). Rows from the top; the result
// is from the bottom (GL).
void JoinBands(const std::vector<std::array<int, 2>>& need, int bandWidth, int width, int height,
               int perRectangle, std::vector<std::array<int, 4>>& out) {
    const int n = static_cast<int>(need.size());
    // best[j] is the lowest cost of covering bands 0..j - 1, and from[j] the first band of that
    // choice's last run; each run end tries every earlier start, so the work grows with the square
    // of the band count.
    std::vector<long long> best(static_cast<size_t>(n) + 1, 0);
    std::vector<int> from(static_cast<size_t>(n) + 1, 0);
    for (int j = 1; j <= n; ++j) {
        best[size_t(j)] = std::numeric_limits<long long>::max();
        int lo = height, hi = 0;
        for (int i = j - 1; i >= 0; --i) {
            const auto& r = need[size_t(i)];
            if (r[1] > r[0]) {
                lo = std::min(lo, r[0]);
                hi = std::max(hi, r[1]);
            }
            const int x0 = i * bandWidth, x1 = std::min(width, j * bandWidth);
            // Bands needing nothing cost nothing on their own.
            const long long rows = hi > lo ? hi - lo : 0;
            const long long cost =
                best[size_t(i)] + static_cast<long long>(x1 - x0) * rows + (rows > 0 ? perRectangle : 0);
            if (cost < best[size_t(j)]) {
                best[size_t(j)] = cost;
                from[size_t(j)] = i;
            }
        }
    }
    // Walks the chosen runs back from the last band, so rectangles come out right to left.
    for (int j = n; j > 0; j = from[size_t(j)]) {
        int lo = height, hi = 0;
        for (int i = from[size_t(j)]; i < j; ++i) {
            const auto& r = need[size_t(i)];
            if (r[1] <= r[0]) continue;
            lo = std::min(lo, r[0]);
            hi = std::max(hi, r[1]);
        }
        // A run of bands needing nothing gives no rectangle.
        if (hi <= lo) continue;
        // Rounded outward to multiples of 4 and clamped, so a rectangle may reach a few rows
        // beyond the need.
        lo = std::max(0, RoundDown4(lo));
        hi = std::min(height, RoundUp4(hi));
        const int x0 = from[size_t(j)] * bandWidth, x1 = std::min(width, j * bandWidth);
        // Flipped to GL rows: with height 480, rows 100 to 204 become y 276, height 104.
        out.push_back({x0, height - hi, x1 - x0, hi - lo});
    }
}

}  // namespace

std::vector<std::array<int, 4>> SpanRects(const CoverSpans& spans, int width, int height,
                                          int perRectangle) {
    std::vector<std::array<int, 4>> rects;
    // An empty view gets no rectangles.
    if (width <= 0 || height <= 0) return rects;
    const int bw = spans.bandWidth;
    const int n = bw > 0 ? static_cast<int>(spans.rows.size()) : 0;
    // Bands not reaching the view's full width, or no bands at all, leave part of it unknown: the
    // whole view becomes one rectangle.
    if (n == 0 || n * bw < width) {
        rects.push_back({0, 0, width, height});
        return rects;
    }
    JoinBands(spans.rows, bw, width, height, perRectangle, rects);
    return rects;
}

std::vector<std::array<int, 4>> UncoveredRects(const CoverSpans& cover, int width, int height,
                                               int perRectangle) {
    std::vector<std::array<int, 4>> rects;
    if (width <= 0 || height <= 0) return rects;
    const int bw = cover.bandWidth;
    const int n = bw > 0 ? static_cast<int>(cover.rows.size()) : 0;
    if (n == 0 || n * bw < width) {
        rects.push_back({0, 0, width, height});
        return rects;
    }
    // Rows left uncovered above the cover and below it, per band.
    std::vector<std::array<int, 2>> above(static_cast<size_t>(n)), below(static_cast<size_t>(n));
    // Above runs from row 0 to the cover's top, below from its bottom to the last row; a band
    // without cover is counted as uncovered above, in full.
    for (int b = 0; b < n; ++b) {
        const auto& r = cover.rows[size_t(b)];
        const bool some = r[1] > r[0];
        above[size_t(b)] = {0, some ? std::clamp(r[0], 0, height) : height};
        below[size_t(b)] = {some ? std::clamp(r[1], 0, height) : height, height};
    }
    std::vector<std::array<int, 4>> lower;
    // Upper rectangles reach the top of the view and lower ones start at GL row 0, so after
    // rounding to multiples of 4 they can overlap in the middle.
    JoinBands(above, bw, width, height, perRectangle, rects);
    JoinBands(below, bw, width, height, perRectangle, lower);
    // A pixel must not be drawn twice: where a rectangle from below reaches
    // into one from above, it stops at that one's lower edge (the one above
    // holds everything higher).
    const size_t upperCount = rects.size();
    for (const auto& b : lower) {
        int x = b[0];
        const int end = b[0] + b[2];
        // Walks the lower rectangle left to right in pieces, each ending at the next edge of an
        // upper rectangle, its height cut to the bottom of the upper rectangle over it.
        while (x < end) {
            int h = b[3], next = end;
            // Only the upper rectangles: pieces pushed by this loop are not compared.
            for (size_t i = 0; i < upperCount; ++i) {
                const auto& a = rects[i];
                const int ax0 = a[0], ax1 = a[0] + a[2];
                if (ax1 <= x || ax0 >= end) continue;
                if (ax0 > x) {
                    next = std::min(next, ax0);   // the part before this one first
                    continue;
                }
                next = std::min(next, ax1);
                h = std::min(h, a[1]);
            }
            // A piece with no height left is dropped.
            if (h > 0) rects.push_back({x, 0, next - x, h});
            x = next;
        }
    }
    return rects;
}

}  // namespace tv
