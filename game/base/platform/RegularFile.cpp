/*
 * Reads a small regular file whole into a string, bounded by a byte limit, and turns a failed read
 * into a short phrase for a log. The path is checked with stat before the open and again with
 * fstat after it, then read in a loop until end of file. On any result but Ok the string comes
 * back empty.
 */
#include "base/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace grumlet {

FileRead ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes) {
    bytes.clear();
    struct stat st {};
    // ENOENT and ENOTDIR both mean nothing is at the path, so both count as Missing; any other
    // stat error is Unreadable.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    FileRead result = FileRead::Ok;
    // The second check is on the opened descriptor, in case the path was replaced between stat and
    // open.
    if (::fstat(fd, &st) != 0) {
        result = FileRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = FileRead::NotRegular;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result = FileRead::TooLarge;
    } else {
        // Read to the end rather than to the size stat gave, since the file
        // may change meanwhile; it is never read past the limit.
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (got >= maxBytes) break;
                // The buffer grows 4096 bytes at a time, up to maxBytes. With maxBytes 10000 and a
                // 100-byte stat size, it grows to 4196, 8292, then 10000; a file that grew past
                // the limit meanwhile gives its first maxBytes bytes.
                bytes.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, got + 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A read interrupted by a signal is retried instead of counted as a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = FileRead::Unreadable;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    // A failure partway through never leaves partial bytes behind.
    if (result != FileRead::Ok) bytes.clear();
    return result;
}

// maxBytes is used only in the TooLarge text.
std::string FileReadProblem(FileRead result, uint64_t maxBytes) {
    switch (result) {
        case FileRead::Ok:
            return {};
        case FileRead::Missing:
            return "is missing";
        case FileRead::NotRegular:
            return "is not a regular file";
        case FileRead::TooLarge:
            return "is larger than " + std::to_string(maxBytes) + " bytes";
        case FileRead::Unreadable:
            break;
    }
    return "cannot be read";
}

}  // namespace grumlet
