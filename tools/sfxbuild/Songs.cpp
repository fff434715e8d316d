/*
 * Defines the looping pieces and the one-shot jingles as Song values. Each piece function creates
 * a Builder with tempo, bar count, sample rate, loop flag and seed. It sets a chord chart, adds
 * tracks from instrument presets and note or pattern text, and returns the finished Song. Builder
 * keeps the chart from Chords and feeds it to Pattern and Pads, so Chords has to come first.
 * Chords and Melody throw when their length disagrees with the bar count. Echo acts on whichever
 * track was added last, so call order matters.
 */
#include "Songs.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace sfx {
namespace {

// Instrument presets shared by the pieces.
Instrument ChipLead(double duty = 0.25) {
    // Pulse lead with a short envelope and light vibrato. duty sets the pulse width, and ChipArp
    // starts from this preset.
    Instrument i;
    i.voice = Voice::Pulse;
    i.duty = duty;
    i.attack = 0.006;
    i.decay = 0.18;
    i.sustain = 0.55;
    i.release = 0.07;
    i.cutoff = 4200;
    i.vibrato = 0.12;
    return i;
}

Instrument ChipArp() {
    // Narrower pulse than the lead, with a quick decay to a low sustain and no vibrato, so fast
    // chord tones stay short and steady.
    Instrument i = ChipLead(0.125);
    i.decay = 0.07;
    i.sustain = 0.2;
    i.release = 0.05;
    i.cutoff = 3000;
    i.vibrato = 0.0;
    return i;
}

Instrument Bass() {
    Instrument i;
    i.voice = Voice::Triangle;
    i.attack = 0.004;
    i.decay = 0.25;
    i.sustain = 0.7;
    i.release = 0.06;
    return i;
}

Instrument Pad(double cutoff = 1600) {
    // Slow attack with a half-second release. cutoff is the only parameter, so each piece sets how
    // dark its pad sounds.
    Instrument i;
    i.voice = Voice::SawPad;
    i.attack = 0.35;
    i.decay = 1.0;
    i.sustain = 0.8;
    i.release = 0.5;
    i.cutoff = cutoff;
    i.detune = 9.0;
    return i;
}

Instrument Bell(double decay = 0.7, double ratio = 3.5, double index = 2.0) {
    // Changes only attack, decay and the FM modulator settings; sustain and release keep the
    // Instrument defaults.
    Instrument i;
    i.voice = Voice::Bell;
    i.attack = 0.002;
    i.decay = decay;
    i.ratio = ratio;
    i.index = index;
    return i;
}

Instrument Harp(double decay = 1.2) {
    // Sets only decay and release; attack, sustain and the rest stay at their defaults.
    Instrument i;
    i.voice = Voice::Pluck;
    i.decay = decay;
    i.release = 0.6;
    return i;
}

Instrument Flute() {
    Instrument i;
    i.voice = Voice::Flute;
    i.attack = 0.04;
    i.decay = 0.4;
    i.sustain = 0.75;
    i.release = 0.12;
    i.vibrato = 0.15;
    return i;
}

Instrument Brass() {
    Instrument i;
    i.voice = Voice::Brass;
    i.attack = 0.03;
    i.decay = 0.4;
    i.sustain = 0.7;
    i.release = 0.12;
    i.cutoff = 1500;
    i.vibrato = 0.08;
    return i;
}

Instrument Drum(Voice v) {
    // Drum tracks keep every default envelope field and differ only in voice.
    Instrument i;
    i.voice = v;
    return i;
}

// A drum bar repeated, then a closing bar (a fill): "bar|bar|...|last".
std::string Phrase(const std::string& bar, int repeats, const std::string& last) {
    // Phrase("A", 2, "B") gives "A|A|B". With seven repeats the result is an eight-bar cycle, so
    // in the 16-bar pieces the fill bar closes each half.
    std::string out;
    for (int i = 0; i < repeats; ++i) out += bar + "|";
    return out + last;
}

// Builds one piece: a chord chart plus tracks, with length checks so that a
// typing slip in a melody cannot silently shift a loop.
class Builder {
public:
    // beatsPerBar keeps its default of 4, and every length check below depends on it through
    // TotalBeats.
    Builder(double bpm, int bars, double sampleRate, bool loop, uint64_t seed) {
        song_.bpm = bpm;
        song_.bars = bars;
        song_.sampleRate = sampleRate;
        song_.loop = loop;
        song_.seed = seed;
    }
    // Returns a live reference, so pieces can change room and tail settings through it. The final
    // return in each piece copies the Song.
    Song& song() { return song_; }

    void Chords(const std::string& text) {
        // The chart's end is the last span's start plus its length. "C Am F G | C Am F/2 G/2 C"
        // ends at 16 + 8 + 2 + 2 + 4 = 32 beats, which matches 8 bars of 4. Pattern and Pads read
        // chart_.
        chart_ = ParseChords(text, song_.beatsPerBar);
        const double end = chart_.back().beat + chart_.back().beats;
        if (std::fabs(end - song_.TotalBeats()) > 1e-6) {
            throw std::runtime_error("chord chart of " + std::to_string(end) + " beats for a piece of " +
                                     std::to_string(song_.TotalBeats()));
        }
    }

    void Melody(const Instrument& inst, const std::string& text, double vel, double gain, double pan,
                double send, bool mustFill = true) {
        // The step is fixed at a quarter beat, so /16 is one bar, and ParseNotes reports where the
        // text ends. By default the text must end exactly at the piece's end; mustFill=false only
        // forbids running past it. Intro flute: 16 + 16 + 16 + 16 + 64 = 128 steps, which is 32
        // beats or 8 bars.
        double end = 0.0;
        Track t = MakeTrack(inst, gain, pan, send);
        t.notes = ParseNotes(text, vel, 0.25, 0.0, &end);
        if ((mustFill && std::fabs(end - song_.TotalBeats()) > 1e-6) || end > song_.TotalBeats() + 1e-6) {
            throw std::runtime_error("melody of " + std::to_string(end) + " beats for a piece of " +
                                     std::to_string(song_.TotalBeats()));
        }
        song_.tracks.push_back(t);
    }

    void Pattern(const Instrument& inst, const std::string& pattern, int baseMidi, double vel, double gain,
                 double pan, double send) {
        Track t = MakeTrack(inst, gain, pan, send);
        // Always spans every bar of the piece at a quarter-beat step, and its notes follow the
        // chart that Chords last set.
        t.notes = ChartPattern(chart_, pattern, baseMidi, vel, song_.bars, song_.beatsPerBar);
        song_.tracks.push_back(t);
    }

    void Pads(const Instrument& inst, int baseMidi, double vel, double gain, double send) {
        // Pads are always centred; only gain and send vary.
        Track t = MakeTrack(inst, gain, 0.0, send);
        t.notes = ChartPads(chart_, baseMidi, vel);
        song_.tracks.push_back(t);
    }

    void Drums(Voice v, const std::string& pattern, double vel, double gain, double pan, double send,
               int fromBar = 0, int toBar = -1) {
        // fromBar and toBar go to DrumPattern as its start bar and bar count. A negative toBar
        // stands for the piece's full bar count.
        Track t = MakeTrack(Drum(v), gain, pan, send);
        t.notes = DrumPattern(pattern, vel, toBar < 0 ? song_.bars : toBar, song_.beatsPerBar, 0.25, fromBar);
        song_.tracks.push_back(t);
    }

    // Sends the last added track to the echo.
    void Echo(double amount) { song_.tracks.back().echo = amount; }

private:
    // echo keeps its default here; Echo sets it afterwards on the newest track.
    static Track MakeTrack(const Instrument& inst, double gain, double pan, double send) {
        Track t;
        t.inst = inst;
        t.gain = gain;
        t.pan = pan;
        t.send = send;
        return t;
    }
    Song song_;
    std::vector<ChordSpan> chart_;
};

}  // namespace

Song IntroSong() {
    // Eight bars: a misty start over bells that opens into a small fanfare.
    Builder b(120, 8, kMusicRate, true, 101);
    b.Chords("C Am F G | C Am F/2 G/2 C");
    b.Pads(Pad(1300), 60, 0.5, 0.55, 0.5);
    b.Pattern(Bell(0.9, 3.5, 1.6), "1.2.3.4.3.2.3.2.", 72, 0.55, 0.32, 0.35, 0.5);
    b.Pattern(Bass(), "R-------R---5---", 36, 0.8, 0.5, 0.0, 0.1);
    b.Melody(Flute(),
             "E5/8 G5/8 | A5/8 E5/8 | F5/8 A5/4 C6/4 | B5/8 D5/8 | -/64", 0.6, 0.45, -0.25, 0.4);
    // Both brass lines rest 64 steps, which is the first four bars, and then fill four bars of 16
    // steps each, 128 steps in all.
    b.Melody(Brass(),
             "-/64 | G4/4 C5/4 E5/6 D5/2 | C5/4 A4/4 E5/8 | F5/4 E5/2 D5/2 D5/4 B4/4 | C5/12 -/4", 0.75, 0.55,
             0.1, 0.35);
    b.Melody(Brass(),
             "-/64 | E4/4 G4/4 C5/6 B4/2 | A4/4 E4/4 C5/8 | C5/4 C5/2 A4/2 B4/4 G4/4 | E4/12 -/4", 0.6, 0.35,
             -0.1, 0.35);
    // This four-bar cycle puts the tom fill in the fourth bar of each half. The kick, crash and
    // jingle below are given fromBar 4.
    b.Drums(Voice::Tom, "................|................|................|........x.x.xxxx", 0.7, 0.5, 0.2, 0.3);
    b.Drums(Voice::Kick, "x.......x.......", 0.8, 0.6, 0.0, 0.1, 4);
    // One hit in a four-bar cycle, so the crash sounds once every four bars it plays.
    b.Drums(Voice::Crash, "x...............|................|................|................", 0.5, 0.25, 0.3,
            0.3, 4);
    b.Drums(Voice::Jingle, "....x.......x...", 0.5, 0.15, -0.4, 0.3, 4);
    return b.song();
}

Song MenuSong() {
    // Friendly, mid-tempo, F major; a flute over plucked chords.
    Builder b(108, 16, kMusicRate, true, 102);
    // Sixteen one-bar chords give the 64 beats that 16 bars of 4 require.
    b.Chords("F C Dm Bb | F C Bb C | Dm Am Bb F | Gm C Bb C7");
    b.Melody(Flute(),
             "C5/4 A4/2 C5/2 F5/6 E5/2 | D5/4 C5/4 G4/8 | A4/4 D5/2 F5/2 E5/4 D5/4 | D5/6 C5/2 Bb4/8 | "
             "C5/4 A4/2 C5/2 F5/4 G5/4 | A5/6 G5/2 E5/4 C5/4 | D5/4 F5/4 Bb4/4 D5/4 | C5/12 -/4 | "
             "F5/4 E5/2 D5/2 A4/8 | C5/4 E5/4 A5/8 | G5/4 F5/2 D5/2 Bb4/8 | A4/4 C5/4 F5/8 | "
             "Bb4/4 D5/4 G5/4 F5/4 | E5/6 D5/2 C5/8 | D5/4 C5/4 Bb4/4 A4/4 | G4/8 A4/4 Bb4/4",
             0.75, 0.5, 0.1, 0.3);
    // Called straight after Melody so that the echo lands on the flute track.
    b.Echo(0.18);
    b.Pattern(Harp(0.9), "1.3.4.3.2.3.4.3.", 60, 0.7, 0.45, -0.35, 0.25);
    b.Pattern(Bass(), "R-----R-5---8---", 36, 0.8, 0.55, 0.0, 0.05);
    b.Pads(Pad(1100), 60, 0.5, 0.22, 0.4);
    b.Drums(Voice::Kick, "x.......x.x.....", 0.8, 0.55, 0.0, 0.05);
    // Seven plain bars and a fill bar make an eight-bar cycle, which repeats twice over the 16
    // bars.
    b.Drums(Voice::Snare, Phrase("....x.......x...", 7, "....x.....o.x.xx"), 0.6, 0.3, 0.05, 0.2);
    b.Drums(Voice::Hat, "..x...x...x...x.", 0.6, 0.22, 0.3, 0.1);
    b.Drums(Voice::Shaker, "oxoxoxoxoxoxoxox", 0.5, 0.12, -0.3, 0.1, 8);
    return b.song();
}

Song MeadowSong() {
    // Summer meadow: bright G major, bouncy chip lead and arpeggios.
    Builder b(132, 16, kMusicRate, true, 103);
    b.Chords("G D Em C | G D C D | C D G Em | C D G D");
    b.Melody(ChipLead(0.25),
             "D5/2 G5/2 B5/2 G5/2 D5/4 B4/4 | A4/2 D5/2 F#5/2 A5/2 F#5/4 D5/4 | "
             "E5/2 G5/2 B5/4 A5/2 G5/2 E5/4 | G5/4 E5/2 C5/2 E5/4 G5/4 | "
             "B5/4 A5/2 G5/2 D5/4 G5/4 | A5/6 F#5/2 D5/4 A4/4 | C5/2 E5/2 G5/2 C6/2 B5/4 G5/4 | A5/12 -/4 | "
             "E5/2 E5/2 G5/4 E5/2 D5/2 C5/4 | F#5/2 F#5/2 A5/4 F#5/2 E5/2 D5/4 | G5/4 B5/4 D6/6 B5/2 | "
             "G5/4 E5/4 B4/8 | C5/2 D5/2 E5/2 G5/2 E5/4 C5/4 | D5/2 E5/2 F#5/2 A5/2 F#5/4 D5/4 | "
             "G5/8 D5/4 B4/4 | A4/4 B4/4 C5/4 C#5/4",
             0.7, 0.36, 0.1, 0.2);
    b.Echo(0.22);
    b.Pattern(ChipArp(), "1.3.2.3.1.3.2.3.", 60, 0.6, 0.2, -0.4, 0.2);
    b.Pattern(Bass(), "R-R-5-R-R-R-5-8-", 36, 0.75, 0.55, 0.0, 0.05);
    b.Pads(Pad(2000), 48, 0.5, 0.12, 0.3);
    b.Drums(Voice::Kick, "x.....x...x.....", 0.8, 0.55, 0.0, 0.05);
    // Two-bar cycle; the second bar adds a ghost hit near its end.
    b.Drums(Voice::Snare, "....x.......x...|....x.......x.o.", 0.65, 0.32, 0.05, 0.2);
    b.Drums(Voice::Hat, "o.x.o.x.o.x.o.x.", 0.6, 0.22, 0.35, 0.1);
    // The second, empty bar limits the open hat to every other bar.
    b.Drums(Voice::OpenHat, "..............x.|................", 0.4, 0.12, 0.35, 0.1);
    // Seven silent bars and a fill, so the toms sound only in the last bar of each eight.
    b.Drums(Voice::Tom, Phrase("................", 7, "........x.x.x.xx"), 0.6, 0.4, -0.2, 0.2);
    return b.song();
}

Song WinterSong() {
    // Winter: gentle D major waltz-less lullaby in bells, soft pad, sleigh bells.
    Builder b(92, 12, kMusicRate, true, 104);
    // Set through the live reference; it is larger than the Song default of 0.82.
    b.song().roomSize = 0.86;
    b.Chords("D Bm G A | D F#m G A | Bm G Em A7");
    b.Melody(Bell(0.9, 3.5, 1.8),
             "F#5/4 A5/4 D6/8 | C#6/4 B5/4 F#5/8 | G5/4 B5/4 D6/4 B5/4 | A5/12 -/4 | "
             "F#5/4 A5/4 D6/4 E6/4 | F#6/8 C#6/8 | D6/4 B5/4 G5/4 B5/4 | A5/8 E5/8 | "
             "D6/4 C#6/4 B5/8 | B5/4 A5/4 G5/8 | G5/4 F#5/4 E5/4 G5/4 | E5/8 G5/4 A5/4",
             0.75, 0.5, 0.15, 0.45);
    b.Echo(0.2);
    // The flute rests 128 steps (eight bars) and then fills the last four: 128 + 4 × 16 = 192
    // steps, which is 48 beats or 12 bars.
    b.Melody(Flute(),
             "-/128 | D5/8 C#5/8 | B4/16 | B4/8 C#5/4 E5/4 | C#5/16", 0.5, 0.25, -0.3, 0.45);
    b.Pattern(Bell(0.5, 1.0, 1.2), "1...2...3...2...", 72, 0.5, 0.16, -0.4, 0.5);
    b.Pads(Pad(900), 48, 0.5, 0.3, 0.5);
    b.Pattern(Bass(), "R-------5-------", 36, 0.7, 0.45, 0.0, 0.1);
    b.Drums(Voice::Jingle, "....x.......x...|....x.......x.o.", 0.5, 0.22, 0.35, 0.3);
    b.Drums(Voice::Shaker, "o.o.o.o.o.o.o.o.", 0.4, 0.1, -0.35, 0.2);
    b.Drums(Voice::Kick, "x.......x.......", 0.5, 0.35, 0.0, 0.1);
    return b.song();
}

Song StorySong() {
    // Story pages: a harp and a flute telling a tale in A minor.
    Builder b(84, 12, kMusicRate, true, 105);
    b.song().roomSize = 0.85;
    // Em/2 and Am/2 share one bar: 16 + 16 + 4 + 4 + 2 + 2 + 4 = 48 beats, which is 12 bars.
    b.Chords("Am F C G | Am F G E | F G Em/2 Am/2 E7");
    b.Melody(Flute(),
             "E5/6 A5/2 C6/4 B5/4 | A5/8 F5/8 | G5/6 E5/2 C5/4 E5/4 | D5/12 -/4 | "
             "E5/4 A5/4 B5/4 C6/4 | D6/6 C6/2 A5/8 | B5/6 A5/2 G5/4 D5/4 | E5/8 G#5/8 | "
             "A5/6 G5/2 F5/4 A5/4 | G5/6 F5/2 E5/4 D5/4 | E5/4 G5/4 A5/4 C6/4 | B5/8 G#5/4 E5/4",
             0.7, 0.45, 0.15, 0.4);
    b.Echo(0.15);
    b.Pattern(Harp(1.4), "1-2-3-4-3-2-3-2-", 48, 0.7, 0.5, -0.3, 0.35);
    b.Pattern(Bass(), "R-------5-------", 36, 0.7, 0.45, 0.0, 0.1);
    b.Pads(Pad(1000), 60, 0.5, 0.2, 0.5);
    b.Drums(Voice::Shaker, "....o.......o...", 0.4, 0.12, 0.4, 0.3, 4);
    return b.song();
}

Song EndingSong() {
    // Happy ending: a bright C major round with bells and a full beat.
    Builder b(120, 16, kMusicRate, true, 106);
    b.Chords("C G Am Em | F C F G | C G Am Em | F C Dm/2 G/2 C");
    b.Melody(ChipLead(0.5),
             "E5/4 G5/4 C6/8 | B5/4 G5/4 D5/8 | C6/4 A5/4 E5/4 A5/4 | G5/6 B5/2 G5/4 E5/4 | "
             "F5/4 A5/4 C6/4 A5/4 | G5/4 E5/4 C5/8 | A5/4 G5/4 F5/4 A5/4 | G5/12 -/4 | "
             "C6/2 B5/2 C6/4 G5/4 E5/4 | D5/2 E5/2 G5/4 B5/8 | A5/2 B5/2 C6/4 E6/4 C6/4 | B5/8 G5/8 | "
             "A5/2 C6/2 F6/4 E6/4 C6/4 | E6/4 D6/4 C6/8 | D6/4 F6/4 D6/4 B5/4 | C6/8 G5/4 D5/4",
             0.7, 0.3, 0.1, 0.25);
    b.Echo(0.2);
    // Rests for half the piece, then plays 128 steps of long held notes: 128 + 128 = 256 steps,
    // which is 64 beats or 16 bars.
    b.Melody(Brass(),
             "-/128 | C5/16 | B4/16 | C5/16 | B4/16 | A4/16 | G4/16 | A4/8 B4/8 | C5/8 B4/8", 0.6, 0.22, -0.2,
             0.3);
    b.Pattern(Bell(0.6, 3.5, 1.5), "1.2.3.2.1.2.3.2.", 72, 0.55, 0.16, -0.4, 0.35);
    b.Pattern(Bass(), "R---R-5-R---5-8-", 36, 0.75, 0.55, 0.0, 0.05);
    b.Pads(Pad(1500), 60, 0.5, 0.15, 0.4);
    b.Drums(Voice::Kick, "x.......x.x.....", 0.8, 0.55, 0.0, 0.05);
    b.Drums(Voice::Snare, Phrase("....x.......x...", 7, "....x.......xxxx"), 0.65, 0.3, 0.05, 0.2);
    b.Drums(Voice::Hat, "o.x.o.x.o.x.o.x.", 0.6, 0.2, 0.35, 0.1);
    // One hit in an eight-bar cycle, so over the 16 bars the crash marks the start of each half.
    b.Drums(Voice::Crash, "x...............|................|................|................|"
                          "................|................|................|................",
            0.45, 0.2, 0.35, 0.3);
    return b.song();
}

Song ExtraLifeJingle(double sampleRate) {
    // Jingles take their sample rate from the caller, while the looping pieces use kMusicRate.
    // With loop off, the render keeps tailSeconds of ring-out after the last bar.
    Builder b(200, 1, sampleRate, false, 201);
    b.song().tailSeconds = 0.6;
    // This call never sets a chart, so the piece can use only Melody; Pattern and Pads would need
    // one. mustFill=false lets a melody stop short, although 1 + 1 + 1 + 1 + 1 + 1 + 6 + 4 = 16
    // steps does fill the bar.
    b.Melody(ChipLead(0.25), "C6/1 E6/1 G6/1 C7/1 E6/1 G6/1 C7/6 -/4", 0.8, 0.5, 0.0, 0.2, false);
    // Doubles the lead's notes on a bell.
    b.Melody(Bell(0.4, 3.5, 1.5), "C6/1 E6/1 G6/1 C7/1 E6/1 G6/1 C7/6 -/4", 0.7, 0.35, 0.0, 0.3, false);
    // Lowers the room level for this jingle, below the Song default of 1.0.
    b.song().roomLevel = 0.6;
    return b.song();
}

Song GameOverJingle(double sampleRate) {
    Builder b(132, 2, sampleRate, false, 202);
    b.song().tailSeconds = 0.8;
    // Cm/4 Ab/2 Cm/2 makes 8 beats, exactly two bars; any other total would throw.
    b.Chords("Cm/4 Ab/2 Cm/2");
    // 2 + 2 + 2 + 2 + 4 + 4 and 2 + 2 + 12 make 16 steps each, one bar apiece.
    b.Melody(ChipLead(0.5), "C5/2 B4/2 Bb4/2 A4/2 Ab4/4 G4/4 | Eb4/2 D4/2 C4/12", 0.8, 0.5, 0.0, 0.3);
    b.Pads(Pad(900), 48, 0.6, 0.3, 0.4);
    // Two-bar cycle: the root on beats one and three, then a single root held through the last
    // bar.
    b.Pattern(Bass(), "R-------R-------|R---------------", 36, 0.8, 0.45, 0.0, 0.1);
    return b.song();
}

Song VictoryFanfare(double sampleRate) {
    Builder b(120, 2, sampleRate, false, 203);
    b.song().tailSeconds = 2.2;
    b.Chords("C/4 C/4");
    b.Melody(Brass(), "G4/1 G4/1 G4/2 C5/4 E5/4 G5/4 | E5/2 G5/2 C6/12", 0.85, 0.55, 0.0, 0.35);
    b.Melody(Brass(), "E4/1 E4/1 E4/2 G4/4 C5/4 E5/4 | C5/2 E5/2 G5/12", 0.7, 0.4, 0.0, 0.35);
    // The bell waits a bar and a beat (16 + 4 steps), then climbs C6, E6, G6 to C7 held nine
    // steps, ending at 32 steps.
    b.Melody(Bell(0.7, 3.5, 1.5), "-/16 | -/4 C6/1 E6/1 G6/1 C7/9", 0.7, 0.3, 0.0, 0.4);
    b.Pattern(Bass(), "R---R---R---R---|R---------------", 36, 0.8, 0.45, 0.0, 0.1);
    // A sixteenth-note roll with an accent on its thirteenth step, then one accented hit on the
    // final downbeat.
    b.Drums(Voice::Snare, "xxxxxxxxxxxxXxxx|X...............", 0.4, 0.3, 0.0, 0.2);
    b.Drums(Voice::Crash, "................|x...............", 0.6, 0.35, 0.0, 0.3);
    b.Drums(Voice::Tom, "x.......x...x...|x...............", 0.7, 0.45, 0.0, 0.2);
    return b.song();
}

}  // namespace sfx
