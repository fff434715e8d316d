// A level's pictures and the once-per-run detail measurement of the first
// play frames. The world built from the level's files is world/LevelLoad.h.
#pragma once

#include <string>

namespace grumlet {

struct RunContext;

// Registers the level's pictures and keeps their list in run.Pictures.
void LoadLevelTex(RunContext& run, int level);
void UnLoadLevelTex(RunContext& run, int level);
// Billboard proportions of one object texture from gfx/ratio.rdi (1 x 1 without).
void GetTexInfo(const RunContext& run, const std::string& entry, float& x, float& y);

// Lowers run.DetailLevel once per run when the first play frames are slow.
void AutoDetail(RunContext& run);
void AutoRenderScale(RunContext& run);

}  // namespace grumlet
