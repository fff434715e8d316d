// levelc: compiles the level sources of data/levels into the game's level
// folders and copies the hand-written text files of data/config into the
// game folder.
//
//   levelc --levels DIR --config DIR --out GAMEDIR [--preview DIR] [--stamp FILE]
#include "LevelModel.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Problems the game would not report but a player would meet.
std::vector<std::string> CheckLevel(const levelc::Level& level) {
    std::vector<std::string> problems;
    std::vector<float> z;
    for (const auto& o : level.objects) z.push_back(o.z);
    std::sort(z.begin(), z.end());
    // The object pass inserts a layer between neighbouring records i (far)
    // and i-1 (near); record 0 (depth 0) precedes the nearest object.
    z.insert(z.begin(), 0.0f);
    bool hero = false, clouds = false, bandMid = false, bandFar = false;
    for (size_t i = 1; i < z.size(); ++i) {
        const float zi = z[i], zp = z[i - 1];
        if (zi > 24.7f && zp < 24.9f) hero = true;
        if (zi > 29.9f && zp < 30.1f) clouds = true;
        if (zi >= 24.85f && zp <= 24.95f) bandMid = true;
        if (zi >= 25.05f && zp <= 25.15f) bandFar = true;
    }
    if (!hero) problems.push_back("no pair of objects straddles the hero layer (24.8)");
    if (!clouds) problems.push_back("no pair of objects straddles the cloud layer (30)");
    if (!bandMid) problems.push_back("no pair of objects straddles the particle band 24.85..24.95");
    if (!bandFar) problems.push_back("no pair of objects straddles the particle band 25.05..25.15");
    int gifts = 0;
    for (const auto& g : level.goodies)
        if (g.t == 2 || g.t == 8) ++gifts;
    if (gifts == 0) problems.push_back("no gifts: the level could never be finished");
    if (level.enemies.size() > 100) problems.push_back("more than 100 enemies");
    if (level.goodies.size() > 200) problems.push_back("more than 200 goodies");
    if (level.popups.size() > 100) problems.push_back("more than 100 pop-ups");
    int doors[3] = {0, 0, 0}, lifts = 0;
    for (const auto& o : level.objects) {
        if (o.kind >= 10 && o.kind <= 12) ++doors[o.kind - 10];
        if (o.kind > 100) ++lifts;
    }
    static const char* kinds[] = {"", "gem", "gift", "ammunition", "health", "red key", "green key", "yellow key",
                                  "big gift"};
    for (size_t i : levelc::UnreachableGoodies(level)) {
        const auto& g = level.goodies[i];
        char where[64];
        std::snprintf(where, sizeof where, " at x %.1f, y %.1f", g.x, g.y);
        const std::string text = std::string(kinds[g.t]) + where + " cannot be reached";
        if (g.t == 2 || g.t == 8 || (g.t >= 5 && g.t <= 7)) problems.push_back(text);
        else std::cerr << "levelc: level " << level.number << ": note: " << text << "\n";
    }
    for (int d : doors)
        if (d > 11) problems.push_back("more than 11 doors of one colour");
    if (lifts > 100) problems.push_back("more than 100 lifts");
    return problems;
}

bool CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "levelc: cannot copy " << from << " to " << to << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Cairo's and fontconfig's caches go at exit, whichever way main returns.
    struct ReleaseAtExit {
        ~ReleaseAtExit() { levelc::ReleaseDrawingCaches(); }
    } releaseAtExit;
    std::string levelsDir, configDir, outDir, previewDir, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--levels") levelsDir = argv[i + 1];
        else if (a == "--config") configDir = argv[i + 1];
        else if (a == "--out") outDir = argv[i + 1];
        else if (a == "--preview") previewDir = argv[i + 1];
        else if (a == "--stamp") stamp = argv[i + 1];
        else {
            std::cerr << "levelc: unknown option " << a << "\n";
            return 2;
        }
    }
    if (levelsDir.empty() || outDir.empty()) {
        std::cerr << "usage: levelc --levels DIR [--config DIR] --out GAMEDIR [--preview DIR] [--stamp FILE]\n";
        return 2;
    }

    bool ok = true;
    const std::regex levelName(R"(level(0|[1-9][0-9]*)\.lvl)");
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(levelsDir))
        if (std::regex_match(entry.path().filename().string(), levelName)) sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    if (sources.empty()) {
        std::cerr << "levelc: no level sources in " << levelsDir << "\n";
        return 1;
    }
    for (const fs::path& src : sources) {
        std::smatch m;
        const std::string file = src.filename().string();
        std::regex_match(file, m, levelName);
        levelc::Level level;
        level.number = std::stoi(m[1]);
        std::vector<std::string> errors;
        if (!levelc::ParseLevel(src.string(), level, errors)) {
            for (const auto& e : errors) std::cerr << e << "\n";
            ok = false;
            continue;
        }
        for (const auto& p : CheckLevel(level)) {
            std::cerr << src.string() << ": " << p << "\n";
            ok = false;
        }
        const fs::path dir = fs::path(outDir) / "lvl" / ("level" + m[1].str());
        std::string error;
        if (!levelc::WriteLevel(level, dir.string(), error)) {
            std::cerr << "levelc: " << error << "\n";
            ok = false;
            continue;
        }
        std::cout << "levelc: " << dir.string() << ": " << level.objects.size() << " objects, "
                  << level.boxes.size() << " boxes, " << level.enemies.size() << " enemies, "
                  << level.goodies.size() << " goodies, " << levelc::TextureList(level).size()
                  << " pictures\n";
        if (!previewDir.empty()) {
            fs::create_directories(previewDir);
            if (!levelc::WritePreview(level, (fs::path(previewDir) / ("level" + m[1].str())).string(), error)) {
                std::cerr << "levelc: " << error << "\n";
                ok = false;
            }
        }
    }

    if (!configDir.empty()) {
        const fs::path cfg(configDir);
        ok &= CopyFile(cfg / "config.ini", fs::path(outDir) / "config.ini");
        ok &= CopyFile(cfg / "global.rdi", fs::path(outDir) / "lvl" / "global.rdi");
        for (const auto& entry : fs::directory_iterator(cfg / "splash"))
            if (entry.path().extension() == ".rds")
                ok &= CopyFile(entry.path(), fs::path(outDir) / "splash" / entry.path().filename());
    }
    if (!ok) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "levels built\n";
    return 0;
}
