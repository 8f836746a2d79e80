// Runs the loader's fuzz target over files or folders of inputs, for compilers without libFuzzer
// and for replaying a corpus or a crash: fuzz-loader-replay PATH...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* _Argc, char*** _Argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size);

int main(int _Argc, char** _Argv)
{
    namespace fs = std::filesystem;
    // Runs before the first input, because it makes the private copy of the assets and lists the
    // JSON files an input can replace.
    LLVMFuzzerInitialize(&_Argc, &_Argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < _Argc; ++i)
    {
        const fs::path path = _Argv[i];
        if (fs::is_directory(path))
        {
            // One level deep only: files in nested folders are not picked up.
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else
            inputs.push_back(path);
    }
    if (inputs.empty())
    {
        std::fputs("usage: fuzz-loader-replay FILE_OR_FOLDER...\n", stderr);
        return 2;
    }
    for (const fs::path& input : inputs)
    {
        std::ifstream in(input, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string data = text.str();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    // Reached only if no input brought the process down, since a crash ends the run inside the
    // loop.
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}
