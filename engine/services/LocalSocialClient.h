#pragma once

#include "engine/services/SocialClient.h"

namespace engine
{
// The shipped social-network client: there is no network to join, so initialisation only says so.
class LocalSocialClient : public SocialClient
{
public:
    void Initialize() override;
};
} // namespace engine
