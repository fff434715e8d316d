// Stand-in for a named system mutex: an exclusive lock on a file named after
// the mutex in $XDG_RUNTIME_DIR (else /tmp), held while the object lives.
#pragma once

#include <string>

namespace grumlet {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // True when this process now owns the mutex; false when another process
    // holds it or the lock file cannot be created.
    bool Acquire(const std::string& name);
    void Release();

    static std::string LockPath(const std::string& name);

private:
    int fd_ = -1;
};

}  // namespace grumlet
