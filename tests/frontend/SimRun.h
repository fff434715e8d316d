// Runs the built grumlet-sim on a game folder of its own with an input script
// and reads back its per-pass trace, its log and what it left on disk.
#pragma once

#include "shell/TestGame.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace grumlet::test {

// The built game folder, or empty when it has no grumlet-sim or no levels.
inline std::string BuiltGame() {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist) return {};
    const std::string d = dist;
    if (!std::filesystem::exists(d + "/grumlet-sim") ||
        !std::filesystem::exists(d + "/lvl/level1/merged.obj"))
        return {};
    return d;
}

// A game folder sharing the shipped data but with its own settings (no
// intro, log on), profiles and log.
class SimFolder {
public:
    explicit SimFolder(const std::string& dist) : dist_(dist) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            if (name == "profiles" || name == "debug.log" || name == "autorun" ||
                name == "config.ini")
                continue;
            fs::create_symlink(entry.path(), fs::path(dir_.str()) / name);
        }
        dir_.Write("config.ini", "[setup]\nintro=0\nlog=1\nlang=en\n");
    }
    std::string str() const { return dir_.str(); }
    std::string ProfilePath() const { return dir_.str() + "profiles/profile0/profile.rdf"; }
    // A saved game: level, score and lives; everything else as a new profile.
    void WriteProfile(int level, int score, int lives) const {
        std::string bytes(32, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<size_t>(12 + i)] = static_cast<char>((level >> (8 * i)) & 0xff);
            bytes[static_cast<size_t>(16 + i)] = static_cast<char>((score >> (8 * i)) & 0xff);
        }
        bytes[20] = static_cast<char>(lives);
        bytes[24] = 1;
        dir_.Write("profiles/profile0/profile.rdf", bytes);
    }
    std::string ReadProfile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string dist_;
    TempDir dir_;
};

// One line of the trace, the fields these tests read.
struct SimPass {
    long pass = 0;
    int state = 0;
    int currentLevel = 0;
    int lives = 0;
    int loadedLevel = 0;
    bool levelLoaded = false;
    bool dying = false;
};

struct SimResult {
    int exitStatus = -1;
    std::vector<SimPass> passes;
    std::string summary;
    std::vector<std::string> log;

    // GameState after each pass with repeats dropped: the screens in order.
    std::vector<int> States() const {
        std::vector<int> states;
        for (const SimPass& p : passes)
            if (states.empty() || states.back() != p.state) states.push_back(p.state);
        return states;
    }
    const SimPass& At(long pass) const { return passes.at(static_cast<size_t>(pass)); }
    // The first pass at or after `from` in the given state.
    std::optional<long> FirstIn(int state, long from = 0) const {
        for (const SimPass& p : passes)
            if (p.pass >= from && p.state == state) return p.pass;
        return std::nullopt;
    }
    bool Terminated() const { return summary.find("\"terminated\":true") != std::string::npos; }
};

inline int JsonInt(const std::string& line, const std::string& key) {
    const auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -9999;
    return std::atoi(line.c_str() + at + key.size() + 3);
}
inline bool JsonBool(const std::string& line, const std::string& key) {
    return line.find("\"" + key + "\":true") != std::string::npos;
}

// Runs grumlet-sim on the folder with the script; extra are further options.
inline SimResult RunSim(const std::string& dist, const SimFolder& folder, const std::string& script,
                        const std::string& extra) {
    const std::string scriptPath = folder.str() + "input.txt";
    std::ofstream(scriptPath) << script;
    const std::string trace = folder.str() + "trace.jsonl";
    const std::string summary = folder.str() + "summary.json";
    const std::string command = "'" + dist + "/grumlet-sim' --data '" + folder.str() +
                                "' --input '" + scriptPath + "' --trace '" + trace + "' " + extra +
                                " > '" + summary + "' 2> '" + folder.str() + "stderr.txt'";
    SimResult r;
    const int status = std::system(command.c_str());
    r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        SimPass p;
        p.pass = JsonInt(line, "pass");
        p.state = JsonInt(line, "GameState");
        p.currentLevel = JsonInt(line, "CurrentLevel");
        p.lives = JsonInt(line, "PlayerLives");
        p.loadedLevel = JsonInt(line, "LoadedLevel");
        p.levelLoaded = JsonBool(line, "LevelLoaded");
        p.dying = JsonBool(line, "PlayerDying");
        r.passes.push_back(p);
    }
    std::ifstream s(summary);
    std::getline(s, r.summary);
    std::ifstream log(folder.str() + "debug.log");
    for (std::string line; std::getline(log, line);) r.log.push_back(line);
    return r;
}

}  // namespace grumlet::test
