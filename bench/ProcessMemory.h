// The process's resident memory, for the benchmarks that report it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace benchmem {

// Resident memory of the whole process, in MB (/proc/self/smaps_rollup).
double ResidentMB();

// Resident memory by mapping (/proc/self/smaps): the heap, anonymous
// mappings (large allocations), each library; in MB, largest first.
std::vector<std::pair<std::string, double>> MemoryByMapping();

}  // namespace benchmem
