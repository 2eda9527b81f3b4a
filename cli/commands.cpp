/*
 * Reports bad input and settles what can end a command before its own work begins.
 */
#include "cli/commands.h"

#include <cstdio>
#include <filesystem>

int BadInput(const char* Command, const std::string& Message) {
    std::fprintf(stderr, "zarbix-cli %s: %s\n", Command, Message.c_str());
    return ExitBadInput;
}

std::optional<int> StartCommand(const char* Command, const std::string& ParseError, bool Help,
                                const char* Usage, const std::optional<std::string>& Data) {
    if (!ParseError.empty()) return BadInput(Command, ParseError);
    // Help comes before the folder check, so --help works with a missing --data folder, but a
    // parse error beats both.
    if (Help) {
        std::fputs(Usage, stdout);
        return ExitOk;
    }
    std::error_code ec;
    if (Data && !std::filesystem::is_directory(*Data, ec))
        return BadInput(Command, "data folder \"" + *Data + "\" does not exist");
    return std::nullopt;
}
