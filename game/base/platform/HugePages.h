// Transparent huge pages for what loading allocates.
//
// Starting the game or loading a level allocates tens of megabytes at once
// (decoded pictures, the GL driver's copies of them). Faulted in 4 KiB pages
// that costs more CPU than the decoding itself on many machines; in 2 MiB
// pages it is a small fraction. glibc's malloc asks the kernel for them when
// its tunable glibc.malloc.hugetlb=1 is set, which it reads only when a
// program starts, so the game starts itself once more with it set (a player
// who sets glibc.malloc.hugetlb in GLIBC_TUNABLES, to 0 or anything else,
// keeps that). In play the game keeps to ordinary pages: a freed hole in a
// huge page would stay resident.
#pragma once

#include <optional>
#include <string>

namespace grumlet {

// The value GLIBC_TUNABLES needs for huge pages, given its current value (or
// none) and the kernel's mode as /sys/kernel/mm/transparent_hugepage/enabled
// gives it; nothing when there is nothing to change: the kernel gives huge
// pages only on request ("[madvise]") and the player has not chosen for
// glibc.malloc.hugetlb already.
std::optional<std::string> TunablesForHugePages(const std::optional<std::string>& current,
                                                const std::string& kernelMode);

// Called first thing in main. Starts the program again (same process, same
// arguments) with the tunable set when that helps; in that second start it
// gives the environment back as it was, so that what the player set is what
// a program started from the game sees. Then it leaves ordinary pages on for
// play. Returns when no restart is needed or the restart failed.
void UseHugePagesForLoading(char** argv);

// While one lives, memory faulted in may come in huge pages; the state before
// it comes back when it goes. The setting is the whole process's.
class HugePagesWhileLoading {
public:
    HugePagesWhileLoading();
    ~HugePagesWhileLoading();
    HugePagesWhileLoading(const HugePagesWhileLoading&) = delete;
    HugePagesWhileLoading& operator=(const HugePagesWhileLoading&) = delete;

private:
    bool wereOff_;
};

}  // namespace grumlet
