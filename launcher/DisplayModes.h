// The launcher's source of display modes.
#pragma once

#include <memory>

#include "conDesktop.h"

namespace launcher {

// XRandR when an X server answers; otherwise the current screen mode alone,
// as the application's primary screen reports it. Needs a QGuiApplication.
std::unique_ptr<TDisplaySystem> OpenPrimaryDisplay();

}  // namespace launcher
