/*
 * Keeps a sprite animation for each owner: every owner has a fixed table of sequences, and
 * AnimIndex maps a sequence name to its slot. SetAnimation switches an owner to a named sequence
 * and rewinds it, UpdateAnimation counts its frame time down and steps the frame, and the getters
 * read the current frame, position, name or finished flag. An owner outside 0..kAnimOwners-1 is
 * ignored by every call, and a stored index or position out of range is read as 0.
 * InitHeroAnimations fills owner 0's tables.
 */
#include "run/Animation.h"

#include <initializer_list>
#include <iterator>

namespace grumlet {

namespace {

bool ValidOwner(int owner) { return owner >= 0 && owner < kAnimOwners; }

// An index out of range falls back to sequence 0, the slot that "stand" and unknown names share.
int SafeIndex(const TAnimState& state) {
    return state.CurrentIndex >= 0 && state.CurrentIndex < kAnimSequences ? state.CurrentIndex : 0;
}

const TAnimSequence& CurrentSequence(const TAnimState& state) {
    return state.Sequences[SafeIndex(state)];
}

TAnimSequence& CurrentSequence(TAnimState& state) { return state.Sequences[SafeIndex(state)]; }

int ClampedPos(const TAnimSequence& s) {
    return s.FramePos >= 0 && s.FramePos < kAnimFrames ? s.FramePos : 0;
}

// Resets the whole slot first, so no frames or flags from an earlier fill remain; LastFrame is the
// last index filled, e.g. 9 frames give 8.
void FillSequence(TAnimState& state, const std::string& name, std::initializer_list<int> frames,
                  int delay, bool loop) {
    TAnimSequence& s = state.Sequences[AnimIndex(name)];
    s = TAnimSequence{};
    int pos = 0;
    for (int f : frames) s.Frames[pos++] = f;
    s.LastFrame = pos - 1;
    s.FrameDelay = delay;
    s.Loop = loop;
}

}  // namespace

// Any name not listed below, of any length, maps to 0.
int AnimIndex(std::string_view name) {
    // Asked for by every enemy several times a frame: the length picks the
    // one or two names it can be.
    switch (name.size()) {
        case 4:
            return name == "walk" ? 1 : name == "jump" ? 2 : 0;
        case 5:
            return 0;   // "stand", or no name of a sequence
        case 6:
            return name == "attack" ? 6 : 0;
        case 7:
            return name == "stunned" ? 7 : 0;
        case 8:
            return name == "bef_jump" ? 3 : 0;
        case 9:
            return name == "high_jump" ? 4 : name == "jump_down" ? 5 : 0;
        default:
            return 0;
    }
}

void SetAnimation(TAnimationUnit& unit, int owner, std::string_view name) {
    if (!ValidOwner(owner)) return;
    TAnimState& state = unit.Animations[owner];
    // Asking again for the running sequence does not rewind it, so this can be called every frame.
    if (name == state.Current) return;   // the running sequence keeps running
    state.Current = name;
    state.CurrentIndex = AnimIndex(name);
    TAnimSequence& s = state.Sequences[state.CurrentIndex];
    s.TimeLeft = static_cast<float>(s.FrameDelay);
    s.FramePos = 0;
    s.Finished = false;
    // Each switch puts the speed back to 1, dropping any SetAnimSpeed value.
    state.Speed = 1.0f;
}

void UpdateAnimation(TAnimationUnit& unit, int owner, float frameTimeMs) {
    if (!ValidOwner(owner)) return;
    TAnimState& state = unit.Animations[owner];
    TAnimSequence& s = CurrentSequence(state);
    // Example: walk (delay 75) at 16 ms per update and speed 1 counts 75, 59, 43, 27, 11, -5, so
    // the position steps on the sixth update. With delay 0 the position steps on every update:
    // high_jump, one frame and not looping, is finished after its first update.
    if (s.TimeLeft <= 0) {
        s.TimeLeft = static_cast<float>(s.FrameDelay);
        s.FramePos += 1;
        if (s.FramePos > s.LastFrame || s.FramePos >= kAnimFrames) {
            // A one-shot sequence starts over too, but stays finished.
            if (!s.Loop) s.Finished = true;
            s.FramePos = 0;
        }
    }
    s.TimeLeft -= frameTimeMs * state.Speed;
}

void SetAnimSpeed(TAnimationUnit& unit, int owner, float speed) {
    if (!ValidOwner(owner)) return;
    unit.Animations[owner].Speed = speed;
}

std::string GetFrameName(const TAnimationUnit& unit, int owner) {
    return std::to_string(GetFrame(unit, owner));
}

int32_t GetFrame(const TAnimationUnit& unit, int owner) {
    if (!ValidOwner(owner)) return 0;
    const TAnimSequence& s = CurrentSequence(unit.Animations[owner]);
    return s.Frames[ClampedPos(s)];
}

// Returns the stored position unclamped, narrowed to 8 bits, unlike GetFrame.
uint8_t GetFramePos(const TAnimationUnit& unit, int owner) {
    if (!ValidOwner(owner)) return 0;
    return static_cast<uint8_t>(CurrentSequence(unit.Animations[owner]).FramePos);
}

bool IsAnimFinished(const TAnimationUnit& unit, int owner) {
    if (!ValidOwner(owner)) return false;
    return CurrentSequence(unit.Animations[owner]).Finished;
}

std::string GetAnimName(const TAnimationUnit& unit, int owner) {
    if (!ValidOwner(owner)) return "";
    return unit.Animations[owner].Current;
}

// Fills only owner 0; each name lands in the slot AnimIndex gives it.
void InitHeroAnimations(TAnimationUnit& unit) {
    TAnimState& hero = unit.Animations[0];
    FillSequence(hero, "stand", {0}, 0, true);
    FillSequence(hero, "walk", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 75, true);
    FillSequence(hero, "jump", {20, 21, 22}, 80, true);
    FillSequence(hero, "bef_jump", {0, 0, 0}, 60, false);
    FillSequence(hero, "high_jump", {0}, 0, false);
    FillSequence(hero, "jump_down", {20, 21, 22}, 80, true);
    FillSequence(hero, "attack", {30, 31, 32, 33, 34, 35, 36}, 60, false);
    FillSequence(hero, "stunned", {40, 41, 42, 43}, 40, true);
}

}  // namespace grumlet
