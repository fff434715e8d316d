// The primary display's list of modes, asked of the system one index at a
// time the way the launcher has always done it.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace launcher {

// One display mode as the system reports it.
struct TDevMode {
    int BitsPerPel = 0;
    int PelsWidth = 0;
    int PelsHeight = 0;
    int DisplayFrequency = 0;  // Hz

    bool operator==(const TDevMode&) const = default;
};

// Where modes come from: the X server in the launcher, a fixture in tests.
class TDisplaySystem {
public:
    virtual ~TDisplaySystem() = default;
    // Mode number `index` of the primary display; false past the end of the list.
    virtual bool EnumDisplaySettings(int index, TDevMode& mode) const = 0;
    // The mode the desktop runs in now; false when the system cannot tell.
    virtual bool CurrentDisplaySettings(TDevMode& mode) const = 0;
};

// A fixed list of modes (tests, and the no-X-server case).
class TFixedDisplay : public TDisplaySystem {
public:
    TFixedDisplay(std::vector<TDevMode> modes, TDevMode current)
        : modes_(std::move(modes)), current_(current) {}
    bool EnumDisplaySettings(int index, TDevMode& mode) const override;
    bool CurrentDisplaySettings(TDevMode& mode) const override;

private:
    std::vector<TDevMode> modes_;
    TDevMode current_;
};

class TconDesktop {
public:
    // Fills Modes at once. The system must outlive the object.
    explicit TconDesktop(const TDisplaySystem& system);

    // Asks for modes 0, 1, 2 … until the system has no more or reports a
    // refresh rate of 1 (drivers use it for "default"); that mode and all
    // after it are dropped.
    void EnumModes();
    int ModeCount() const { return static_cast<int>(Modes.size()); }
    // index in 0 .. ModeCount() - 1; anything else gives an empty record.
    TDevMode GetMode(int index) const;
    // The desktop's mode now; an empty record when the system cannot tell.
    TDevMode GetCurrentMode() const;

    std::vector<TDevMode> Modes;

private:
    const TDisplaySystem& system_;
};

}  // namespace launcher
