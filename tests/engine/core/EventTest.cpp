/*
 * Covers what an event promises when its handlers change the subscriptions, and how long a
 * subscription lasts. Handlers write into local lists or counters, which are then compared with
 * the calls expected after each raise. Tokens end a subscription by an explicit call, while a held
 * subscription ends with the object that holds it.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EventTest, HandlersRunInSubscriptionOrderAndChangesDuringARaiseApplyToLaterRaises)
{
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Captured by reference, because the first handler is created before the second one has a
    // token.
    engine::EventToken second = 0;
    engine::EventToken late = 0;

    event.Subscribe([&](int _V) {
        calls.push_back("first " + std::to_string(_V));
        // Both changes leave the raise in progress untouched.
        event.Unsubscribe(second);
        if (!late)
            late = event.Subscribe([&](int _L) { calls.push_back("late " + std::to_string(_L)); });
    });
    second = event.Subscribe([&](int _V) { calls.push_back("second " + std::to_string(_V)); });

    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));

    calls.clear();
    // The second handler is gone by now, and the late one, added during the first raise, gets its
    // first call. The check on its token keeps it from being added again.
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(EventTest, AHandlerThatUnsubscribesItselfStillFinishesAndIsNotCalledAgain)
{
    engine::Event<> event;
    int calls = 0;
    engine::EventToken self = 0;
    self = event.Subscribe([&] {
        event.Unsubscribe(self);
        ++calls; // the handler object must outlive its own removal
    });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(EventTest, AHeldSubscriptionEndsWithItsHolderAndOutlivesItsEventSafely)
{
    engine::Event<int> event;
    std::vector<int> heard;
    {
        engine::Subscription held = event.Listen([&](int _V) { heard.push_back(_V); });
        event.Raise(1);
        EXPECT_TRUE(held.IsActive());
        // Assigning a new subscription drops the one it replaces.
        held = event.Listen([&](int _V) { heard.push_back(10 * _V); });
        event.Raise(2);
        EXPECT_EQ(event.SubscriberCount(), 1u);
    }
    event.Raise(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 20}));
    EXPECT_FALSE(event.HasSubscribers());

    engine::Subscription outlives;
    {
        engine::Event<> shortLived;
        outlives = shortLived.Listen([] {});
    }
    EXPECT_FALSE(outlives.IsActive());
    outlives.Reset(); // the event is gone: nothing to reach
}
