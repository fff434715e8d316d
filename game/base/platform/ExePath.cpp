/*
 * Gives the folder of the running program, with a trailing '/', from the /proc/self/exe link;
 * gives "./" when the link cannot be read or contains no slash.
 */
#include "base/platform/ExePath.h"

#include <unistd.h>

#include <climits>

namespace grumlet {

std::string ExecutableDir() {
    char buf[PATH_MAX];
    // One byte is kept back from the buffer. A path longer than the buffer comes back cut short.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace grumlet
