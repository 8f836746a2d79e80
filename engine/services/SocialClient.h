#pragma once

namespace engine
{
// The social-network service as the game sees it: initialised once at launch, with no callbacks.
class SocialClient
{
public:
    virtual ~SocialClient() = default;

    virtual void Initialize() = 0;
};
} // namespace engine
