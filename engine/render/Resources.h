#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Texture2D;

// Textures by name: the built-in ones ("splats": the 4 x 4 splat atlas; "particle": a soft
// round dot; "white"), made by code
// on first ask, else image files by their path under the asset folder ("textures/Brick.png").
// Each is made once and kept for the run. Needs the GL context.
class Resources
{
public:
    // Null, logged once per name, for a name that is neither built in nor a readable image.
    static std::shared_ptr<Texture2D> GetTexture(const std::string& _Name);
    // Without making it: a built-in name, or an image file that exists.
    static bool HasTexture(const std::string& _Name);
    // Whether it has been made or loaded already, so that asking for it costs nothing.
    static bool IsMade(const std::string& _Name);
    // Adds or replaces a built-in texture; _Make runs on the first ask.
    static void RegisterTexture(const std::string& _Name, std::function<std::shared_ptr<Texture2D>()> _Make);
    static std::vector<std::string> GetBuiltInNames();
    // Forgets the textures made so far (built-in makers stay registered).
    static void Clear();
};
} // namespace engine
