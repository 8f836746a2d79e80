#pragma once

#include "engine/core/Subscription.h"
#include "engine/render/GLContext.h"

#include <functional>
#include <memory>

namespace engine
{
// A GL object of the engine's own kept from scene to scene (a blit material, a full-screen
// triangle): made on first use and let go of when its context goes (GLContext::onRelease), so
// that no GL name outlives the context and a context made again gets fresh ones.
template <class T> class GLCached
{
public:
    explicit GLCached(std::function<std::shared_ptr<T>()> _Make) : m_Make(std::move(_Make)) {}

    const std::shared_ptr<T>& Get()
    {
        if (!m_Value)
        {
            m_Value = m_Make();
            m_Release = GLContext::onRelease.Listen([this] { m_Value.reset(); });
        }
        return m_Value;
    }
    T& operator*() { return *Get(); }
    T* operator->() { return Get().get(); }

private:
    std::function<std::shared_ptr<T>()> m_Make;
    std::shared_ptr<T> m_Value;
    Subscription m_Release;
};
} // namespace engine
