/*
 * Opens the log file so that nothing already standing at its name is followed or written through,
 * and turns each log line into one printable line. OpenLogFile inspects the name, removes a link,
 * special file or multiply linked file, opens with flags that refuse links and waiting, then
 * checks the descriptor again before emptying it.
 */
#include "engine/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tv {

int OpenLogFile(const std::string& path, std::string& notice) {
    notice.clear();
    struct stat st {};
    bool replaced = false;
    // lstat, not stat, so a symbolic link is judged itself rather than by what it leads to.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            notice = path + " is a folder; no log is written";
            return -1;
        }
        const char* what = S_ISLNK(st.st_mode)   ? "a symbolic link"
                           : !S_ISREG(st.st_mode) ? "not a regular file"
                           : st.st_nlink > 1      ? "a second name of another file"
                                                  : nullptr;
        if (what) {
            // ENOENT is tolerated: the name vanished meanwhile, which counts as removed.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                notice = path + " is " + what + " and cannot be replaced (" +
                         std::strerror(errno) + "); no log is written";
                return -1;
            }
            const bool ledSomewhere = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
            notice = path + " was " + what + "; it was removed and a new log started in its place" +
                     (ledSomewhere ? " (the file it led to is untouched)" : "");
            replaced = true;
        }
    }
    // After a replacement the name must be new; O_NOFOLLOW and O_NONBLOCK
    // refuse a link or a pipe that appears meanwhile without waiting.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                      O_CLOEXEC | (replaced ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        notice = path + " cannot be opened (" + std::strerror(errno) + "); no log is written";
        return -1;
    }
    // The descriptor is checked again because the name could change between lstat and open; a hard
    // link made meanwhile shows as st_nlink > 1.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        ::close(fd);
        notice = path + " is not a plain file; no log is written";
        return -1;
    }
    // Emptying comes only after every check passes, so a refused file is never truncated.
    if (::ftruncate(fd, 0) != 0) {
        notice = path + " cannot be emptied (" + std::strerror(errno) + "); no log is written";
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string LogLineText(const std::string& line) {
    bool plain = true;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) plain = false;
    }
    // A line with no control byte is returned as it is, without building a copy.
    if (plain) return line;
    std::string text;
    text.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            char escaped[5];
            // A line break, byte 0x0A, becomes the four characters \x0A, which with the
            // terminating zero fill the five bytes.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace tv
