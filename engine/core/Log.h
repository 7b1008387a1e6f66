#pragma once
// The debug log. Lines go to stderr and to any listeners (tests read them through a capture).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

/// Silences stderr output (headless tests); listeners still see every line.
void SetQuiet(bool quiet);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Adds a listener and returns its handle for RemoveListener.
int AddListener(Listener listener);
void RemoveListener(int handle);
}  // namespace Log

/// Collects log lines for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return _text; }
    bool Contains(std::string_view s) const { return _text.find(s) != std::string::npos; }

private:
    int _handle;
    std::string _text;
};

}  // namespace engine
