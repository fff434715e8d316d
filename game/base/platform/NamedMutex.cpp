/*
 * Takes a per-user exclusive lock on a file named after the mutex and keeps the open descriptor in
 * fd_ for as long as the lock is held. Acquire drops any earlier lock, builds the path with
 * LockPath, opens it without following links or blocking, checks that it is a regular file owned
 * by this effective user, then tries a non-blocking flock. Release and the destructor close the
 * descriptor, which also ends the lock. problem_ records why the last Acquire gave Unavailable.
 */
#include "base/platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace grumlet {

std::string NamedMutex::LockPath(const std::string& name) {
    std::string safe;
    // Both kinds of slash become '_', so the name stays a single file name inside the folder:
    // "a/b" gives "a_b.lock".
    for (char c : name) safe += (c == '/' || c == '\\') ? '_' : c;
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && *dir) return std::string(dir) + "/" + safe + ".lock";
    // The shared temporary folder: one lock per user.
    return "/tmp/" + safe + "-" + std::to_string(::geteuid()) + ".lock";
}

NamedMutex::Result NamedMutex::Acquire(const std::string& name) {
    Release();
    problem_.clear();
    const std::string path = LockPath(name);
    // Never through a symbolic link, and never blocking on something that is
    // not a plain file.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
               0600);
    if (fd < 0) {
        problem_ = path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    struct stat st {};
    // The checks run on the opened descriptor, so they test the very file that will be locked, not
    // whatever the path names later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        problem_ = path + ": not a lock file of this user";
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only EWOULDBLOCK means another holder; that case leaves problem_ empty, while any other
        // flock error is Unavailable with a reason.
        if (error == EWOULDBLOCK) return Result::HeldElsewhere;
        problem_ = path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void NamedMutex::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

NamedMutex::~NamedMutex() { Release(); }

}  // namespace grumlet
