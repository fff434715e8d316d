// Reading a small file of outside data without ever waiting on it.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

enum class FileRead { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Reads a whole regular file of at most maxBytes into bytes. Nothing else is
// ever opened for reading: a folder, a pipe or a device is refused before the
// open, and the open itself never waits, so one swapped in meanwhile is
// refused too instead of blocking the game.
FileRead ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes);

// Why a read failed, for a log line ("is not a regular file", ...); empty for
// FileRead::Ok.
std::string FileReadProblem(FileRead result, uint64_t maxBytes);

}  // namespace grumlet
