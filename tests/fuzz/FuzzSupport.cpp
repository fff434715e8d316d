/*
 * Holds one scratch folder per process, made on the first call to ScratchDir through mkdtemp and
 * deleted with its contents when the static Scratch is destroyed at exit. WriteScratch puts fuzz
 * input under it, first removing any file or folder of the same name.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzz {

namespace fs = std::filesystem;

namespace {
struct Scratch {
    std::string dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "grumlet-fuzz-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so pattern then holds the folder it made.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        dir = pattern + "/";
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
}  // namespace

const std::string& ScratchDir() {
    static const Scratch scratch;
    return scratch.dir;
}

std::string WriteScratch(const std::string& relative, const uint8_t* data, size_t size) {
    const fs::path file = fs::path(ScratchDir()) / relative;
    std::error_code ec;
    fs::remove_all(file, ec);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file.string();
}

}  // namespace fuzz
