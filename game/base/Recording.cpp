/*
 * Records a run's clock steps and input into a binary file and plays them back, with the whole
 * file checked before any replay starts. RunRecorder writes the magic and header from
 * EncodeHeader, then tagged records: clock steps, input changes or empty pumps, pass marks with a
 * state hash, and one end record holding the pass count, a final hash and a checksum of every
 * earlier byte. ParseRecording walks all of it with the bounds-checked Reader. RunReplayer then
 * reads the same bytes from bodyStart, hands back the recorded step lengths and input, and keeps
 * the first point where the game asks for something the recording does not hold. InputField and
 * SetInputField give recorder and replayer one shared numbering of the snapshot's fields.
 */
#include "base/Recording.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace grumlet {

namespace {

// Eight bytes every recording starts with; ParseRecording compares them before it reads anything
// else.
constexpr char kMagic[8] = {'T', 'W', 'K', 'R', 'E', 'C', '\x1a', '\n'};
// Header texts are cut to this length when written and refused above it when read.
constexpr size_t kMaxText = 64;
// A step longer than a day is no frame of a game (a damaged file).
constexpr uint64_t kMaxStepUs = 86'400'000'000ull;

// FNV-1a over n bytes, continued from h. RunRecorder::Put applies the same step byte by byte, so
// its running checksum equals this function over the file's bytes up to the checksum.
uint32_t Fnv32(uint32_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}
constexpr uint32_t kFnv32Start = 2166136261u;

// Appends values little-endian, whatever the host's byte order.
class Writer {
public:
    std::vector<uint8_t> out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    // One length byte, then the bytes. A longer string is cut to 64, so it reads back shorter than
    // it was written.
    void Text(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxText);
        U8(static_cast<uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Bytes32(const std::array<uint8_t, 32>& b) { out.insert(out.end(), b.begin(), b.end()); }
};

// Reads with bounds; the first problem is kept and every later read gives 0.
class Reader {
public:
    // Holds a reference to the bytes, so the vector must outlive the reader.
    Reader(const std::vector<uint8_t>& b, size_t at) : b_(b), at_(at) {}
    bool ok = true;
    std::string problem;
    size_t At() const { return at_; }
    bool AtEnd() const { return at_ >= b_.size(); }

    // Only the first problem is kept, with the byte position where it happened.
    void Fail(const std::string& why) {
        if (ok) problem = why + " (at byte " + std::to_string(at_) + ")";
        ok = false;
    }
    // at_ only advances after a successful Need, so it never passes the end and the subtraction
    // cannot wrap.
    bool Need(size_t n) {
        if (!ok) return false;
        if (b_.size() - at_ < n) {
            Fail("the file ends in the middle of a record: it is truncated");
            return false;
        }
        return true;
    }
    uint8_t U8() { return Need(1) ? b_[at_++] : 0; }
    // n bytes, lowest first. Gives 0 once any read has failed.
    uint64_t Le(int n) {
        if (!Need(static_cast<size_t>(n))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t{b_[at_ + static_cast<size_t>(i)]} << (8 * i);
        at_ += static_cast<size_t>(n);
        return v;
    }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
    uint64_t U64() { return Le(8); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A length above kMaxText cannot come from Writer::Text, so it marks a damaged header.
    std::string Text() {
        const uint8_t n = U8();
        if (n > kMaxText) {
            Fail("a text of the header is too long");
            return {};
        }
        if (!Need(n)) return {};
        std::string s(b_.begin() + static_cast<std::ptrdiff_t>(at_),
                      b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return s;
    }
    std::array<uint8_t, 32> Bytes32() {
        std::array<uint8_t, 32> a{};
        if (!Need(32)) return a;
        std::copy_n(b_.begin() + static_cast<std::ptrdiff_t>(at_), 32, a.begin());
        at_ += 32;
        return a;
    }
    // Seven bits a byte, lowest group first; a set high bit means another byte follows. For
    // example, 300 is stored as 0xAC 0x02. The loop allows at most ten bytes.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = U8();
            if (!ok) return 0;
            v |= uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80u) == 0) return v;
        }
        Fail("a number is longer than ten bytes");
        return 0;
    }

private:
    const std::vector<uint8_t>& b_;
    size_t at_;
};

// Interleaves signs so that small magnitudes stay short as varints: 0→0, -1→1, 1→2, -2→3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
// Inverse of ZigZag: 3 gives 1 ^ -1 = -2.
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Checks the value a recorded input field may hold. Fields below 3*kInputKeyFields, and those from
// 3*kInputKeyFields+5 on, are flags. The five in between (pointer, motion, wheel) may hold any
// int.
bool ValidFieldValue(int field, int64_t value) {
    // Keys, marks, window closing and buttons are 0 or 1; the pointer,
    // motion and wheel fit an int.
    if (field == kInputDeviceField) return value >= 0 && value <= 2;   // the device used last
    if (field == kInputDeviceField - 2) return value >= 0 && value <= 1000;   // controllers connected
    const bool flag = field < 3 * kInputKeyFields || field >= 3 * kInputKeyFields + 5;
    if (flag) return value == 0 || value == 1;
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The header fields after the magic.
void ReadHeader(Reader& r, RecordingHeader& h) {
    // Reads fields in exactly the order EncodeHeader writes them; changing one side requires the
    // same change on the other and a new kRecordingFormat.
    h.format = r.U16();
    if (!r.ok) return;
    // The format is checked first, so a file of another format fails with this message rather than
    // reading as garbage.
    if (h.format != kRecordingFormat) {
        r.Fail("it was made by recording format " + std::to_string(h.format) +
               "; this game reads format " + std::to_string(kRecordingFormat));
        return;
    }
    h.gameVersion = r.Text();
    h.dataSet = r.U64();
    h.seed = r.U32();
    h.clockStartUs = static_cast<int64_t>(r.U64());
    h.screenWidth = r.I32();
    h.screenHeight = r.I32();
    TSettings& s = h.settings;
    s.GfxDetail = r.I32();
    s.FullScreen = r.U8();
    s.ResX = r.I32();
    s.ResY = r.I32();
    s.Debug = r.I32();
    s.Gamma = r.F32();
    s.MouseSens = r.I32();
    s.Intro = r.I32();
    s.ShowFps = r.I32();
    s.SfxVolume = r.F32();
    s.MusicVolume = r.F32();
    s.Language = r.Text();
    s.Log = r.U8();
    h.gameState = r.I32();
    h.chosenLevel = r.I32();
    h.replayMode = r.U8() != 0;
    h.playerLives = r.I32();
    h.progress = r.Bytes32();
    h.profileOnDisk = r.U8() != 0;
    h.profileFile = r.Bytes32();
    // Range checks come after all reads, because a failed read leaves zeros that would give
    // misleading messages.
    if (!r.ok) return;
    if (h.screenWidth <= 0 || h.screenHeight <= 0 || h.screenWidth > 16384 ||
        h.screenHeight > 16384)
        r.Fail("the recorded screen size " + std::to_string(h.screenWidth) + "x" +
               std::to_string(h.screenHeight) + " is not one a game can have");
    if (h.clockStartUs < 0) r.Fail("the recorded start time is negative");
    // Only letters and digits are accepted; an empty language passes.
    for (char c : s.Language)
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            r.Fail("the recorded language is not a plain name");
            break;
        }
}

}  // namespace

// The build's version string, or "unknown". CheckCompatible requires the recording's to be equal.
const char* GameVersion() {
#ifdef GRUMLET_VERSION
    return GRUMLET_VERSION;
#else
    return "unknown";
#endif
}

// Every field of the snapshot must have its number below, or a run that used
// it would not replay: a new field (a game controller's) gets numbers after
// the last ones and a new kRecordingFormat, and this size goes with it.
static_assert(sizeof(tv::InputSnapshot) == 1656,
              "the input snapshot changed: record the new fields (InputField, SetInputField)");

// Field numbers: 0..K-1 keys, K..2K-1 fresh marks, 2K..3K-1 release-later marks, then mouseX,
// mouseY, relX, relY, wheel and quitRequested, then three buttons, three fresh marks and three
// release-later marks. For example, 3K+10 gives b = 4, which is buttonFresh[1]. From kInputPadBase
// the pads follow the same pattern.
int InputField(const tv::InputSnapshot& in, int f) {
    constexpr int K = kInputKeyFields;
    if (f >= kInputPadBase) {
        constexpr int P = tv::Pad::Count;
        const int g = f - kInputPadBase;
        if (g < P) return in.pad[static_cast<size_t>(g)];
        if (g < 2 * P) return in.padFresh[static_cast<size_t>(g - P)];
        if (g < 3 * P) return in.padReleaseLater[static_cast<size_t>(g - 2 * P)];
        if (g == 3 * P) return in.padsConnected;
        if (g == 3 * P + 1) return in.padLost;
        if (g == 3 * P + 2) return static_cast<int>(in.lastDevice);
        if (g == 3 * P + 3) return in.playerAway;
        // Every pad-range number past playerAway reads windowHidden.
        return in.windowHidden;
    }
    if (f < K) return in.keys[static_cast<size_t>(f)];
    if (f < 2 * K) return in.keyFresh[static_cast<size_t>(f - K)];
    if (f < 3 * K) return in.keyReleaseLater[static_cast<size_t>(f - 2 * K)];
    switch (f - 3 * K) {
        case 0: return in.mouseX;
        case 1: return in.mouseY;
        case 2: return in.relX;
        case 3: return in.relY;
        case 4: return in.wheel;
        case 5: return in.quitRequested;
        default: break;
    }
    const int b = f - 3 * K - 6;   // 0..8: buttons, fresh marks, release-later marks
    if (b < 3) return in.button[b];
    if (b < 6) return in.buttonFresh[b - 3];
    return in.buttonReleaseLater[b - 6];
}

// Inverse of InputField with the same numbering. Any nonzero value sets a flag.
void SetInputField(tv::InputSnapshot& in, int f, int v) {
    constexpr int K = kInputKeyFields;
    if (f >= kInputPadBase) {
        constexpr int P = tv::Pad::Count;
        const int g = f - kInputPadBase;
        if (g < P)
            in.pad[static_cast<size_t>(g)] = v != 0;
        else if (g < 2 * P)
            in.padFresh[static_cast<size_t>(g - P)] = v != 0;
        else if (g < 3 * P)
            in.padReleaseLater[static_cast<size_t>(g - 2 * P)] = v != 0;
        else if (g == 3 * P)
            in.padsConnected = v;
        else if (g == 3 * P + 1)
            in.padLost = v != 0;
        else if (g == 3 * P + 2)
            in.lastDevice = static_cast<tv::InputDevice>(v);
        else if (g == 3 * P + 3)
            in.playerAway = v != 0;
        else
            in.windowHidden = v != 0;
        return;
    }
    if (f < K) {
        in.keys[static_cast<size_t>(f)] = v != 0;
        return;
    }
    if (f < 2 * K) {
        in.keyFresh[static_cast<size_t>(f - K)] = v != 0;
        return;
    }
    if (f < 3 * K) {
        in.keyReleaseLater[static_cast<size_t>(f - 2 * K)] = v != 0;
        return;
    }
    switch (f - 3 * K) {
        case 0: in.mouseX = v; return;
        case 1: in.mouseY = v; return;
        case 2: in.relX = v; return;
        case 3: in.relY = v; return;
        case 4: in.wheel = v; return;
        case 5: in.quitRequested = v != 0; return;
        default: break;
    }
    const int b = f - 3 * K - 6;
    if (b < 3)
        in.button[b] = v != 0;
    else if (b < 6)
        in.buttonFresh[b - 3] = v != 0;
    else
        in.buttonReleaseLater[b - 6] = v != 0;
}

// Magic, then every header field in ReadHeader's order, all little-endian, with texts
// length-prefixed.
std::vector<uint8_t> EncodeHeader(const RecordingHeader& h) {
    Writer w;
    w.out.assign(kMagic, kMagic + sizeof kMagic);
    w.U16(h.format);
    w.Text(h.gameVersion);
    w.U64(h.dataSet);
    w.U32(h.seed);
    w.U64(static_cast<uint64_t>(h.clockStartUs));
    w.I32(h.screenWidth);
    w.I32(h.screenHeight);
    const TSettings& s = h.settings;
    w.I32(s.GfxDetail);
    w.U8(s.FullScreen);
    w.I32(s.ResX);
    w.I32(s.ResY);
    w.I32(s.Debug);
    w.F32(s.Gamma);
    w.I32(s.MouseSens);
    w.I32(s.Intro);
    w.I32(s.ShowFps);
    w.F32(s.SfxVolume);
    w.F32(s.MusicVolume);
    w.Text(s.Language);
    w.U8(s.Log);
    w.I32(h.gameState);
    w.I32(h.chosenLevel);
    w.U8(h.replayMode ? 1 : 0);
    w.I32(h.playerLives);
    w.Bytes32(h.progress);
    w.U8(h.profileOnDisk ? 1 : 0);
    w.Bytes32(h.profileFile);
    return w.out;
}

// Takes the bytes by value and moves them into the result only when every check passes, so a
// returned Recording always holds a complete, checked file.
std::optional<Recording> ParseRecording(std::vector<uint8_t> bytes, std::string& error) {
    if (bytes.size() > kMaxRecordingBytes) {
        error = "the file is " + std::to_string(bytes.size()) + " bytes, more than a recording may have (" +
                std::to_string(kMaxRecordingBytes) + ")";
        return std::nullopt;
    }
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "it is not a recording of this game (no recording mark at its start)";
        return std::nullopt;
    }
    Recording rec;
    Reader r(bytes, sizeof kMagic);
    ReadHeader(r, rec.header);
    if (!r.ok) {
        error = r.problem;
        return std::nullopt;
    }
    // The replayer starts reading at this position.
    rec.bodyStart = r.At();
    // Every record, so that a replay never meets a damaged one half-way.
    bool ended = false;
    // The tag before the current one; the end record must follow a pass.
    uint8_t previous = 0;
    while (r.ok && !ended) {
        if (r.AtEnd()) {
            r.Fail("the file ends after pass " + std::to_string(rec.passes) +
                   " without the end record: it is truncated (the run may have crashed)");
            break;
        }
        const uint8_t tag = r.U8();
        switch (tag) {
            case RunRecorder::kTagStep:
                if (r.Varint() > kMaxStepUs) r.Fail("a clock step is longer than a day");
                break;
            case RunRecorder::kTagInput: {
                // A record with no changes is written as a pump record instead, so a count of 0 is
                // refused here like one above the field total.
                const uint64_t n = r.Varint();
                if (n == 0 || n > kInputFields) {
                    r.Fail("an input record changes " + std::to_string(n) + " fields");
                    break;
                }
                int last = -1;
                for (uint64_t i = 0; i < n && r.ok; ++i) {
                    const uint64_t field = r.Varint();
                    const int64_t value = UnZigZag(r.Varint());
                    if (!r.ok) break;
                    // Fields must come in strictly rising order. This rules out duplicates, and
                    // RunRecorder::Input always notes fields in ascending order.
                    if (field >= kInputFields || static_cast<int>(field) <= last) {
                        r.Fail("an input record names field " + std::to_string(field) +
                               ", which this format does not have or has named already");
                        break;
                    }
                    if (!ValidFieldValue(static_cast<int>(field), value)) {
                        r.Fail("input field " + std::to_string(field) + " has the value " +
                               std::to_string(value));
                        break;
                    }
                    last = static_cast<int>(field);
                }
                break;
            }
            case RunRecorder::kTagPump:
                break;
            case RunRecorder::kTagPass:
                ++rec.passes;
                break;
            // A pass that also carries an 8-byte state hash; it counts as a pass like a plain pass
            // mark.
            case RunRecorder::kTagHash:
                r.U64();
                ++rec.passes;
                break;
            // The end record must follow a pass, count the same passes as the body, carry a
            // checksum over every byte before it (magic included) and be the file's last byte.
            case RunRecorder::kTagEnd: {
                if (previous != RunRecorder::kTagPass && previous != RunRecorder::kTagHash) {
                    r.Fail("the end record does not follow the end of a pass");
                    break;
                }
                const uint64_t passes = r.Varint();
                rec.finalHash = r.U64();
                const size_t checksumAt = r.At();
                const uint32_t checksum = r.U32();
                if (!r.ok) break;
                if (passes != rec.passes) {
                    r.Fail("the end record counts " + std::to_string(passes) +
                           " passes, the file holds " + std::to_string(rec.passes));
                    break;
                }
                if (checksum != Fnv32(kFnv32Start, bytes.data(), checksumAt)) {
                    r.Fail("the checksum does not match: the file is damaged");
                    break;
                }
                if (!r.AtEnd()) {
                    r.Fail("there are bytes after the end record");
                    break;
                }
                ended = true;
                break;
            }
            default:
                r.Fail("unknown record " + std::to_string(tag) + ": the file is damaged");
                break;
        }
        previous = tag;
    }
    if (!r.ok) {
        error = r.problem;
        // Messages that do not already say "truncated" or "damaged" get the damaged prefix. Header
        // problems return earlier without it.
        if (error.find("truncated") == std::string::npos && error.find("damaged") == std::string::npos)
            error = "the file is damaged: " + error;
        return std::nullopt;
    }
    // A file holding only a header and an end record is still not replayable.
    if (rec.passes == 0) {
        error = "the recording holds no pass of the game";
        return std::nullopt;
    }
    rec.bytes = std::move(bytes);
    return rec;
}

// The file's type and size are checked before reading, so a folder or an oversized file is never
// loaded into memory.
std::optional<Recording> ReadRecordingFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = path + " is not a file";
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = path + " cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > kMaxRecordingBytes) {
        error = path + " is " + std::to_string(size) + " bytes, more than a recording may have (" +
                std::to_string(kMaxRecordingBytes) + ")";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = path + " cannot be read";
        return std::nullopt;
    }
    std::string why;
    auto rec = ParseRecording(std::move(bytes), why);
    if (!rec) error = path + " cannot be replayed: " + why;
    return rec;
}

// Gives an empty string when the recording fits this game and data; otherwise the reason. The
// version is checked before the data set.
std::string CheckCompatible(const RecordingHeader& header, uint64_t dataSet) {
    if (header.gameVersion != GameVersion())
        return "it was recorded by game version " + header.gameVersion + ", this is version " +
               GameVersion();
    // Both identities are printed as 16 hex digits.
    if (header.dataSet != dataSet) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%016llx, this game folder's is %016llx",
                      static_cast<unsigned long long>(header.dataSet),
                      static_cast<unsigned long long>(dataSet));
        return std::string("it was recorded with other game data (data set ") + buf + ")";
    }
    return {};
}

// A missing folder sets ec, so its loop does not run; an error during iteration ends that folder
// only.
uint64_t DataSetIdentity(const std::string& gameDir) {
    // Every file of the data folders, in name order, with its name and
    // contents: a level, picture or sound changed by hand is another data set.
    std::vector<std::pair<std::string, fs::path>> files;
    for (const char* folder : {"lvl", "gfx", "sfx", "splash"}) {
        std::error_code ec;
        const fs::path root = fs::path(gameDir) / folder;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Named within the game folder as written, links not followed: a
            // folder that links to the data is the same data set.
            files.emplace_back(std::string(folder) + "/" + it->path().lexically_relative(root).generic_string(),
                               it->path());
        }
    }
    // Sorting by name makes the hash independent of the order the file system lists entries.
    std::sort(files.begin(), files.end());
    // Tens of megabytes are read at every start: eight bytes at a time.
    uint64_t h = 14695981039346656037ull;
    // Hashes one 64-bit word into h.
    auto mix = [&h](uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    std::vector<char> buf(1 << 16);
    for (const auto& [name, path] : files) {
        for (char c : name) mix(static_cast<uint8_t>(c));
        // A value no single byte can have, so a name's end is unambiguous: "ab" + "c..." cannot
        // hash like "abc" + "...".
        mix(0x100);
        std::ifstream in(path, std::ios::binary);
        uint64_t length = 0;
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const size_t got = static_cast<size_t>(in.gcount());
            length += got;
            size_t i = 0;
            // Whole eight-byte words are mixed in host byte order; the trailing bytes are mixed
            // one at a time.
            for (; i + 8 <= got; i += 8) {
                uint64_t word;
                std::memcpy(&word, buf.data() + i, 8);
                mix(word);
            }
            for (; i < got; ++i) mix(static_cast<uint8_t>(buf[i]));
        }
        // The length is mixed last, so contents that differ only by trailing bytes still differ.
        mix(length);
    }
    return h;
}

// ---------------------------------------------------------------------------

RunRecorder::~RunRecorder() {
    // No end record is written here. A run dropped without Finish leaves a file that
    // ParseRecording reports as truncated.
    if (file_) {
        Flush();
        std::fclose(file_);
    }
}

// An empty path records into memory (all_) instead of a file. The header goes into the checksum
// and is flushed at once.
bool RunRecorder::Open(const std::string& path, const RecordingHeader& header, std::string& error) {
    if (path.empty()) {
        memory_ = true;
    } else {
        file_ = std::fopen(path.c_str(), "wbe");
        if (!file_) {
            error = path + " cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
    }
    const std::vector<uint8_t> head = EncodeHeader(header);
    checksum_ = kFnv32Start;
    for (uint8_t b : head) Put(b);
    Flush();
    return true;
}

// Bytes put after Finish are dropped. Every byte updates the running FNV-1a checksum before it is
// stored.
void RunRecorder::Put(uint8_t byte) {
    if (finished_) return;
    checksum_ = (checksum_ ^ byte) * 16777619u;
    if (memory_)
        all_.push_back(byte);
    else
        pending_.push_back(byte);
}

// Same encoding that Reader::Varint and RunReplayer::Varint decode.
void RunRecorder::PutVarint(uint64_t v) {
    while (v >= 0x80) {
        Put(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    Put(static_cast<uint8_t>(v));
}

void RunRecorder::Put64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Put(static_cast<uint8_t>(v >> (8 * i)));
}

// Pending bytes reach the file only here: at Open, at each hash pass, at Finish and at
// destruction. Anything since the last flush is lost on a crash.
void RunRecorder::Flush() {
    if (!file_ || pending_.empty()) return;
    std::fwrite(pending_.data(), 1, pending_.size(), file_);
    std::fflush(file_);
    pending_.clear();
}

// A negative step is recorded as 0. us is a reference so the signature matches RunReplayer::Step,
// which writes it.
void RunRecorder::Step(int64_t& us) {
    Put(kTagStep);
    PutVarint(static_cast<uint64_t>(std::max<int64_t>(0, us)));
}

// Twelve bytes per field leaves room for the field number's varint and a zigzagged int's varint of
// up to five bytes.
void RunRecorder::Input(tv::InputSnapshot& in) {
    // Only what changed since the previous pump: most pumps change nothing.
    uint8_t changes[(kInputFields + 1) * 12];
    size_t used = 0;
    uint64_t count = 0;
    auto note = [&](int field, int value) {
        uint8_t* p = changes + used;
        auto put = [&](uint64_t v) {
            while (v >= 0x80) {
                *p++ = static_cast<uint8_t>(v | 0x80);
                v >>= 7;
            }
            *p++ = static_cast<uint8_t>(v);
        };
        put(static_cast<uint64_t>(field));
        put(ZigZag(value));
        used = static_cast<size_t>(p - changes);
        ++count;
    };
    constexpr size_t K = kInputKeyFields;
    // Whole arrays are compared first, so the three per-key loops run only when some key state
    // changed.
    if (in.keys != last_.keys || in.keyFresh != last_.keyFresh ||
        in.keyReleaseLater != last_.keyReleaseLater) {
        for (size_t k = 0; k < K; ++k)
            if (in.keys[k] != last_.keys[k]) note(static_cast<int>(k), in.keys[k]);
        for (size_t k = 0; k < K; ++k)
            if (in.keyFresh[k] != last_.keyFresh[k]) note(static_cast<int>(K + k), in.keyFresh[k]);
        for (size_t k = 0; k < K; ++k)
            if (in.keyReleaseLater[k] != last_.keyReleaseLater[k])
                note(static_cast<int>(2 * K + k), in.keyReleaseLater[k]);
    }
    // The remaining fields are compared one by one through the shared numbering.
    for (int f = 3 * kInputKeyFields; f < kInputFields; ++f) {
        const int now = InputField(in, f);
        if (now != InputField(last_, f)) note(f, now);
    }
    // The next call compares against this snapshot; RunReplayer::Input keeps the matching state_.
    last_ = in;
    // No change still writes a pump record, so the replayer sees exactly one record per input
    // read.
    if (count == 0) {
        Put(kTagPump);
        return;
    }
    Put(kTagInput);
    PutVarint(count);
    for (size_t i = 0; i < used; ++i) Put(changes[i]);
}

void RunRecorder::PassWithHash(uint64_t hash) {
    Put(kTagHash);
    Put64(hash);
    Flush();
}

// The checksum is taken before its own four bytes are put; the later updates to checksum_ are not
// used.
void RunRecorder::Finish(uint64_t finalHash) {
    if (finished_) return;
    Put(kTagEnd);
    PutVarint(passes_);
    Put64(finalHash);
    const uint32_t checksum = checksum_;
    for (int i = 0; i < 4; ++i) Put(static_cast<uint8_t>(checksum >> (8 * i)));
    finished_ = true;
    Flush();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

// ---------------------------------------------------------------------------

RunReplayer::RunReplayer(const Recording& recording) : rec_(recording), at_(recording.bodyStart) {}

// Gives 0 past the end of the bytes.
uint8_t RunReplayer::Peek() const { return at_ < rec_.bytes.size() ? rec_.bytes[at_] : 0; }

// Looks ahead without moving at_. Gives 0 when the next record is not a hash pass.
uint64_t RunReplayer::ExpectedHash() const {
    uint64_t v = 0;
    if (Peek() != RunRecorder::kTagHash) return 0;
    for (size_t i = 0; i < 8 && at_ + 1 + i < rec_.bytes.size(); ++i)
        v |= uint64_t{rec_.bytes[at_ + 1 + i]} << (8 * i);
    return v;
}

// No bounds failure is reported; ParseRecording has already checked every record's length.
uint64_t RunReplayer::Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64 && at_ < rec_.bytes.size(); shift += 7) {
        const uint8_t byte = rec_.bytes[at_++];
        v |= uint64_t{byte & 0x7fu} << shift;
        if ((byte & 0x80u) == 0) break;
    }
    return v;
}

uint64_t RunReplayer::Get64() {
    uint64_t v = 0;
    for (int i = 0; i < 8 && at_ < rec_.bytes.size(); ++i) v |= uint64_t{rec_.bytes[at_++]} << (8 * i);
    return v;
}

// Only the first divergence is kept. The last match is the pass number rounded down to a multiple
// of kHashEvery, minus one.
void RunReplayer::Diverge(const std::string& what) {
    if (!failure_.empty()) return;
    failure_ = "replay differs at pass " + std::to_string(pass_) + ": " + what;
    if (pass_ >= kHashEvery)
        failure_ += " (the state last matched at pass " +
                    std::to_string((pass_ / kHashEvery) * kHashEvery - 1) + ")";
}

// Replaces the game's measured step with the recorded one.
void RunReplayer::Step(int64_t& us) {
    if (finished_ || !failure_.empty()) return;
    if (Peek() != RunRecorder::kTagStep) {
        Diverge("the game takes a clock step where the recording has none");
        return;
    }
    ++at_;
    us = static_cast<int64_t>(Varint());
}

// Changes are applied to state_ and the whole snapshot is copied out, so fields the record does
// not name keep their last value, as the recorder's last_ does.
void RunReplayer::Input(tv::InputSnapshot& in) {
    if (finished_ || !failure_.empty()) return;
    const uint8_t tag = Peek();
    if (tag == RunRecorder::kTagInput) {
        ++at_;
        const uint64_t n = Varint();
        for (uint64_t i = 0; i < n; ++i) {
            const int field = static_cast<int>(Varint());
            SetInputField(state_, field, static_cast<int>(UnZigZag(Varint())));
        }
    } else if (tag == RunRecorder::kTagPump) {
        ++at_;
    } else {
        Diverge("the game reads its input where the recording has none");
        return;
    }
    in = state_;
}

// Ending the run before the recording's end record is reached counts as a divergence.
void RunReplayer::GameEnded() {
    if (!finished_) Diverge("the game ended its run before the recording did");
}

}  // namespace grumlet
