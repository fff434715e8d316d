/*
 * Builds a copy of the shipped game data inside a fresh temporary folder. The copy is made of hard
 * links, or copies where a link fails, and sits beside an outside folder of valid files. Tests use
 * it to damage, read and list those files, then start and drive a game on the copy. OutsideListing
 * lets a test compare what exists beyond the game folder before and after a run.
 */
#include "GameCopy.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace robust_test {

namespace {

// Takes a single file or a whole tree. Hard links share their data with $GRUMLET_DIST, and where
// linking fails copy_file steps in, which throws on failure. Entries that are neither folders nor
// regular files are skipped.
void LinkTree(const fs::path& from, const fs::path& to) {
    if (fs::is_regular_file(from)) {
        fs::create_directories(to.parent_path());
        std::error_code ec;
        fs::create_hard_link(from, to, ec);
        if (ec) fs::copy_file(from, to);
        return;
    }
    fs::create_directories(to);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (entry.is_regular_file()) {
            std::error_code ec;
            fs::create_hard_link(entry.path(), target, ec);
            if (ec) fs::copy_file(entry.path(), target);
        }
    }
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

}  // namespace

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "grumlet-robust-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so path_ takes the edited string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Errors are collected here, not thrown, so the destructor never throws.
    fs::remove_all(path_, ec);
}

// root_ can be set from scratch_ only because scratch_ is declared first and so built first.
GameCopy::GameCopy() : root_(scratch_.path()) {
    const char* dist = std::getenv("GRUMLET_DIST");
    if (!dist || !fs::exists(fs::path(dist) / "lvl" / "level0" / "merged.obj")) return;
    for (const char* part : {"config.ini", "gfx", "lvl", "sfx", "splash"})
        if (fs::exists(fs::path(dist) / part)) LinkTree(fs::path(dist) / part, root_ / "game" / part);
    // Valid files outside the game folder that hostile names point at.
    fs::create_directories(outside());
    fs::copy_file(fs::path(dist) / "gfx" / "sun.dds", outside() / "outside.dds");
    fs::copy_file(fs::path(dist) / "sfx" / "door_open.ogg", outside() / "outside.ogg");
    WriteBytes(outside() / "outside.rdi", "[main]\nstart_x=77\n");
    available_ = true;
}

void GameCopy::Replace(const std::string& relative, const std::string& bytes) const {
    // Remove breaks the hard link first, so the ofstream creates a new file instead of truncating
    // the one shared with $GRUMLET_DIST.
    Remove(relative);
    WriteBytes(path(relative), bytes);
}

void GameCopy::ReplaceWithFolder(const std::string& relative) const {
    Remove(relative);
    fs::create_directories(path(relative));
}

void GameCopy::Remove(const std::string& relative) const {
    std::error_code ec;
    fs::remove_all(path(relative), ec);
}

std::string GameCopy::Read(const std::string& relative) const { return ReadFile(path(relative)); }

std::string GameCopy::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::set<std::string> GameCopy::OutsideListing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        const std::string rel = fs::relative(entry.path(), root_).string();
        // Skips the game folder and everything in it. The outside folder and anything new beside
        // it are listed by relative path.
        if (rel.rfind("game/", 0) == 0 || rel == "game") continue;
        names.insert(rel);
    }
    return names;
}

std::unique_ptr<grumlet::TMainForm> StartGame(const GameCopy& copy, bool gl) {
    auto game = std::make_unique<grumlet::TMainForm>(grumlet::ScriptedGameOptions(
        copy.dir(), gl ? tv::BackendKind::Gl : tv::BackendKind::Headless, 640, 480));
    // A failed FormCreate is recorded as a test failure, but the game is still returned.
    EXPECT_TRUE(game->FormCreate());
    return game;
}

int PlayFirstLevel(grumlet::TMainForm& game, int passes) {
    game.Progress.ChosenLevel = 0;
    game.Run.GameState = grumlet::State::StartChosenLevel;
    game.Run.Engine->inputSnapshot().keys[SDL_SCANCODE_RIGHT] = true;
    bool done = false;
    // Starts as the StartChosenLevel state, so with no passes, or an early end, that state is what
    // comes back.
    int afterLoad = game.Run.GameState;
    for (int i = 0; i < passes && !game.Terminated(); ++i) {
        game.AppIdle(done);
        if (i == 0) afterLoad = game.Run.GameState;
    }
    game.Run.Engine->inputSnapshot().keys[SDL_SCANCODE_RIGHT] = false;
    return afterLoad;
}

bool LogHas(const grumlet::TMainForm& game, const std::string& needle) {
    for (const auto& line : game.Run.Engine->LogHistory())
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

std::string LogText(const grumlet::TMainForm& game) {
    std::string text;
    for (const auto& line : game.Run.Engine->LogHistory()) text += line + "\n";
    return text;
}

std::string Fixture(const std::string& name) {
    const char* source = std::getenv("GRUMLET_SOURCE");
    // Without $GRUMLET_SOURCE the path starts at the current folder. A missing file throws rather
    // than yielding empty bytes.
    const fs::path file = fs::path(source ? source : ".") / "tests" / "robust" / "data" / name;
    if (!fs::exists(file)) throw std::runtime_error("missing fixture " + file.string());
    return GameCopy::ReadFile(file);
}

}  // namespace robust_test
