/*
 * Supplies the file helpers for engine tests. TempDir names a folder under the system temp folder
 * from two random draws, creates it, and removes it recursively when destroyed. WriteFile dumps
 * bytes in binary mode. BoundsOf folds the vertex positions into their smallest enclosing
 * rectangle.
 */
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace enginetest {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("grumlet-engine-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // This overload reports failure through ec and does not throw, which matters inside a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace enginetest

namespace enginetest {
Rect BoundsOf(const std::vector<tv::Vertex2D>& v) {
    // With an empty vector, these sentinels are returned unchanged.
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& p : v) {
        r.x1 = std::min(r.x1, p.x);
        r.y1 = std::min(r.y1, p.y);
        r.x2 = std::max(r.x2, p.x);
        r.y2 = std::max(r.y2, p.y);
    }
    return r;
}
}  // namespace enginetest
