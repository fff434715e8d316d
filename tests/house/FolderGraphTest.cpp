// The folders of game/ read top-down: a folder includes only folders below
// it. These tests read the source tree as it is, so a new include that closes
// a circle, or a lower folder reaching for the main form, fails here with the
// files that did it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGame = fs::path(GRUMLET_SOURCE_DIR) / "game";

struct Include {
    std::string file;    // relative to game/
    std::string target;  // as written between the quotes
};

// Every `#include "..."` of the game's sources.
std::vector<Include> GameIncludes() {
    static const std::regex line(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        std::smatch m;
        while (std::getline(in, text))
            if (std::regex_search(text, m, line))
                out.push_back({fs::relative(entry.path(), kGame).generic_string(), m[1]});
    }
    return out;
}

// The folder a path under game/ belongs to ("" for game/main.cpp).
std::string RoomOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

using Graph = std::map<std::string, std::map<std::string, std::string>>;   // from -> to -> example file

// A circle in the graph as "a -> b -> a", or empty.
std::string FindCycle(const Graph& g) {
    std::map<std::string, int> state;   // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
        if (!found.empty() || state[n] == 2) return;
        if (state[n] == 1) {
            auto start = std::find(path.begin(), path.end(), n);
            for (auto it = start; it != path.end(); ++it) found += *it + " -> ";
            found += n;
            return;
        }
        state[n] = 1;
        path.push_back(n);
        if (auto it = g.find(n); it != g.end())
            for (const auto& [to, file] : it->second) visit(to);
        path.pop_back();
        state[n] = 2;
    };
    for (const auto& [n, edges] : g) visit(n);
    return found;
}

TEST(FolderGraph, HasNoCircle) {
    Graph graph;
    const auto includes = GameIncludes();
    ASSERT_GT(includes.size(), 100u) << "the game's sources were not found under " << kGame;
    for (const Include& inc : includes) {
        const std::string from = RoomOf(inc.file), to = RoomOf(inc.target);
        if (from.empty() || to.empty() || from == to || !fs::is_directory(kGame / to)) continue;
        graph[from].emplace(to, inc.file);
    }
    const std::string cycle = FindCycle(graph);
    std::string where;
    if (!cycle.empty()) {
        // Name one file behind each step of the circle.
        std::string rest = cycle;
        for (size_t arrow; (arrow = rest.find(" -> ")) != std::string::npos;) {
            const std::string a = rest.substr(0, arrow);
            rest = rest.substr(arrow + 4);
            const std::string b = rest.substr(0, rest.find(" -> "));
            where += "\n  " + a + " -> " + b + ": " + graph[a][b];
        }
    }
    EXPECT_TRUE(cycle.empty()) << "folders of game/ include each other in a circle: " << cycle
                               << where;
}

TEST(FolderGraph, OnlyTheShellKnowsTheMainForm) {
    std::set<std::string> outsiders;
    for (const Include& inc : GameIncludes()) {
        if (inc.target != "shell/MainForm.h") continue;
        if (RoomOf(inc.file) == "shell" || inc.file == "main.cpp") continue;
        outsiders.insert(inc.file);
    }
    std::string list;
    for (const std::string& f : outsiders) list += " " + f;
    EXPECT_TRUE(outsiders.empty()) << "shell/MainForm.h included by:" << list;
}

// The smallest circle the test must see: it guards the guard.
TEST(FolderGraph, FindsACircleWhenThereIsOne) {
    Graph g;
    g["world"]["actors"] = "world/LevelWorld.h";
    g["actors"]["stage"] = "actors/AI.cpp";
    g["stage"]["world"] = "stage/Hero.cpp";
    EXPECT_EQ(FindCycle(g), "actors -> stage -> world -> actors");
    g["stage"].erase("world");
    EXPECT_EQ(FindCycle(g), "");
}

}  // namespace
