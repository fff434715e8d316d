/*
 * Gives the launcher its display modes: XRandR when it answers, else a fixed display holding only
 * the primary screen's current mode.
 */
#include "DisplayModes.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "XRandRDisplay.h"

namespace launcher {
namespace {

TDevMode ScreenMode() {
    TDevMode mode;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return mode;
    // Geometry is in logical pixels; multiplying by the pixel ratio gives the physical size, so
    // 1280x720 at ratio 1.5 gives 1920x1080.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    mode.PelsWidth = size.width();
    mode.PelsHeight = size.height();
    mode.BitsPerPel = BitsForDepth(screen->depth());
    mode.DisplayFrequency = static_cast<int>(std::nearbyint(screen->refreshRate()));
    return mode;
}

}  // namespace

std::unique_ptr<TDisplaySystem> OpenPrimaryDisplay() {
    if (auto x = QueryXRandRDisplay()) return x;
    const TDevMode current = ScreenMode();
    return std::make_unique<TFixedDisplay>(std::vector<TDevMode>{current}, current);
}

}  // namespace launcher
