/*
 * Filters the system's modes into the entries of the resolution drop-down and picks the one to
 * select at start. Each entry's ListIndex equals its position, so an index found by LastMatch is
 * also the line in the combo.
 */
#include "ModeTable.h"

namespace launcher {
namespace {

bool AspectAllowed(int width, int height) {
    const double r = static_cast<double>(width) / static_cast<double>(height);
    return (r > 1.24 && r < 1.26) || (r > 1.32 && r < 1.34) || (r > 1.59 && r < 1.61) ||
           (r > 1.76 && r < 1.79);
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// found is overwritten on every match, so among duplicate sizes the last one wins.
int LastMatch(const TModeList& list, int width, int height) {
    int found = -1;
    for (const TModeEntry& e : list.ModeTable)
        if (e.Width == width && e.Height == height) found = e.ListIndex;
    return found;
}

}  // namespace

TModeList BuildModeList(const std::vector<TDevMode>& modes, const TDevMode& current) {
    TModeList list;
    for (const TDevMode& m : modes) {
        // Checked first so that AspectAllowed never divides by a zero height.
        if (m.PelsWidth == 0 || m.PelsHeight == 0) continue;
        if (m.BitsPerPel != 32) continue;
        if (m.DisplayFrequency != current.DisplayFrequency) continue;
        if (!AspectAllowed(m.PelsWidth, m.PelsHeight)) continue;
        // Past 99 entries, further modes are skipped rather than ending the loop.
        if (static_cast<int>(list.ModeTable.size()) >= TModeList::MaxEntries) continue;
        const int index = static_cast<int>(list.ModeTable.size());
        list.ModeTable.push_back({m.PelsWidth, m.PelsHeight, index});
        list.Texts.push_back(SizeText(m.PelsWidth, m.PelsHeight) + " 32 bit ");
    }
    if (list.ModeTable.empty()) {
        list.ModeTable.push_back({current.PelsWidth, current.PelsHeight, 0});
        // The desktop's own mode: a mode like any other to the player.
        list.Texts.push_back(SizeText(current.PelsWidth, current.PelsHeight) + " 32 bit ");
        list.Fallback = true;
    }
    return list;
}

int PreselectIndex(const TModeList& list, int resX, int resY, int desktopWidth,
                   int desktopHeight) {
    if (list.ModeTable.empty()) return -1;
    if (list.Fallback) return 0;
    const int found = (resX != 0 || resY != 0) ? LastMatch(list, resX, resY)
                                               : LastMatch(list, desktopWidth, desktopHeight);
    return found >= 0 ? found : 0;
}

}  // namespace launcher
