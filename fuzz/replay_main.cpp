// Runs a fuzz target over every file of its corpus folder without libFuzzer,
// so that an ordinary test replays the inputs that found faults and the seeds
// of every kind of input. Files or folders named on the command line replace
// the corpus folder the build gives (ZARBIX_FUZZ_CORPUS).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
// Defined by the targets that need set-up before their first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* Argc, char*** Argv);

namespace fs = std::filesystem;

namespace {

// The files of Path, or Path itself when it is a file, in a fixed order.
void CollectInputs(const fs::path& Path, std::vector<fs::path>& Inputs) {
    if (!fs::is_directory(Path)) {
        Inputs.push_back(Path);
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    Inputs.insert(Inputs.end(), files.begin(), files.end());
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    if (argc > 1)
        for (int i = 1; i < argc; ++i) CollectInputs(argv[i], inputs);
    else
        CollectInputs(ZARBIX_FUZZ_CORPUS, inputs);
    // An empty corpus would pass without running anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot open\n", input.c_str());
            return 1;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::fprintf(stderr, "%s\n", input.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
