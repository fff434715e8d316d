// The data check: walks a game folder the way the game will, and reports
// every file the game names that is missing or does not decode, and every
// level whose contents would misbehave in play.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace datacheck {

struct Options {
    std::string gameDir;      // ends in '/'
    bool checkMedia = true;   // decode pictures and sounds (off: text and level files only)
};

class DataCheck {
public:
    explicit DataCheck(Options options);
    // Runs every check; returns the problems, one line each.
    const std::vector<std::string>& Run();

private:
    void Problem(const std::string& text);
    std::optional<std::string> Find(const std::string& relative) const;

    // Files of the given kinds.
    void Picture(const std::string& relative, const std::string& why);
    void Sound(const std::string& name, const std::string& why);
    bool IniSyntax(const std::string& relative, bool required);

    void BaseTextures();
    void ActorPictures();
    void Sheets();
    void Splashes();
    void Config();
    void SoundCatalogue();
    void Levels();
    void Level(int n);
    void EffectSounds();

    Options options_;
    std::vector<std::string> problems_;
    std::set<std::string> soundsWanted_;
    std::set<int> surfaces_;
    std::vector<int> levels_;
    const std::vector<std::string> languages_{"pl", "en"};
};

}  // namespace datacheck
