// Shared by the fuzz targets: a scratch folder of the process for readers
// that take a path, and the shipped game folder some targets start from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A fresh folder under $TMPDIR for this process, ending in '/'; removed at exit.
const std::string& ScratchDir();

// Writes the bytes to ScratchDir() + relative (folders made as needed) and
// returns the full path. Any earlier file or folder of that name is replaced.
std::string WriteScratch(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace fuzz
