// A level's life: its pictures, the world built from its files, and the
// once-per-run detail measurement of the first play frames.
#pragma once

#include <memory>
#include <string>

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

// Registers the level's pictures and keeps their list in run.Pictures.
void LoadLevelTex(RunContext& run, int level);
void UnLoadLevelTex(RunContext& run, int level);
// Billboard proportions of one object texture from gfx/ratio.rdi (1 x 1 without).
void GetTexInfo(const RunContext& run, const std::string& entry, float& x, float& y);

// Builds the world of level N from its files on the pictures LoadLevelTex
// registered. Null when the level files could not be read: what was built so
// far has been released again.
std::unique_ptr<LevelWorld> LoadLevel(RunContext& run, TProgress& progress, int level);

// Lowers run.DetailLevel once per run when the first play frames are slow.
void AutoDetail(RunContext& run);

}  // namespace grumlet
