/*
 * Stands in for a social network by logging one line.
 */
#include "engine/services/LocalSocialClient.h"

#include "engine/core/Log.h"

namespace engine
{
void LocalSocialClient::Initialize() { Log::Info("Social: local client initialised, no network"); }
} // namespace engine
