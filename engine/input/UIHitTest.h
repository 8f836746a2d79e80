#pragma once

#include <glm/vec2.hpp>

#include <functional>

namespace engine
{
// Whether a screen point (pixels, origin bottom left) lies on a user-interface element that takes
// pointer hits. The user interface installs its test here; with none installed nothing is hit.
class UIHitTest
{
public:
    using Handler = std::function<bool(const glm::vec2& _ScreenPoint)>;

    static void SetHandler(Handler _Handler) { GetHandler() = std::move(_Handler); }
    static bool IsOverUI(const glm::vec2& _ScreenPoint)
    {
        const Handler& handler = GetHandler();
        return handler && handler(_ScreenPoint);
    }

private:
    static Handler& GetHandler()
    {
        static Handler s_Handler;
        return s_Handler;
    }
};
} // namespace engine
