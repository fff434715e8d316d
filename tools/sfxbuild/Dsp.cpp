/*
 * Implements the signal helpers declared in Dsp.h. The oscillators all advance one phase
 * accumulator through Step and differ only in how they shape that phase, with PolyBlep smoothing
 * the saw and pulse jumps. Svf and Room keep state from sample to sample, so samples must be fed
 * in order, and Svf::Set must come before Process. The mixing, scaling and fade helpers work on
 * whole buffers in place.
 */
#include "Dsp.h"

#include <algorithm>

namespace sfx {

// Note 69 maps to 440 Hz and every 12 steps doubles it, so 81 gives 880.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Within one step of the wrap it returns a quadratic: 1 just before phase 1, -1 at phase 0, and 0
// one step away. Everywhere else it returns 0.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Returns the phase from before the advance, so the first sample after Reset uses the reset phase.
double Osc::Step(double hz, double sr) {
    const double p = phase_;
    phase_ += hz / sr;
    phase_ = Wrap01(phase_);
    return p;
}

double Osc::Saw(double hz, double sr) {
    // Capped at 0.5 so that the two correction regions around the wrap never overlap.
    const double dt = std::min(hz / sr, 0.5);
    const double p = Step(hz, sr);
    // The plain saw drops from +1 to -1 at the wrap; subtracting the residual rounds that step
    // over the neighbouring samples.
    return 2.0 * p - 1.0 - PolyBlep(p, dt);
}

double Osc::Pulse(double hz, double sr, double duty) {
    const double dt = std::min(hz / sr, 0.5);
    const double p = Step(hz, sr);
    // The pulse has two edges: up at phase 0, corrected with +PolyBlep, and down at duty,
    // corrected by running PolyBlep on the phase shifted by duty.
    double v = p < duty ? 1.0 : -1.0;
    v += PolyBlep(p, dt);
    double q = p - duty;
    if (q < 0.0) q += 1.0;
    v -= PolyBlep(q, dt);
    return v;
}

double Osc::Triangle(double hz, double sr) {
    const double p = Step(hz, sr);
    // Runs -1 at phase 0, +1 at 0.5 and back to -1 at 1, with no band-limiting.
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double Osc::Sine(double hz, double sr) { return std::sin(kTwoPi * Step(hz, sr)); }

void Svf::Set(double cutoffHz, double q, double sr) {
    // Clamped to 10 Hz .. 0.45 × sr, which keeps tan below its pole at half the sample rate.
    cutoffHz = std::clamp(cutoffHz, 10.0, sr * 0.45);
    const double g = std::tan(kPi * cutoffHz / sr);
    // q below 0.05 is treated as 0.05, so the damping k is at most 20.
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void Svf::Process(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The integrator states advance trapezoidally: each becomes twice its new output minus its old
    // value.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low = v2;
    band = v1;
    // high is what remains of the input after the damped band and the low are taken out.
    high = x - k_ * v1 - v2;
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    // A quarter sine rises from 0 to 1 over attack, then the level decays with time constant
    // decay; at attack + decay it is e^-1, about 0.37.
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

double Adsr(double t, double attack, double decay, double sustain, double hold, double release) {
    if (t < 0.0) return 0.0;
    auto level = [&](double u) {
        if (u < attack) return std::sin(0.5 * kPi * u / attack);
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    // After hold, the release starts from whatever level was reached at that moment, which is
    // mid-attack if hold is shorter than attack.
    if (t < hold) return level(t);
    return level(hold) * std::exp(-(t - hold) / release);
}

Room::Room(double sr, double size, double damping) : feedback_(size), damp_(damping) {
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr int kAllpasses[] = {556, 441};
    // Delay lengths are given in samples at 44100 Hz and scaled to sr; at 48000 Hz the 1116 comb
    // holds 1214 samples.
    const double scale = sr / 44100.0;
    // The right-channel delays are 23 samples longer, which decorrelates the two channels.
    const int spread = 23;
    for (int len : kCombs) {
        combsL_.push_back({std::vector<float>(static_cast<size_t>(len * scale), 0.0f)});
        combsR_.push_back({std::vector<float>(static_cast<size_t>((len + spread) * scale), 0.0f)});
    }
    for (int len : kAllpasses) {
        apL_.push_back({std::vector<float>(static_cast<size_t>(len * scale), 0.0f)});
        apR_.push_back({std::vector<float>(static_cast<size_t>((len + spread) * scale), 0.0f)});
    }
}

double Room::CombStep(Comb& c, double x) {
    const double out = c.buf[c.pos];
    // Damping low-passes the fed-back signal: damp_ 0 leaves it unchanged, and values near 1 dull
    // the tail.
    c.store = out * (1.0 - damp_) + c.store * damp_;
    c.buf[c.pos] = static_cast<float>(x + c.store * feedback_);
    if (++c.pos == c.buf.size()) c.pos = 0;
    return out;
}

double Room::AllpassStep(Allpass& a, double x) {
    const double b = a.buf[a.pos];
    // Fixed feedback of 0.5; the output is the delayed sample minus the input.
    a.buf[a.pos] = static_cast<float>(x + b * 0.5);
    if (++a.pos == a.buf.size()) a.pos = 0;
    return b - x;
}

void Room::Process(double in, double& outL, double& outR) {
    double l = 0.0, r = 0.0;
    // The combs run in parallel on the same input, then the allpasses run in series; the factor
    // 0.15 scales down the sum of six combs.
    for (auto& c : combsL_) l += CombStep(c, in);
    for (auto& c : combsR_) r += CombStep(c, in);
    for (auto& a : apL_) l = AllpassStep(a, l);
    for (auto& a : apR_) r = AllpassStep(a, r);
    outL = l * 0.15;
    outR = r * 0.15;
}

void MixInto(Mono& dst, const Mono& src, long offset, double gain, bool wrap) {
    const long n = static_cast<long>(dst.size());
    if (n == 0) return;
    const float g = static_cast<float>(gain);
    long j = offset;
    if (wrap) {
        // A wrapping offset is reduced into 0..n-1; for example, -5 in a 100-sample buffer starts
        // at 95.
        j %= n;
        if (j < 0) j += n;
    }
    size_t i = 0;
    // Without wrap, a negative offset drops the first -offset source samples.
    if (!wrap && j < 0) {
        i = static_cast<size_t>(-j);
        j = 0;
    }
    // Copy in contiguous runs; a wrapping source continues at the start.
    while (i < src.size() && j < n) {
        const size_t run = std::min(src.size() - i, static_cast<size_t>(n - j));
        float* d = dst.data() + j;
        const float* s = src.data() + i;
        for (size_t k = 0; k < run; ++k) d[k] += s[k] * g;
        i += run;
        j += static_cast<long>(run);
        // Example: n 100, offset 90 and 30 source samples with wrap put 10 samples at 90..99 and
        // 20 at 0..19. Without wrap, the last 20 are dropped.
        if (j == n) {
            if (!wrap) break;
            j = 0;
        }
    }
}

void MixIntoStereo(Stereo& dst, const Mono& src, long offset, double gain, double pan, bool wrap) {
    // Equal-power pan, pan in [-1, 1].
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
    MixInto(dst.l, src, offset, gain * std::cos(angle), wrap);
    MixInto(dst.r, src, offset, gain * std::sin(angle), wrap);
}

void ProcessLoop(Mono& loop, const std::function<double(double)>& fn) {
    // The first pass only warms fn's state, and its output is discarded.
    for (const float x : loop) fn(x);
    for (float& x : loop) x = static_cast<float>(fn(x));
}

double Peak(const Mono& m) {
    double p = 0.0;
    for (const float x : m) p = std::max(p, static_cast<double>(std::fabs(x)));
    return p;
}

double Peak(const Stereo& s) { return std::max(Peak(s.l), Peak(s.r)); }

void Scale(Mono& m, double gain) {
    for (float& x : m) x = static_cast<float>(x * gain);
}

void Scale(Stereo& s, double gain) {
    Scale(s.l, gain);
    Scale(s.r, gain);
}

void NormalizePeak(Mono& m, double target) {
    const double p = Peak(m);
    // A silent buffer is left alone, which avoids dividing by a zero peak.
    if (p > 0.0) Scale(m, target / p);
}

void NormalizePeak(Stereo& s, double target) {
    const double p = Peak(s);
    if (p > 0.0) Scale(s, target / p);
}

void FadeEdges(Mono& m, double sr, double inSec, double outSec) {
    const size_t n = m.size();
    // Fade lengths in samples, capped at the buffer length; 5 ms at 48000 Hz is 240 samples.
    const size_t in = std::min(n, static_cast<size_t>(inSec * sr));
    const size_t out = std::min(n, static_cast<size_t>(outSec * sr));
    for (size_t i = 0; i < in; ++i) {
        m[i] = static_cast<float>(m[i] * 0.5 * (1.0 - std::cos(kPi * static_cast<double>(i) / in)));
    }
    for (size_t i = 0; i < out; ++i) {
        const double g = 0.5 * (1.0 - std::cos(kPi * static_cast<double>(i) / out));
        // Counted from the last sample, so the final sample gets gain 0 and the gain rises going
        // backwards.
        m[n - 1 - i] = static_cast<float>(m[n - 1 - i] * g);
    }
}

void RemoveDc(Mono& m) {
    // An empty buffer returns early, so the mean never divides by zero.
    if (m.empty()) return;
    double sum = 0.0;
    for (const float x : m) sum += x;
    const double mean = sum / static_cast<double>(m.size());
    for (float& x : m) x = static_cast<float>(x - mean);
}

}  // namespace sfx
