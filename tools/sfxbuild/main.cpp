// sfxbuild: writes every sound and music file of the game's default data set,
// plus the sound catalogue, into one folder.
//
//   sfxbuild OUTDIR [NAME...]
//
// With names, only those files are written (handy while tuning a sound); the
// catalogue is always written. Output is deterministic: fixed seeds, fixed
// Ogg serial numbers, no clocks.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "OggWriter.h"
#include "Songs.h"

namespace {

using namespace sfx;

// Peak levels NormalizePeak gives each kind of file: one-shot effects, footsteps, music loops and
// ambience loops.
constexpr double kEffectPeak = 0.75;
constexpr double kStepPeak = 0.7;
constexpr double kMusicPeak = 0.55;
constexpr double kAmbiencePeak = 0.45;

// How a file is made and whether (and how) the catalogue lists it.
struct SoundFile {
    // File name without extension: it becomes NAME.ogg, the catalogue's name= entry and the key
    // matched against the command-line names.
    std::string name;
    // Writes the file at path with the given Ogg serial; a false result stops the whole run with
    // exit code 1.
    std::function<bool(const std::string& path, int serial)> build;
    // False for files the game loads by name; WriteCatalogue skips them and they take no section
    // number.
    bool inCatalogue = true;
    // vol and loop go into the catalogue entry only; no build lambda captures them, so the audio
    // itself is not scaled by vol.
    double vol = 1.0;
    bool loop = false;
};

// One-shots: trailing near-silence trimmed, short fades at both ends.
Mono FinishOneShot(Mono m, double peak) {
    // Trims trailing samples quieter than a thousandth of the peak, then keeps 10 ms past the last
    // louder one: with a peak of 0.5 the cut-off is 0.0005. In an all-silent buffer the peak is 0
    // and no sample is below it, so nothing is trimmed.
    const double p = Peak(m);
    size_t end = m.size();
    while (end > 0 && std::fabs(m[end - 1]) < p * 1e-3) --end;
    // end plus 10 ms can pass the size when little was trimmed; min keeps resize from growing the
    // buffer.
    m.resize(std::min(m.size(), end + static_cast<size_t>(0.01 * kEffectRate)));
    FadeEdges(m, kEffectRate, 0.002, 0.012);
    // Normalised last, so the trimming and fades above do not change the final peak.
    NormalizePeak(m, peak);
    return m;
}

EncodeOptions Options(double rate, float quality, int serial) {
    EncodeOptions o;
    // Truncates the rate to whole hertz.
    o.sampleRate = static_cast<int>(rate);
    o.quality = quality;
    o.serial = serial;
    return o;
}

SoundFile Effect(const std::string& name, double vol, std::function<Mono()> make, double peak = kEffectPeak) {
    SoundFile f;
    f.name = name;
    f.vol = vol;
    // The lambda copies make and peak; nothing is rendered until build is called, so a run
    // filtered by name renders only the files asked for.
    f.build = [make, peak](const std::string& path, int serial) {
        return WriteOggMono(path, FinishOneShot(make(), peak), Options(kEffectRate, 0.35f, serial));
    };
    return f;
}

// Jingles ring out under a gentle fade instead of stopping on the last bar.
SoundFile Jingle(const std::string& name, double vol, std::function<Song()> make) {
    return Effect(name, vol, [make]() {
        // The song is rendered at the rate its factory was given and mixed to mono; this 0.4
        // fade-out comes before FinishOneShot, which then trims and fades the ends again.
        Mono m = MixToMono(RenderSong(make()));
        FadeEdges(m, kEffectRate, 0.0, 0.4);
        return m;
    });
}

SoundFile LiftFile(double vol) {
    SoundFile f;
    f.name = "lift";
    f.vol = vol;
    f.loop = true;
    f.build = [](const std::string& path, int serial) {
        // Skips FinishOneShot: no trimming and no edge fades, so the loop's length and ends stay
        // as LiftLoop made them; only its peak is set.
        Mono m = LiftLoop();
        NormalizePeak(m, kEffectPeak);
        return WriteOggMono(path, m, Options(kEffectRate, 0.35f, serial));
    };
    return f;
}

SoundFile MusicFile(const std::string& name, std::function<Song()> make, bool inCatalogue, double vol, bool loop) {
    SoundFile f;
    f.name = name;
    f.inCatalogue = inCatalogue;
    f.vol = vol;
    f.loop = loop;
    f.build = [make](const std::string& path, int serial) {
        // Music stays stereo and is encoded at kMusicRate with quality 0.3, lower than the
        // effects' 0.35.
        Stereo s = RenderSong(make());
        NormalizePeak(s, kMusicPeak);
        return WriteOggStereo(path, s, Options(kMusicRate, 0.3f, serial));
    };
    return f;
}

SoundFile AmbienceFile(const std::string& name, std::function<Stereo()> make) {
    SoundFile f;
    f.name = name;
    f.inCatalogue = false;
    f.loop = true;
    f.build = [make](const std::string& path, int serial) {
        Stereo s = make();
        NormalizePeak(s, kAmbiencePeak);
        return WriteOggStereo(path, s, Options(kMusicRate, 0.3f, serial));
    };
    return f;
}

std::vector<SoundFile> AllSounds() {
    // Catalogue sections are numbered in this order, so moving an entry renumbers every catalogued
    // entry after it; every entry in this list is catalogued.
    std::vector<SoundFile> files = {
        Effect("jump", 0.8, JumpSound),
        Effect("jump_high", 0.85, HighJumpSound),
        Effect("hurt", 0.9, HurtSound),
        Jingle("Bonus", 0.9, [] { return ExtraLifeJingle(kEffectRate); }),
        Effect("shoot", 0.7, ThrowSound),
        Effect("empty", 0.6, EmptyClickSound),
        Effect("kill", 0.85, KillSound),
        Effect("ai_hit", 0.8, EnemyHitSound),
        Effect("pickup", 0.7, GemSound),
        Effect("pickup_ammo", 0.75, AmmoSound),
        Effect("pickup_shield", 0.8, HealthSound),
        Effect("gift", 0.85, GiftSound),
        Effect("keys", 0.8, KeysSound),
        Effect("door_open", 0.85, DoorOpenSound),
        LiftFile(0.6),
        Effect("popup", 0.7, PopupSound),
        Effect("menu_ontop", 0.6, MenuTickSound),
        Effect("menu_enter", 0.8, MenuConfirmSound),
        Jingle("game_over", 0.9, [] { return GameOverJingle(kEffectRate); }),
        Jingle("end_mission", 0.9, [] { return VictoryFanfare(kEffectRate); }),
        MusicFile("intro", IntroSong, true, 0.8, false),
        MusicFile("music_menu", MenuSong, true, 0.75, true),
        Effect("fs_bird", 0.55, WaspWingSound),
    };
    // Fourteen footstep files, fs1_0, fs2_0 up to fs2_10: surface 3 at vol 0.5, surfaces 0 and 4
    // at 0.6, the rest at 0.55, all normalised to the lower kStepPeak.
    for (const int surface : {0, 1, 2, 3, 4, 5, 10}) {
        for (const int variant : {1, 2}) {
            const double vol = surface == 3 ? 0.5 : (surface == 0 || surface == 4 ? 0.6 : 0.55);
            files.push_back(Effect("fs" + std::to_string(variant) + "_" + std::to_string(surface), vol,
                                   [surface, variant] { return FootstepSound(surface, variant); }, kStepPeak));
        }
    }
    // Loaded by name when a level, the story or the ending starts.
    files.push_back(MusicFile("music_level0", MeadowSong, false, 1.0, true));
    files.push_back(MusicFile("music_level1", WinterSong, false, 1.0, true));
    files.push_back(MusicFile("splash_music", StorySong, false, 1.0, true));
    files.push_back(MusicFile("end_music", EndingSong, false, 1.0, true));
    // Ambience loops stay out of the catalogue, keep vol 1 and are normalised to kAmbiencePeak.
    files.push_back(AmbienceFile("ambient1", [] { return MeadowAmbience(kMusicRate, 24.0); }));
    files.push_back(AmbienceFile("ambient_winter", [] { return WinterWindAmbience(kMusicRate, 24.0); }));
    return files;
}

// Two decimals, then trailing zeros and a bare point are dropped: 0.80 becomes 0.8, 1.00 becomes
// 1, 0.55 stays 0.55.
std::string Decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Writes one [N] section per catalogued file, numbered from 1 with a blank line between sections,
// each with a fixed pitch of 1 and loop as 0 or 1.
bool WriteCatalogue(const std::string& path, const std::vector<SoundFile>& files) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "sfxbuild: cannot write %s\n", path.c_str());
        return false;
    }
    int section = 0;
    for (const SoundFile& s : files) {
        if (!s.inCatalogue) continue;
        ++section;
        std::fprintf(f, "%s[%d]\nname=%s\nvol=%s\npitch=1\nloop=%d\n", section > 1 ? "\n" : "", section,
                     s.name.c_str(), Decimal(s.vol).c_str(), s.loop ? 1 : 0);
    }
    // Fails when closing fails or when more than 100 sections were written; the file is left on
    // disk in either case.
    return std::fclose(f) == 0 && section <= 100;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxbuild OUTDIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::set<std::string> only;
    // Names after OUTDIR; an empty set means every file is built.
    for (int i = 2; i < argc; ++i) only.insert(argv[i]);
    try {
        std::filesystem::create_directories(outDir);
        const std::vector<SoundFile> files = AllSounds();
        // Serials start from a fixed base and rise by one per listed file.
        int serial = 0x7A6B0000;
        for (const SoundFile& s : files) {
            // Raised before the name filter, so each file keeps the serial of its place in the
            // list whichever names were asked for.
            ++serial;
            if (!only.empty() && !only.count(s.name)) continue;
            const std::string path = (outDir / (s.name + ".ogg")).string();
            if (!s.build(path, serial)) return 1;
        }
        // The catalogue lists every catalogued file, not only the filtered ones.
        if (!WriteCatalogue((outDir / "sound.rdi").string(), files)) return 1;
    } catch (const std::exception& e) {
        // Exceptions from create_directories and the other library calls end the run with code 1.
        std::fprintf(stderr, "sfxbuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
