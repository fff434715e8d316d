/*
 * Parses grumlet-sim input scripts into ScriptEvents and plays them pass by pass. ReadScript reads
 * line by line, checks each action, splices included scripts into the chain and reports the first
 * bad line as path:line: message. ScriptPlayer splits the events into absolute ones keyed by pass
 * and an ordered chain. Due is called once per pass with the probe from the previous pass: it
 * returns that pass's absolute events, moves the chain through actions and met way-points, and
 * marks the run stuck when a way-point's within limit runs out.
 */
#include "Script.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace sim {

namespace {

// Must match the keys ProbeGame fills; a condition on any other name is rejected when it is
// parsed.
const std::set<std::string> kVariables = {
    "x",     "y",     "vx",    "vy",       "health",     "ammo",     "lives",
    "gifts", "enemies", "edx", "lift", "score", "state", "level",    "complete",   "dying",    "disk_level",
    "disk_done", "disk_score", "disk_lives"};

// Splits at the first of < > = !: x>=52 gives var x, op >= and value 52. A second operator
// character counts only if it is =, so x==5 gives op == and fails, and x!5 fails with op !. The
// number must use up the rest of the word, so x>=5a is rejected, as is an operator at the start.
bool ParseCondition(const std::string& text, Condition& c) {
    const auto at = text.find_first_of("<>=!");
    if (at == std::string::npos || at == 0) return false;
    auto end = at + 1;
    if (end < text.size() && text[end] == '=') ++end;
    c.var = text.substr(0, at);
    c.op = text.substr(at, end - at);
    if (!kVariables.count(c.var)) return false;
    if (c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=" && c.op != "=" &&
        c.op != "!=")
        return false;
    try {
        size_t used = 0;
        const std::string number = text.substr(end);
        c.value = std::stod(number, &used);
        return used == number.size();
    } catch (const std::exception&) {
        return false;
    }
}

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

// ParseCondition admits only the six operators, so any op that reaches the end is !=; = compares
// doubles exactly.
bool Condition::Holds(double actual) const {
    if (op == "<") return actual < value;
    if (op == "<=") return actual <= value;
    if (op == ">") return actual > value;
    if (op == ">=") return actual >= value;
    if (op == "=") return actual == value;
    return actual != value;
}

std::string Condition::Text() const { return var + op + Num(value); }

namespace {
bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                    int depth);
}  // namespace

bool ReadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    return ReadScriptFile(path, events, error, 0);
}

namespace {

// depth counts include levels; the top script is 0.
bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& events, std::string& error,
                    int depth) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read input script " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        // Everything from # on is dropped before the line is split into words.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ss(line);
        std::string when;
        if (!(ss >> when)) continue;  // blank or comment
        ScriptEvent e;
        e.file = path.substr(path.find_last_of('/') + 1);
        e.line = lineNo;
        // A leading + marks a chained line, whose pass is then an offset; otherwise the pass is
        // absolute.
        e.chained = when[0] == '+';
        try {
            size_t used = 0;
            const std::string digits = e.chained ? when.substr(1) : when;
            // stol throws when there are no digits, as for a lone +; trailing text and negative
            // numbers are rejected as well.
            e.pass = std::stol(digits, &used);
            if (used != digits.size() || e.pass < 0) return fail("bad pass " + when);
        } catch (const std::exception&) {
            return fail("bad pass " + when);
        }
        if (!(ss >> e.action)) return fail("missing action");
        if (e.action == "down" || e.action == "up" || e.action == "paddown" ||
            e.action == "padup") {
            // A missing key leaves key empty, which ApplyEvent ignores like any unknown name.
            ss >> e.key;
        } else if (e.action == "mouse" || e.action == "move" || e.action == "stick") {
            if (!(ss >> e.a >> e.b)) return fail("expected two numbers");
        } else if (e.action == "wait") {
            if (!e.chained) return fail("a way-point takes a +N pass");
            if (!(ss >> e.name)) return fail("a way-point needs a name");
            std::string word;
            while (ss >> word) {
                if (word == "within") {
                    // within reads the next word as a positive pass count; every other word must
                    // parse as a condition.
                    if (!(ss >> e.within) || e.within <= 0) return fail("bad within");
                    continue;
                }
                Condition c;
                if (!ParseCondition(word, c)) return fail("bad condition " + word);
                e.conditions.push_back(c);
            }
        } else if (e.action == "include") {
            // Another script's chain, played here; its path is relative to this one.
            std::string file;
            if (!e.chained || !(ss >> file)) return fail("include takes a +N pass and a file");
            // Allows eight levels of includes below the top script, which also stops a script that
            // includes itself.
            if (depth >= 8) return fail("includes nested too deep");
            const auto slash = path.find_last_of('/');
            // A relative path is resolved against the including script's folder; an absolute path
            // is kept as written.
            if (file[0] != '/' && slash != std::string::npos) file = path.substr(0, slash + 1) + file;
            std::vector<ScriptEvent> included;
            // A nested failure returns with the nested file's own path:line error.
            if (!ReadScriptFile(file, included, error, depth + 1)) return false;
            bool first = true;
            for (auto& i : included) {
                if (!i.chained) return fail(file + " has a line with an absolute pass");
                // Only the first included event takes the include's offset: +10 include with a
                // first line of +5 makes that line +15, and later lines keep their offsets
                // relative to it.
                if (first) i.pass += e.pass;
                first = false;
                events.push_back(std::move(i));
            }
            // The include line itself is not stored; only the events it brought in are.
            continue;
        } else if (e.action == "end") {
            if (!e.chained) return fail("end takes a +N pass");
        } else if (e.action != "press" && e.action != "release") {
            return fail("unknown action " + e.action);
        }
        events.push_back(e);
    }
    return true;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) {
    // Absolute events go into a multimap keyed by pass, so several may share one pass; chained
    // events keep file order. Neither container changes after construction, so the pointers Due
    // hands out stay valid for the player's life.
    for (auto& e : events) {
        if (e.chained)
            chain_.push_back(std::move(e));
        else
            timed_.emplace(e.pass, std::move(e));
    }
}

// A variable missing from the probe reads as 0. An empty result means every condition holds, which
// is also the case for a wait with no conditions.
std::string Unmet(const ScriptEvent& wait, const Probe& probe) {
    std::string out;
    for (const auto& c : wait.conditions) {
        const auto it = probe.find(c.var);
        const double actual = it == probe.end() ? 0.0 : it->second;
        if (c.Holds(actual)) continue;
        if (!out.empty()) out += ", ";
        out += c.Text() + " (is " + Num(actual) + ")";
    }
    return out;
}

std::vector<const ScriptEvent*> ScriptPlayer::Due(long pass, const Probe& probe) {
    std::vector<const ScriptEvent*> due;
    auto range = timed_.equal_range(pass);
    // Absolute events are returned even after the chain is stuck.
    for (auto it = range.first; it != range.second; ++it) due.push_back(&it->second);
    while (!stuck_ && next_ < chain_.size()) {
        const ScriptEvent& e = chain_[next_];
        // Chained offsets count from base_, the pass of the previous chained action or met
        // way-point, starting from 0.
        const long at = base_ + e.pass;
        if (at > pass) break;
        if (e.action != "wait") {
            due.push_back(&e);
            // Several +0 actions in a row are all returned in the same pass.
            base_ = at;
            ++next_;
            continue;
        }
        // The wait is timed from the pass it was due at, not from the pass Due first saw it.
        if (waitStart_ < 0) waitStart_ = at;
        if (Unmet(e, probe).empty()) {
            lastWaypoint_ = &e;
            lastWaypointPass_ = pass;
            // base_ moves to the pass the way-point was met: with base 100, a +20 wait met at pass
            // 140 puts a following +5 line at 145.
            base_ = pass;
            waitStart_ = -1;
            ++next_;
            continue;
        }
        // A wait due at pass 120 with within 50 that is still unmet at pass 170 makes the player
        // stuck; stuck_ then halts the chain for good.
        if (pass - waitStart_ >= e.within) stuck_ = &e;
        break;
    }
    return due;
}

}  // namespace sim
