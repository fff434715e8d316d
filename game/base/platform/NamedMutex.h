// Stand-in for a named system mutex: an exclusive lock on a file named after
// the mutex, held while the object lives. The file lives in the user's
// $XDG_RUNTIME_DIR, else in /tmp with the user id in its name, so that other
// users' copies never count.
#pragma once

#include <string>

namespace grumlet {

class NamedMutex {
public:
    enum class Result {
        Acquired,       // this process owns the mutex now
        HeldElsewhere,  // another process of this user holds it
        Unavailable,    // no lock file of this user could be opened (see Problem)
    };

    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    Result Acquire(const std::string& name);
    void Release();
    // Why the last Acquire gave Unavailable: the lock file and the reason.
    const std::string& Problem() const { return problem_; }

    static std::string LockPath(const std::string& name);

private:
    int fd_ = -1;
    std::string problem_;
};

}  // namespace grumlet
