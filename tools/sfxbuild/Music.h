// A tiny sequencer: instruments made of oscillators and noise, note lists
// written in a compact text form or generated from chord charts, and a
// renderer that either wraps release tails around an exact number of bars
// (seamless loops) or lets a one-shot ring out.
#pragma once

#include <string>
#include <vector>

#include "Dsp.h"

namespace sfx {

enum class Voice {
    Pulse,     // chip lead: band-limited pulse with delayed vibrato
    Triangle,  // chip bass
    SawPad,    // detuned saws through a low-pass, slow swell
    Bell,      // two-operator FM bell
    Pluck,     // plucked string (Karplus-Strong)
    Flute,     // sine with breath and vibrato
    Brass,     // saw with an opening filter
    Kick,
    Snare,
    Hat,
    OpenHat,
    Shaker,
    Jingle,    // sleigh bells
    Crash,
    Tom,
};

struct Instrument {
    Voice voice = Voice::Pulse;
    double attack = 0.005;
    double decay = 0.3;
    double sustain = 0.6;
    double release = 0.12;
    double duty = 0.5;      // pulse width
    double cutoff = 5000;   // low-pass of pulse/pad, base of brass
    double vibrato = 0.0;   // semitones
    double detune = 8.0;    // cents, pad
    double ratio = 3.5;     // bell modulator ratio
    double index = 2.5;     // bell modulation index
};

struct Note {
    double beat = 0;   // start in beats from the song start
    double beats = 1;  // held length in beats
    double midi = 60;
    double vel = 0.8;
};

struct Track {
    Instrument inst;
    std::vector<Note> notes;
    double gain = 1.0;
    double pan = 0.0;   // -1 left .. 1 right
    double send = 0.2;  // to the room
    double echo = 0.0;  // to the ping-pong echo
};

struct Song {
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 8;
    double sampleRate = 44100;
    bool loop = true;           // wrap tails around the bar count
    double tailSeconds = 4.0;   // one-shots: ring-out kept after the last bar
    double roomSize = 0.82;
    double roomDamp = 0.35;
    double roomLevel = 1.0;
    double echoBeats = 0.75;     // dotted eighth
    double echoFeedback = 0.35;
    double humanize = 0.08;      // random spread of note velocities
    uint64_t seed = 1;
    std::vector<Track> tracks;

    double TotalBeats() const { return static_cast<double>(bars * beatsPerBar); }
};

// One note of an instrument, held for `hold` seconds, with its release tail.
Mono RenderVoice(const Instrument& inst, double hz, double hold, double sr, Rng& rng);

Stereo RenderSong(const Song& song);
Mono MixToMono(const Stereo& s);

// Chord chart: one token per chord, "Am", "F", "G7", "Dm/2" (length in beats,
// a bar when omitted), "Bbmaj7", "Esus4", "C/E" is not supported.
struct ChordSpan {
    double beat = 0;
    double beats = 4;
    int root = 0;               // pitch class, C = 0
    std::vector<int> tones;     // semitones above the root
};
std::vector<ChordSpan> ParseChords(const std::string& text, int beatsPerBar = 4);
const ChordSpan& ChordAt(const std::vector<ChordSpan>& chart, double beat);

// Melody text: "C5/2 E5 G5/4 -/2 C4+E4+G4/16 |". Durations are in steps
// (stepBeats each, a sixteenth by default) and carry over to the next note;
// "-" is a rest, '|' is ignored, a trailing '!' accents and '?' softens a note.
// `endBeat`, when given, receives the beat after the last token.
std::vector<Note> ParseNotes(const std::string& text, double vel = 0.8, double stepBeats = 0.25,
                             double startBeat = 0.0, double* endBeat = nullptr);

// Per-bar pattern over a chord chart. Characters per step: '1'..'4' chord
// tone (wrapping upward by octaves), '5' fifth, '8' octave, 'R' root,
// '-' holds the previous note, '.' rest. Bars of several patterns are
// separated by '|' and cycle. baseMidi is the C below the root.
std::vector<Note> ChartPattern(const std::vector<ChordSpan>& chart, const std::string& pattern,
                               int baseMidi, double vel, int bars, int beatsPerBar = 4,
                               double stepBeats = 0.25);

// Whole chords held over each chart span (pads).
std::vector<Note> ChartPads(const std::vector<ChordSpan>& chart, int baseMidi, double vel);

// Drum pattern per bar: 'x' hit, 'X' accent, 'o' ghost, '.' rest; '|' separates
// bars that cycle.
std::vector<Note> DrumPattern(const std::string& pattern, double vel, int bars, int beatsPerBar = 4,
                              double stepBeats = 0.25, int fromBar = 0);

}  // namespace sfx
