/*
 * Builds the lock file's path, and holds a non-blocking exclusive flock on that file for the
 * object's lifetime.
 */
#include "NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace launcher {

std::string NamedMutex::LockPath(const std::string& name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string base = (dir && *dir) ? dir : "/tmp";
    std::string safe;
    // Slashes become '_', so "a/b" names the file a_b.lock directly in the base folder.
    for (char c : name) safe += (c == '/' || c == '\\') ? '_' : c;
    return base + "/" + safe + ".lock";
}

NamedMutex::NamedMutex(const std::string& name) {
    // O_CLOEXEC keeps the descriptor, and so the lock, out of any program this process executes.
    const int fd = ::open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace launcher
