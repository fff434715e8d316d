// The generated sound set: every name the game plays has a file, the
// catalogue lists only files that exist, each file decodes to audible,
// unclipped audio, one-shots start and end quietly, loops join without a
// click, and the builder writes the same bytes on every run.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/IniFile.h"
#include "sound/OggDecode.h"

namespace {

namespace fs = std::filesystem;

// Sounds played by name from the catalogue.
const std::vector<std::string>& CatalogueNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"jump",        "jump_high",     "hurt",     "Bonus",    "shoot",
                                      "empty",       "kill",          "ai_hit",   "pickup",   "pickup_ammo",
                                      "pickup_shield", "gift",        "keys",     "door_open", "lift",
                                      "popup",       "menu_ontop",    "menu_enter", "game_over", "end_mission",
                                      "intro",       "music_menu",    "fs_bird"};
        for (const int surface : {0, 1, 2, 3, 4, 5, 10}) {
            for (const int variant : {1, 2}) {
                n.push_back("fs" + std::to_string(variant) + "_" + std::to_string(surface));
            }
        }
        return n;
    }();
    return names;
}

// Loaded at run time by name (level music and ambience, story and ending).
const std::vector<std::string> kRunTimeLoops = {"music_level0", "music_level1", "ambient1",
                                                "ambient_winter", "splash_music", "end_music"};

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> ch;
    size_t frames() const { return ch.empty() ? 0 : ch[0].size(); }
};

Decoded Decode(const fs::path& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return d;
    const vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    d.ch.resize(static_cast<size_t>(d.channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (int c = 0; c < d.channels; ++c) d.ch[static_cast<size_t>(c)].insert(d.ch[static_cast<size_t>(c)].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

double PeakOf(const Decoded& d) {
    double p = 0.0;
    for (const auto& c : d.ch) {
        for (const float x : c) p = std::max(p, static_cast<double>(std::fabs(x)));
    }
    return p;
}

double RmsOf(const Decoded& d) {
    double sum = 0.0;
    size_t n = 0;
    for (const auto& c : d.ch) {
        for (const float x : c) sum += static_cast<double>(x) * x;
        n += c.size();
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// The step from the last sample back to the first, relative to the largest
// step the signal makes anywhere in the 256 samples on either side of the
// join. A seamless loop stays near or below 1; a loop cut mid-wave, or one
// that drifts, jumps far more at the wrap than it ever moves nearby. Steps
// under kInaudibleStep count as smooth: the codec alone leaves about that
// much uncertainty at the two ends of a stream of quiet, noisy sound.
constexpr double kInaudibleStep = 0.02;

double JoinRoughness(const std::vector<float>& x) {
    constexpr size_t kWindow = 256;
    const size_t n = x.size();
    if (n < 2 * kWindow) return 1e9;
    double nearby = 1e-4;
    for (size_t i = n - kWindow; i + 1 < n; ++i) nearby = std::max(nearby, std::fabs(double(x[i + 1]) - x[i]));
    for (size_t i = 0; i + 1 < kWindow; ++i) nearby = std::max(nearby, std::fabs(double(x[i + 1]) - x[i]));
    const double jump = std::fabs(double(x[0]) - x[n - 1]);
    return jump < kInaudibleStep ? 0.0 : jump / nearby;
}

fs::path SfxDir() {
    const char* dist = std::getenv("GRUMLET_DIST");
    return fs::path(dist ? dist : "dist") / "sfx";
}

std::map<std::string, bool> ReadCatalogue() {  // name -> loop
    std::map<std::string, bool> entries;
    const grumlet::IniFile ini((SfxDir() / "sound.rdi").string());
    for (int n = 1; n <= 100; ++n) {
        const std::string section = std::to_string(n);
        if (!ini.HasSection(section)) continue;
        entries[ini.ReadString(section, "name", "")] = (ini.ReadInteger(section, "loop", 0) & 0xFF) != 0;
    }
    return entries;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundJoin, RoughnessTellsSeamlessFromCutLoops) {
    const double sr = 22050.0;
    std::vector<float> whole(22050), cut(22050 - 37), dc(22050);
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 110.0 * i / sr));
    for (size_t i = 0; i < cut.size(); ++i) cut[i] = whole[i];
    for (size_t i = 0; i < dc.size(); ++i) dc[i] = whole[i] + static_cast<float>(0.2 * i / dc.size());
    EXPECT_LT(JoinRoughness(whole), 1.0);
    EXPECT_GT(JoinRoughness(cut), 5.0);
    EXPECT_GT(JoinRoughness(dc), 5.0);
}

TEST(SoundCatalogue, ListsEveryPlayedSoundAndOnlyExistingFiles) {
    const fs::path dir = SfxDir();
    ASSERT_TRUE(fs::exists(dir / "sound.rdi")) << dir;
    const grumlet::IniFile ini((dir / "sound.rdi").string());
    int sections = 0;
    for (const std::string& s : ini.Sections()) {
        const auto n = grumlet::ParseInteger(s);
        ASSERT_TRUE(n && *n >= 1 && *n <= 100) << "section [" << s << "] is never read by the game";
        ++sections;
        const std::string name = ini.ReadString(s, "name", "");
        EXPECT_FALSE(name.empty()) << "section " << s;
        // The file must exist exactly as named, so no case folding is needed.
        EXPECT_TRUE(fs::is_regular_file(dir / (name + ".ogg"))) << name;
        const auto vol = grumlet::ParseDecimal(ini.Value(s, "vol").value_or(""));
        ASSERT_TRUE(vol.has_value()) << name;
        EXPECT_GT(*vol, 0.0) << name;
        EXPECT_LE(*vol, 1.0) << name;
        EXPECT_EQ(ini.ReadInteger(s, "pitch", -1), 1) << name;
        const int loop = ini.ReadInteger(s, "loop", -1);
        EXPECT_TRUE(loop == 0 || loop == 1) << name;
    }
    const auto entries = ReadCatalogue();
    EXPECT_EQ(entries.size(), static_cast<size_t>(sections)) << "a name is listed twice";
    for (const std::string& name : CatalogueNames()) EXPECT_TRUE(entries.count(name)) << name << " missing";
    for (const std::string& name : kRunTimeLoops) {
        EXPECT_FALSE(entries.count(name)) << name << " is loaded at run time and must stay out";
        EXPECT_TRUE(fs::is_regular_file(dir / (name + ".ogg"))) << name;
    }
    EXPECT_TRUE(entries.at("music_menu"));
    EXPECT_TRUE(entries.at("lift"));
    EXPECT_FALSE(entries.at("intro"));
    EXPECT_FALSE(entries.at("jump"));
}

TEST(SoundFiles, DecodeAudibleUnclippedWithCleanEdgesAndSeamlessLoops) {
    const fs::path dir = SfxDir();
    auto entries = ReadCatalogue();
    ASSERT_FALSE(entries.empty());
    for (const std::string& name : kRunTimeLoops) entries[name] = true;
    entries["intro"] = true;  // restarted back to back under the logos
    std::set<std::string> onDisk;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".ogg") onDisk.insert(e.path().stem().string());
    }
    for (const std::string& name : onDisk) EXPECT_TRUE(entries.count(name)) << name << ".ogg is never played";

    for (const auto& [name, loop] : entries) {
        SCOPED_TRACE(name);
        const Decoded d = Decode(dir / (name + ".ogg"));
        ASSERT_TRUE(d.ok);
        ASSERT_GT(d.frames(), 0u);
        // The game's own loader takes it too.
        grumlet::DecodedSound game;
        ASSERT_EQ(grumlet::DecodeOggFile((dir / (name + ".ogg")).string(), game), 0);
        EXPECT_EQ(game.channels, d.channels);
        EXPECT_EQ(game.rate, d.rate);
        EXPECT_EQ(game.pcm.size(), d.frames() * static_cast<size_t>(d.channels));
        const double seconds = static_cast<double>(d.frames()) / static_cast<double>(d.rate);
        const bool music = d.channels == 2;
        if (music) {
            EXPECT_EQ(d.rate, 32000);
        } else {
            EXPECT_EQ(d.channels, 1);
            EXPECT_EQ(d.rate, 22050);
        }
        const double peak = PeakOf(d);
        EXPECT_LT(peak, 0.98) << "clipping risk";
        EXPECT_GT(peak, 0.2) << "far too quiet";
        EXPECT_GT(RmsOf(d), 0.02) << "nearly silent";
        if (loop) {
            for (const auto& c : d.ch) EXPECT_LT(JoinRoughness(c), 1.2) << "click where the loop wraps";
            if (music) {
                EXPECT_GE(seconds, 15.0);
                EXPECT_LE(seconds, 40.0);
            }
        } else {
            EXPECT_LT(seconds, 8.0);
            for (const auto& c : d.ch) {
                EXPECT_LT(std::fabs(c.front()), 0.05) << "starts with a click";
                EXPECT_LT(std::fabs(c.back()), 0.05) << "ends with a click";
            }
        }
    }
}

TEST(SoundBuilder, WritesTheSameBytesEveryRun) {
    const fs::path base = fs::temp_directory_path() / ("sfxbuild_test_" + std::to_string(::getpid()));
    fs::remove_all(base);
    // A sample of each kind: effect, loop, jingle, footstep, ambience.
    const std::vector<std::string> names = {"jump", "lift", "Bonus", "fs2_4", "ambient1"};
    for (const char* run : {"a", "b"}) {
        std::string cmd = std::string("\"") + SFXBUILD_PATH + "\" \"" + (base / run).string() + "\"";
        for (const auto& n : names) cmd += " " + n;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // A build that took its data from another build's game folder (the
    // sanitizer build) has a builder from another compiler, whose floating
    // point may round differently: there only two runs are compared.
    const bool ownData = GRUMLET_DATA_BUILT_HERE;
    for (const auto& n : names) {
        const std::string again = ReadBytes(base / "a" / (n + ".ogg"));
        EXPECT_FALSE(again.empty()) << n;
        EXPECT_TRUE(again == ReadBytes(base / "b" / (n + ".ogg"))) << n << ".ogg differs between runs";
        if (ownData) {
            EXPECT_TRUE(again == ReadBytes(SfxDir() / (n + ".ogg"))) << n << ".ogg differs from the game folder";
        }
    }
    EXPECT_TRUE(ReadBytes(base / "a" / "sound.rdi") == ReadBytes(SfxDir() / "sound.rdi"));
    fs::remove_all(base);
}

}  // namespace
