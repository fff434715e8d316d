// The resolutions the launcher offers: 32-bit modes at the desktop's refresh
// rate in the aspect ratios the game is laid out for (5:4, 4:3, 16:10, 16:9).
#pragma once

#include <string>
#include <vector>

#include "conDesktop.h"

namespace launcher {

struct TModeEntry {
    int Width = 0;
    int Height = 0;
    int ListIndex = 0;  // line of the drop-down list, equal to the entry's number

    bool operator==(const TModeEntry&) const = default;
};

// Entry k of ModeTable is line k of Texts.
struct TModeList {
    static constexpr int MaxEntries = 99;
    std::vector<TModeEntry> ModeTable;
    std::vector<std::string> Texts;
    bool Fallback = false;  // no mode passed; the one entry is the current screen size
};

// Filters `modes` (in the system's order) against the desktop's mode `current`.
// Duplicates are kept. With nothing left, the list holds the current screen
// size alone, written like any other entry.
TModeList BuildModeList(const std::vector<TDevMode>& modes, const TDevMode& current);

// The entry to select at start: with a saved resolution (either value non-zero)
// the last entry of that size, else the last entry of the desktop's size; the
// first entry when none matches. -1 only for an empty list.
int PreselectIndex(const TModeList& list, int resX, int resY, int desktopWidth,
                   int desktopHeight);

}  // namespace launcher
