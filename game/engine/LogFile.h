// The log file, opened the way the player's progress is saved: nothing of
// that name is ever followed or written through.
#pragma once

#include <string>

namespace tv {

// Opens path, empty, for appending log lines. A symbolic link, a pipe, a
// device or a file with other names (hard links) in its place is removed
// and a new file made instead, so that what it pointed to stays untouched; a
// folder is refused. The open never waits. Returns the descriptor, or -1.
// notice says what was replaced or why there is no log (for stderr), and is
// empty when the file was simply opened.
int OpenLogFile(const std::string& path, std::string& notice);

// The line as it goes into the log: bytes below 0x20 (a tab aside) and 0x7F
// written as \xNN, so that a name from a data file holding a zero byte or a
// line break stays one readable line.
std::string LogLineText(const std::string& line);

}  // namespace tv
