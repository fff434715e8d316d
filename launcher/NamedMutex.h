// A system-wide named mutex: an exclusive lock on a file named after the
// mutex in $XDG_RUNTIME_DIR (else /tmp), held while the object lives.
#pragma once

#include <string>

namespace launcher {

class NamedMutex {
public:
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when another holder has it or the lock file cannot be opened.
    bool Acquired() const { return fd_ >= 0; }
    static std::string LockPath(const std::string& name);

private:
    int fd_ = -1;
};

}  // namespace launcher
