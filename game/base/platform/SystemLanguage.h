// The language the player's desktop asks for, shared by the game and the
// launcher so that both choose alike when config.ini names none.
#pragma once

#include <string>

namespace tamblewick {

// The game's language for a system locale such as "pl_PL.UTF-8": "pl" for
// Polish, "en" for anything else (also none).
std::string LanguageForLocale(const std::string& locale);

// The locale the player's messages follow: LC_ALL, else LC_MESSAGES, else
// LANG, the first that is set and not empty.
std::string SystemMessagesLocale();

}  // namespace tamblewick
