#pragma once
// The game's command line. Parsing never exits: it returns the options or a usage error.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;
    std::string dataDir;     // empty: the environment or the platform default
    std::string contentDir;  // empty: the built-in default
    std::optional<unsigned> seed;
    std::string screenshot;  // empty: none; else the PNG saved of the run's last frame

    /// Parses argv; on failure returns nullopt and sets error to a one-line reason.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};
