#include "base/platform/HugePages.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace grumlet {

namespace {
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugeTunable = "glibc.malloc.hugetlb";
// Set only between the two starts: the player's own GLIBC_TUNABLES ("-" for
// none), to be given back.
constexpr const char* kSaved = "TAMBLEWICK_SAVED_TUNABLES";

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

std::string KernelMode() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(in, mode);
    return mode;
}
}  // namespace

std::optional<std::string> TunablesForHugePages(const std::optional<std::string>& current,
                                                const std::string& kernelMode) {
    // "[always]": the kernel gives them without being asked; "[never]" or no
    // such file: there are none to have.
    if (kernelMode.find("[madvise]") == std::string::npos) return std::nullopt;
    if (current && current->find(kHugeTunable) != std::string::npos) return std::nullopt;
    const std::string tunable = std::string(kHugeTunable) + "=1";
    if (!current || current->empty()) return tunable;
    return *current + ":" + tunable;
}

namespace {
// Starts the program again with the tunable; returns when that is not needed
// or failed.
void Restart(char** argv) {
    if (const auto saved = Env(kSaved)) {
        // The second start: glibc has read the tunable; the environment goes
        // back to the player's.
        if (*saved == "-")
            unsetenv(kTunables);
        else
            setenv(kTunables, saved->c_str(), 1);
        unsetenv(kSaved);
        return;
    }
    const auto current = Env(kTunables);
    const auto wanted = TunablesForHugePages(current, KernelMode());
    if (!wanted || !argv || !argv[0]) return;
    std::vector<char> self(4096);
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return;
    self[static_cast<size_t>(n)] = '\0';
    setenv(kSaved, current ? current->c_str() : "-", 1);
    setenv(kTunables, wanted->c_str(), 1);
    execv(self.data(), argv);
    // Not restarted: go on as before, with ordinary pages.
    if (current)
        setenv(kTunables, current->c_str(), 1);
    else
        unsetenv(kTunables);
    unsetenv(kSaved);
}


void SetHugePagesOff(bool off) { prctl(PR_SET_THP_DISABLE, off ? 1 : 0, 0, 0, 0); }
}  // namespace

void UseHugePagesForLoading(char** argv) {
    Restart(argv);
    SetHugePagesOff(true);
}

HugePagesWhileLoading::HugePagesWhileLoading()
    : wereOff_(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1) {
    if (wereOff_) SetHugePagesOff(false);
}

HugePagesWhileLoading::~HugePagesWhileLoading() {
    if (wereOff_) SetHugePagesOff(true);
}

}  // namespace grumlet
