#pragma once

#include "engine/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine
{
// Returned by Subscribe; zero means none.
using EventToken = uint64_t;

// A multicast event. Handlers run synchronously in subscription order; Raise works on a copy of
// the list taken when it starts, so subscribing or unsubscribing inside a handler changes only
// later raises.
template <class... Args>
class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy carries the handlers; subscriptions held on the original keep reaching the original
    // only, so the copy gets its own life.
    Event(const Event& _Other) : m_Entries(_Other.m_Entries), m_NextToken(_Other.m_NextToken) {}
    Event& operator=(const Event& _Other)
    {
        m_Entries = _Other.m_Entries;
        m_NextToken = _Other.m_NextToken;
        return *this;
    }

    EventToken Subscribe(Handler _Handler)
    {
        const EventToken token = m_NextToken++;
        m_Entries.push_back({token, std::make_shared<Handler>(std::move(_Handler))});
        return token;
    }

    // Subscribes for as long as the returned subscription lives: the way objects listen.
    [[nodiscard]] Subscription Listen(Handler _Handler)
    {
        const EventToken token = Subscribe(std::move(_Handler));
        return Subscription(m_Alive, [this, token] { Unsubscribe(token); });
    }

    void Unsubscribe(EventToken _Token)
    {
        std::erase_if(m_Entries, [_Token](const Entry& _E) { return _E.token == _Token; });
    }

    bool HasSubscribers() const { return !m_Entries.empty(); }
    size_t SubscriberCount() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

    void Raise(Args... _Args) const
    {
        const std::vector<Entry> entries = m_Entries;
        for (const Entry& entry : entries)
            (*entry.handler)(_Args...);
    }

private:
    struct Entry
    {
        EventToken token;
        // Shared so that the copy taken by Raise keeps a handler alive while it runs.
        std::shared_ptr<Handler> handler;
    };

    std::vector<Entry> m_Entries;
    EventToken m_NextToken = 1;
    // Expires with the event, so a subscription that outlives it does not reach back.
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};
} // namespace engine
