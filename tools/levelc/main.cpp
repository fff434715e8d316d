// levelc: compiles the level sources of data/levels into the game's level
// folders and copies the hand-written text files of data/config into the
// game folder.
//
//   levelc --levels DIR --config DIR --out GAMEDIR [--pictures GAMEDIR] [--preview DIR] [--stamp FILE]
//
// --pictures names a game folder holding the picture build; the object
// pictures the levels use are checked against it.
#include "LevelModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Creates the destination folders first, then overwrites any existing file; on failure it prints
// the reason and returns false.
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
    std::string levelsDir, configDir, outDir, picturesDir, previewDir, stamp;
    // Options come in name/value pairs; any unrecognised name stops the run with exit code 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--levels") levelsDir = argv[i + 1];
        else if (a == "--config") configDir = argv[i + 1];
        else if (a == "--out") outDir = argv[i + 1];
        else if (a == "--pictures") picturesDir = argv[i + 1];
        else if (a == "--preview") previewDir = argv[i + 1];
        else if (a == "--stamp") stamp = argv[i + 1];
        else {
            std::cerr << "levelc: unknown option " << a << "\n";
            return 2;
        }
    }
    // --config is optional.
    if (levelsDir.empty() || outDir.empty()) {
        std::cerr << "usage: levelc --levels DIR [--config DIR] --out GAMEDIR [--pictures GAMEDIR] [--preview DIR]"
                     " [--stamp FILE]\n";
        return 2;
    }

    if (picturesDir.empty()) std::cerr << "levelc: note: object pictures not checked (no --pictures)\n";
    bool ok = true;
    // Matches level0.lvl, level7.lvl and level12.lvl, but not a leading zero such as level07.lvl.
    // Group 1 gives both the level number and the output folder name.
    const std::regex levelName(R"(level(0|[1-9][0-9]*)\.lvl)");
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(levelsDir))
        if (std::regex_match(entry.path().filename().string(), levelName)) sources.push_back(entry.path());
    // Sorted as paths, so level10 comes before level2; this only sets the processing order.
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
        // A level that fails to parse is reported and skipped; the other levels still build.
        if (!levelc::ParseLevel(src.string(), level, errors)) {
            for (const auto& e : errors) std::cerr << e << "\n";
            ok = false;
            continue;
        }
        for (const auto& p : levelc::CheckLevel(level, picturesDir)) {
            std::cerr << src.string() << ":";
            if (p.line > 0) std::cerr << p.line << ":";
            std::cerr << (p.note ? " note: " : " ") << p.text << "\n";
            // Notes are printed but only other problems fail the run, and the level is written
            // either way.
            ok = ok && p.note;
        }
        // Output goes to GAMEDIR/lvl/levelN.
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
            // The preview goes to DIR/levelN. A failure is reported but does not stop the next
            // level.
            if (!levelc::WritePreview(level, (fs::path(previewDir) / ("level" + m[1].str())).string(), error)) {
                std::cerr << "levelc: " << error << "\n";
                ok = false;
            }
        }
    }

    // config.ini goes to the game folder root and global.rdi into lvl; only .rds files are copied
    // from splash.
    if (!configDir.empty()) {
        const fs::path cfg(configDir);
        ok &= CopyFile(cfg / "config.ini", fs::path(outDir) / "config.ini");
        ok &= CopyFile(cfg / "global.rdi", fs::path(outDir) / "lvl" / "global.rdi");
        for (const auto& entry : fs::directory_iterator(cfg / "splash"))
            if (entry.path().extension() == ".rds")
                ok &= CopyFile(entry.path(), fs::path(outDir) / "splash" / entry.path().filename());
    }
    // The stamp file is written only when every step succeeded, so any failure leaves it
    // untouched.
    if (!ok) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "levels built\n";
    return 0;
}
