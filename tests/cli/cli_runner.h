// Runs the built programs for end-to-end tests: arguments passed as they are
// (no shell), standard input from a string, output and exit code captured;
// optionally under an address-space limit, as `ulimit -v` sets it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Code stays -1 when the program did not exit by itself, that is, when it was killed by a signal
// or could not be forked.
struct TCliRun {
    int Code = -1;
    std::string Out, Err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadWholeFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// AddressSpaceLimit: bytes, 0 for none.
inline TCliRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                          const std::string& Input = {}, size_t AddressSpaceLimit = 0) {
    // The process id keeps test programs running side by side apart. Within one process each run
    // reuses the same three files, so runs must follow one another.
    const std::string base = testing::TempDir() + "zarbix_cli_" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    // The temporary stream closes at the end of this statement, so the input is on file before the
    // child opens it.
    std::ofstream(in, std::ios::binary) << Input;
    std::vector<std::string> argv{std::string(ZARBIX_BIN_DIR "/") + Program};
    argv.insert(argv.end(), Args.begin(), Args.end());
    // These pointers lead into the strings of argv, which must not change from here on; execv
    // needs the closing null.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    TCliRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fin = open(in.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves out the exit handlers and buffered output the child inherited from the test
        // program.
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
    run.Out = ReadWholeFile(out);
    run.Err = ReadWholeFile(err);
    return run;
}

inline TCliRun RunCli(const std::vector<std::string>& Args, const std::string& Input = {},
                      size_t AddressSpaceLimit = 0) {
    return RunProgram("zarbix-cli", Args, Input, AddressSpaceLimit);
}
