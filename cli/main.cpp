// zarbix-cli: the engine, the settings and the pictures without the window.
#include "cli/commands.h"

#include <cstdio>
#include <cstring>

namespace {

struct TCommand {
    const char* Name;
    int (*Run)(const TArgs&);
    const char* Summary;
};

// Both the usage list and the dispatch in main read this table, so a new subcommand needs a row
// here and a declaration in cli/commands.h.
const TCommand Commands[] = {
    {"analyze", RunAnalyze, "search the moves of a board and print the ranked tree"},
    {"render", RunRender, "draw a board as the 334 x 334 board picture"},
    {"locate", RunLocate, "find the board on a picture: its area and size"},
    {"recognize", RunRecognize, "read the board from a 321 x 321 area of a picture"},
    {"teach", RunTeach, "learn the masks and limits from a picture and its true board"},
};

void PrintUsage(FILE* Out) {
    std::fprintf(Out,
                 "Usage: zarbix-cli COMMAND [OPTIONS]\n       zarbix-cli --help | --version\n\n"
                 "Commands:\n");
    // The padding lines up the summaries; a name longer than 10 characters would push its own out
    // of the column.
    for (const TCommand& c : Commands) std::fprintf(Out, "  %-10s %s\n", c.Name, c.Summary);
    std::fprintf(Out, "\nRun 'zarbix-cli COMMAND --help' for the options of a command.\n");
}

} // namespace

int main(int argc, char** argv) {
    // With no command the usage is an error on stderr; asked for by --help it goes to stdout with
    // ExitOk.
    if (argc < 2) {
        PrintUsage(stderr);
        return ExitBadInput;
    }
    const char* name = argv[1];
    if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h")) {
        PrintUsage(stdout);
        return ExitOk;
    }
    if (!std::strcmp(name, "--version")) {
        std::printf("zarbix-cli %s\n", ZARBIX_VERSION);
        return ExitOk;
    }
    // The command gets what follows its name: for "locate a.png" argc is 3 and TArgs holds just
    // "a.png"; with nothing after the name it is empty.
    for (const TCommand& c : Commands)
        if (!std::strcmp(name, c.Name)) return c.Run(TArgs(argv + 2, argv + argc));
    std::fprintf(stderr, "zarbix-cli: unknown command \"%s\"\n", name);
    PrintUsage(stderr);
    return ExitBadInput;
}
