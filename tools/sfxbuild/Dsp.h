// Small signal toolkit for the sound builder: a seeded noise source,
// band-limited oscillators, filters, envelopes, a stereo room and helpers
// for one-shot edges and seamless loops. Everything is plain double maths so
// that the same sources give the same samples on every build.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sfx {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

struct Stereo {
    Mono l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
};

// xorshift64* with a fixed seed per sound: deterministic noise and choices.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {
        if (state_ == 0) state_ = 1;
    }
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

double MidiToHz(double midi);

// Phase wrap into [0, 1) for steps below one cycle per sample (cheaper than floor).
inline double Wrap01(double p) {
    while (p >= 1.0) p -= 1.0;
    while (p < 0.0) p += 1.0;
    return p;
}

// PolyBLEP correction for a discontinuity at phase 0 (phase in [0,1)).
double PolyBlep(double t, double dt);

// Phase accumulator oscillator with band-limited saw and pulse.
class Osc {
public:
    void Reset(double phase = 0.0) { phase_ = phase; }
    // Advances by one sample at frequency hz; returns the phase before the step.
    double Saw(double hz, double sr);
    double Pulse(double hz, double sr, double duty);
    double Triangle(double hz, double sr);
    double Sine(double hz, double sr);

private:
    double Step(double hz, double sr);
    double phase_ = 0.0;
};

// Topology-preserving state-variable filter; stable for any cutoff below Nyquist.
class Svf {
public:
    void Set(double cutoffHz, double q, double sr);
    void Process(double x);
    double low = 0.0, band = 0.0, high = 0.0;

private:
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

class OnePole {
public:
    void Set(double cutoffHz, double sr) { a_ = std::exp(-kTwoPi * cutoffHz / sr); }
    double Low(double x) {
        z_ = x * (1.0 - a_) + z_ * a_;
        return z_;
    }

private:
    double a_ = 0.0, z_ = 0.0;
};

// Soft-knee attack / exponential decay helpers (t in seconds).
double AttackDecay(double t, double attack, double decay);
// ADSR with the note held for `hold` seconds, then an exponential release.
double Adsr(double t, double attack, double decay, double sustain, double hold, double release);

// Two channels of a small Schroeder room (combs and allpasses).
class Room {
public:
    Room(double sr, double size, double damping);
    void Process(double in, double& outL, double& outR);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        double store = 0.0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    double CombStep(Comb& c, double x);
    static double AllpassStep(Allpass& a, double x);
    std::vector<Comb> combsL_, combsR_;
    std::vector<Allpass> apL_, apR_;
    double feedback_, damp_;
};

// Adds `src` into `dst` starting at `offset`; samples past the end wrap to the
// start when `wrap` is true (a loop's release tails), else are dropped.
void MixInto(Mono& dst, const Mono& src, long offset, double gain, bool wrap);
void MixIntoStereo(Stereo& dst, const Mono& src, long offset, double gain, double pan, bool wrap);

// Runs a stateful processor over a loop so that its state at the loop end
// matches the state at the start: the loop is processed twice and the second
// pass is kept.
void ProcessLoop(Mono& loop, const std::function<double(double)>& fn);

double Peak(const Mono& m);
double Peak(const Stereo& s);
void Scale(Mono& m, double gain);
void Scale(Stereo& s, double gain);
void NormalizePeak(Mono& m, double target);
void NormalizePeak(Stereo& s, double target);
// Short raised-cosine fades so a one-shot starts and ends at zero.
void FadeEdges(Mono& m, double sr, double inSec, double outSec);
// Removes a DC offset from a loop (mean over whole periods is exactly removable).
void RemoveDc(Mono& m);

}  // namespace sfx
