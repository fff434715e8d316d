// Which level objects the object pass has to look at for one camera position,
// found without reading all of up to 20 000 records in every frame.
//
// The pass draws an object when the camera's x lies within the object's
// culling window (its x plus or minus a half width that grows with depth),
// and slots the layers (clouds, particle bands, the hero) in between two
// objects whose depths meet a layer's range. Both depend only on an object's
// x and z, which never change once a level is loaded (lifts move in y): they
// are worked out once per level, as sets over the object numbers.
//   - The camera's x is cut into columns; each column has the set of objects
//     whose window meets it.
//   - The pairs of neighbours that meet a layer range have a set of their
//     own, worked out again only when the layer ranges change.
// The pass tests every object it is given exactly as before: the sets only
// leave out objects for which that test cannot pass.
#pragma once

#include "base/LevelTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace grumlet {

class ObjectWindow {
public:
    struct Place {
        float X, Z;
    };
    // What decides the set of one frame.
    struct View {
        double camX;
        double widthMin, widthMax;   // the window's half width is 0.87 z within these
        double heroNear, heroFar;    // the hero's layer
    };
    // Whether a layer lies between object depths z and zp (the one before).
    using LayerTest = bool (*)(double z, double zp, const View& view);

    // Takes x and z of objects 0..count (record 0 is the header, before the
    // first object). Called when a level is loaded, and by whoever changes
    // an object's x or z afterwards.
    void Index(const TLevelObject* objects, int32_t count);
    int32_t Count() const { return count_; }
    const Place* Places() const { return places_.data(); }

    // The objects count..1, far to near, whose window may hold view.camX or
    // that have a layer between them and the object before.
    const std::vector<int32_t>& Look(const View& view, LayerTest layerBetween);

    // The half width of the culling window at depth z.
    static double HalfWidth(double z, const View& view) {
        return std::max(std::min(0.87 * z, view.widthMax), view.widthMin);
    }

private:
    using Words = std::vector<uint64_t>;
    void IndexColumns(const View& view);
    int Column(double x) const;   // the column of a camera or window end at x
    void IndexLayers(const View& view, LayerTest layerBetween);

    int32_t count_ = -1;
    std::vector<Place> places_;
    size_t words_ = 0;   // words per set

    // Columns of camera x, for the half widths they were made for.
    double widthMin_ = -1, widthMax_ = -1;
    double left_ = 0, right_ = 0;          // every window lies within these
    double first_ = 0, columnWidth_ = 1;   // where column 0 starts, and the width of one
    int columns_ = 0;
    Words columnSets_;   // column c is words [c * words_, (c + 1) * words_)

    // Neighbours with a layer between them, for the layer ranges of heroNear_..heroFar_.
    double heroNear_ = 0, heroFar_ = 0;
    LayerTest layerTest_ = nullptr;
    Words layerSet_;

    Words scratch_;
    std::vector<int32_t> look_;
};

}  // namespace grumlet
