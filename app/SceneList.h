#pragma once

#include <string>

namespace app
{
// The scene list of the build, read from "scenes/build.json" ({"scenes": ["Launch", "Game"]}):
// the first scene is the launch scene. Installs it and the scene file loader in SceneManager.
class SceneList
{
public:
    static constexpr const char* c_File = "scenes/build.json";

    // False with a one-line _Error naming the file when it is missing or malformed.
    static bool Install(std::string& _Error);
};
} // namespace app
