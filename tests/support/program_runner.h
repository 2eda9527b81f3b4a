// Runs the built programs for end-to-end tests: arguments passed as they are
// (no shell), standard input from a string, output and exit code captured;
// optionally under an address-space limit, as `ulimit -v` sets it.
#pragma once

#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// How a run ended: the exit code (-1 when the program did not exit by itself)
// and what it wrote on standard output and standard error.
struct TCliRun {
    int Code = -1;
    std::string Out, Err;
};

// Runs Program of the build's bin/ folder with Args, Input on standard input;
// AddressSpaceLimit in bytes, 0 for none.
inline TCliRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                          const std::string& Input = {}, size_t AddressSpaceLimit = 0) {
    const TTempFolder folder("zarbix_run");
    const std::string in = folder / "in", out = folder / "out", err = folder / "err";
    WriteText(in, Input);
    std::vector<std::string> argv{std::string(ZARBIX_BIN_DIR "/") + Program};
    argv.insert(argv.end(), Args.begin(), Args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    TCliRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fin = open(in.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fin < 0 || fout < 0 || ferr < 0) _exit(126);
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        const rlimit limit{AddressSpaceLimit, AddressSpaceLimit};
        if (AddressSpaceLimit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.Code = WEXITSTATUS(status);
    run.Out = ReadText(out);
    run.Err = ReadText(err);
    return run;
}

inline TCliRun RunCli(const std::vector<std::string>& Args, const std::string& Input = {},
                      size_t AddressSpaceLimit = 0) {
    return RunProgram("zarbix-cli", Args, Input, AddressSpaceLimit);
}
