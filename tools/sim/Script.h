// Input scripts of grumlet-sim.
//
// One line per event: `PASS ACTION [ARGS]`, `#` starts a comment.
//   PASS     an absolute pass number, or `+N`: N passes after the previous
//            `+N` or `wait` line (the first one counts from pass 0). Absolute
//            lines are played at their pass whatever order they stand in;
//            `+N` and `wait` lines form one chain, played in file order.
//   ACTION   `down KEY`, `up KEY` (KEY: esc z x space up down left right enter),
//            `mouse X Y`, `move DX DY`, `press`, `release`,
//            `paddown BUTTON`, `padup BUTTON` (a game controller's BUTTON: a b x
//            y back start dpup dpdown dpleft dpright), `stick X Y` (its left
//            stick, -32768..32767 each, y down), or
//            `wait NAME COND... [within N]`: a way-point. The chain stops here
//            until every condition holds (read before the pass is played); the
//            run fails, naming the way-point and where the hero is, when they
//            do not hold within N passes (default 1500).
//            `end` (with a `+N` pass): the run ends here, before --frames.
//            `include FILE` (with a `+N` pass): the chain of another script,
//            played from here; FILE is relative to the including script.
//   COND     VAR OP NUMBER without spaces, OP one of < <= > >= = !=, VAR one of
//            x y vx vy (the hero), health ammo lives gifts enemies (live ones)
//            edx (x of the nearest live enemy minus the hero's, 1000: none)
//            lift (the riding surface of the lift nearest in x, -100: none) score state level
//            complete (1 once the mission is complete) dying, and the saved
//            profile 0 on disk: disk_level disk_done disk_score disk_lives
//            (-1 while there is no profile file).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sim {

struct Condition {
    std::string var;
    std::string op;
    double value = 0;
    bool Holds(double actual) const;
    std::string Text() const;
};

struct ScriptEvent {
    std::string file;  // the script's name, without its folder
    int line = 0;
    bool chained = false;  // `+N` or `wait`: part of the chain
    long pass = 0;         // absolute pass, or the offset of a chained line
    std::string action;
    std::string key;
    int a = 0, b = 0;
    // wait
    std::string name;
    std::vector<Condition> conditions;
    long within = 1500;
};

// Reads a script; false with a "file:line: message" error on a bad line.
bool ReadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

// What a condition may look at, read from the game between passes.
using Probe = std::map<std::string, double>;

// Plays a script pass by pass: Due() gives the events to apply before pass
// `pass` is played, given the game's values after the previous pass.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events);

    std::vector<const ScriptEvent*> Due(long pass, const Probe& probe);

    bool Stuck() const { return stuck_ != nullptr; }
    const ScriptEvent* StuckAt() const { return stuck_; }
    long WaitingSince() const { return waitStart_; }
    // The last way-point reached and the pass it was reached at (none: nullptr).
    const ScriptEvent* LastWaypoint() const { return lastWaypoint_; }
    long LastWaypointPass() const { return lastWaypointPass_; }
    bool ChainDone() const { return next_ >= chain_.size(); }

private:
    std::multimap<long, ScriptEvent> timed_;
    std::vector<ScriptEvent> chain_;
    size_t next_ = 0;
    long base_ = 0;
    long waitStart_ = -1;
    const ScriptEvent* stuck_ = nullptr;
    const ScriptEvent* lastWaypoint_ = nullptr;
    long lastWaypointPass_ = -1;
};

// The unmet conditions of a way-point, as "x>=52 (is 47.1)" joined by ", ".
std::string Unmet(const ScriptEvent& wait, const Probe& probe);

}  // namespace sim
