#include "progress/Profiles.h"

#include "engine/FilePath.h"
#include "run/RunContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace grumlet {

namespace fs = std::filesystem;

void TProgress::StartNewGameLives() {
    PlayerLives = 5;
    ProfileData.Bonus10kGiven = 0;
    ProfileData.Bonus20kGiven = 0;
    ProfileData.Bonus30kGiven = 0;
    ProfileData.Reserved8 = 0;
}

namespace {

constexpr size_t kRecordSize = 32;
// LevelInfoTable holds levels 0 to 100; the game never writes another number.
constexpr int32_t kLastLevel = 100;

void PutInt(unsigned char* at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
int32_t GetInt(const unsigned char* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

std::string FolderOf(const RunContext& run, int n) {
    // A run whose folders were never decided (no start-up) saves in the game folder.
    const std::string& base = run.Folders.saveDir.empty() ? run.GameDir : run.Folders.saveDir;
    return base + "profiles/profile" + std::to_string(n);
}

std::string ErrorText(int error) { return std::strerror(error); }

// Writes all of data to fd, going on after short writes and interruptions.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a finished rename survive a power cut: the folder's entry is flushed.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// How reading the profile went.
enum class ReadResult { Record, Damaged, Unreadable };

// The file's first record. A file shorter than a record is damaged; one
// that cannot be opened or read, or is no regular file, is unreadable; a
// longer one gives its first record and says so in `note`.
ReadResult ReadRecord(const std::string& path, TProfileData& data, std::string& problem,
                      std::string& note) {
    // A FIFO or a device put in the profile's place is refused before it is
    // opened (opening a FIFO waits for a writer for ever), and the open
    // never blocks should one be swapped in meanwhile.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        problem = "is not a regular file";
        return ReadResult::Unreadable;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot be opened (" + ErrorText(errno) + ")";
        return ReadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        ::close(fd);
        return ReadResult::Unreadable;
    }
    unsigned char bytes[kRecordSize];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "cannot be read (" + ErrorText(errno) + ")";
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != kRecordSize) {
        problem = "has " + std::to_string(got) + " bytes instead of 32";
        return ReadResult::Damaged;
    }
    if (static_cast<uint64_t>(st.st_size) > kRecordSize)
        note = "has " + std::to_string(st.st_size) + " bytes; its first 32 are read";
    data = DecodeProfile(bytes);
    if (data.CurrentLevel < 0 || data.CurrentLevel > kLastLevel) {
        problem = "names level " + std::to_string(data.CurrentLevel) + ", which does not exist";
        return ReadResult::Damaged;
    }
    return ReadResult::Record;
}

// Brings values no game writes into range, so that nothing the game adds to
// them can overflow; one log line per value changed.
void Saturate(RunContext& run, const std::string& path, TProfileData& data) {
    auto note = [&](const char* what, long long was, long long now) {
        run.Log("profile " + path + ": " + what + " " + std::to_string(was) +
                " is out of range; read as " + std::to_string(now));
    };
    if (data.Score < 0 || data.Score > kMaxScore) {
        const int32_t now = data.Score < 0 ? 0 : kMaxScore;
        note("score", data.Score, now);
        data.Score = now;
    }
    if (data.LevelsCompleted < 0 || data.LevelsCompleted > kLastLevel) {
        const int32_t now = data.LevelsCompleted < 0 ? 0 : kLastLevel;
        note("completed levels", data.LevelsCompleted, now);
        data.LevelsCompleted = now;
    }
    if (data.SavedLives == 0 || data.SavedLives > kMaxLives) {
        const auto now = static_cast<uint8_t>(data.SavedLives == 0 ? 1 : kMaxLives);
        note("lives", data.SavedLives, now);
        data.SavedLives = now;
    }
}

// Renames a damaged profile to the first free name profile.rdf.bad,
// profile.rdf.bad2, ... beside it; empty when that failed.
std::string KeepAside(const std::string& path) {
    for (int k = 1; k < 1000; ++k) {
        const std::string aside = path + ".bad" + (k == 1 ? "" : std::to_string(k));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        // link() refuses an existing name, so a file that appeared meanwhile
        // is never replaced; then the old name goes.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // Folders that cannot hold hard links: a plain rename to the free name.
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return {};
    }
    return {};
}

}  // namespace

void EncodeProfile(const TProfileData& p, unsigned char (&b)[32]) {
    b[0] = p.Bonus10kGiven;
    b[1] = p.Bonus20kGiven;
    b[2] = p.Bonus30kGiven;
    b[3] = p.pad3;
    PutInt(b + 4, p.Reserved4);
    b[8] = p.Reserved8;
    std::memcpy(b + 9, p.pad9, 3);
    PutInt(b + 12, p.CurrentLevel);
    PutInt(b + 16, p.Score);
    b[20] = p.SavedLives;
    std::memcpy(b + 21, p.pad21, 3);
    PutInt(b + 24, p.Reserved24);
    PutInt(b + 28, p.LevelsCompleted);
}

TProfileData DecodeProfile(const unsigned char (&b)[32]) {
    TProfileData p;
    p.Bonus10kGiven = b[0];
    p.Bonus20kGiven = b[1];
    p.Bonus30kGiven = b[2];
    p.pad3 = b[3];
    p.Reserved4 = GetInt(b + 4);
    p.Reserved8 = b[8];
    std::memcpy(p.pad9, b + 9, 3);
    p.CurrentLevel = GetInt(b + 12);
    p.Score = GetInt(b + 16);
    p.SavedLives = b[20];
    std::memcpy(p.pad21, b + 21, 3);
    p.Reserved24 = GetInt(b + 24);
    p.LevelsCompleted = GetInt(b + 28);
    return p;
}

std::string ProfilePath(const RunContext& run, int n) {
    return FolderOf(run, n) + "/profile.rdf";
}

std::optional<TProfileData> StoredProfile(const RunContext& run, int n) {
    if (run.ProfilesInMemory) {
        if (n != 0 || !run.MemoryProfile) return std::nullopt;
        unsigned char bytes[kRecordSize];
        std::copy(run.MemoryProfile->begin(), run.MemoryProfile->end(), bytes);
        return DecodeProfile(bytes);
    }
    const auto path = tv::FindPathIgnoringCase(ProfilePath(run, n));
    if (!path) return std::nullopt;
    TProfileData record;
    std::string problem, note;
    if (ReadRecord(*path, record, problem, note) != ReadResult::Record) return std::nullopt;
    return record;
}

ProfileLoad LoadProfile(RunContext& run, TProgress& progress, int n) {
    progress.ProfileData = TProfileData{};
    progress.SavingRefused.clear();
    if (run.ProfilesInMemory) {
        // A replay or the demo: the profile the recorded run found, brought
        // into range as it was then.
        if (n != 0 || !run.MemoryProfile) return ProfileLoad::NoFile;
        unsigned char bytes[kRecordSize];
        std::copy(run.MemoryProfile->begin(), run.MemoryProfile->end(), bytes);
        TProfileData record = DecodeProfile(bytes);
        if (record.CurrentLevel < 0 || record.CurrentLevel > kLastLevel) return ProfileLoad::NoFile;
        Saturate(run, "(recorded)", record);
        progress.ProfileData = record;
        return ProfileLoad::Read;
    }
    // Only a missing file means a new profile; the profile is not passed
    // over because a folder on its way cannot be searched.
    std::string path = ProfilePath(run, n);
    if (const auto found = tv::FindPathIgnoringCase(path)) {
        path = *found;
    } else {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return ProfileLoad::NoFile;
    }
    TProfileData record;
    std::string problem, note;
    switch (ReadRecord(path, record, problem, note)) {
        case ReadResult::Record:
            if (!note.empty()) run.Log("profile " + path + " " + note);
            Saturate(run, path, record);
            progress.ProfileData = record;
            return ProfileLoad::Read;
        case ReadResult::Unreadable:
            run.Log("profile " + path + " " + problem +
                    "; it is left as it is, a new game starts and nothing is saved in this run");
            progress.SavingRefused = path + " " + problem;
            return ProfileLoad::Unreadable;
        case ReadResult::Damaged:
            break;
    }
    const std::string aside = KeepAside(path);
    if (aside.empty()) {
        // Left where it is, it would be replaced by the next save.
        run.Log("profile " + path + " " + problem +
                "; it could not be kept aside, so it is left as it is, a new game starts and "
                "nothing is saved in this run");
        progress.SavingRefused = path + " " + problem;
        return ProfileLoad::Unreadable;
    }
    run.Log("profile " + path + " " + problem + "; kept as " + aside + "; starting a new profile");
    return ProfileLoad::KeptAside;
}

namespace {

// The first half of a save; problem says why it failed.
std::string WriteTemp(RunContext& run, const TProfileData& profile, int n, std::string& problem) {
    std::string folder = FolderOf(run, n);
    if (const auto existing = tv::FindPathIgnoringCase(folder)) {
        folder = *existing;
    } else {
        run.Log("brak katalogu");
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            problem = "the folder " + folder + " cannot be created (" + ec.message() + ")";
            return {};
        }
    }
    std::string temp = folder + "/profile.rdf.tmp";
    // A temporary file left by an earlier crash is simply written over; a
    // link placed there is never followed.
    if (::unlink(temp.c_str()) != 0 && errno == EISDIR) ::rmdir(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        // Something that is no file of ours (a folder with files in it)
        // holds the name: step around it with a name of our own.
        run.Log("profile: " + temp + " is in the way; saving through another temporary file");
        std::string pattern = folder + "/profile.rdf.tmpXXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0644);
            temp = pattern;
        }
    }
    if (fd < 0) {
        problem = temp + " cannot be created (" + ErrorText(errno) + ")";
        return {};
    }
    unsigned char bytes[kRecordSize];
    EncodeProfile(profile, bytes);
    bool written = WriteAll(fd, bytes, sizeof bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        problem = temp + " cannot be written (" + ErrorText(error) + ")";
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

}  // namespace

std::string WriteProfileTemp(RunContext& run, const TProfileData& profile, int n) {
    std::string problem;
    const std::string temp = WriteTemp(run, profile, n, problem);
    if (temp.empty()) run.Log("profile not saved: " + problem);
    return temp;
}

bool SaveProfile(RunContext& run, TProgress& progress, int n) {
    if (progress.ReplayMode) return true;   // a replay keeps nothing
    progress.ProfileData.SavedLives = static_cast<uint8_t>(progress.PlayerLives & 0xFF);
    if (run.ProfilesInMemory) {
        if (n == 0) {
            unsigned char bytes[kRecordSize];
            EncodeProfile(progress.ProfileData, bytes);
            run.MemoryProfile.emplace();
            std::copy(bytes, bytes + kRecordSize, run.MemoryProfile->begin());
        }
        return true;
    }
    std::string problem;
    const std::string temp = progress.SavingRefused.empty()
                                 ? WriteTemp(run, progress.ProfileData, n, problem)
                                 : std::string();
    if (!progress.SavingRefused.empty()) {
        problem = progress.SavingRefused + ", and a save would replace it";
    } else if (!temp.empty()) {
        const std::string folder = fs::path(temp).parent_path().string();
        // Keep the name the profile already has (data made on Windows may
        // spell it in capitals).
        std::string target = folder + "/profile.rdf";
        if (const auto existing = tv::FindPathIgnoringCase(target)) target = *existing;
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            SyncFolder(folder);
            return true;
        }
        problem = target + " cannot be replaced (" + ErrorText(errno) + ")";
        ::unlink(temp.c_str());
    }
    run.Log("profile not saved: " + problem);
    // Once a run is enough: the game goes on, the player knows.
    if (!progress.SaveProblemShown) {
        progress.SaveProblemShown = true;
        run.ShowError(InGameLanguage(run,
                                     "Nie można zapisać postępów w grze: " + problem +
                                         ".\nGra toczy się dalej, ale nie zapamięta tego, "
                                         "co teraz rozegrasz.",
                                     "Your progress could not be saved: " + problem +
                                         ".\nThe game goes on, but it will not remember what "
                                         "you play now."),
                      InGameLanguage(run, "Błąd", "Error"));
    }
    return false;
}

bool DeleteProfile(RunContext& run, int n) {
    if (run.ProfilesInMemory) {
        if (n == 0) run.MemoryProfile.reset();
        return true;
    }
    std::string path = ProfilePath(run, n);
    if (const auto existing = tv::FindPathIgnoringCase(path)) path = *existing;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        run.Log(path);
        return true;
    }
    const std::string problem = ErrorText(errno);
    run.Log("profile " + path + " could not be deleted (" + problem + ")");
    run.ShowError(InGameLanguage(run,
                                 "Nie można usunąć zapisanej gry " + path + " (" + problem +
                                     ").\nZapisane postępy zostają.",
                                 "The saved game " + path + " could not be deleted (" + problem +
                                     ").\nThe saved progress stays."),
                  InGameLanguage(run, "Błąd", "Error"));
    return false;
}

std::string InGameLanguage(const RunContext& run, const std::string& polish,
                           const std::string& english) {
    return run.Settings.Language == "en" ? english : polish;
}

void TProgress::BeginReplay() {
    if (!ReplayMode) {
        campaign_ = ProfileData;
        campaignLives_ = PlayerLives;
    }
    ReplayMode = true;
}

void TProgress::EndReplay() {
    if (!ReplayMode) return;
    ProfileData = campaign_;
    PlayerLives = campaignLives_;
    ReplayMode = false;
}

}  // namespace grumlet
