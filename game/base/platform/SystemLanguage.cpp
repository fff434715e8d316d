/*
 * Maps the environment's message locale to the game's language: a locale beginning "pl" gives
 * Polish, and anything else, an empty one included, gives English.
 */
#include "base/platform/SystemLanguage.h"

#include <cstdlib>

namespace tamblewick {

std::string LanguageForLocale(const std::string& locale) {
    return locale.size() >= 2 && locale.compare(0, 2, "pl") == 0 ? "pl" : "en";
}

std::string SystemMessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace tamblewick
