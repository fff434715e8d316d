// A game folder of a benchmark's own, as tests/play/play.sh makes one: the
// built game's data folders linked in, its own config.ini, log and
// profiles, removed again at the end. A run that saves (a finished level)
// never writes into the build's game folder, and runs can go side by side.
#pragma once

#include <string>

namespace benchfolder {

class PrivateGameFolder {
public:
    explicit PrivateGameFolder(const std::string& dist);
    ~PrivateGameFolder();
    PrivateGameFolder(const PrivateGameFolder&) = delete;
    PrivateGameFolder& operator=(const PrivateGameFolder&) = delete;

    // The folder, ending in '/'; empty when it could not be made (error says why).
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_, error_;
};

}  // namespace benchfolder
