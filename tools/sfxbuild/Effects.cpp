/*
 * Synthesises the game's one-shot sound effects, a seamless lift loop and two stereo ambiences as
 * sample buffers; any randomness comes from an Rng with a fixed seed, so every build gives the
 * same audio. Most one-shots allocate a buffer of fixed length, fill it sample by sample with
 * swept oscillators and envelopes, then layer on extra parts through the local helpers AddModes,
 * AddNoise, AddBell and AddPulseNote. Those helpers add into the buffer rather than overwrite it.
 * AddModes and AddNoise draw from the caller's Rng, so the order of their calls fixes every later
 * random value. Loops and ambiences keep each periodic part to whole cycles and run filters over
 * the loop twice so the end meets the start.
 */
#include "Effects.h"

#include <algorithm>
#include <initializer_list>

#include "Music.h"

namespace sfx {
namespace {

// All effects render at the header's fixed effect rate, so every length and frequency below is in
// samples of 22050 Hz.
constexpr double kSr = kEffectRate;

// Truncates to whole samples: Len(2.0) is 44100.
size_t Len(double seconds) { return static_cast<size_t>(seconds * kSr); }

// Inverse of Len: converts a sample index to seconds from the buffer start.
double TimeOf(size_t i) { return static_cast<double>(i) / kSr; }

// Running phase for swept tones.
struct Phase {
    // Phase in cycles; each new Phase starts at 0, so voices built the same way begin in step.
    double p = 0.0;
    // Returns the phase before this sample's step, so the first call yields 0. Because the phase
    // is accumulated, the step hz / kSr may change every sample without a jump in the waveform,
    // which keeps the Glide sweeps smooth.
    double Advance(double hz) {
        const double now = p;
        p += hz / kSr;
        p = Wrap01(p);
        return now;
    }
    double Sine(double hz) { return std::sin(kTwoPi * Advance(hz)); }
};

// One partial of a struck object: frequency in Hz, the decay time handed to AttackDecay, and
// relative amplitude.
struct Mode {
    double hz;
    double decay;
    double amp;
};

// Decaying sine partials starting at `start` seconds (struck objects).
void AddModes(Mono& m, double start, std::initializer_list<Mode> modes, double gain, Rng& rng) {
    for (const Mode& mode : modes) {
        // Each partial starts at a random phase, one rng draw per mode, so stacked partials don't
        // all peak together at the strike.
        const double phase0 = rng.Uniform();
        // Starts at the strike sample Len(start) and adds onto whatever the buffer already holds.
        for (size_t i = Len(start); i < m.size(); ++i) {
            const double t = TimeOf(i) - start;
            const double env = AttackDecay(t, 0.0008, mode.decay);
            // Stops once the partial is inaudible; the t > 0.01 guard keeps the near-zero start of
            // the 0.8 ms attack from ending the loop.
            if (env < 1e-4 && t > 0.01) break;
            // The frequency is constant, so the phase is computed directly from t instead of being
            // accumulated.
            m[i] += static_cast<float>(gain * mode.amp * env * std::sin(kTwoPi * (phase0 + mode.hz * t)));
        }
    }
}

// A burst of filtered noise at `start`.
void AddNoise(Mono& m, double start, double attack, double decay, double lowHz, double highHz, double gain,
              Rng& rng) {
    // A high-pass at lowHz followed by a low-pass at highHz leaves a band of noise between the
    // two; both filters use Q 0.7.
    Svf hp, lp;
    hp.Set(lowHz, 0.7, kSr);
    lp.Set(highHz, 0.7, kSr);
    for (size_t i = Len(start); i < m.size(); ++i) {
        const double t = TimeOf(i) - start;
        const double env = AttackDecay(t, attack, decay);
        // Breaks after the attack once the envelope is below 1e-4. Up to that point rng is drawn
        // once per sample, so a longer burst shifts the values that later calls receive.
        if (env < 1e-4 && t > attack) break;
        hp.Process(rng.Bipolar());
        lp.Process(hp.high);
        m[i] += static_cast<float>(gain * env * lp.low);
    }
}

// A tone sliding exponentially from f0 to f1 over `glide` seconds.
double Glide(double t, double f0, double f1, double glide) {
    // Exponential slide: u runs from 0 to 1 over glide seconds and then holds, so the pitch stays
    // at f1. Glide(0.08, 260, 720, 0.16) gives u = 0.5 and 260 × √(720/260) ≈ 433 Hz, the
    // geometric midpoint. f0 must be nonzero and glide positive.
    const double u = std::clamp(t / glide, 0.0, 1.0);
    return f0 * std::pow(f1 / f0, u);
}

// Renders one FM bell through RenderVoice and mixes it in at start without wrapping. The bell
// voice ignores the Rng it is given, so a throwaway one is passed. The bell lasts 4.5 × decay
// seconds.
void AddBell(Mono& m, double start, double hz, double decay, double gain, double ratio = 3.5, double index = 1.8) {
    Instrument bell;
    bell.voice = Voice::Bell;
    bell.decay = decay;
    bell.ratio = ratio;
    bell.index = index;
    Rng unused(1);
    const Mono v = RenderVoice(bell, hz, 0.0, kSr, unused);
    MixInto(m, v, static_cast<long>(Len(start)), gain, false);
}

// Plays one note on a soft pulse lead, held for hold seconds plus a release tail. A fresh Rng(7)
// on each call gives every note the same oscillator start phases, so repeated calls sound alike
// and leave the caller's random sequence untouched.
void AddPulseNote(Mono& m, double start, double hz, double hold, double gain, double duty = 0.5) {
    Instrument lead;
    lead.voice = Voice::Pulse;
    lead.duty = duty;
    lead.attack = 0.003;
    lead.decay = 0.08;
    lead.sustain = 0.6;
    lead.release = 0.05;
    lead.cutoff = 3500;
    Rng rng(7);
    const Mono v = RenderVoice(lead, hz, hold, kSr, rng);
    MixInto(m, v, static_cast<long>(Len(start)), gain, false);
}

}  // namespace

// A pulse wave glides from 260 to 720 Hz in 0.16 s and is low-passed at 2800 Hz. A sine an octave
// below, on its own Phase, follows the same glide and adds body.
Mono JumpSound() {
    Mono m(Len(0.26));
    Osc sq;
    Phase sub;
    OnePole lp;
    lp.Set(2800, kSr);
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        const double f = Glide(t, 260, 720, 0.16);
        const double env = AttackDecay(t, 0.004, 0.07);
        m[i] = static_cast<float>(env * (lp.Low(sq.Pulse(f, kSr, 0.4)) * 0.6 + sub.Sine(f * 0.5) * 0.5));
    }
    return m;
}

Mono HighJumpSound() {
    // Springboard: a rubbery boing that wobbles upward.
    Mono m(Len(0.65));
    Osc tri, sq;
    OnePole lp;
    lp.Set(2200, kSr);
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        // A ±12% pitch wobble at 16 Hz that dies away with a 0.25 s time constant; it multiplies
        // the glide below.
        const double wobble = 1.0 + 0.12 * std::sin(kTwoPi * 16.0 * t) * std::exp(-t / 0.25);
        const double f = Glide(t, 140, 620, 0.45) * wobble;
        const double env = AttackDecay(t, 0.005, 0.2);
        m[i] = static_cast<float>(env * (tri.Triangle(f, kSr) * 0.7 + lp.Low(sq.Pulse(f, kSr, 0.3)) * 0.35));
    }
    return m;
}

Mono HurtSound() {
    Mono m(Len(0.4));
    Rng rng(11);
    Osc sq;
    OnePole lp;
    lp.Set(2500, kSr);
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        // Falls from 520 to 150 Hz over 0.3 s, with a 30 Hz flutter of 4%.
        const double f = Glide(t, 520, 150, 0.3) * (1.0 + 0.04 * std::sin(kTwoPi * 30.0 * t));
        const double env = AttackDecay(t, 0.003, 0.11);
        double v = lp.Low(sq.Pulse(f, kSr, 0.3));
        // tanh soft-clips the filtered pulse at drive 1.8 to add grit, then 0.6 brings the level
        // back down.
        v = std::tanh(v * 1.8) * 0.6;
        m[i] = static_cast<float>(env * v);
    }
    // The noise burst goes in after the tone loop, because AddNoise mixes into the filled buffer.
    AddNoise(m, 0.0, 0.001, 0.04, 300, 3000, 0.5, rng);
    return m;
}

Mono ThrowSound() {
    // Whoosh: band-passed noise sweeping up and back down.
    Mono m(Len(0.34));
    Rng rng(12);
    Svf bp;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        const double u = t / 0.34;
        // Retuning the filter only on every eighth sample saves work while the sweep stays smooth.
        // The centre rises from 600 Hz to 2800 Hz at u ≈ 0.38 (about 0.13 s). It is back at 600 Hz
        // by u = 1/1.3 ≈ 0.77, and the min holds it there for the rest of the sound.
        if ((i & 7) == 0) bp.Set(600 + 2200 * std::sin(kPi * std::min(u * 1.3, 1.0)), 1.6, kSr);
        bp.Process(rng.Bipolar());
        // The envelope is zero at both ends and peaks halfway, giving a swell rather than a
        // strike.
        const double env = std::pow(std::sin(kPi * u), 1.5);
        m[i] = static_cast<float>(bp.band * env);
    }
    return m;
}

Mono EmptyClickSound() {
    Mono m(Len(0.09));
    Rng rng(13);
    // Two clicks 45 ms apart, each a short noise tick plus ringing modes. All four calls share
    // rng, so their order fixes the random values.
    AddNoise(m, 0.0, 0.0003, 0.003, 1500, 9000, 0.7, rng);
    AddModes(m, 0.0, {{1350, 0.008, 0.6}, {2900, 0.005, 0.3}}, 1.0, rng);
    AddNoise(m, 0.045, 0.0003, 0.002, 2000, 9000, 0.4, rng);
    AddModes(m, 0.045, {{1800, 0.005, 0.3}}, 1.0, rng);
    return m;
}

Mono KillSound() {
    // Poof and a falling blip.
    Mono m(Len(0.5));
    Rng rng(14);
    Osc sq;
    OnePole lp;
    lp.Set(3000, kSr);
    Phase thump;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        const double f = Glide(t, 950, 140, 0.32);
        const double env = AttackDecay(t, 0.003, 0.13);
        // A low sine thump gliding from 180 to 60 Hz sits under the falling pulse blip and fades
        // with a 0.05 s decay.
        const double body = thump.Sine(Glide(t, 180, 60, 0.08)) * AttackDecay(t, 0.002, 0.05);
        m[i] = static_cast<float>(env * lp.Low(sq.Pulse(f, kSr, 0.5)) * 0.45 + body * 0.6);
    }
    AddNoise(m, 0.0, 0.004, 0.09, 200, 2500, 0.7, rng);
    return m;
}

Mono EnemyHitSound() {
    // Bonk.
    Mono m(Len(0.22));
    Rng rng(15);
    Phase ph;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        const double f = Glide(t, 360, 170, 0.09);
        m[i] = static_cast<float>(ph.Sine(f) * AttackDecay(t, 0.002, 0.06));
    }
    AddNoise(m, 0.0, 0.0005, 0.012, 800, 6000, 0.45, rng);
    AddModes(m, 0.0, {{740, 0.03, 0.25}}, 1.0, rng);
    return m;
}

Mono GemSound() {
    Mono m(Len(0.6));
    AddBell(m, 0.0, MidiToHz(83), 0.22, 0.6);   // B5
    AddBell(m, 0.07, MidiToHz(88), 0.3, 0.7);   // E6
    // MIDI 100 is an octave above the second bell and starts with it; its short 0.12 s decay adds
    // a brief shimmer.
    AddBell(m, 0.07, MidiToHz(100), 0.12, 0.15);
    return m;
}

Mono AmmoSound() {
    Mono m(Len(0.4));
    Rng rng(16);
    // Two metallic clicks 60 ms apart, followed from 0.1 s by a rising two-note pulse figure.
    AddNoise(m, 0.0, 0.0005, 0.006, 2000, 9000, 0.6, rng);
    AddModes(m, 0.0, {{2100, 0.03, 0.3}, {3350, 0.02, 0.2}}, 1.0, rng);
    AddNoise(m, 0.06, 0.0005, 0.006, 2000, 9000, 0.5, rng);
    AddModes(m, 0.06, {{2500, 0.03, 0.3}, {3900, 0.02, 0.2}}, 1.0, rng);
    AddPulseNote(m, 0.1, MidiToHz(81), 0.06, 0.35, 0.25);  // A5
    AddPulseNote(m, 0.17, MidiToHz(88), 0.1, 0.35, 0.25);  // E6
    return m;
}

Mono HealthSound() {
    // A warm rising triad.
    Mono m(Len(0.7));
    // C, E, G and the C an octave up, started 65 ms apart; only the last note holds longer, at
    // 0.22 s.
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        const double start = 0.065 * k;
        AddPulseNote(m, start, MidiToHz(notes[k]), k == 3 ? 0.22 : 0.06, 0.3, 0.5);
        // A harmonic bell (modulator ratio 1.0, index 1.0) doubles each pulse note.
        AddBell(m, start, MidiToHz(notes[k]), 0.25, 0.3, 1.0, 1.0);
    }
    return m;
}

Mono GiftSound() {
    Mono m(Len(1.1));
    Rng rng(17);
    // A rising arpeggio G, B, D, G, B with one note every 55 ms, capped by a high D at 0.3 s.
    const int notes[] = {79, 83, 86, 91, 95};
    for (int k = 0; k < 5; ++k) AddBell(m, 0.055 * k, MidiToHz(notes[k]), 0.35, 0.45);
    AddBell(m, 0.3, MidiToHz(98), 0.4, 0.3);
    // Sparkle: tiny high pings scattered over the tail.
    for (int k = 0; k < 12; ++k) {
        const double start = 0.05 + rng.Range(0.0, 0.6);
        // Each sparkle ping lasts 4.5 × 0.05 = 0.225 s; the ratio 1.41 gives it an inharmonic
        // ring.
        AddBell(m, start, rng.Range(3500, 6500), 0.05, 0.12, 1.41, 1.0);
    }
    return m;
}

Mono KeysSound() {
    Mono m(Len(0.55));
    Rng rng(18);
    for (int k = 0; k < 7; ++k) {
        const double start = rng.Range(0.0, 0.28);
        // The non-integer ratio 2.76 and the high index 2.5 give each of the seven jingles a
        // bright, clangy tone.
        AddBell(m, start, rng.Range(2400, 5200), rng.Range(0.05, 0.11), rng.Range(0.25, 0.45), 2.76, 2.5);
        AddNoise(m, start, 0.0003, 0.004, 3000, 10000, 0.2, rng);
    }
    return m;
}

Mono DoorOpenSound() {
    Mono m(Len(1.05));
    Rng rng(19);
    // Creak: stick-slip friction, a buzzy tone with a jittery pitch.
    Osc saw;
    Svf bp;
    bp.Set(900, 3.0, kSr);
    double jitter = 0.0;
    // The creak covers only the first 0.7 s; the rest of the buffer is left for the thud at 0.72
    // s.
    for (size_t i = 0; i < Len(0.7); ++i) {
        const double t = TimeOf(i);
        // A leaky random walk keeps 99.5% of the old value each sample and adds a small random
        // step, giving slow pitch jitter rather than white noise.
        jitter = jitter * 0.995 + rng.Bipolar() * 0.005;
        // The pitch arches from 95 Hz up to 155 Hz at 0.35 s and back down, scaled by 1 + 3 ×
        // jitter.
        const double f = (95 + 60 * std::sin(kPi * t / 0.7)) * (1.0 + 3.0 * jitter);
        // A 23 Hz tremolo between 0.2 and 1.0 gives the stick-slip grain.
        const double grain = 0.6 + 0.4 * std::sin(kTwoPi * 23.0 * t);
        bp.Process(saw.Saw(f, kSr));
        const double env = std::sin(kPi * std::min(t / 0.7, 1.0));
        m[i] += static_cast<float>(bp.band * env * grain * 0.9);
    }
    // The door swings home against its stop.
    Phase thud;
    // Starts 20 ms after the creak ends; the thud's sine uses a fresh Phase, so it begins at zero.
    for (size_t i = Len(0.72); i < m.size(); ++i) {
        const double t = TimeOf(i) - 0.72;
        m[i] += static_cast<float>(thud.Sine(Glide(t, 110, 55, 0.06)) * AttackDecay(t, 0.002, 0.09) * 0.8);
    }
    AddNoise(m, 0.72, 0.001, 0.03, 150, 1800, 0.5, rng);
    AddModes(m, 0.72, {{210, 0.08, 0.2}, {470, 0.05, 0.12}}, 1.0, rng);
    return m;
}

Mono LiftLoop() {
    // Two seconds of motor hum, gear ticks and a cable creak. Every periodic
    // part has a whole number of cycles in the loop, noise is filtered over
    // the loop twice, and one-off events wrap around the end.
    const size_t n = Len(2.0);
    // n is Len(2.0) = 44100 samples.
    Mono m(n, 0.0f);
    Rng rng(20);
    for (size_t i = 0; i < n; ++i) {
        const double t = TimeOf(i);
        // The 2 Hz wobble makes four whole cycles in 2 s, so it meets itself at the seam. The hum
        // partials at 55, 110, 165 and 330 Hz are whole numbers of Hz, so they also complete whole
        // cycles.
        const double wob = 1.0 + 0.15 * std::sin(kTwoPi * 2.0 * t);
        const double hum = std::sin(kTwoPi * 55.0 * t) * 0.5 + std::sin(kTwoPi * 110.0 * t + 0.5) * 0.3 +
                           std::sin(kTwoPi * 165.0 * t + 1.1) * 0.18 + std::sin(kTwoPi * 330.0 * t + 2.0) * 0.06;
        m[i] = static_cast<float>(hum * wob * 0.5);
    }
    Mono rumble(n);
    for (auto& x : rumble) x = static_cast<float>(rng.Bipolar());
    Svf lp;
    lp.Set(260, 0.9, kSr);
    // The rumble is low-passed at 260 Hz through ProcessLoop; the filter is captured by reference,
    // so its state carries from one call to the next.
    ProcessLoop(rumble, [&lp](double x) {
        lp.Process(x);
        return lp.low;
    });
    for (size_t i = 0; i < n; ++i) m[i] += rumble[i] * 0.5f;
    // Gear ticks, eight per loop.
    for (int k = 0; k < 8; ++k) {
        Mono tick(Len(0.05), 0.0f);
        // Even ticks play at 0.7 and odd ticks at 0.5, giving a two-step gear rhythm. Each tick
        // takes fresh rng draws, so no two are exactly alike.
        AddModes(tick, 0.0, {{1500, 0.008, 0.5}, {2650, 0.005, 0.3}}, k % 2 ? 0.5 : 0.7, rng);
        AddNoise(tick, 0.0, 0.0003, 0.003, 1500, 7000, 0.25, rng);
        // Ticks land every 0.25 s from 0.03 s, eight in the 2 s loop; the final true lets MixInto
        // wrap past the end.
        MixInto(m, tick, static_cast<long>(Len(0.25 * k + 0.03)), 1.0, true);
    }
    // A cable creak once per loop.
    Mono creak(Len(0.45), 0.0f);
    Osc saw;
    Svf bp;
    bp.Set(1100, 4.0, kSr);
    for (size_t i = 0; i < creak.size(); ++i) {
        const double t = TimeOf(i);
        // The creak pitch wavers 380 ± 40 Hz at 3 Hz, and the sin² envelope is zero at both ends
        // of its 0.45 s.
        const double f = 380 + 40 * std::sin(kTwoPi * 3.0 * t);
        bp.Process(saw.Saw(f, kSr));
        creak[i] = static_cast<float>(bp.band * std::pow(std::sin(kPi * t / 0.45), 2.0) * 0.25);
    }
    // Placed at 1.7 s, the 0.45 s creak runs 0.15 s past the loop end and wraps around to the
    // start.
    MixInto(m, creak, static_cast<long>(Len(1.7)), 1.0, true);
    RemoveDc(m);
    return m;
}

Mono PopupSound() {
    Mono m(Len(0.28));
    Phase a, b;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        // The first chirp runs from 380 to 1150 Hz. The second, from 600 to 1600 Hz, starts at
        // 0.08 s; phase b only advances after that onset, so it begins from zero rather than
        // mid-cycle.
        double v = a.Sine(Glide(t, 380, 1150, 0.07)) * AttackDecay(t, 0.003, 0.05);
        if (t > 0.08) {
            const double u = t - 0.08;
            v += b.Sine(Glide(u, 600, 1600, 0.06)) * AttackDecay(u, 0.003, 0.05) * 0.7;
        }
        m[i] = static_cast<float>(v);
    }
    return m;
}

Mono MenuTickSound() {
    Mono m(Len(0.05));
    Rng rng(21);
    AddModes(m, 0.0, {{1900, 0.006, 0.6}, {3800, 0.003, 0.15}}, 1.0, rng);
    AddNoise(m, 0.0, 0.0004, 0.002, 1000, 5000, 0.15, rng);
    OnePole lp;
    lp.Set(5000, kSr);
    // A final 5 kHz one-pole low-pass over the whole tick softens the noise edge and the 3800 Hz
    // partial.
    for (float& x : m) x = static_cast<float>(lp.Low(x));
    return m;
}

Mono MenuConfirmSound() {
    Mono m(Len(0.45));
    AddPulseNote(m, 0.0, MidiToHz(76), 0.05, 0.35, 0.25);   // E5
    AddPulseNote(m, 0.07, MidiToHz(81), 0.16, 0.35, 0.25);  // A5
    AddBell(m, 0.07, MidiToHz(93), 0.15, 0.25);
    return m;
}

Mono WaspWingSound() {
    Mono m(Len(0.22));
    Rng rng(22);
    Osc saw;
    Svf bp;
    bp.Set(900, 1.2, kSr);
    double drift = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        const double t = TimeOf(i);
        // A leaky random walk that keeps 99.9% per sample makes the wingbeat pitch drift slowly.
        drift = drift * 0.999 + rng.Bipolar() * 0.001;
        // Centred on 210 Hz, with an 11 Hz flutter of 5% plus twice the drift.
        const double f = 210.0 * (1.0 + 0.05 * std::sin(kTwoPi * 11.0 * t) + 2.0 * drift);
        bp.Process(saw.Saw(f, kSr));
        // The exponent 0.7 flattens the sine arch, so the buzz rises quickly and stays near full
        // level; the envelope is still zero at both ends.
        const double env = std::pow(std::sin(kPi * t / 0.22), 0.7);
        // Mostly the 900 Hz band, with some low-pass output mixed in for body.
        m[i] = static_cast<float>((bp.band * 0.8 + bp.low * 0.2) * env);
    }
    return m;
}

Mono FootstepSound(int surface, int variant) {
    // Each surface and variant pair gets its own fixed seed; for example, surface 3 with variant 2
    // gives 1032. A given step therefore sounds the same in every build, while the two variants
    // differ.
    Rng rng(1000 + static_cast<uint64_t>(surface) * 10 + static_cast<uint64_t>(variant));
    // Variant 1 plays at full pitch; any other variant is tuned 10% lower.
    const double tune = variant == 1 ? 1.0 : 0.9;
    Mono m;
    switch (surface) {
    case 1: {  // wood: hollow knock
        m.assign(Len(0.2), 0.0f);
        AddNoise(m, 0.0, 0.0005, 0.006, 500, 5000, 0.5, rng);
        AddModes(m, 0.0,
                 {{190 * tune, 0.05, 0.7}, {410 * tune, 0.035, 0.4}, {680 * tune, 0.022, 0.25},
                  {1150 * tune, 0.012, 0.12}},
                 1.0, rng);
        break;
    }
    case 2: {  // stone: hard click with grit
        m.assign(Len(0.14), 0.0f);
        AddNoise(m, 0.0, 0.0003, 0.004, 2000, 9000, 0.6, rng);
        AddNoise(m, 0.0, 0.001, 0.025, 600 * tune, 3500 * tune, 0.5, rng);
        // Adds four grit ticks at random times.
        for (int k = 0; k < 4; ++k) AddNoise(m, rng.Range(0.005, 0.04), 0.0003, 0.002, 2500, 9000, 0.25, rng);
        AddModes(m, 0.0, {{95 * tune, 0.025, 0.35}}, 1.0, rng);
        break;
    }
    case 3: {  // metal: clank with inharmonic ring
        m.assign(Len(0.4), 0.0f);
        AddNoise(m, 0.0, 0.0003, 0.005, 1500, 9000, 0.5, rng);
        // Partials at non-integer ratios (520, 1233, 2170 and 3410 Hz) ring inharmonically, like
        // struck metal.
        AddModes(m, 0.0,
                 {{520 * tune, 0.12, 0.4}, {1233 * tune, 0.09, 0.3}, {2170 * tune, 0.06, 0.22},
                  {3410 * tune, 0.04, 0.15}},
                 1.0, rng);
        // A separate low 110 Hz knock under the metallic ring.
        AddModes(m, 0.0, {{110 * tune, 0.03, 0.4}}, 1.0, rng);
        break;
    }
    case 4: {  // snow: soft crunch of many tiny grains
        m.assign(Len(0.2), 0.0f);
        for (int k = 0; k < 28; ++k) {
            // Raising a uniform draw to the power 1.5 bunches grain onsets toward the start: a
            // draw of 0.5 lands at 0.354 × 0.11 ≈ 0.039 s.
            const double at = std::pow(rng.Uniform(), 1.5) * 0.11;
            AddNoise(m, at, 0.0005, rng.Range(0.002, 0.006), 700 * tune, 4000, rng.Range(0.2, 0.45), rng);
        }
        AddModes(m, 0.0, {{85, 0.03, 0.3}}, 1.0, rng);
        break;
    }
    case 5: {  // ice: sharp click and a glassy ring
        m.assign(Len(0.2), 0.0f);
        AddNoise(m, 0.0, 0.0002, 0.003, 3000, 10000, 0.6, rng);
        AddModes(m, 0.0, {{3150 * tune, 0.04, 0.25}, {4720 * tune, 0.03, 0.15}, {120, 0.02, 0.3}}, 1.0, rng);
        Phase sq;
        for (size_t i = 0; i < m.size(); ++i) {
            const double t = TimeOf(i);
            // A faint glassy squeak gliding from 2100 to 1500 Hz, with its envelope offset 10 ms
            // after the click.
            m[i] += static_cast<float>(sq.Sine(Glide(t, 2100 * tune, 1500 * tune, 0.06)) *
                                       AttackDecay(t - 0.01, 0.01, 0.03) * 0.12);
        }
        break;
    }
    case 10: {  // springboard rubber
        m.assign(Len(0.3), 0.0f);
        Phase ph;
        for (size_t i = 0; i < m.size(); ++i) {
            const double t = TimeOf(i);
            // A damped rubber boing: 150 to 85 Hz with a 22 Hz wobble of 8%.
            const double f = Glide(t, 150 * tune, 85 * tune, 0.12) * (1.0 + 0.08 * std::sin(kTwoPi * 22.0 * t));
            m[i] = static_cast<float>(ph.Sine(f) * AttackDecay(t, 0.003, 0.08));
        }
        AddNoise(m, 0.0, 0.001, 0.01, 300, 2000, 0.3, rng);
        break;
    }
    // Every surface without its own case, including 0, falls back to this thud.
    default: {  // grass and earth: a soft thud and a brush of grass
        m.assign(Len(0.18), 0.0f);
        AddNoise(m, 0.0, 0.002, 0.035, 80, 900 * tune, 0.8, rng);
        AddNoise(m, 0.005, 0.004, 0.05, 1800, 6000, 0.1, rng);
        AddModes(m, 0.0, {{75 * tune, 0.03, 0.45}}, 1.0, rng);
        break;
    }
    }
    return m;
}

namespace {

// Loops a noise through a filter whose settings depend on the sample index,
// twice, so the filter state at the loop end matches its start.
template <typename Fn>
void FilterLoop(Mono& loop, Fn&& fn) {
    // The first pass only runs the filter to settle its state: it discards the outputs and leaves
    // the samples untouched. The second pass starts from the state reached at the loop end and
    // writes the results, so sample 0 is filtered as if it followed the last sample. fn receives
    // the index, so index-dependent settings repeat identically in both passes.
    for (size_t i = 0; i < loop.size(); ++i) fn(i, loop[i]);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<float>(fn(i, loop[i]));
}

Mono NoiseLoop(size_t n, Rng& rng) {
    Mono m(n);
    // One Bipolar draw per sample from the caller's rng.
    for (auto& x : m) x = static_cast<float>(rng.Bipolar());
    return m;
}

// Sum of sines with a whole number of cycles over the loop, in [0, 1].
double LoopLfo(size_t i, size_t n, std::initializer_list<std::pair<int, double>> parts) {
    double v = 0.0, total = 0.0;
    // u is the loop position from 0 to 1. A part with a whole number of cycles has the same value
    // at i = n as at i = 0, so the LFO joins seamlessly.
    const double u = static_cast<double>(i) / static_cast<double>(n);
    // Start phases 0.3, 2.0, 3.7 and so on are staggered by 1.7 radians, so the parts don't all
    // peak together.
    double phase = 0.3;
    for (const auto& [cycles, weight] : parts) {
        v += weight * std::sin(kTwoPi * cycles * u + phase);
        total += weight;
        phase += 1.7;
    }
    // Dividing by the weight total bounds the sum to [-1, 1] before mapping it to [0, 1], so parts
    // needs a nonzero total weight. For {2, 1.0}, {5, 0.6}, {3, 0.4} the total is 2.0.
    return 0.5 + 0.5 * v / total;
}

Mono BirdPhrase(double sr, Rng& rng, bool whistler) {
    // Whistlers sing a few long, lower syllables with gentle slides; other birds sing more chirps
    // that are short and high, with wide slides and a trill.
    const int syllables = whistler ? 2 + rng.Int(3) : 3 + rng.Int(6);
    const double syl = whistler ? rng.Range(0.12, 0.22) : rng.Range(0.035, 0.07);
    const double gap = whistler ? rng.Range(0.05, 0.12) : rng.Range(0.02, 0.05);
    const double base = whistler ? rng.Range(1700, 2400) : rng.Range(3200, 4600);
    const double span = whistler ? rng.Range(-500, 700) : rng.Range(-1500, 1500);
    // Leaves room for every syllable and gap, plus 50 ms of tail.
    Mono m(static_cast<size_t>((syllables * (syl + gap) + 0.05) * sr), 0.0f);
    // One phase runs through all syllables, so each syllable starts where the last one left off.
    double phase = 0.0;
    for (int s = 0; s < syllables; ++s) {
        const double start = s * (syl + gap);
        const double f0 = base * rng.Range(0.9, 1.1);
        // A linear sweep from f0 to f1 across the syllable; span may be negative, which gives a
        // falling chirp.
        const double f1 = f0 + span * rng.Range(0.5, 1.0);
        const double trill = whistler ? 0.0 : rng.Range(0.0, 0.08);
        for (size_t i = static_cast<size_t>(start * sr); i < m.size(); ++i) {
            const double t = static_cast<double>(i) / sr - start;
            if (t > syl) break;
            const double u = t / syl;
            // Non-whistlers add a 45 Hz trill of up to 8%.
            const double f = (f0 + (f1 - f0) * u) * (1.0 + trill * std::sin(kTwoPi * 45.0 * t));
            phase += f / sr;
            phase = Wrap01(phase);
            // The sin² envelope is zero at both ends of each syllable.
            const double env = std::pow(std::sin(kPi * u), 2.0);
            m[i] += static_cast<float>(std::sin(kTwoPi * phase) * env);
        }
    }
    return m;
}

}  // namespace

Stereo MeadowAmbience(double sr, double seconds) {
    const size_t n = static_cast<size_t>(sr * seconds);
    Stereo out(n);
    Rng rng(301);
    // A light breeze in each ear, rising and falling on slow swells.
    for (int ch = 0; ch < 2; ++ch) {
        Mono wind = NoiseLoop(n, rng);
        Svf lp;
        FilterLoop(wind, [&](size_t i, double x) {
            // The third LFO part has a different cycle count in each ear (3 or 4), so the two
            // breezes swell apart. All counts are whole numbers, so the swell is seamless over the
            // loop.
            const double swell = LoopLfo(i, n, {{2, 1.0}, {5, 0.6}, {ch ? 3 : 4, 0.4}});
            // The cutoff moves between 250 and 750 Hz and is retuned every 32 samples; the same
            // values of i reach this line in both FilterLoop passes.
            if ((i & 31) == 0) lp.Set(250 + 500 * swell, 0.7, sr);
            lp.Process(x);
            // The level runs from 0.25 to 1.0 with the swell, so the quiet lulls are also darker.
            return lp.low * (0.25 + 0.75 * swell);
        });
        Mono& dst = ch ? out.r : out.l;
        for (size_t i = 0; i < n; ++i) dst[i] += wind[i] * 0.35f;
    }
    // Birds at scattered times, wrapping over the loop end.
    const int phrases = static_cast<int>(seconds * 0.7);
    for (int k = 0; k < phrases; ++k) {
        // Every third phrase (k = 2, 5, ...) is a whistler.
        const bool whistler = k % 3 == 2;
        const Mono phrase = BirdPhrase(sr, rng, whistler);
        const long at = static_cast<long>(rng.Range(0.0, seconds) * sr);
        // Each phrase gets a random gain and pan; the final true wraps any phrase that runs past
        // the end back to the start.
        MixIntoStereo(out, phrase, at, rng.Range(0.05, 0.13), rng.Range(-0.8, 0.8), true);
    }
    RemoveDc(out.l);
    RemoveDc(out.r);
    return out;
}

Stereo WinterWindAmbience(double sr, double seconds) {
    const size_t n = static_cast<size_t>(sr * seconds);
    Stereo out(n);
    Rng rng(302);
    for (int ch = 0; ch < 2; ++ch) {
        // Broad rush of air.
        Mono rush = NoiseLoop(n, rng);
        Svf lp;
        FilterLoop(rush, [&](size_t i, double x) {
            const double gust = LoopLfo(i, n, {{3, 1.0}, {7, 0.5}, {ch ? 2 : 1, 0.8}});
            // Squaring the gust makes the cutoff (250 to 1350 Hz) and the level (0.15 to 1.0) rise
            // sharply only near the peaks: a gust of 0.5 gives 525 Hz and a level of 0.36.
            if ((i & 31) == 0) lp.Set(250 + 1100 * gust * gust, 0.6, sr);
            lp.Process(x);
            return lp.low * (0.15 + 0.85 * gust * gust);
        });
        // A thin whistle around the corners that comes and goes.
        Mono whistle = NoiseLoop(n, rng);
        Svf bp;
        FilterLoop(whistle, [&](size_t i, double x) {
            const double pitch = LoopLfo(i, n, {{2, 1.0}, {5, 0.4}, {ch ? 3 : 4, 0.3}});
            // Only the peaks of the swell make the corners sing.
            const double swell = LoopLfo(i, n, {{3, 1.0}, {ch ? 4 : 5, 0.7}});
            // u maps swell 0.45–1.0 onto 0–1, and the smoothstep 3u² − 2u³ then takes the level
            // from 0.2 to 1.0. A swell of 0.725 gives u = 0.5 and a level of 0.6.
            const double u = std::clamp((swell - 0.45) / 0.55, 0.0, 1.0);
            const double level = 0.2 + 0.8 * u * u * (3.0 - 2.0 * u);
            // A narrow band (Q 12) wandering between 600 and 1400 Hz gives a pitched whistle.
            if ((i & 31) == 0) bp.Set(600 + 800 * pitch, 12.0, sr);
            bp.Process(x);
            return bp.band * level;
        });
        // Low rumble of the gusts.
        Mono low = NoiseLoop(n, rng);
        Svf lp2;
        lp2.Set(120, 0.7, sr);
        FilterLoop(low, [&](size_t, double x) {
            lp2.Process(x);
            return lp2.low;
        });
        // Fine hiss of blown snow, always there, louder in the gusts.
        Mono hiss = NoiseLoop(n, rng);
        Svf hp;
        hp.Set(3500, 0.7, sr);
        FilterLoop(hiss, [&](size_t i, double x) {
            // Uses the same LFO as the rush, so in each ear the hiss rises with the same gusts.
            const double gust = LoopLfo(i, n, {{3, 1.0}, {7, 0.5}, {ch ? 2 : 1, 0.8}});
            hp.Process(x);
            return hp.high * (0.4 + 0.6 * gust);
        });
        Mono& dst = ch ? out.r : out.l;
        for (size_t i = 0; i < n; ++i) {
            // The high-passed hiss is kept very low, at 0.035, against the other layers.
            dst[i] += rush[i] * 0.35f + whistle[i] * 0.7f + low[i] * 0.6f + hiss[i] * 0.035f;
        }
    }
    RemoveDc(out.l);
    RemoveDc(out.r);
    return out;
}

}  // namespace sfx
