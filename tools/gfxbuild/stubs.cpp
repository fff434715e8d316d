#include "builders.h"
namespace gfx {
void BuildMenus(Context&) {}
void BuildTutorials(Context&) {}
void BuildSplash(Context&) {}
void BuildLevels(Context&) {}
void BuildSheets(Context&) {}
void BuildLauncher(Context&) {}
}
