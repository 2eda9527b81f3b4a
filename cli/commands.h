// The subcommands of zarbix-cli. Each takes the arguments after its name and
// returns the exit code: 0 success, 2 bad input, 1 any other failure.
#pragma once

#include <string>
#include <vector>

using TArgs = std::vector<std::string>;

int RunAnalyze(const TArgs& Args);
int RunRender(const TArgs& Args);
int RunRecognize(const TArgs& Args);
int RunTeach(const TArgs& Args);

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadInput = 2;
