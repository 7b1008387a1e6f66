/*
 * Keeps integer settings in memory and mirrors them to one JSON file. Construction creates the
 * folder and runs Load, which sorts the file's entries into _values and _kept, or turns saving off
 * when the file must stay untouched. SetInt changes memory and then runs Save, which reads the
 * file again under a lock, merges, writes a temporary file and renames it over the old one.
 * _written decides which entries win that merge. Once _writable is false it stays false.
 */
#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The integer a JSON value stands for, if it is one in the 32-bit range (5.0 is 5; 5.5, 1e300, "5" and
// 2^64 - 1 are not).
bool ReadInt(const nlohmann::json& v, int& out) {
    // Unsigned comes first because is_number_integer is also true for unsigned values: read as
    // int64, 2^64 - 1 would become -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the cast, since converting an out-of-range double to int is
        // undefined. 2147483647.0 passes, 2147483648.0 does not.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// Holds the advisory lock of the store's folder while it lives (no lock where the platform has none).
class WriteLock {
public:
    explicit WriteLock(const fs::path& lockFile) {
#ifndef __EMSCRIPTEN__
        _fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (_fd >= 0 && ::flock(_fd, LOCK_EX) != 0) {
            ::close(_fd);
            _fd = -1;
        }
#else
        (void)lockFile;
#endif
    }
    ~WriteLock() {
        if (_fd >= 0) ::close(_fd);  // closing releases the lock
    }
    // A copy would close the same descriptor twice, and the first close would end the lock early.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int _fd = -1;
};

}  // namespace

fs::path Prefs::ResolveDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    // A variable set to an empty string counts as unset. This one names the folder itself; the
    // next two get subfolders, so XDG_DATA_HOME=/data gives /data/swarmshot.
    if (const char* env = std::getenv("SWARMSHOT_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "swarmshot";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "swarmshot";
    return fs::current_path() / "swarmshot-data";
}

// _file is built from the member _dir, as the parameter has been moved from by then; this needs
// _dir declared before _file.
Prefs::Prefs(fs::path dataDir) : _dir(std::move(dataDir)), _file(_dir / kFileName) {
    std::error_code ec;
    fs::create_directories(_dir, ec);
    if (ec) Log::Error("settings: cannot create data directory " + _dir.string() + ": " + ec.message());
    Load();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

// A key sits in _values or in _kept, never in both. It must be in _written before Save runs, or
// the value on disk would win.
void Prefs::SetInt(const std::string& key, int value) {
    _values[key] = value;
    _kept.erase(key);
    _written.insert(key);
    Save();
}

Prefs::ReadResult Prefs::Read(std::map<std::string, int>& values, nlohmann::json& kept, std::string& problem, bool report) const {
    std::error_code ec;
    // If the check itself fails, ec is set and the open is tried, so a file that can't be reached
    // is not taken for a missing one.
    if (!fs::exists(_file, ec) && !ec) return ReadResult::Missing;
    std::ifstream in(_file, std::ios::binary);
    std::stringstream buf;
    if (in) buf << in.rdbuf();
    // Some systems let a folder open as a stream, hence the explicit test. An empty file gets past
    // here: it sets the fail bit of buf, not of in, and then fails in parse as NotAnObject.
    if (!in || fs::is_directory(_file, ec)) {
        problem = "cannot be opened";
        return ReadResult::Unopenable;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(buf.str());
    } catch (const std::exception& e) {
        problem = e.what();
        return ReadResult::NotAnObject;
    }
    if (!j.is_object()) {
        problem = "not a JSON object";
        return ReadResult::NotAnObject;
    }
    for (auto& [k, v] : j.items()) {
        int n = 0;
        if (ReadInt(v, n)) {
            values[k] = n;
            continue;
        }
        kept[k] = v;
        if (report) {
            std::string text = v.dump();
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            Log::Warning("settings: " + _file.string() + ": \"" + k + "\" is not a 32-bit integer (" + text +
                         "); it is not read, and kept in the file as it is");
        }
    }
    return ReadResult::Read;
}

void Prefs::Load() {
    std::string problem;
    std::map<std::string, int> values;
    nlohmann::json kept = nlohmann::json::object();
    // Read fills locals and the members change only on success, so the other results leave the
    // store empty.
    switch (Read(values, kept, problem, true)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Read:
            _values = std::move(values);
            _kept = std::move(kept);
            return;
        case ReadResult::Unopenable:
            // Most likely a permission or a mount problem, not bad content: keep the file exactly as it is.
            _writable = false;
            Log::Error("settings: " + _file.string() + " " + problem + "; left as it is, starting from defaults, and nothing will be saved in this run");
            return;
        case ReadResult::NotAnObject:
            MoveAside(problem);
            return;
    }
}

void Prefs::MoveAside(const std::string& problem) {
    // A name no earlier copy has: the time in microseconds, and a number if even that is taken.
    auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    fs::path aside;
    // With stamp 17 the names tried are .corrupt-17, .corrupt-17-1, .corrupt-17-2 and so on; the
    // bound on k ends the search in any case.
    for (int k = 0;; ++k) {
        // Appended piece by piece: GCC 12 at -O3 takes `"-" + std::to_string(k)` for an overflow (a false
        // -Wstringop-overflow that fails the release build).
        std::string suffix = ".corrupt-" + std::to_string(stamp);
        if (k) {
            suffix += '-';
            suffix += std::to_string(k);
        }
        aside = _file;
        aside += suffix;
        if (!fs::exists(aside, ec) || k > 1000) break;
    }
    // link() then unlink() instead of rename: it never replaces a file that appeared meanwhile.
    bool moved = ::link(_file.c_str(), aside.c_str()) == 0 && ::unlink(_file.c_str()) == 0;
    if (!moved) {
        fs::rename(_file, aside, ec);
        // If link worked but unlink failed, both names are one file, and POSIX rename then does
        // nothing yet reports success. Checking that _file is gone catches this.
        moved = !ec && !fs::exists(_file, ec);
    }
    if (moved) {
        Log::Warning("settings: " + _file.string() + " is unreadable (" + problem + "); kept as " + aside.filename().string() +
                     ", starting from defaults");
    } else {
        _writable = false;
        Log::Error("settings: " + _file.string() + " is unreadable (" + problem +
                   ") and could not be moved aside; left as it is, starting from defaults, and nothing will be saved in this run");
    }
}

bool Prefs::Save() {
    if (!_writable) return false;
    // Held until the function returns, so reading, merging and renaming are one step to others
    // that take the lock. It is a separate file because the rename puts a new file under the
    // settings name, and a lock on the old one would guard nothing.
    WriteLock lock(fs::path(_file) += ".lock");
    // Another process may have written since: start from what is on disk, then lay this process's own
    // keys over it.
    std::map<std::string, int> onDisk;
    nlohmann::json keptOnDisk = nlohmann::json::object();
    std::string problem;
    nlohmann::json j = nlohmann::json::object();
    if (Read(onDisk, keptOnDisk, problem, false) == ReadResult::Read) {
        j = keptOnDisk;
        for (auto& [k, v] : onDisk) j[k] = v;
    } else {
        // If the file has gone since the start, it is rebuilt from memory, unreadable values
        // included.
        j = _kept;
        for (auto& [k, v] : _values) j[k] = v;
    }
    // Own keys go last. Say this process loaded a=1, b=1 and set a=5 while another wrote b=2: the
    // file gets a=5, b=2. _values still holds b=1, as the merge is not copied back.
    for (const std::string& k : _written) j[k] = _values[k];
    std::string text = j.dump(2) + "\n";

    static std::atomic<unsigned> serial{0};
    fs::path tmp = _file;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("settings: cannot write " + tmp.string());
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename does, or a power cut could leave the settings
    // name on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    std::error_code ec;
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Error("settings: writing " + tmp.string() + " failed; the saved file is unchanged");
        return false;
    }
    if (_crashBeforeRename) {
        _crashBeforeRename = false;
        return false;
    }
    // The temporary file lies in the same folder, so the rename replaces the target in one step.
    fs::rename(tmp, _file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Log::Error("settings: cannot replace " + _file.string() + ": " + ec.message());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Leftovers of writes that a crash cut short (this process's or another's that is gone).
    for (auto& e : fs::directory_iterator(_dir, ec)) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 is a prefix test; the lock file and the .corrupt copies don't
        // match.
        if (name.rfind(std::string(kFileName) + ".tmp", 0) != 0) continue;
        std::error_code age;
        auto written = fs::last_write_time(e.path(), age);
        // The minute's grace spares a file another process may still be writing.
        if (!age && fs::file_time_type::clock::now() - written > std::chrono::minutes(1)) fs::remove(e.path(), age);
    }
    PlayerDataWritten();
    return true;
}

}  // namespace engine
