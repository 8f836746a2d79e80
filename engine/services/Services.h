#pragma once

#include "engine/services/AnalyticsClient.h"
#include "engine/services/SocialClient.h"

#include <memory>

namespace engine
{
// The service clients chosen at launch. Until one is chosen, the shipped local client is used
// (analytics into the user data folder, a social client without network); tests install
// recording clients.
class Services
{
public:
    static AnalyticsClient& Analytics();
    static SocialClient& Social();

    static void SetAnalytics(std::unique_ptr<AnalyticsClient> _Client);
    static void SetSocial(std::unique_ptr<SocialClient> _Client);
    // Back to the shipped clients.
    static void Reset();

private:
    static std::unique_ptr<AnalyticsClient>& AnalyticsSlot();
    static std::unique_ptr<SocialClient>& SocialSlot();
};
} // namespace engine
