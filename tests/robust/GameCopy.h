// A private copy of the built game folder for tests that damage its files,
// and a game running on it (headless engine, fixed clock, fixed seed).
//
// The copy lives in a fresh temporary folder next to a folder "outside" with
// valid pictures and sounds; hostile names point there, so a test can tell
// whether anything outside the game folder was read (the picture or sound
// would then be registered) or written (a new file would appear there).
#pragma once

#include "shell/MainForm.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace robust_test {

namespace fs = std::filesystem;

// A fresh empty folder under the system's temporary folder, removed with the
// object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class GameCopy {
public:
    // Links (or copies) the data of $GRUMLET_DIST: config.ini, gfx, lvl, sfx,
    // splash. available() is false when there is no built game folder.
    GameCopy();
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;

    bool available() const { return available_; }
    // The game folder, ending in '/'.
    std::string dir() const { return (root_ / "game").string() + "/"; }
    fs::path path(const std::string& relative) const { return root_ / "game" / relative; }
    fs::path outside() const { return root_ / "outside"; }

    // Every change first unlinks the file: the copy shares its unchanged
    // files with the built game folder and must never write through to it.
    void Replace(const std::string& relative, const std::string& bytes) const;
    void ReplaceWithFolder(const std::string& relative) const;
    void Remove(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    static std::string ReadFile(const fs::path& file);

    // Every path under the temporary folder but the game folder's own log.
    std::set<std::string> OutsideListing() const;

private:
    ScratchDir scratch_;
    fs::path root_;
    bool available_ = false;
};

// A game on the copy: fixed clock and seed, no dialogs; headless engine, or
// offscreen OpenGL where the drawing itself meets the data.
std::unique_ptr<grumlet::TMainForm> StartGame(const GameCopy& copy, bool gl = false);
// Starts level 0 as the autorun file would and runs `passes` passes of the
// main loop with the hero running right. Returns the game state after the
// first pass (the one that loads the level).
int PlayFirstLevel(grumlet::TMainForm& game, int passes);
bool LogHas(const grumlet::TMainForm& game, const std::string& needle);
// The whole log, one line each, for failure messages.
std::string LogText(const grumlet::TMainForm& game);

// A fixture file from tests/robust/data.
std::string Fixture(const std::string& name);

}  // namespace robust_test
