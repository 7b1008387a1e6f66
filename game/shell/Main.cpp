/*
 * Parses the arguments after the program name and ends early with a usage error on stderr or help
 * on stdout; otherwise RunGame's result becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "game/shell/CommandLine.h"
#include "game/shell/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = CommandLine::Parse(args, error);
    if (!cl) {
        std::fprintf(stderr, "swarmshot: %s\n%s", error.c_str(), CommandLine::Usage());
        return ExitCode::Usage;
    }
    if (cl->help) {
        std::fputs(CommandLine::Usage(), stdout);
        return ExitCode::Done;
    }
    return RunGame(*cl, argv[0]);
}
