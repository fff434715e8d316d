#include "ProcessMemory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace benchmem {

double ResidentMB() {
    std::ifstream in("/proc/self/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Rss:", 0) == 0) return std::atof(line.c_str() + 4) / 1024.0;
    return 0;
}

std::vector<std::pair<std::string, double>> MemoryByMapping() {
    std::vector<std::pair<std::string, double>> sums;
    std::ifstream in("/proc/self/smaps");
    std::string line, name = "[anon]";
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        // A mapping header begins with its hex address range, so its '-' comes before the first
        // space. Field lines such as AnonHugePages also begin with a hex digit but put their colon
        // before any space.
        const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                            line.find('-') < line.find(' ') &&
                            (colon == std::string::npos || colon > line.find(' '));
        if (header) {
            const auto path = line.find('/'), bracket = line.find('[');
            // Mappings sharing a path or bracket name, such as a library's several segments, are
            // summed under one entry. Rss lines before the first header count as [anon].
            name = path != std::string::npos      ? line.substr(path)
                   : bracket != std::string::npos ? line.substr(bracket)
                                                  : "[anon]";
        } else if (line.rfind("Rss:", 0) == 0) {
            const double mb = std::atof(line.c_str() + 4) / 1024.0;
            auto it = std::find_if(sums.begin(), sums.end(),
                                   [&](const auto& p) { return p.first == name; });
            if (it == sums.end())
                sums.push_back({name, mb});
            else
                it->second += mb;
        }
    }
    std::sort(sums.begin(), sums.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return sums;
}

}  // namespace benchmem
