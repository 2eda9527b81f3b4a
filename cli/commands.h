// The subcommands of zarbix-cli. Each takes the arguments after its name and
// returns the exit code: ExitOk, ExitBadInput or ExitFailure.
#pragma once

#include "cmdline/arg_parse.h"

#include <optional>
#include <string>

int RunAnalyze(const TArgs& Args);
int RunRender(const TArgs& Args);
int RunLocate(const TArgs& Args);
int RunRecognize(const TArgs& Args);
int RunTeach(const TArgs& Args);

// Prints "zarbix-cli COMMAND: MESSAGE" on standard error; returns ExitBadInput.
int BadInput(const char* Command, const std::string& Message);
// The start every command shares: a parse error or a --data folder that does not
// exist is bad input, and --help prints Usage. Returns the exit code when the
// command is done, nothing when it should go on.
std::optional<int> StartCommand(const char* Command, const std::string& ParseError, bool Help,
                                const char* Usage, const std::optional<std::string>& Data);
