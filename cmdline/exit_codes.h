// Exit codes shared by zarbix and zarbix-cli: 0 success, 2 bad input, 1 any
// other failure.
#pragma once

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadInput = 2;
