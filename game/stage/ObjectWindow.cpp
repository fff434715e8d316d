#include "stage/ObjectWindow.h"

#include <bit>
#include <cmath>

namespace grumlet {

namespace {

constexpr int kMaxColumns = 256;
// Windows are widened by this much when sorted into columns, so that no
// rounding in the pass's own test can take an object outside them.
constexpr double kMargin = 1e-3;

}  // namespace

void ObjectWindow::Index(const TLevelObject* objects, int32_t count) {
    count_ = std::clamp(count, 0, kMaxLevelObjects);
    places_.resize(static_cast<size_t>(count_) + 1);
    for (int32_t i = 0; i <= count_; ++i) places_[static_cast<size_t>(i)] = {objects[i].X, objects[i].Z};
    words_ = (static_cast<size_t>(count_) + 1 + 63) / 64;
    widthMin_ = widthMax_ = -1;   // both sets are made again when next asked for
    columns_ = 0;
    layerTest_ = nullptr;
}

int ObjectWindow::Column(double x) const {
    const double c = std::clamp((x - first_) / columnWidth_, 0.0, static_cast<double>(columns_ - 1));
    return static_cast<int>(c);
}

void ObjectWindow::IndexColumns(const View& view) {
    widthMin_ = view.widthMin;
    widthMax_ = view.widthMax;
    // Object i may be drawn while the camera is inside (x - w, x + w). An
    // object with no such range (a coordinate that is not a number) never is.
    auto range = [&](int32_t i, double& lo, double& hi) {
        const Place& p = places_[static_cast<size_t>(i)];
        const double w = HalfWidth(p.Z, view), x = p.X;
        lo = x - w - kMargin;
        hi = x + w + kMargin;
        return std::isfinite(lo) && std::isfinite(hi);
    };
    std::vector<double> los, his;
    for (int32_t i = 1; i <= count_; ++i) {
        double lo = 0, hi = 0;
        if (!range(i, lo, hi)) continue;
        los.push_back(lo);
        his.push_back(hi);
    }
    columns_ = 0;
    columnSets_.clear();
    if (los.empty()) return;
    left_ = *std::min_element(los.begin(), los.end());
    right_ = *std::max_element(his.begin(), his.end());
    // The columns span where nearly all windows lie: a few objects far off
    // (a damaged file) would otherwise put every object in one column. The
    // windows beyond fall into the end columns, as does a camera there.
    const size_t few = los.size() / 100;
    std::nth_element(los.begin(), los.begin() + static_cast<std::ptrdiff_t>(few), los.end());
    std::nth_element(his.begin(), his.end() - 1 - static_cast<std::ptrdiff_t>(few), his.end());
    first_ = los[few];
    const double span = std::max(0.0, his[his.size() - 1 - few] - first_);
    columns_ = static_cast<int>(std::clamp(span, 1.0, static_cast<double>(kMaxColumns)));
    columnWidth_ = span > 0 ? span / columns_ : 1.0;
    columnSets_.assign(static_cast<size_t>(columns_) * words_, 0);
    for (int32_t i = 1; i <= count_; ++i) {
        double lo = 0, hi = 0;
        if (!range(i, lo, hi)) continue;
        const uint64_t bit = uint64_t{1} << (i % 64);
        for (int c = Column(lo), last = Column(hi); c <= last; ++c)
            columnSets_[static_cast<size_t>(c) * words_ + static_cast<size_t>(i / 64)] |= bit;
    }
}

void ObjectWindow::IndexLayers(const View& view, LayerTest layerBetween) {
    layerTest_ = layerBetween;
    heroNear_ = view.heroNear;
    heroFar_ = view.heroFar;
    layerSet_.assign(words_, 0);
    for (int32_t i = 1; i <= count_; ++i)
        if (layerBetween(places_[static_cast<size_t>(i)].Z, places_[static_cast<size_t>(i) - 1].Z,
                         view))
            layerSet_[static_cast<size_t>(i / 64)] |= uint64_t{1} << (i % 64);
}

const std::vector<int32_t>& ObjectWindow::Look(const View& view, LayerTest layerBetween) {
    look_.clear();
    if (count_ < 1) return look_;
    if (view.widthMin != widthMin_ || view.widthMax != widthMax_) IndexColumns(view);
    if (layerBetween != layerTest_ || view.heroNear != heroNear_ || view.heroFar != heroFar_)
        IndexLayers(view, layerBetween);

    scratch_ = layerSet_;
    // A camera outside every window (or at no number) adds no object. The
    // column is found as the windows' ends were sorted in.
    if (columns_ > 0 && view.camX >= left_ && view.camX <= right_) {
        const uint64_t* column = columnSets_.data() + static_cast<size_t>(Column(view.camX)) * words_;
        for (size_t k = 0; k < words_; ++k) scratch_[k] |= column[k];
    }
    // Far to near: the highest numbers first.
    for (size_t k = words_; k-- > 0;)
        for (uint64_t bits = scratch_[k]; bits != 0;) {
            const int top = 63 - std::countl_zero(bits);
            look_.push_back(static_cast<int32_t>(k * 64) + top);
            bits &= ~(uint64_t{1} << top);
        }
    return look_;
}

}  // namespace grumlet
