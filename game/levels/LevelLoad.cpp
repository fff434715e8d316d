#include "shell/MainForm.h"

namespace grumlet {

// Placeholders; level files, loading and unloading arrive with their own work.
void TMainForm::LoadLevelTex(int) {}
void TMainForm::UnLoadLevelTex(int) {}
void TMainForm::GetTexInfo(const std::string&, float& x, float& y) {
    x = 1;
    y = 1;
}
bool TMainForm::LoadLevel(int level) {
    Log("-------------- Laduje level :" + std::to_string(level) + " --------------");
    return false;
}
void TMainForm::UnLoadLevel() { LevelIsLoaded = false; }
void TMainForm::AutoDetail() {}

}  // namespace grumlet
