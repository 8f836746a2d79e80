#pragma once

#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

namespace engine_test
{
// A loaded scene named "Test" for one test, built from a scene description (empty by default),
// with the fixed clock and a fresh time line. Frames run through the real main loop.
class TestScene
{
public:
    explicit TestScene(nlohmann::json _Description = {{"objects", nlohmann::json::array()}});
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    engine::Scene& Get() const;
    bool Loaded() const { return m_Loaded; }
    const std::string& Error() const { return m_Error; }
    void RunFrames(int _Count = 1) const;

    // Loads another description as the scene "Test" at once (the old objects are destroyed).
    bool Reload(nlohmann::json _Description);

private:
    bool m_Loaded = false;
    std::string m_Error;
};
} // namespace engine_test
