/*
 * Holds one analytics and one social client for the whole program. The getters fill an empty slot
 * with the local client, so emptying both slots is enough to reset.
 */
#include "engine/services/Services.h"

#include "engine/services/FileAnalyticsClient.h"
#include "engine/services/LocalSocialClient.h"

namespace engine
{
std::unique_ptr<AnalyticsClient>& Services::AnalyticsSlot()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static std::unique_ptr<AnalyticsClient> s_Analytics;
    return s_Analytics;
}

std::unique_ptr<SocialClient>& Services::SocialSlot()
{
    static std::unique_ptr<SocialClient> s_Social;
    return s_Social;
}

AnalyticsClient& Services::Analytics()
{
    std::unique_ptr<AnalyticsClient>& slot = AnalyticsSlot();
    if (!slot)
        slot = std::make_unique<FileAnalyticsClient>();
    return *slot;
}

SocialClient& Services::Social()
{
    std::unique_ptr<SocialClient>& slot = SocialSlot();
    if (!slot)
        slot = std::make_unique<LocalSocialClient>();
    return *slot;
}

// Replacing a client destroys the old one, so references obtained earlier become invalid.
void Services::SetAnalytics(std::unique_ptr<AnalyticsClient> _Client) { AnalyticsSlot() = std::move(_Client); }
void Services::SetSocial(std::unique_ptr<SocialClient> _Client) { SocialSlot() = std::move(_Client); }

void Services::Reset()
{
    AnalyticsSlot().reset();
    SocialSlot().reset();
}
} // namespace engine
