/*
 * Sends each log line to stderr and to registered listeners, all through one state object built on
 * first use. LogCapture registers itself as a listener when constructed and must unregister on
 * destruction, because its callback writes into its own text.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine {
namespace {
struct LogState {
    bool quiet = false;
    int nextHandle = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (!s.quiet) {
        const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
    // Copy so a listener may remove itself.
    auto listeners = s.listeners;
    // Listeners still run when quiet. One removed by an earlier listener during this loop still
    // gets this line.
    for (auto& [handle, fn] : listeners) fn(level, message);
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

int Log::AddListener(Listener listener) {
    auto& s = State();
    s.listeners.emplace_back(s.nextHandle, std::move(listener));
    return s.nextHandle++;
}

void Log::RemoveListener(int handle) {
    auto& l = State().listeners;
    std::erase_if(l, [&](auto& p) { return p.first == handle; });
}

LogCapture::LogCapture() {
    _handle = Log::AddListener([this](LogLevel, std::string_view m) {
        _text.append(m);
        _text.push_back('\n');
    });
}
LogCapture::~LogCapture() { Log::RemoveListener(_handle); }

}  // namespace engine
