// Counts what one thread of the program does that can stall a frame: files
// it opens (the C library's open, fopen and opendir calls, whoever makes
// them: the game, SDL, the sound and picture libraries) and blocks of
// kLargeBytes or more it takes from the global operator new. It works by
// standing in for those calls in the benchmark program that links it (the
// game itself is not changed); under the sanitizers, which stand in for the
// same calls, nothing is counted and Available() is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace benchcalls {

constexpr size_t kLargeBytes = 64 * 1024;

struct Counts {
    uint64_t opens = 0;
    uint64_t largeAllocs = 0;
    uint64_t largeBytes = 0;
};

bool Available();
// From now on the calls of the calling thread are counted (one thread at a time).
void WatchThisThread();
// What the watched thread did so far.
Counts Read();
// The files the watched thread opened since the last call (the last few).
std::vector<std::string> TakeOpenedNames();

}  // namespace benchcalls
