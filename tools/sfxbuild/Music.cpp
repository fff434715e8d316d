/*
 * Renders notes to audio and turns a compact text notation into notes. RenderVoice picks a
 * synthesis path from the instrument's voice: oscillator tones, an FM bell, a plucked string or
 * drums. RenderSong sends every note of every track through RenderVoice and mixes the result into
 * a dry stereo bus plus mono reverb and echo sends. It then runs a room and a ping-pong echo over
 * the sends, sample by sample. ParsePitch, ParseNotes, ParseChords and the pattern helpers build
 * the Note lists; ChartPattern and ChartPads take a chart from ParseChords and read it through
 * ChordAt.
 */
#include "Music.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace sfx {
namespace {

// Negative lengths clamp to zero samples, and the count is truncated.
size_t Samples(double seconds, double sr) { return static_cast<size_t>(std::max(0.0, seconds) * sr); }

// Slow vibrato that fades in after the attack, in semitones.
double Vibrato(double t, double depth) {
    if (depth <= 0.0) return 0.0;
    // Depth is in semitones. The onset ramps from 0 at 0.15 s to full depth at 0.45 s, so the
    // attack stays in tune before the 5.5 Hz swing begins.
    const double onset = std::clamp((t - 0.15) / 0.3, 0.0, 1.0);
    return depth * onset * std::sin(kTwoPi * 5.5 * t);
}

Mono Tonal(const Instrument& in, double hz, double hold, double sr, Rng& rng) {
    // The buffer covers the hold plus six release times, leaving room for the release tail to
    // fade.
    const double len = hold + in.release * 6.0;
    Mono out(Samples(len, sr));
    Osc a, b, c;
    // Random start phases for the three oscillators take three draws from rng before anything
    // else.
    a.Reset(rng.Uniform());
    b.Reset(rng.Uniform());
    c.Reset(rng.Uniform());
    Svf svf;
    OnePole lp;
    lp.Set(in.cutoff, sr);
    Svf breath;
    // The flute's breath noise is band-passed at twice the note, capped at 0.4 × sr to stay below
    // Nyquist.
    if (in.voice == Voice::Flute) breath.Set(std::min(hz * 2.0, sr * 0.4), 2.0, sr);
    if (in.voice == Voice::SawPad) svf.Set(in.cutoff, 0.8, sr);
    // Converts detune in cents to a frequency ratio, 2^(c/1200), so 12 cents is about 1.0069.
    // Brass uses a fixed 4 cents between its two saws.
    const double d = std::pow(2.0, in.detune / 1200.0);
    const double brassDetune = std::pow(2.0, 4.0 / 1200.0);
    // Envelope and pitch run at a control rate of one value per 8 samples.
    double env = 0.0, f = hz;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        // Between updates, env and f hold their last values; when vibrato is off, f stays at hz.
        if ((i & 7) == 0) {
            env = Adsr(t, in.attack, in.decay, in.sustain, hold, in.release);
            if (in.vibrato > 0.0) f = hz * std::pow(2.0, Vibrato(t, in.vibrato) / 12.0);
        }
        double v = 0.0;
        switch (in.voice) {
        case Voice::Pulse:
            v = lp.Low(a.Pulse(f, sr, in.duty)) * 0.8;
            break;
        case Voice::Triangle:
            v = a.Triangle(f, sr) * 0.85 + b.Sine(f * 0.5, sr) * 0.25;
            break;
        case Voice::SawPad: {
            // Three saws at f, f × d and f / d are spread evenly in pitch; the factor 0.33 keeps
            // their sum near the level of a single saw.
            const double s = a.Saw(f, sr) + b.Saw(f * d, sr) + c.Saw(f / d, sr);
            svf.Process(s * 0.33);
            v = svf.low;
            break;
        }
        case Voice::Flute: {
            const double s = a.Sine(f, sr);
            const double s2 = b.Sine(f * 2.0, sr);
            breath.Process(rng.Bipolar());
            // The breath starts at 0.25 and falls with a 60 ms time constant toward a tenth of
            // that, giving a chiff at the onset.
            v = s * 0.8 + s2 * 0.12 + breath.band * 0.25 * (0.1 + 0.9 * std::exp(-t / 0.06));
            break;
        }
        case Voice::Brass: {
            // Every 16 samples the filter follows its own envelope: the cutoff is hz × (1.5 + 5 ×
            // fenv) + 0.2 × cutoff. With fenv = 1 at 220 Hz and a cutoff of 2000, that is 1430 +
            // 400 = 1830 Hz.
            if ((i & 15) == 0) {
                const double fenv = AttackDecay(t, 0.04, 0.35);
                svf.Set(hz * (1.5 + 5.0 * fenv) + in.cutoff * 0.2, 1.1, sr);
            }
            svf.Process((a.Saw(f, sr) + b.Saw(f * brassDetune, sr)) * 0.5);
            v = svf.low;
            break;
        }
        // Any other voice renders silence here.
        default:
            break;
        }
        out[i] = static_cast<float>(v * env);
    }
    return out;
}

Mono BellVoice(const Instrument& in, double hz, double sr) {
    // The length is 4.5 decay times; a decay of 0.22 gives 0.99 s.
    const double len = in.decay * 4.5;
    Mono out(Samples(len, sr));
    double pc = 0.0, pm = 0.0;
    double env = 0.0, idx = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        if ((i & 7) == 0) {
            env = AttackDecay(t, in.attack, in.decay);
            // The modulation index decays with 0.4 of the amplitude's time constant, so the tone
            // loses brightness faster than loudness.
            idx = in.index * std::exp(-t / (in.decay * 0.4));
        }
        const double m = std::sin(kTwoPi * pm);
        // Two-operator FM: the modulator at hz × ratio shifts the carrier's phase by up to idx
        // radians.
        const double v = std::sin(kTwoPi * pc + idx * m);
        pm += hz * in.ratio / sr;
        pc += hz / sr;
        pm = Wrap01(pm);
        pc = Wrap01(pc);
        out[i] = static_cast<float>(v * env);
    }
    return out;
}

Mono PluckVoice(const Instrument& in, double hz, double hold, double sr, Rng& rng) {
    const double len = std::max(hold + in.release * 5.0, 0.2);
    // Lasts at least 0.2 s, or the hold plus five release times if longer. It never exceeds six
    // decay times, where the string has fallen to e⁻⁶ ≈ 0.25%.
    Mono out(Samples(std::min(len, in.decay * 6.0), sr));
    // period is the fractional delay in samples for the pitch; for example, 44100 / 220 ≈ 200.45.
    // The burst line holds floor(period) + 3 samples.
    const double period = sr / hz;
    const size_t n = static_cast<size_t>(period) + 2;
    std::vector<double> line(n + 1);
    // Excite with filtered noise; softer strings get a darker burst.
    double z = 0.0;
    for (auto& x : line) {
        // Each noise value is averaged with the previous one, a one-pole low-pass that darkens the
        // burst.
        z = z * 0.5 + rng.Bipolar() * 0.5;
        x = z;
    }
    // Loss per period so that the string falls by 1/e in `decay` seconds.
    const double loss = std::exp(-1.0 / (in.decay * hz));
    // The ring buffer holds four periods plus slack, so reads one period back stay clear of the
    // write head.
    std::vector<double> delay(n * 4 + 8, 0.0);
    for (size_t i = 0; i < line.size(); ++i) delay[i] = line[i];
    const size_t size = delay.size();
    // Writing starts just past the burst.
    size_t w = line.size();
    double prev = 0.0;
    double env = 1.0;
    const double releaseStep = std::exp(-1.0 / (std::max(in.release, 0.01) * sr));
    for (size_t i = 0; i < out.size(); ++i) {
        // Reads one period behind the write head, wrapping below zero, and interpolates linearly
        // between neighbours. This keeps the pitch accurate when the period falls between whole
        // samples.
        const double readPos = static_cast<double>(w) - period;
        const double rp = readPos < 0 ? readPos + static_cast<double>(size) : readPos;
        size_t i0 = static_cast<size_t>(rp);
        if (i0 >= size) i0 -= size;
        const size_t i1 = i0 + 1 == size ? 0 : i0 + 1;
        const double frac = rp - static_cast<double>(static_cast<size_t>(rp));
        const double s = delay[i0] * (1.0 - frac) + delay[i1] * frac;
        // Karplus–Strong loop: averaging the current and previous reads is a gentle low-pass that
        // dulls high harmonics faster, and loss sets the overall decay. The result is fed back
        // into the line.
        const double y = (s + prev) * 0.5 * loss;
        prev = s;
        delay[w] = y;
        if (++w == size) w = 0;
        // After the hold, the output fades by 1/e every release seconds, with release floored at
        // 10 ms; the string itself keeps ringing in the line.
        if (static_cast<double>(i) / sr > hold) env *= releaseStep;
        out[i] = static_cast<float>(s * env);
    }
    // The first period is the raw burst; a short fade-in keeps it soft.
    for (size_t i = 0; i < out.size() && i < 64; ++i) out[i] = static_cast<float>(out[i] * (i / 64.0));
    return out;
}

Mono DrumVoice(const Instrument& in, double sr, Rng& rng) {
    // Voices without their own case below get the 0.3 s fallback length.
    double len = 0.3;
    switch (in.voice) {
    case Voice::Kick: len = 0.4; break;
    case Voice::Snare: len = 0.3; break;
    case Voice::Hat: len = 0.08; break;
    case Voice::OpenHat: len = 0.4; break;
    case Voice::Shaker: len = 0.12; break;
    case Voice::Jingle: len = 0.35; break;
    case Voice::Crash: len = 2.0; break;
    case Voice::Tom: len = 0.4; break;
    default: break;
    }
    Mono out(Samples(len, sr));
    Svf f1, f2;
    double phase = 0.0;
    double p2 = 0.0, p3 = 0.0;
    switch (in.voice) {
    case Voice::Snare: f1.Set(1900, 0.9, sr); f2.Set(700, 0.7, sr); break;
    case Voice::Hat:
    case Voice::OpenHat: f1.Set(7500, 0.7, sr); break;
    case Voice::Shaker: f1.Set(6000, 1.5, sr); break;
    case Voice::Jingle: f1.Set(8000, 0.8, sr); break;
    case Voice::Crash: f1.Set(5000, 0.6, sr); break;
    default: break;
    }
    // Two jingle ring frequencies are drawn on every call, whatever the voice, so each drum hit
    // uses two rng values before any noise.
    const double jr1 = rng.Range(2900, 3300), jr2 = rng.Range(4300, 4900);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sr;
        double v = 0.0;
        switch (in.voice) {
        case Voice::Kick: {
            // The kick's pitch drops from 158 Hz to 48 Hz with a 35 ms time constant, and a 4 ms
            // noise click marks the beater.
            const double f = 48.0 + 110.0 * std::exp(-t / 0.035);
            phase += f / sr;
            v = std::sin(kTwoPi * phase) * AttackDecay(t, 0.002, 0.16);
            v += rng.Bipolar() * 0.15 * std::exp(-t / 0.004);
            break;
        }
        case Voice::Tom: {
            const double f = 110.0 + 90.0 * std::exp(-t / 0.06);
            phase += f / sr;
            v = std::sin(kTwoPi * phase) * AttackDecay(t, 0.002, 0.14);
            break;
        }
        case Voice::Snare: {
            const double n = rng.Bipolar();
            f1.Process(n);
            // A 185 Hz sine body sits under the band-passed snare noise and fades twice as fast.
            phase += 185.0 / sr;
            v = f1.band * 1.4 * AttackDecay(t, 0.001, 0.09) +
                std::sin(kTwoPi * phase) * 0.5 * AttackDecay(t, 0.001, 0.045);
            break;
        }
        case Voice::Hat:
        case Voice::OpenHat: {
            f1.Process(rng.Bipolar());
            // Closed and open hats share the 7.5 kHz high-pass and differ only in decay: 18 ms
            // versus 120 ms.
            v = f1.high * AttackDecay(t, 0.0005, in.voice == Voice::Hat ? 0.018 : 0.12);
            break;
        }
        case Voice::Shaker: {
            f1.Process(rng.Bipolar());
            v = f1.band * 1.5 * AttackDecay(t, 0.012, 0.035);
            break;
        }
        case Voice::Jingle: {
            f1.Process(rng.Bipolar());
            p2 += jr1 / sr;
            p3 += jr2 / sr;
            // Two randomly tuned sine rings plus noise, shaken at 28 Hz.
            const double ring = std::sin(kTwoPi * p2) * 0.3 + std::sin(kTwoPi * p3) * 0.25;
            const double shimmer = 0.6 + 0.4 * std::sin(kTwoPi * 28.0 * t);
            v = (f1.high * 0.7 + ring) * shimmer * AttackDecay(t, 0.003, 0.07);
            break;
        }
        case Voice::Crash: {
            f1.Process(rng.Bipolar());
            p2 += 3410.0 / sr;
            p3 += 5470.0 / sr;
            // FM between two inharmonic sines gives a metallic partial under the high-passed
            // noise.
            const double metal = std::sin(kTwoPi * p2 + 2.0 * std::sin(kTwoPi * p3));
            v = (f1.high * 0.8 + metal * 0.15) * AttackDecay(t, 0.002, 0.45);
            break;
        }
        default:
            break;
        }
        out[i] = static_cast<float>(v);
    }
    FadeEdges(out, sr, 0.0, 0.01);
    return out;
}

const std::vector<std::pair<std::string, std::vector<int>>>& ChordQualities() {
    // Semitone offsets above the root for each chord suffix; the 14 in add9 is the ninth, an
    // octave up. The lookup matches the whole suffix exactly, and the empty suffix is a plain
    // major triad.
    static const std::vector<std::pair<std::string, std::vector<int>>> kQualities = {
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus4", {0, 5, 7}}, {"sus2", {0, 2, 7}},
        {"dim", {0, 3, 6}},      {"add9", {0, 4, 7, 14}}, {"m", {0, 3, 7}},  {"7", {0, 4, 7, 10}},
        {"6", {0, 4, 7, 9}},     {"", {0, 4, 7}},
    };
    return kQualities;
}

int PitchClass(char letter) {
    // Case-insensitive; maps the natural notes to semitones above C, and any other character
    // throws.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::runtime_error(std::string("bad note letter ") + letter);
    }
}

// "C#5" -> 73; accepts '#' and 'b'.
int ParsePitch(const std::string& s) {
    if (s.empty()) throw std::runtime_error("empty pitch");
    int pc = PitchClass(s[0]);
    size_t i = 1;
    // Each '#' raises the pitch by one and each 'b' lowers it by one, and several may follow the
    // letter.
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
        pc += s[i] == '#' ? 1 : -1;
        ++i;
    }
    // What remains must begin with an octave number; stoi throws if it doesn't.
    if (i >= s.size()) throw std::runtime_error("pitch without octave: " + s);
    const int octave = std::stoi(s.substr(i));
    // MIDI counts octaves from −1, so C#5 is 12 × 6 + 1 = 73 and C4 is 60.
    return 12 * (octave + 1) + pc;
}

}  // namespace

// The drum path ignores hz and hold, and the bell ignores hold and rng; every voice not named here
// renders as a drum.
Mono RenderVoice(const Instrument& inst, double hz, double hold, double sr, Rng& rng) {
    switch (inst.voice) {
    case Voice::Bell: return BellVoice(inst, hz, sr);
    case Voice::Pluck: return PluckVoice(inst, hz, hold, sr, rng);
    case Voice::Pulse:
    case Voice::Triangle:
    case Voice::SawPad:
    case Voice::Flute:
    case Voice::Brass: return Tonal(inst, hz, hold, sr, rng);
    default: return DrumVoice(inst, sr, rng);
    }
}

Stereo RenderSong(const Song& song) {
    const double sr = song.sampleRate;
    // Samples per beat: at 120 bpm and 44100 Hz, 0.5 s × 44100 = 22050.
    const double spb = 60.0 / song.bpm * sr;
    const size_t loopLen = static_cast<size_t>(std::llround(song.TotalBeats() * spb));
    // A looping song is exactly its beats long, with late tails wrapped to the start; otherwise
    // tailSeconds is added so the last notes can ring out.
    const size_t total = song.loop ? loopLen : loopLen + Samples(song.tailSeconds, sr);
    Stereo dry(total);
    Mono send(total, 0.0f);
    Mono echoSend(total, 0.0f);
    Rng rng(song.seed);
    for (const Track& track : song.tracks) {
        for (const Note& n : track.notes) {
            const double hold = n.beats * 60.0 / song.bpm;
            // Humanize scales velocity by up to ±humanize. The Bipolar draw happens even when
            // humanize is zero, so the random sequence for the voices stays the same.
            const double vel = n.vel * (1.0 + song.humanize * rng.Bipolar());
            Mono v = RenderVoice(track.inst, MidiToHz(n.midi), hold, sr, rng);
            // Each note starts on the nearest sample to its beat.
            const long offset = std::lround(n.beat * spb);
            // Each voice feeds the panned dry bus, the mono reverb send and, if the track has
            // echo, the echo send; all three wrap when the song loops.
            MixIntoStereo(dry, v, offset, track.gain * vel, track.pan, song.loop);
            MixInto(send, v, offset, track.gain * vel * track.send, song.loop);
            if (track.echo > 0.0) MixInto(echoSend, v, offset, track.gain * vel * track.echo, song.loop);
        }
    }
    Room room(sr, song.roomSize, song.roomDamp);
    // Ping-pong echo: the left line feeds the right, the right feeds back
    // into the left through a gentle low-pass.
    const size_t echoLen = std::max<size_t>(1, static_cast<size_t>(std::llround(song.echoBeats * spb)));
    std::vector<float> echoL(echoLen, 0.0f), echoR(echoLen, 0.0f);
    size_t echoPos = 0;
    OnePole echoTone;
    echoTone.Set(3500, sr);
    // Processes one sample of effects: the room turns the send into a stereo pair, and both echo
    // lines are read before being overwritten at the same position.
    auto step = [&](size_t i, bool keep) {
        double l = 0.0, r = 0.0;
        room.Process(send[i], l, r);
        const double outL = echoL[echoPos], outR = echoR[echoPos];
        // The left line takes the new echo input plus the low-passed right output scaled by
        // feedback, so the repeats darken on each pass.
        echoL[echoPos] = static_cast<float>(echoSend[i] + echoTone.Low(outR) * song.echoFeedback);
        // The right line takes the left output unchanged, bouncing each repeat to the other side.
        echoR[echoPos] = static_cast<float>(outL);
        if (++echoPos == echoLen) echoPos = 0;
        if (keep) {
            dry.l[i] += static_cast<float>(l * song.roomLevel + outL);
            dry.r[i] += static_cast<float>(r * song.roomLevel + outR);
        }
    };
    // For a loop, a first pass with no output fills the reverb and echo with the loop's ending.
    // The real pass then starts with the tails that would carry over when the loop repeats.
    if (song.loop) {
        for (size_t i = 0; i < total; ++i) step(i, false);
    }
    for (size_t i = 0; i < total; ++i) step(i, true);
    return dry;
}

Mono MixToMono(const Stereo& s) {
    Mono m(s.size());
    // Averages the channels instead of summing them, so a signal equal in both keeps its level.
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (s.l[i] + s.r[i]);
    return m;
}

std::vector<ChordSpan> ParseChords(const std::string& text, int beatsPerBar) {
    std::vector<ChordSpan> chart;
    std::istringstream in(text);
    std::string tok;
    double beat = 0.0;
    // Tokens are separated by whitespace, and a '|' bar line is skipped. 'Am7/2' is A minor
    // seventh for 2 beats; without a slash, a chord fills beatsPerBar.
    while (in >> tok) {
        if (tok == "|") continue;
        ChordSpan span;
        span.beat = beat;
        span.beats = beatsPerBar;
        const auto slash = tok.find('/');
        if (slash != std::string::npos) {
            span.beats = std::stod(tok.substr(slash + 1));
            tok = tok.substr(0, slash);
        }
        size_t i = 1;
        span.root = PitchClass(tok[0]);
        while (i < tok.size() && (tok[i] == '#' || tok[i] == 'b')) {
            span.root += tok[i] == '#' ? 1 : -1;
            ++i;
        }
        // Accidentals adjust the root; adding 12 and taking % 12 then folds it into 0–11, so Cb
        // becomes 11.
        span.root = (span.root + 12) % 12;
        const std::string quality = tok.substr(i);
        bool found = false;
        for (const auto& [name, tones] : ChordQualities()) {
            if (name == quality) {
                span.tones = tones;
                found = true;
                break;
            }
        }
        if (!found) throw std::runtime_error("unknown chord " + tok);
        chart.push_back(span);
        // Chords are laid end to end: with beatsPerBar 4, 'C | Am/2 F/2' puts C at beat 0, Am at 4
        // and F at 6.
        beat += span.beats;
    }
    return chart;
}

const ChordSpan& ChordAt(const std::vector<ChordSpan>& chart, double beat) {
    double total = 0.0;
    for (const auto& c : chart) total += c.beats;
    // The beat wraps modulo the chart's total length, so a chart shorter than the song repeats.
    const double b = std::fmod(beat, total);
    for (const auto& c : chart) {
        // The 1e-9 margin sends a beat that rounds to just under a boundary into the later chord
        // instead of the earlier one.
        if (b >= c.beat - 1e-9 && b < c.beat + c.beats - 1e-9) return c;
    }
    // Returned when no span matches; the chart must not be empty.
    return chart.back();
}

std::vector<Note> ParseNotes(const std::string& text, double vel, double stepBeats, double startBeat,
                             double* endBeat) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string tok;
    double beat = startBeat;
    double steps = 1.0;
    while (in >> tok) {
        if (tok == "|") continue;
        double v = vel;
        // A trailing '!' multiplies velocity by 1.25 and a '?' by 0.7, and they stack: 'C4!!'
        // plays at 1.5625 × vel.
        while (!tok.empty() && (tok.back() == '!' || tok.back() == '?')) {
            v *= tok.back() == '!' ? 1.25 : 0.7;
            tok.pop_back();
        }
        const auto slash = tok.find('/');
        if (slash != std::string::npos) {
            // A '/n' suffix sets the step count, which stays in force for later tokens until
            // another slash changes it.
            steps = std::stod(tok.substr(slash + 1));
            tok = tok.substr(0, slash);
        }
        const double beats = steps * stepBeats;
        // A '-' token is a rest that only advances the beat.
        if (tok != "-") {
            std::string rest = tok;
            size_t plus;
            // '+' joins pitches into a chord that sounds at the same beat and for the same length.
            do {
                plus = rest.find('+');
                const std::string p = rest.substr(0, plus);
                notes.push_back({beat, beats, static_cast<double>(ParsePitch(p)), v});
                if (plus != std::string::npos) rest = rest.substr(plus + 1);
            } while (plus != std::string::npos);
        }
        beat += beats;
    }
    // With stepBeats 0.5, 'C4/2 E4 -' gives C4 at beat 0 and E4 at beat 1, each one beat long, and
    // leaves endBeat at 3.
    if (endBeat) *endBeat = beat;
    return notes;
}

std::vector<Note> ChartPattern(const std::vector<ChordSpan>& chart, const std::string& pattern, int baseMidi,
                               double vel, int bars, int beatsPerBar, double stepBeats) {
    std::vector<std::string> barPatterns;
    {
        // Splits the pattern into bars at '|' and drops spaces; no empty bar is added after a
        // final '|'. The pattern must give at least one bar, because bars cycle through the list
        // with %.
        std::string cur;
        for (const char ch : pattern) {
            if (ch == '|') {
                barPatterns.push_back(cur);
                cur.clear();
            } else if (ch != ' ') {
                cur += ch;
            }
        }
        if (!cur.empty()) barPatterns.push_back(cur);
    }
    std::vector<Note> notes;
    for (int bar = 0; bar < bars; ++bar) {
        const std::string& p = barPatterns[static_cast<size_t>(bar) % barPatterns.size()];
        for (size_t s = 0; s < p.size(); ++s) {
            const char ch = p[s];
            const double beat = bar * beatsPerBar + static_cast<double>(s) * stepBeats;
            if (ch == '-') {
                // '-' is a tie: it lengthens the most recent note by one step, even a note from an
                // earlier bar.
                if (!notes.empty()) notes.back().beats += stepBeats;
                continue;
            }
            if (ch == '.') continue;
            // The chord is looked up at this step's beat, so chord changes within a bar are
            // followed.
            const ChordSpan& c = ChordAt(chart, beat);
            const int root = baseMidi + c.root;
            int midi = root;
            if (ch >= '1' && ch <= '4') {
                const int idx = ch - '1';
                const int n = static_cast<int>(c.tones.size());
                // Digits 1 to 4 pick chord tones by index and wrap up an octave past the last
                // tone: on a triad, '4' is tones[0] + 12.
                midi = root + c.tones[static_cast<size_t>(idx % n)] + 12 * (idx / n);
            } else if (ch == '5') {
                midi = root + 7;
            } else if (ch == '8') {
                midi = root + 12;
            } else if (ch == 'R') {
                midi = root;
            } else {
                throw std::runtime_error(std::string("bad pattern char ") + ch);
            }
            notes.push_back({beat, stepBeats, static_cast<double>(midi), vel});
        }
    }
    return notes;
}

std::vector<Note> ChartPads(const std::vector<ChordSpan>& chart, int baseMidi, double vel) {
    std::vector<Note> notes;
    for (const auto& c : chart) {
        for (const int t : c.tones) {
            int m = baseMidi + c.root + t;
            // A tone more than 19 semitones above baseMidi drops an octave: a G add9 (root 7) puts
            // the ninth at 7 + 14 = 21, which becomes 9.
            if (m > baseMidi + 19) m -= 12;  // keep voicings close together
            notes.push_back({c.beat, c.beats, static_cast<double>(m), vel});
        }
    }
    return notes;
}

std::vector<Note> DrumPattern(const std::string& pattern, double vel, int bars, int beatsPerBar, double stepBeats,
                              int fromBar) {
    std::vector<std::string> barPatterns;
    std::string cur;
    for (const char ch : pattern) {
        if (ch == '|') {
            barPatterns.push_back(cur);
            cur.clear();
        } else if (ch != ' ') {
            cur += ch;
        }
    }
    if (!cur.empty()) barPatterns.push_back(cur);
    std::vector<Note> notes;
    for (int bar = fromBar; bar < bars; ++bar) {
        // Pattern bars count from fromBar, so the first bar pattern lands on fromBar and earlier
        // bars stay empty.
        const std::string& p = barPatterns[static_cast<size_t>(bar - fromBar) % barPatterns.size()];
        for (size_t s = 0; s < p.size(); ++s) {
            double v = 0.0;
            switch (p[s]) {
            // 'x' is a normal hit, 'X' an accent at 1.3× and 'o' a ghost note at 0.55×; any other
            // character is silent.
            case 'x': v = vel; break;
            case 'X': v = vel * 1.3; break;
            case 'o': v = vel * 0.55; break;
            default: break;
            }
            // The pitch is fixed at 60, which drum voices don't read.
            if (v > 0.0) notes.push_back({bar * beatsPerBar + static_cast<double>(s) * stepBeats, stepBeats, 60, v});
        }
    }
    return notes;
}

}  // namespace sfx
