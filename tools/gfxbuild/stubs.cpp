/*
 * BuildLevels and BuildSheets both do nothing here and ignore the context.
 */
#include "builders.h"
namespace gfx {
void BuildLevels(Context&) {}
void BuildSheets(Context&) {}
}
