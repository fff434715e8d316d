/*
 * Asks the X server through XRandR for the primary output's modes and for the mode it runs in now,
 * and hands them over as a TFixedDisplay. QueryXRandRDisplay opens the display and installs an
 * error handler that ignores protocol errors while Query runs. Query checks for XRandR 1.3, picks
 * the output and converts each mode line with RefreshFromTimings and BitsForDepth. Every Xlib
 * allocation it makes is freed before it returns, the screen resources last.
 */
#include "XRandRDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace launcher {
namespace {

// Xlib's default handler ends the process on any protocol error; a display
// that cannot answer a question only costs us that answer.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Linear search of the screen's mode table by id; null when an output lists a mode the table
// lacks, and callers skip such modes.
const XRRModeInfo* FindMode(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

TDevMode ToDevMode(const XRRModeInfo& m, int bits) {
    TDevMode mode;
    mode.BitsPerPel = bits;
    mode.PelsWidth = static_cast<int>(m.width);
    mode.PelsHeight = static_cast<int>(m.height);
    mode.DisplayFrequency = RefreshFromTimings(m.dotClock, m.hTotal, m.vTotal,
                                               (m.modeFlags & RR_DoubleScan) != 0,
                                               (m.modeFlags & RR_Interlace) != 0);
    return mode;
}

// Order of choice: the output marked primary, then the first connected output driving a CRTC, then
// the first connected output at all, else 0, which Query treats as no output.
RROutput PrimaryOutput(Display* dpy, Window root, XRRScreenResources* res) {
    RROutput primary = XRRGetOutputPrimary(dpy, root);
    if (primary != 0) return primary;
    RROutput connected = 0;
    for (int i = 0; i < res->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (!info) continue;
        const bool isConnected = info->connection == RR_Connected;
        const bool hasCrtc = info->crtc != 0;
        XRRFreeOutputInfo(info);
        if (isConnected && hasCrtc) return res->outputs[i];
        if (isConnected && connected == 0) connected = res->outputs[i];
    }
    return connected;
}

std::unique_ptr<TFixedDisplay> Query(Display* dpy) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(dpy, &eventBase, &errorBase)) return nullptr;
    // Version 1.3 is needed for XRRGetScreenResourcesCurrent and XRRGetOutputPrimary.
    if (!XRRQueryVersion(dpy, &major, &minor) || major < 1 || (major == 1 && minor < 3))
        return nullptr;

    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const int bits = BitsForDepth(DefaultDepth(dpy, screen));
    // The screen's size with a refresh of 0 stands as the current mode until the CRTC's mode
    // replaces it.
    TDevMode current{bits, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen), 0};

    // The Current variant returns the configuration the server already knows, without making it
    // probe the outputs again.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, root);
    if (!res) return nullptr;
    std::vector<TDevMode> modes;
    if (const RROutput output = PrimaryOutput(dpy, root, res)) {
        if (XRROutputInfo* info = XRRGetOutputInfo(dpy, res, output)) {
            for (int i = 0; i < info->nmode; ++i)
                if (const XRRModeInfo* m = FindMode(res, info->modes[i]))
                    modes.push_back(ToDevMode(*m, bits));
            if (info->crtc != 0) {
                if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(dpy, res, info->crtc)) {
                    if (const XRRModeInfo* m = FindMode(res, crtc->mode)) {
                        current = ToDevMode(*m, bits);
                        // A rotated output shows the mode on its side.
                        if (crtc->rotation & (RR_Rotate_90 | RR_Rotate_270))
                            std::swap(current.PelsWidth, current.PelsHeight);
                    }
                    XRRFreeCrtcInfo(crtc);
                }
            }
            XRRFreeOutputInfo(info);
        }
    }
    XRRFreeScreenResources(res);
    return std::make_unique<TFixedDisplay>(std::move(modes), current);
}

}  // namespace

int RefreshFromTimings(unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                       bool doubleScan, bool interlaced) {
    double lines = static_cast<double>(vTotal);
    if (doubleScan) lines *= 2;
    // Example: 148500000 over 2200 × 1125 = 2475000 dots gives 60; an interlaced mode halves the
    // lines and so doubles the rate.
    if (interlaced) lines /= 2;
    const double dots = static_cast<double>(hTotal) * lines;
    // Zero timings give 0 instead of a division by zero.
    if (dots <= 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(dotClock) / dots));
}

// A depth of 24 or more is offered as 32 bits; 16 stays 16, which BuildModeList then drops.
int BitsForDepth(int depth) { return depth >= 24 ? 32 : depth; }

std::unique_ptr<TFixedDisplay> QueryXRandRDisplay() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return nullptr;
    auto* previous = XSetErrorHandler(IgnoreXError);
    auto result = Query(dpy);
    // XSync makes the server report any pending errors while IgnoreXError is still installed;
    // restoring the handler first would hand them to Xlib's default, which ends the process.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return result;
}

}  // namespace launcher
