// The folder of the running executable, ending in '/'.
#pragma once

#include <string>

namespace grumlet {

std::string ExecutableDir();

}  // namespace grumlet
