/*
 * Checks how huge pages are arranged at start-up. TunablesForHugePages picks the GLIBC_TUNABLES
 * value to restart with: it adds glibc.malloc.hugetlb=1 only when the kernel's mode is madvise and
 * the player's tunables set no hugetlb. On the second start, UseHugePagesForLoading restores the
 * tunables saved in TAMBLEWICK_SAVED_TUNABLES ("-" meaning none were set). It then removes that
 * variable and leaves transparent huge pages disabled. HugePagesWhileLoading scopes enable them
 * again, and only the outermost scope's end disables them.
 */
#include "base/platform/HugePages.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace grumlet {
namespace {

TEST(HugePages, TunablesAskedForOnlyWhereTheyHelpAndThePlayerHasNotChosen) {
    // The bracketed word is the mode in force; of these modes only madvise asks for a restart.
    const std::string madvise = "always [madvise] never";
    struct Case {
        std::optional<std::string> current;
        std::string mode;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, madvise, "glibc.malloc.hugetlb=1"},
        {"", madvise, "glibc.malloc.hugetlb=1"},
        // The player's other tunables are kept.
        {"glibc.malloc.arena_max=2", madvise, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // The player chose, either way: no restart (and no restart loop).
        {"glibc.malloc.hugetlb=0", madvise, std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", madvise, std::nullopt},
        // The kernel gives them unasked, never, or has none.
        {std::nullopt, "[always] madvise never", std::nullopt},
        {std::nullopt, "always madvise [never]", std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TunablesForHugePages(c.current, c.mode), c.expected)
            << (c.current ? *c.current : "(unset)") << " / " << c.mode;
}

// PR_GET_THP_DISABLE returns 1 when transparent huge pages are disabled for this process.
bool HugePagesOff() { return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

// The second start gives the player's environment back and leaves play on
// ordinary pages; loading scopes turn huge pages on and back, nested too.
TEST(HugePages, SecondStartRestoresTheEnvironmentAndLoadingScopesNest) {
    // The test's own GLIBC_TUNABLES is saved here and put back at the end.
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> original = before ? std::optional<std::string>(before) : std::nullopt;
    char name[] = "grumlet";
    char* argv[] = {name, nullptr};
    struct Case {
        const char* saved;
        std::optional<std::string> restored;
    };
    for (const Case& c : {Case{"-", std::nullopt}, Case{"glibc.malloc.arena_max=2",
                                                         "glibc.malloc.arena_max=2"}}) {
        ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
        ::setenv("TAMBLEWICK_SAVED_TUNABLES", c.saved, 1);
        UseHugePagesForLoading(argv);
        const char* now = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.restored) << c.saved;
        EXPECT_EQ(std::getenv("TAMBLEWICK_SAVED_TUNABLES"), nullptr);
        EXPECT_TRUE(HugePagesOff());
    }
    {
        const HugePagesWhileLoading loading;
        EXPECT_FALSE(HugePagesOff());
        {
            const HugePagesWhileLoading inner;
            EXPECT_FALSE(HugePagesOff());
        }
        EXPECT_FALSE(HugePagesOff());
    }
    EXPECT_TRUE(HugePagesOff());
    // Clears the disable flag left by the second start, so later tests do not inherit it.
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    if (original)
        ::setenv("GLIBC_TUNABLES", original->c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace
}  // namespace grumlet
