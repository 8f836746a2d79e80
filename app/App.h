#pragma once

#include <string>
#include <vector>

namespace app
{
// The executable: reads the flags, answers --help, runs the game. Returns the exit status.
class App
{
public:
    static int Main(const std::vector<std::string>& _Args);
};
} // namespace app
