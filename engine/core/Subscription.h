#pragma once

#include <functional>
#include <memory>

namespace engine
{
// One subscription to an event, held by its subscriber: it unsubscribes when it is reset or dies,
// and does nothing when the event died first. Move-only.
class Subscription
{
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> _EventAlive, std::function<void()> _Unsubscribe)
        : m_EventAlive(std::move(_EventAlive)), m_Unsubscribe(std::move(_Unsubscribe))
    {
    }
    ~Subscription() { Reset(); }

    Subscription(Subscription&& _Other) noexcept
        : m_EventAlive(std::move(_Other.m_EventAlive)), m_Unsubscribe(std::move(_Other.m_Unsubscribe))
    {
        _Other.m_Unsubscribe = nullptr;
    }
    Subscription& operator=(Subscription&& _Other) noexcept
    {
        if (this != &_Other)
        {
            // Subscribing again in place of an earlier subscription drops the earlier one.
            Reset();
            m_EventAlive = std::move(_Other.m_EventAlive);
            m_Unsubscribe = std::move(_Other.m_Unsubscribe);
            _Other.m_Unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    bool IsActive() const { return m_Unsubscribe && !m_EventAlive.expired(); }

    void Reset()
    {
        if (m_Unsubscribe && !m_EventAlive.expired())
            m_Unsubscribe();
        m_Unsubscribe = nullptr;
        m_EventAlive.reset();
    }

private:
    std::weak_ptr<void> m_EventAlive;
    std::function<void()> m_Unsubscribe;
};
} // namespace engine
