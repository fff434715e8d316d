// A system-wide named mutex: an exclusive lock on a file named after the
// mutex, held while the object lives. The file lives in the user's
// $XDG_RUNTIME_DIR, else in /tmp with the user id in its name, so that other
// users' launchers never count.
#pragma once

#include <string>

namespace launcher {

class NamedMutex {
public:
    enum class Result {
        Acquired,       // this process holds the mutex
        HeldElsewhere,  // another process of this user holds it
        Unavailable,    // no lock file of this user could be opened (see Problem)
    };

    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    Result result() const { return result_; }
    bool Acquired() const { return result_ == Result::Acquired; }
    // Why the lock file could not be used: its path and the reason.
    const std::string& Problem() const { return problem_; }
    static std::string LockPath(const std::string& name);

private:
    int fd_ = -1;
    Result result_ = Result::Unavailable;
    std::string problem_;
};

}  // namespace launcher
