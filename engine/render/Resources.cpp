/*
 * Hands out textures by name, from built-in makers or image files under the asset root, and keeps
 * each one it made for later calls. GetTexture looks among the made textures, then the makers,
 * then the files, so a maker hides a file of the same name. The made textures are dropped by Clear
 * and when the GL context is released; the makers stay, so the next GetTexture makes them afresh.
 */
#include "engine/render/Resources.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/SplatAtlas.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace engine
{
namespace
{
// Makers run only when their texture is first asked for; made holds the results, images from files
// included.
struct Registry
{
    std::map<std::string, std::function<std::shared_ptr<Texture2D>()>> makers;
    std::map<std::string, std::shared_ptr<Texture2D>> made;
};

Registry& GetRegistry()
{
    static const Subscription s_Release = GLContext::onRelease.Listen([] { GetRegistry().made.clear(); });
    // The lambda runs once, at the first call, and fills in the built-in makers.
    static Registry s_Registry = [] {
        Registry registry;
        registry.makers["splats"] = [] { return SplatAtlas::Create(); };
        // A soft round dot, the default particle.
        registry.makers["particle"] = [] {
            const int size = 64;
            auto texture = std::make_shared<Texture2D>(size, size, false);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // Samples at pixel centres mapped to -1..1, so the dot is symmetric: x = 0
                    // gives -0.984375 and x = 63 gives 0.984375.
                    const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
                    const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
                    const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                    // Smoothstep of the distance from the rim: halfway out t = 0.5 and alpha is
                    // 0.5, and corners beyond the radius clamp to 0.
                    texture->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t)));
                }
            texture->Apply(false);
            return texture;
        };
        registry.makers["white"] = [] {
            auto texture = std::make_shared<Texture2D>(4, 4, false);
            texture->Fill(glm::vec4(1.0f));
            texture->Apply(false);
            return texture;
        };
        return registry;
    }();
    return s_Registry;
}
} // namespace

std::shared_ptr<Texture2D> Resources::GetTexture(const std::string& _Name)
{
    Registry& registry = GetRegistry();
    if (const auto made = registry.made.find(_Name); made != registry.made.end())
        return made->second;
    std::shared_ptr<Texture2D> texture;
    std::string error;
    if (const auto maker = registry.makers.find(_Name); maker != registry.makers.end())
        texture = maker->second();
    else if (!_Name.empty())
    {
        const std::filesystem::path path = AssetDatabase::GetRoot() / _Name;
        // The error_code overload returns false on a file-system error instead of throwing.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored))
            texture = Texture2D::LoadFromFile(path.string(), error);
        else
            error = "no built-in texture or image file \"" + _Name + "\"";
    }
    if (!texture)
    {
        // Failures are not kept, so each call tries again, but a name is logged only the first
        // time.
        static std::set<std::string> s_Reported;
        if (s_Reported.insert(_Name).second)
            Log::Error("Texture not found: " + (error.empty() ? _Name : error));
        return nullptr;
    }
    registry.made[_Name] = texture;
    return texture;
}

// Checks without making or decoding anything, so a file that exists but is no valid image still
// counts.
bool Resources::HasTexture(const std::string& _Name)
{
    if (GetRegistry().makers.count(_Name) != 0)
        return true;
    std::error_code ignored;
    return !_Name.empty() && std::filesystem::is_regular_file(AssetDatabase::GetRoot() / _Name, ignored);
}

bool Resources::IsMade(const std::string& _Name)
{
    return GetRegistry().made.count(_Name) != 0;
}

void Resources::RegisterTexture(const std::string& _Name, std::function<std::shared_ptr<Texture2D>()> _Make)
{
    GetRegistry().makers[_Name] = std::move(_Make);
    // Drops the texture of the former maker, so the next GetTexture runs the new one; whoever
    // holds the old texture keeps it.
    GetRegistry().made.erase(_Name);
}

std::vector<std::string> Resources::GetBuiltInNames()
{
    std::vector<std::string> names;
    // Names come out sorted, as the map's keys are; image files are not among them.
    for (const auto& [name, maker] : GetRegistry().makers)
        names.push_back(name);
    return names;
}

void Resources::Clear() { GetRegistry().made.clear(); }
} // namespace engine
