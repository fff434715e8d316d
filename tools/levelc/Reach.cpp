// Can a player collect every gift? A search over the hero's own movement
// rules (run, jump, fall, boxes, platforms, lifts, springboards, doors that
// open once their key is held) from the start of the level. Enemies and
// hazards are left out: they hurt but never block the way.
#include "LevelModel.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <tuple>

namespace levelc {
namespace {

// Length of one simulated frame; every speed, friction and gravity constant in Step is scaled by
// it.
constexpr float kDt = 16;           // ms per simulated frame
constexpr float kFoot = 1.715f;     // origin above the feet
constexpr float kHead = 1.35f;      // top of the hero above the origin
// Period in ms of the sin(t * 0.001) that drives LiftY: 2π × 1000 ≈ 6283.19.
constexpr float kLiftPeriod = 6283.19f;
// Number of buckets the lift period is cut into when search states are compared.
constexpr int kPhases = 16;

// A moving box: box indexes boxes_, and the box swings over amplitude units on the side of baseY
// given by sign.
struct LiftSim {
    size_t box;
    float baseY, amplitude, sign;
};

struct Hero {
    float x = 0, y = 0, sx = 0, sy = 0, jumpTop = 100, oldX = 0, oldY = 0;
    int facing = 0;
    bool jumpRequest = false;
    int surface = 0;
    float t = 0;   // engine tick, drives the lifts
};

// Replays the hero's frame update against the level's boxes, terrain and lifts, for one fixed set
// of open doors.
class World {
public:
    // keys: door kinds (10..12) whose key the hero holds; openDoors: doors
    // (indices into level.objects) open whatever the keys.
    World(const Level& level, const std::set<int>& keys, const std::set<size_t>& openDoors) : level_(level) {
        minX_ = level.InfoFloat("min_x", 0);
        maxX_ = level.InfoFloat("max_x", 1024);
        // Doors are paired with their box by exact X and Y; lifts by X.
        for (size_t i = 0; i < level.boxes.size(); ++i) {
            const Box& b = level.boxes[i];
            bool open = false;
            for (size_t k = 0; k < level.objects.size(); ++k) {
                const Object& o = level.objects[k];
                if (o.kind >= 10 && o.kind <= 12 && (keys.count(o.kind) || openDoors.count(k)) && o.x == b.x &&
                    o.y == b.y)
                    open = true;
            }
            boxes_.push_back(b);
            if (open) boxes_.back().y = -100;
        }
        for (const Object& o : level.objects) {
            // Object kinds above 100 are lifts: below 200 they move up, from 200 down, and the
            // rest over ten gives the span. Kind 130 gives amplitude 3 and sign +1; kind 215 gives
            // 1.5 and sign -1. Only the first box with the same X is moved.
            if (o.kind <= 100) continue;
            for (size_t j = 0; j < boxes_.size(); ++j) {
                if (boxes_[j].x != o.x) continue;
                const bool up = o.kind < 200;
                lifts_.push_back({j, o.y, (o.kind - (up ? 100 : 200)) / 10.0f, up ? 1.0f : -1.0f});
                break;
            }
        }
    }

    // The lift stays within baseY..baseY+amplitude for sign +1 and baseY-amplitude..baseY for -1.
    // It starts mid-span at t = 0 and repeats every kLiftPeriod ms.
    static float LiftY(const LiftSim& l, float t) {
        return l.baseY + l.amplitude / 2 * l.sign + std::sin(t * 0.001f) * l.amplitude / 2 * l.sign;
    }

    // Within 20 units of a lift's box, the lift's phase becomes part of the search state.
    bool NearLift(float x) const {
        for (const auto& l : lifts_)
            if (std::fabs(boxes_[l.box].x - x) < 20) return true;
        return false;
    }

    // Step is const but moves the lift boxes held in the mutable boxes_. Their positions are
    // recomputed from h.t on each call, so heroes at different times can be stepped in any order.
    void Step(Hero& h, int dir, bool jump) const {
        // Input.
        if (jump && h.sy == 0) h.jumpRequest = true;
        // Each frame a direction is held adds 0.8 to sx.
        if (dir < 0) h.sx -= 0.05f * kDt;
        if (dir > 0) h.sx += 0.05f * kDt;
        // Only boxes near this point, 5 units ahead in the facing direction, are tested for
        // collision.
        const float camera = h.x + (h.facing == 0 ? 5.0f : -5.0f);
        // Lifts, carrying a hero who stands on one.
        for (const auto& l : lifts_) {
            Box& b = boxes_[l.box];
            // Riding is judged against where the lift stood one frame ago, so a hero left on its
            // top last frame is still found there before it moves.
            b.y = LiftY(l, h.t - kDt);   // where it was before this frame's move
            const float feet = h.y - kFoot;
            const bool riding = b.x - b.left - 0.45f < h.x && h.x < b.x + b.right + 0.45f &&
                                b.y + b.thickness - 0.5f < feet && feet < b.y + b.thickness + 0.5f;
            b.y = LiftY(l, h.t);
            // A standing rider is put on the lift's new top, and jumpTop moves with him.
            if (riding && h.sy == 0) {
                h.y = b.y + b.thickness + kFoot;
                h.jumpTop = h.y + 4;
            }
        }
        // Hero update.
        if (h.sx > 0) h.facing = 0;
        if (h.sx < 0) h.facing = 1;
        if (h.jumpRequest) {
            h.sy = 4.5f;
            h.jumpTop = h.y + 4;
            h.jumpRequest = false;
        }
        // The clamp comes before this frame's move, so x can pass minX_ or maxX_ by one step.
        h.x = std::clamp(h.x, minX_, maxX_);
        // Friction takes 0.112 per frame toward zero without crossing it.
        if (h.sx > 0) h.sx = std::max(0.0f, h.sx - 0.007f * kDt);
        if (h.sx < 0) h.sx = std::min(0.0f, h.sx + 0.007f * kDt);
        const float limit = h.sy == 0 ? 2.5f : 3.0f;
        h.sx = std::clamp(h.sx, -limit, limit);
        // At the ground limit of 2.5, x moves 0.08 units per frame.
        h.x += 0.002f * h.sx * kDt;
        // Collision.
        float support = 0;
        auto supportTest = [&](const Box& b) {
            const float top = b.Top();
            // A box supports the hero when he is within its X span widened by 0.45 and its top is
            // below his feet, with up to 0.1 above them tolerated.
            if (b.x - b.left - 0.45f < h.x && h.x < b.x + b.right + 0.45f && top < h.y - kFoot + 0.1f && top > support) {
                support = top;
                h.surface = b.surface;
            }
        };
        for (const Box& b : boxes_) {
            // Boxes with platform 0 are solid. A side overlap undoes the X move and stops the run;
            // a vertical overlap undoes the Y move and starts a fall at sy = -0.1.
            if (b.platform == 0) {
                if (!(camera - 12.8f < b.x && b.x < camera + 12.8f)) continue;
                const float top = b.Top();
                if (b.x - b.left - 0.45f < h.x && h.x < b.x + b.right + 0.45f && h.y + kHead - 0.1f > b.y &&
                    top > h.y - kFoot + 0.1f) {
                    h.sx = 0;
                    h.x = h.oldX;
                }
                if (b.x - b.left - 0.45f < h.x && h.x < b.x + b.right + 0.45f && h.y + kHead - 0.1f >= b.y &&
                    top >= h.y - kFoot + 0.1f) {
                    h.sy = -0.1f;
                    h.y = h.oldY;
                }
            } else if (camera - 16.8f < b.x && b.x < camera + 16.8f) {
                supportTest(b);
            }
        }
        // Every box near the camera, solid ones included, can also carry the hero on its top.
        for (const Box& b : boxes_)
            if (camera - 12.8f < b.x && b.x < camera + 12.8f) supportTest(b);
        // Saved before the vertical move; the next frame's collisions restore these.
        h.oldX = h.x;
        h.oldY = h.y;
        const float terrain = level_.terrain.Height(h.x, kPathZ) + kFoot;
        float floor = terrain;
        if (support == 0) h.surface = 0;
        else floor = support + kFoot;
        // While airborne, y changes by 0.064 × sy per frame and never passes jumpTop. Gravity
        // takes 0.16 from sy each frame, down to -4.5, so a jump starting at 4.5 peaks after about
        // 28 frames.
        if (h.sy != 0) {
            h.y += 0.004f * h.sy * kDt;
            if (h.y > h.jumpTop) h.y = h.jumpTop;
            h.sy = std::max(-4.5f, h.sy - 0.01f * kDt);
        }
        if (h.sy < 0 && h.y <= floor) {
            h.y = floor;
            h.sy = 0;
            // Surface 10 launches the hero again at once, with sy 6.3 and twice the usual jump
            // height.
            if (h.surface == 10) {
                h.sy = 6.3f;
                h.jumpTop = h.y + 8;
            }
        }
        // A hero standing more than 0.2 above the floor starts to fall; within that margin he
        // snaps onto it.
        if (h.sy == 0 && floor + 0.2f < h.y) h.sy = -1;
        if (h.sy == 0) h.y = floor;
        h.t += kDt;
    }

private:
    const Level& level_;
    mutable std::vector<Box> boxes_;
    std::vector<LiftSim> lifts_;
    float minX_ = 0, maxX_ = 0;
};

// One thing the player may do from a standing position: hold a direction
// (and maybe jump) for some frames, then another direction until landing.
struct Action {
    // Direction held for the first frames1 frames.
    int dir1;
    bool jump;
    int frames1;
    // Direction held after frames1 until landing.
    int dir2;
    // Frames that must pass before a landing may end the action.
    int minFrames;
};

// The moves are: walk 6 or 30 frames, wait 25 frames, jump while steering or coasting, and jump
// then reverse after some frames.
const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {1, false, 6, 0, 6},    {-1, false, 6, 0, 6},    {1, false, 30, 0, 30},  {-1, false, 30, 0, 30},
        {0, false, 25, 0, 25},  // wait (lifts move meanwhile)
        {1, true, 400, 1, 1},   {-1, true, 400, -1, 1},  {0, true, 400, 0, 1},
        {1, true, 10, 0, 1},    {-1, true, 10, 0, 1},    {1, true, 25, 0, 1},    {-1, true, 25, 0, 1},
        {0, true, 26, 1, 1},    {0, true, 26, -1, 1},    {1, true, 30, -1, 1},   {-1, true, 30, 1, 1},
    };
    return actions;
}

using Key = std::tuple<int, int, int, int>;

}  // namespace

// Returns the indices (into level.goodies) of goodies the hero cannot reach.
std::vector<size_t> UnreachableGoodies(const Level& level, const std::set<size_t>& openDoors) {
    std::vector<float> gx, gy;
    for (const Goodie& g : level.goodies) {
        gx.push_back(g.x);
        // A goodie with y 0 is placed 1.5 above the terrain at z 24.89.
        gy.push_back(g.y != 0 ? g.y : level.terrain.Height(g.x, 24.89f) + 1.5f);
    }
    std::vector<bool> got(level.goodies.size(), false);
    std::vector<size_t> order(gx.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorted by X so that collect only scans the goodies within ±1.5 of the hero.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gx[a] < gx[b]; });
    std::set<int> keys;
    // Each round searches with the doors whose keys were gathered so far, and got carries over
    // between rounds. A round that finds no new key ends the loop, so there are at most four
    // rounds.
    for (;;) {
        const World world(level, keys, openDoors);
        std::set<Key> seen;
        std::deque<Hero> queue;
        Hero start;
        start.x = level.InfoFloat("start_x", 0);
        start.y = level.InfoFloat("start_y", 0);
        // A start_y of 0 means the hero starts on the terrain.
        if (start.y == 0) start.y = level.terrain.Height(start.x, kPathZ) + kFoot;
        start.sy = -1;
        start.oldX = start.x;
        start.oldY = start.y;
        // Lets the hero settle: at least two frames, then until landed, up to 400 frames.
        for (int i = 0; i < 400 && (i < 2 || start.sy != 0); ++i) world.Step(start, 0, false);
        queue.push_back(start);
        auto collect = [&](const Hero& h) {
            const auto first = std::lower_bound(order.begin(), order.end(), h.x - 1.5f,
                                                [&](size_t i, float x) { return gx[i] < x; });
            for (auto it = first; it != order.end() && gx[*it] < h.x + 1.5f; ++it)
                if (!got[*it] && std::hypot(gx[*it] - h.x, gy[*it] - h.y) < 1.5f) got[*it] = true;
        };
        while (!queue.empty()) {
            const Hero node = queue.front();
            queue.pop_front();
            for (const Action& a : Actions()) {
                Hero h = node;
                bool airborne = false;
                // The action stops once minFrames have passed and the hero stands, either after
                // being airborne or after frames1 frames. For example, {1, true, 400, 1, 1} holds
                // right until landing, and {1, false, 6, 0, 6} walks six frames. Actions still
                // airborne after 600 frames are dropped.
                for (int f = 0; f < 600; ++f) {
                    const bool first = f < a.frames1;
                    world.Step(h, first ? a.dir1 : a.dir2, a.jump && f == 0);
                    collect(h);
                    if (h.sy != 0) airborne = true;
                    if (f + 1 >= a.minFrames && h.sy == 0 && (airborne || f + 1 >= a.frames1)) break;
                }
                if (h.sy != 0) continue;
                // States are merged by position on a one-third-unit grid, by rough speed and, near
                // lifts only, by which sixteenth of the lift period they fall in; away from lifts,
                // time does not split states.
                const int phase = world.NearLift(h.x)
                                      ? static_cast<int>(std::fmod(h.t, kLiftPeriod) / kLiftPeriod * kPhases)
                                      : -1;
                const int speed = h.sx > 1 ? 1 : (h.sx < -1 ? -1 : 0);
                const Key key{static_cast<int>(std::lround(h.x * 3)), static_cast<int>(std::lround(h.y * 3)), speed,
                              phase};
                if (seen.insert(key).second) queue.push_back(h);
            }
        }
        bool more = false;
        for (size_t i = 0; i < level.goodies.size(); ++i) {
            const int t = level.goodies[i].t;
            // Goodie types 5..7 are the keys for door kinds 10..12.
            if (got[i] && t >= 5 && t <= 7 && !keys.count(t + 5)) {
                keys.insert(t + 5);
                more = true;
            }
        }
        if (!more) break;
    }
    std::vector<size_t> missing;
    for (size_t i = 0; i < got.size(); ++i)
        if (!got[i]) missing.push_back(i);
    return missing;
}

}  // namespace levelc
