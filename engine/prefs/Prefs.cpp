#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace fs = std::filesystem;

fs::path Prefs::ResolveDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    if (const char* env = std::getenv("SWARMSHOT_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "swarmshot";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "swarmshot";
    return fs::current_path() / "swarmshot-data";
}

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

void Prefs::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Save();
}

void Prefs::Load() {
    std::error_code ec;
    if (!fs::exists(_file, ec)) return;
    std::string problem;
    try {
        std::ifstream in(_file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open");
        std::stringstream buf;
        buf << in.rdbuf();
        auto j = nlohmann::json::parse(buf.str());
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        std::map<std::string, int> values;
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer()) throw std::runtime_error("value of \"" + k + "\" is not an integer");
            auto n = v.get<long long>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                throw std::runtime_error("value of \"" + k + "\" is out of range");
            values[k] = static_cast<int>(n);
        }
        _values = std::move(values);
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Keep the bad file for a human to look at; start from defaults.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = _file;
    aside += ".corrupt-" + std::to_string(stamp);
    fs::rename(_file, aside, ec);
    Log::Warning("settings: " + _file.string() + " is unreadable (" + problem + "); kept as " + aside.filename().string() +
                 ", starting from defaults");
    _values.clear();
}

bool Prefs::Save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : _values) j[k] = v;
    std::string text = j.dump(2) + "\n";

    fs::path tmp = _file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    if (!ok) {
        Log::Error("settings: writing " + tmp.string() + " failed; the saved file is unchanged");
        return false;
    }
    if (_crashBeforeRename) {
        _crashBeforeRename = false;
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, _file, ec);
    if (ec) {
        Log::Error("settings: cannot replace " + _file.string() + ": " + ec.message());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    PlayerDataWritten();
    return true;
}

}  // namespace engine
