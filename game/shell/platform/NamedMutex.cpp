/*
 * Acts as a cross-process mutex: an exclusive, non-blocking flock on a file per name, held on its
 * descriptor until Release or destruction.
 */
#include "shell/platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace grumlet {

std::string NamedMutex::LockPath(const std::string& name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string base = (dir && *dir) ? dir : "/tmp";
    std::string safe;
    // Slashes become '_', so the name stays one file in the base folder.
    for (char c : name) safe += (c == '/' || c == '\\') ? '_' : c;
    return base + "/" + safe + ".lock";
}

bool NamedMutex::Acquire(const std::string& name) {
    // At most one lock per object: any earlier one is dropped first.
    Release();
    const std::string path = LockPath(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // With LOCK_NB, a lock held elsewhere fails at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void NamedMutex::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // -1 means no lock, so a second Release does nothing.
        fd_ = -1;
    }
}

NamedMutex::~NamedMutex() { Release(); }

}  // namespace grumlet
